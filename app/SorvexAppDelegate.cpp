#include "SorvexAppDelegate.h"

#include "toolkit/Clock.h"
#include "toolkit/Storyboard.h"

namespace {
SorvexAppDelegate* g_shared = nullptr;

SorvexAppDelegate::Texts10 filled10(const QString& text)
{
    SorvexAppDelegate::Texts10 list;
    list.fill(text);
    return list;
}

SorvexAppDelegate::Texts4 filled4(const QString& text)
{
    SorvexAppDelegate::Texts4 list;
    list.fill(text);
    return list;
}
} // namespace

SorvexAppDelegate::SorvexAppDelegate(QObject* parent) : QObject(parent) { g_shared = this; }

SorvexAppDelegate::~SorvexAppDelegate()
{
    if (g_shared == this)
        g_shared = nullptr;
}

SorvexAppDelegate* SorvexAppDelegate::shared() { return g_shared; }

bool SorvexAppDelegate::applicationDidFinishLaunchingWithOptions(tk::Application*, const QVariantMap&)
{
    initAllControllers();
    // The launch picture stays on the display meanwhile.
    tk::Clock::instance().sleepBlocking(launchPauseMs);
    setLaunchValues();
    return true;
}

void SorvexAppDelegate::initAllControllers()
{
    auto* tabs = new tk::TabBarController(this);
    if (tabBarController && tabBarController->parent() == this)
        tabBarController->deleteLater();
    tabBarController = tabs;
    const tk::Storyboard storyboard = tk::Storyboard::storyboardWithName(QStringLiteral("MainStoryboard"));
    const QString identifiers[3] = {QStringLiteral("NavigationController"), QStringLiteral("SorvexDesignView"),
                                    QStringLiteral("SorvexAboutUsViewController")};
    const QString images[3] = {QStringLiteral("165-glasses-3.png"), QStringLiteral("20-gear2.png"),
                               QStringLiteral("aboutus.png")};
    QList<tk::ViewController*> controllers;
    for (int i = 0; i < 3; ++i) {
        tk::ViewController* vc = storyboard.instantiateViewControllerWithIdentifier(identifiers[i]);
        if (!vc)
            vc = new tk::ViewController;
        vc->tabBarItem()->setImage(images[i]);
        controllers.append(vc);
    }
    tabs->setViewControllers(controllers);
    tabs->setSelectedIndex(0);
}

void SorvexAppDelegate::setLaunchValues()
{
    solvingFor = QString();
    typeIError = QString();
    numberOfGroups = QString();
    smallestGroupSize = QString();
    smallestGroupSizeStatus = QString();
    relativeGroupSize = QString();
    meansAndVariance = QString();
    solvingForPower = QString();
    solvingForSampleSize = QString();
    mode = 0;
    nominalPower1 = nominalPower2 = nominalPower3 = nominalPower4 = QString();
    powerResult1 = powerResult2 = powerResult3 = powerResult4 = QString();
    sampleSizeResult1 = sampleSizeResult2 = sampleSizeResult3 = sampleSizeResult4 = QString();
    powerButtonStatus1 = powerButtonStatus2 = powerButtonStatus3 = powerButtonStatus4 = QStringLiteral("NotSelected");
    const QString one = QStringLiteral("1");
    relSizeSlider1 = relSizeSlider2 = relSizeSlider3 = relSizeSlider4 = relSizeSlider5 = relSizeSlider6 =
        relSizeSlider7 = relSizeSlider8 = relSizeSlider9 = relSizeSlider10 = one;
    relSizeLabel1 = relSizeLabel2 = relSizeLabel3 = relSizeLabel4 = relSizeLabel5 = relSizeLabel6 = relSizeLabel7 =
        relSizeLabel8 = relSizeLabel9 = relSizeLabel10 = one;
    meanGroup1 = meanGroup2 = meanGroup3 = meanGroup4 = meanGroup5 = meanGroup6 = meanGroup7 = meanGroup8 =
        meanGroup9 = meanGroup10 = QString();
    varianceGroup1 = varianceGroup2 = varianceGroup3 = varianceGroup4 = varianceGroup5 = varianceGroup6 =
        varianceGroup7 = varianceGroup8 = varianceGroup9 = varianceGroup10 = QString();
    jSONFileContents = QString();
    resultsResponse = QString();
    progressValue = 0.0f;

    // The lists are built from the seed properties, in number order.
    nominalPowers = {nominalPower1, nominalPower2, nominalPower3, nominalPower4};
    powerResults = {powerResult1, powerResult2, powerResult3, powerResult4};
    sampleSizeResults = {DesignValue(sampleSizeResult1), DesignValue(sampleSizeResult2), DesignValue(sampleSizeResult3),
                         DesignValue(sampleSizeResult4)};
    powerButtonsStatus = {powerButtonStatus1, powerButtonStatus2, powerButtonStatus3, powerButtonStatus4};
    relSizeSliders = {relSizeSlider1, relSizeSlider2, relSizeSlider3, relSizeSlider4, relSizeSlider5,
                      relSizeSlider6, relSizeSlider7, relSizeSlider8, relSizeSlider9, relSizeSlider10};
    relSizeLabels = {relSizeLabel1, relSizeLabel2, relSizeLabel3, relSizeLabel4, relSizeLabel5,
                     relSizeLabel6, relSizeLabel7, relSizeLabel8, relSizeLabel9, relSizeLabel10};
    meanOfGroups = {meanGroup1, meanGroup2, meanGroup3, meanGroup4, meanGroup5,
                    meanGroup6, meanGroup7, meanGroup8, meanGroup9, meanGroup10};
    varianceOfGroups = {varianceGroup1, varianceGroup2, varianceGroup3, varianceGroup4, varianceGroup5,
                        varianceGroup6, varianceGroup7, varianceGroup8, varianceGroup9, varianceGroup10};
}

void SorvexAppDelegate::designReset()
{
    solvingFor = QString();
    typeIError = QString();
    numberOfGroups = QString();
    numberOfGroupsSelected = 0;
    component0 = 0;
    component1 = 0;
    component2 = 0;
    smallestGroupSize = QString();
    smallestGroupSizeStatus = QString();
    relativeGroupSize = QString();
    meansAndVariance = QString();
    solvingForPower = QString();
    solvingForSampleSize = QString();
    progressValue = 0.0f;
    mode = 0;
    meanOfGroups = filled10(QString());
    varianceOfGroups = filled10(QString());
    relSizeSliders = filled10(QStringLiteral("1"));
    relSizeLabels = filled10(QStringLiteral("1"));
    sampleSizeResults = {DesignValue(), DesignValue(), DesignValue(), DesignValue()};
    smallestGroupSize = QString();
    sampleSizeResult2 = QString();
    sampleSizeResult3 = QString();
    sampleSizeResult4 = QString();
    powerResults = filled4(QString());
    powerButtonsStatus = filled4(QStringLiteral("NotSelected"));
}
