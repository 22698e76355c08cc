#pragma once

#include "DesignValue.h"

#include <QJsonObject>
#include <QString>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>

// The design state: what the user has entered, the status of each step, the progress, and the
// results of the last calculation, as a plain value. The application delegate is one (it
// inherits this); the rules of the screens, the study design document and the exchange with the
// power service read and write it. It knows nothing of the toolkit or of drawing.
struct DesignState {
    using Texts4 = std::array<QString, 4>;
    using Texts10 = std::array<QString, 10>;

    // --- Fixed texts the rules compare or write ---

    // What solvingFor holds once a kind of design is chosen.
    static inline const QString solvingForPowerText = QStringLiteral("Power");
    static inline const QString solvingForSampleSizeText = QStringLiteral("Sample Size");
    // What mode holds: none chosen yet (launch, reset), solving for power, for sample size.
    static constexpr int32_t modeNotChosen = 0;
    static constexpr int32_t modePower = 1;
    static constexpr int32_t modeSampleSize = 2;
    // A step's status.
    static inline const QString complete = QStringLiteral("Complete");
    static inline const QString incomplete = QStringLiteral("Incomplete");
    // A nominal power check box's entry in powerButtonsStatus.
    static inline const QString selected = QStringLiteral("Selected");
    static inline const QString notSelected = QStringLiteral("NotSelected");
    // Markers of a result slot the calculation did not use: no power for it (solving for power),
    // no size typed for it (the sample size of a slot solving for power).
    static inline const QString notApplicable = QStringLiteral("N/A");
    static inline const QString noSelection = QStringLiteral("NoSelection");
    // The four nominal powers a sample size design can aim for, in check box order.
    static inline const std::array<QString, 4> nominalPowerTexts = {
        QStringLiteral("0.80"), QStringLiteral("0.90"), QStringLiteral("0.95"), QStringLiteral("0.975")};
    // What switching back to sample size writes into powerResults for the boxes still ticked:
    // shorter texts than the boxes' own for the first two, as the released application does.
    static inline const std::array<QString, 4> nominalPowerRefillTexts = {
        QStringLiteral("0.8"), QStringLiteral("0.9"), QStringLiteral("0.95"), QStringLiteral("0.975")};
    // The relative size every group starts with.
    static inline const QString relativeSizeOne = QStringLiteral("1");
    // The relative group size summary: every group of the same size, or some larger than others.
    static inline const QString relativeSizesEqual = QStringLiteral("Equal");
    static inline const QString relativeSizesUnequal = QStringLiteral("Unequal");
    // The icon at the right of every design and results screen's navigation bar.
    static inline const QString productIcon = QStringLiteral("SorvexIconNoBG48x48.png");

    // --- The group count ---

    // The group lists hold this many entries.
    static constexpr int maxGroups = 10;
    // The number of groups as the rules use it: numberOfGroups read as a whole number (0 when it
    // does not read), kept within 0 to maxGroups so that it always indexes the group lists safely.
    static constexpr int groupCountFrom(int numberRead) { return std::clamp(numberRead, 0, maxGroups); }

    // --- The design state, in declared order ---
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
    QString relSizeLabel1, relSizeLabel2, relSizeLabel3, relSizeLabel4, relSizeLabel5, relSizeLabel6,
        relSizeLabel7, relSizeLabel8, relSizeLabel9, relSizeLabel10;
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
    int32_t mode = modeNotChosen;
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

    // The launch values: the texts, mode, the seed properties and the progress, then the eight
    // lists built from the seed properties.
    void setLaunchValues();
    // The design reset: every step value, status, list and the progress back to their reset
    // values, in a fixed order. Leaves the last calculation's document, nominalPowers,
    // resultsResponse and the seed properties alone.
    void designReset();

    // The design state the running application's screens work on (the application delegate), or
    // null before there is one.
    static DesignState* shared();
    static void setShared(DesignState* state);
};
