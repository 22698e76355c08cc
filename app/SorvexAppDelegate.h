#pragma once

#include "DesignValue.h"

#include "toolkit/Application.h"
#include "toolkit/TabBarController.h"

#include <QJsonObject>
#include <QPointer>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>

// The application delegate. It holds the one design state for the life of the process: what
// the user has entered, the status of each step, the progress, and the results of the last
// calculation. Screens read and write these properties directly; the rules that keep them
// consistent live in the screens that write them.
class SorvexAppDelegate : public QObject, public tk::ApplicationDelegate {
    Q_OBJECT
public:
    using Texts4 = std::array<QString, 4>;
    using Texts10 = std::array<QString, 10>;

    explicit SorvexAppDelegate(QObject* parent = nullptr);
    ~SorvexAppDelegate() override;

    // The application's delegate (the one shared instance), or null before launch.
    static SorvexAppDelegate* shared();

    // --- The design state, in declared order ---
    QPointer<tk::TabBarController> tabBarController;
    QString solvingFor;
    QString typeIError;
    QString numberOfGroups;
    QString smallestGroupSize;
    QString smallestGroupSizeStatus;
    QString relativeGroupSize;
    QString meansAndVariance;
    QString solvingForPower;
    QString solvingForSampleSize;
    QString nominalPower1, nominalPower2, nominalPower3, nominalPower4;
    QString powerResult1, powerResult2, powerResult3, powerResult4;
    QString sampleSizeResult1;
    QString sampleSizeResult2, sampleSizeResult3, sampleSizeResult4;
    QString powerButtonStatus1, powerButtonStatus2, powerButtonStatus3, powerButtonStatus4;
    QString relSizeSlider1, relSizeSlider2, relSizeSlider3, relSizeSlider4, relSizeSlider5, relSizeSlider6,
        relSizeSlider7, relSizeSlider8, relSizeSlider9, relSizeSlider10;
    QString relSizeLabel1, relSizeLabel2, relSizeLabel3, relSizeLabel4, relSizeLabel5, relSizeLabel6, relSizeLabel7,
        relSizeLabel8, relSizeLabel9, relSizeLabel10;
    QString meanGroup1, meanGroup2, meanGroup3, meanGroup4, meanGroup5, meanGroup6, meanGroup7, meanGroup8,
        meanGroup9, meanGroup10;
    QString varianceGroup1, varianceGroup2, varianceGroup3, varianceGroup4, varianceGroup5, varianceGroup6,
        varianceGroup7, varianceGroup8, varianceGroup9, varianceGroup10;
    QString jSONFileContents;
    // The study design document of the last calculation; null until the first one.
    std::shared_ptr<QJsonObject> jsonFileContents;
    int32_t design = 0;
    int32_t component1 = 0, component2 = 0, component0 = 0;
    int32_t numberOfGroupsSelected = 0;
    int32_t mode = 0;
    float progressValue = 0.0f;
    QString resultsResponse;
    Texts4 nominalPowers;
    Texts4 powerResults;
    std::array<DesignValue, 4> sampleSizeResults;
    Texts10 relSizeSliders;
    Texts10 relSizeLabels;
    Texts10 meanOfGroups;
    Texts10 varianceOfGroups;
    Texts4 powerButtonsStatus;
    tk::Window* window() const override { return m_window; }
    void setWindow(tk::Window* window) override { m_window = window; }

    // --- Start-up ---
    bool applicationDidFinishLaunchingWithOptions(tk::Application* application, const QVariantMap& options) override;
    // Builds a fresh tab bar controller with fresh tab controllers, tab 0 selected.
    void initAllControllers();
    // Nothing is saved or restored when the application changes state.
    void applicationWillResignActive(tk::Application*) override {}
    void applicationDidEnterBackground(tk::Application*) override {}
    void applicationWillEnterForeground(tk::Application*) override {}
    void applicationDidBecomeActive(tk::Application*) override {}
    void applicationWillTerminate(tk::Application*) override {}

    // The launch values: the texts, mode, the seed properties and the progress, then the eight
    // lists built from the seed properties.
    void setLaunchValues();
    // The design reset: every step value, status, list and the progress back to their reset
    // values, in a fixed order. Leaves the last calculation's document, nominalPowers,
    // resultsResponse and the seed properties alone.
    void designReset();

    static constexpr qint64 launchPauseMs = 2000;

private:
    tk::Window* m_window = nullptr;
};
