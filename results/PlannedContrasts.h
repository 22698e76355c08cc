// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PowerCurve.h"

#include "state/StudyPlan.h"

#include <QObject>
#include <QStringList>
#include <QVariantList>

// The planned contrasts under the pairwise table of the results screen: a contrast asks one question of
// the means planned before the study (a linear trend over ordered groups, each treatment against the
// control). The user picks a preset or types coefficients of their own; the power of each contrast at each
// row of the results table (and, solving for sample size, the total it needs) is asked of the power service
// and shown as a table. The plan keeps the contrasts and their powers, so that the report, the e-mail, Save
// Files and a reopened design have them.
class PlannedContrasts : public QObject {
    Q_OBJECT
    Q_PROPERTY(QStringList presets READ presets CONSTANT)
    Q_PROPERTY(int groups READ groups NOTIFY changed)
    Q_PROPERTY(bool ownShown READ ownShown NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString caption READ caption NOTIFY changed)
    // The header, then one list of cell texts per contrast: its name, then its power at each row.
    Q_PROPERTY(QVariantList grid READ grid NOTIFY changed)
public:
    static inline const QString heading = QStringLiteral("Planned contrasts");
    static inline const QString linearTrend = QStringLiteral("Linear trend");
    static inline const QString eachAgainstFirst = QStringLiteral("Each group against group 1");
    static inline const QString yourOwn = QStringLiteral("Your own…");
    static inline const QString waitingText =
        QStringLiteral("Asking the power service for the contrasts' powers…");
    static inline const QString notAvailableText =
        QStringLiteral("The contrasts' powers are not available from this power service.");
    static inline const QString coefficientError =
        QStringLiteral("Give each group a number; the numbers must add up to 0 and not all be 0 "
                       "(for example -1, 0 and 1).");
    static inline const QString tooManyError = QStringLiteral("At most 10 planned contrasts.");

    explicit PlannedContrasts(QObject* parent = nullptr);

    // The calculation the plan holds; its contrasts, when it has any, are asked for at once.
    void setPlan(StudyPlan* plan, const PowerCurve::ServiceAddress& service);

    QStringList presets() const { return {linearTrend, eachAgainstFirst, yourOwn}; }
    int groups() const;
    bool ownShown() const { return m_ownShown; }
    QString error() const { return m_error; }
    QString status() const { return m_status; }
    bool shown() const;
    QString caption() const;
    QVariantList grid() const;

    // A preset replaces the contrasts ("Your own…" shows a field per group instead).
    Q_INVOKABLE void choosePreset(int index);
    // Adds a contrast of the user's own, one coefficient per group as typed; refused with error otherwise.
    Q_INVOKABLE void addOwn(const QStringList& coefficients);
    Q_INVOKABLE void clear();

    // The preset's contrasts for k groups: the linear trend over equally spaced groups (-1, 0, 1 for three;
    // -3, -1, 1, 3 for four), or each group against group 1.
    static QVector<PlannedContrast> preset(int index, int groups);

    // What the report, the e-mail and Save Files take of the plan's contrasts: the lines ("Linear trend
    // (-1, 0, 1): power 0.911 at N = 36, 0.962 at N = 45") and the table (a row per contrast, a column per
    // row of the results). Empty while the plan has no contrast powers.
    static QStringList linesOf(const StudyPlan& plan);
    static QStringList headerOf(const StudyPlan& plan);
    static QVector<QStringList> rowsOf(const StudyPlan& plan);
    static QString captionOf(const StudyPlan& plan);
    // The contrasts' coefficients, which the table does not give: "Coefficients: Linear trend (-1, 0, 1);
    // Your own 2 (1, -0,5, -0,5)". Empty while the plan has no contrast powers.
    static QString coefficientsLineOf(const StudyPlan& plan);

signals:
    void changed();

private:
    void ask();

    StudyPlan* m_plan = nullptr;
    PowerCurve::ServiceAddress m_service;
    bool m_ownShown = false;
    QString m_error;
    QString m_status;
};
