#include "DesignState.h"

namespace {
DesignState* g_shared = nullptr;

DesignState::Texts10 filled10(const QString& text) {
    DesignState::Texts10 list;
    list.fill(text);
    return list;
}

DesignState::Texts4 filled4(const QString& text) {
    DesignState::Texts4 list;
    list.fill(text);
    return list;
}
} // namespace

DesignState* DesignState::shared() {
    return g_shared;
}

void DesignState::setShared(DesignState* state) {
    g_shared = state;
}

void DesignState::setLaunchValues() {
    solvingFor = QString();
    typeIError = QString();
    numberOfGroups = QString();
    smallestGroupSize = QString();
    smallestGroupSizeStatus = QString();
    relativeGroupSize = QString();
    meansAndVariance = QString();
    solvingForPower = QString();
    solvingForSampleSize = QString();
    mode = modeNotChosen;
    nominalPower1 = nominalPower2 = nominalPower3 = nominalPower4 = QString();
    powerResult1 = powerResult2 = powerResult3 = powerResult4 = QString();
    sampleSizeResult1 = sampleSizeResult2 = sampleSizeResult3 = sampleSizeResult4 = QString();
    powerButtonStatus1 = powerButtonStatus2 = powerButtonStatus3 = powerButtonStatus4 = notSelected;
    const QString one = relativeSizeOne;
    relSizeSlider1 = relSizeSlider2 = relSizeSlider3 = relSizeSlider4 = relSizeSlider5 = relSizeSlider6 =
        relSizeSlider7 = relSizeSlider8 = relSizeSlider9 = relSizeSlider10 = one;
    relSizeLabel1 = relSizeLabel2 = relSizeLabel3 = relSizeLabel4 = relSizeLabel5 = relSizeLabel6 =
        relSizeLabel7 = relSizeLabel8 = relSizeLabel9 = relSizeLabel10 = one;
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
    sampleSizeResults = {DesignValue(sampleSizeResult1), DesignValue(sampleSizeResult2),
                         DesignValue(sampleSizeResult3), DesignValue(sampleSizeResult4)};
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

void DesignState::designReset() {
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
    mode = modeNotChosen;
    meanOfGroups = filled10(QString());
    varianceOfGroups = filled10(QString());
    relSizeSliders = filled10(relativeSizeOne);
    relSizeLabels = filled10(relativeSizeOne);
    sampleSizeResults = {DesignValue(), DesignValue(), DesignValue(), DesignValue()};
    smallestGroupSize = QString();
    sampleSizeResult2 = QString();
    sampleSizeResult3 = QString();
    sampleSizeResult4 = QString();
    powerResults = filled4(QString());
    powerButtonsStatus = filled4(notSelected);
}
