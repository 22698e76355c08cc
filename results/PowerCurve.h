// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ResultCellText.h"

#include "service/PowerCurveRequest.h"
#include "state/StudyPlan.h"

#include <QByteArray>
#include <QJsonObject>
#include <QObject>
#include <QSizeF>
#include <QStringList>

#include <functional>
#include <optional>

// One row of the results table as the power curve marks it and the line under the curve describes it.
// It is read from a result record of the study plan (ResultsExport::resultRows).
struct ResultRow {
    int tableRow = 0;   // 1 to 4, the row of the results table
    qint64 total = 0;   // the total sample size
    double power = 0.0; // the power the design reaches with it
    QString target;     // the nominal power when solving for sample size, as the table names it; else empty
    double targetPower = 0.0;   // that nominal power's value (the record's), where the curve draws it
    QVector<qint64> groupSizes; // the total shared out over the groups
    TestKind test = TestKind::ClassicF;
    // The covariates the calculation adjusted for, "1 covariate (R² = 0.50)"; empty: none.
    QString covariates;
};

// "N = 110: 11, 22, 11, 22, 11, 33 per group, power 0.804 (target 0.8)": the power with the table's
// digits and the target as the table names it; without a target the part in brackets is left out. A power
// of Welch's test is named: "..., power of Welch's F test 0.284", and so is an analysis adjusted for
// covariates: "..., power of ANCOVA with 1 covariate (R² = 0.50) 0.985".
QString resultRowLine(const ResultRow& row);
// "Cohen's f = 0.354 with the group weights 1/10, 2/10, ...": the design's effect size with the weights
// r_i / sum r of its allocation. Empty for Welch's test: Cohen's f is there to be given to programs that
// compute the classic F test, and no one number gives Welch's power elsewhere (its degrees of freedom
// depend on each group's size and variance).
QString effectSizeLine(const PowerCurveRequest::OneWayDesign& design);
// The design written under the saved picture of the curve: "Type I error rate (alpha) 0.05", "3 groups
// with relative sizes 1, 1, 2" and "Means 0, 1.5, 3; common variance 4" (for Welch's test "Means 0, 1.5, 3;
// variances 1, 4, 9; Welch's F test").
QStringList designLines(const PowerCurveRequest::OneWayDesign& design);

// The power curve of the results screen: the design's power against the total sample size, asked of the
// power service once the table's answer is there, with the table's rows marked on it and, when solving for
// sample size, the nominal powers as dashed lines. Until the answer arrives the curve is waiting; when the
// request fails, or the answer is not the curve's, it is unavailable and the screen says so in its place.
class PowerCurve : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool waiting READ isWaiting NOTIFY changed)
    Q_PROPERTY(bool shown READ isShown NOTIFY changed)
    Q_PROPERTY(bool unavailable READ isUnavailable NOTIFY changed)
    Q_PROPERTY(QString unavailableText READ unavailableText CONSTANT)
    Q_PROPERTY(QStringList rowLines READ rowLines NOTIFY changed)
    Q_PROPERTY(QString effectSizeLine READ effectSizeLineText NOTIFY changed)
    Q_PROPERTY(QString typeIErrorWarning READ typeIErrorWarning NOTIFY changed)
    Q_PROPERTY(QString summary READ summary NOTIFY changed)
public:
    static inline const QString notAvailableText = QStringLiteral("Power curve not available");
    // The size the curve is drawn at until the screen lays it out.
    static constexpr QSizeF defaultSize{370, 260};

    // Where the curve is asked for: the power service's base address and time-out, installed by the
    // application.
    using ServiceAddress = PowerExchange::ServiceAddress;
    static void setServiceProvider(std::function<ServiceAddress()> provider);
    // The installed service's address now (empty without one); the results screen's other questions go
    // there too.
    static ServiceAddress serviceAddress();

    enum class Status { Waiting, Shown, Unavailable };

    explicit PowerCurve(QObject* parent = nullptr);

    // The calculated design (none when the plan holds no one-way design the service could answer), the
    // document it was sent as, and the table's rows. Builds the lines; without a design the curve is
    // unavailable.
    void setDesign(const std::optional<PowerCurveRequest::OneWayDesign>& design, const QJsonObject& document,
                   const QVector<ResultRow>& rows, bool solvingForSampleSize);
    // Posts the curve's sizes to the power service; the answer arrives later on the main thread. Solving for
    // power with every row below 0.8, the total that reaches 0.8 is asked first and the curve goes on to it.
    void request();
    // That total once known (0 when not asked for or not found).
    qint64 reachedTotal() const { return m_reachedTotal; }

    Status status() const { return m_status; }
    bool isWaiting() const { return m_status == Status::Waiting; }
    bool isShown() const { return m_status == Status::Shown; }
    bool isUnavailable() const { return m_status == Status::Unavailable; }
    QString unavailableText() const { return notAvailableText; }
    const QVector<PowerCurveRequest::Point>& points() const { return m_points; }
    const QVector<ResultRow>& rows() const { return m_rows; }
    bool solvingForSampleSize() const { return m_solvingForSampleSize; }
    // The nominal powers drawn as dashed lines (solving for sample size), with their table rows.
    QVector<ResultRow> targets() const;
    const QVector<qint64>& requestedGroupSizes() const { return m_groupSizes; }

    QStringList rowLines() const { return m_rowLines; }
    QString effectSizeLineText() const { return m_effectSizeLine; }
    // The line that says the classic F test would not hold alpha for this design (TestNames), or empty.
    // The classic test's warning, and for Welch's test the line on its own type I error once the service has
    // answered it (TestNames::testSizeLine), one line each.
    QString typeIErrorWarning() const;
    // The row lines, the effect size line and the warning, as the e-mail carries them.
    QStringList lines() const;
    // What the curve shows, in words, for assistive technology.
    QString summary() const;

    // The size the screen draws the curve at; the picture for the e-mail and the files has it too.
    QSizeF drawnSize() const { return m_drawnSize; }
    void setDrawnSize(const QSizeF& size);
    // The curve as a PNG at scale times its drawn size (twice for the e-mail, three times for the saved
    // files), with the design written under it; empty unless it is shown.
    QByteArray png(qreal scale = 2) const;

    // The service's points, in the order of requestedGroupSizes() (none: not the curve's answer), or a
    // failed exchange.
    void answered(const std::optional<QVector<PowerCurveRequest::Point>>& points);
    void failed();

signals:
    void changed();

private:
    void setStatus(Status status);
    void requestPoints();
    void askTestSize(const ServiceAddress& service);

    Status m_status = Status::Waiting;
    QJsonObject m_document;
    std::optional<PowerCurveRequest::OneWayDesign> m_design;
    QVector<ResultRow> m_rows;
    bool m_solvingForSampleSize = false;
    QVector<qint64> m_groupSizes;
    qint64 m_reachedTotal = 0;
    QVector<PowerCurveRequest::Point> m_points;
    QStringList m_rowLines;
    QString m_effectSizeLine;
    QString m_typeIErrorWarning;
    QString m_testSizeLine;
    QSizeF m_drawnSize = defaultSize;
};
