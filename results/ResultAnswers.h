// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PowerCurve.h"

#include "state/StudyPlan.h"

#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <QVariantList>

#include <optional>

// The lines under the power curve, one block per row of the results table: the row's line (with what
// to recruit when an expected dropout is set), the smallest effect the row's sizes detect, the weakest
// pairwise follow-up test and, solving for sample size, the total at which every pair reaches the
// row's target; and the power of every pair as a small table. The two further answers are asked of the
// power service once the table's answer is there, without the screen waiting for them; a service that
// cannot give one says so in its place, and the table and the other answers stay.
class ResultAnswers : public QObject {
    Q_OBJECT
    // The lines as the screen shows them: {"name": objectName, "text": ..., "detail": bool}.
    Q_PROPERTY(QVariantList lineItems READ lineItems NOTIFY changed)
    Q_PROPERTY(QString dropoutText READ dropoutText NOTIFY changed)
    Q_PROPERTY(QString dropoutError READ dropoutError NOTIFY changed)
    Q_PROPERTY(QString dropoutLabel READ dropoutLabel CONSTANT)
    Q_PROPERTY(QString studyTitle READ studyTitle NOTIFY changed)
    Q_PROPERTY(QString effectSizeSource READ effectSizeSource NOTIFY changed)
    Q_PROPERTY(bool pairsShown READ pairsShown NOTIFY changed)
    Q_PROPERTY(QString pairsCaption READ pairsCaption NOTIFY changed)
    Q_PROPERTY(QStringList pairsHeader READ pairsHeader NOTIFY changed)
    // One list of cell texts per pair: "1 vs 2", then its power at each row.
    Q_PROPERTY(QVariantList pairsRows READ pairsRows NOTIFY changed)
    // The header, then the pairs' rows.
    Q_PROPERTY(QVariantList pairsGrid READ pairsGrid NOTIFY changed)
    Q_PROPERTY(bool waiting READ isWaiting NOTIFY changed)
public:
    static inline const QString notAvailableText = QStringLiteral("not available from this power service");
    static inline const QString dropoutFieldLabel = QStringLiteral("Expected dropout");
    static inline const QString dropoutRangeError =
        QStringLiteral("Enter the expected dropout as a whole percent from 0 to 50.");

    enum class Status { Waiting, Answered, NotAvailable, Refused };

    explicit ResultAnswers(QObject* parent = nullptr);

    // The calculation the plan holds: its rows, design and document. The plan also keeps the dropout
    // and takes the answers as they arrive.
    void setPlan(StudyPlan* plan);
    // The answers of one row of the table, as the lines and the report's table say them.
    struct RowAnswer {
        ResultRow row;
        int dropoutPercent = -1;   // -1: no dropout set
        QVector<qint64> recruit;   // with a dropout: what to recruit per group
        QString sensitivityTarget; // the power the smallest effect is detected with ("0.80")
        std::optional<SensitivityAnswer> sensitivity;
        std::optional<PairPower> weakestPair; // the weakest pair whose means differ
        bool pairwiseAnswered = false;        // the pairs' powers are there (weakestPair none: all equal)
        QString allPairsTarget;               // solving for sample size: the target every pair is to reach
        std::optional<qint64> allPairsTotal;  // ... and the total at which it does (none: none does)
        bool allPairsAsked = false;
    };
    // What the report takes of the answers a plan's result records hold: each row's answers, the
    // lines (each row's line with the dropout and its answers, then what is not available), and the
    // pairs table; an answer not (yet) there is left out.
    struct Part {
        QVector<RowAnswer> rows;
        QStringList rowLines;
        QStringList pairsLines;
        QStringList unavailableLines; // what the service could not answer (the last of rowLines)
        QString comparisonAlpha;      // "0.05/3"
        QString pairsCaption;
        QStringList pairsHeader;
        QVector<QStringList> pairsRows;
    };
    static Part partOf(const StudyPlan& plan);
    // The same of the answers as this screen holds them.
    Part part() const;
    QVector<RowAnswer> rowAnswers() const;
    // "Follow-up t tests" or "Follow-up Welch t tests".
    QString followUpTests() const;
    // The Bonferroni level of each pairwise test, "0.05/3" (alpha alone with two groups).
    QString comparisonAlpha() const;

    // Posts the document to both further paths of the service; the answers arrive later on the main
    // thread. Without a service or a document both are not available at once.
    void request(const PowerCurve::ServiceAddress& service);

    Status sensitivityStatus() const { return m_sensitivity; }
    Status pairwiseStatus() const { return m_pairwise; }
    bool isWaiting() const { return m_sensitivity == Status::Waiting || m_pairwise == Status::Waiting; }
    // The rows' records with the answers read so far, in table order.
    const QVector<ResultRecord>& records() const { return m_records; }

    // Every line under the curve but the effect size, as the screen shows them, then the pairs table as
    // lines ("Groups 1 vs 2: power 0.22 at N = 40, 0.47 at N = 80"): what the e-mail, the saved files and
    // the report carry.
    QStringList lines() const;
    // The two parts of lines(): the rows' lines with their answers and what is not available, and the
    // pairs table.
    QStringList rowLines() const;
    QStringList pairsLines() const;

    QVariantList lineItems() const;
    QString dropoutText() const;
    QString dropoutError() const { return m_dropoutError; }
    QString dropoutLabel() const { return dropoutFieldLabel; }
    // The field's text: empty clears the dropout, a whole number from 0 to 50 sets it, anything else
    // is refused with dropoutError and leaves no dropout set.
    Q_INVOKABLE void setDropoutText(const QString& text);
    // The study's title for the report, kept in the plan as typed (empty: none).
    QString studyTitle() const { return m_source ? m_source->studyTitle : QString(); }
    Q_INVOKABLE void setStudyTitle(const QString& text);
    // Where the expected means and variance come from, for the paragraph (empty: its placeholder).
    QString effectSizeSource() const { return m_source ? m_source->effectSizeSource : QString(); }
    Q_INVOKABLE void setEffectSizeSource(const QString& text);
    // The plan was reset under the screen: the field follows it (no dropout), a refused text goes.
    void planWasReset();

    bool pairsShown() const;
    QString pairsCaption() const;
    QStringList pairsHeader() const;
    QVariantList pairsRows() const;
    QVariantList pairsGrid() const;

signals:
    void changed();

private:
    struct Line {
        QString name;
        QString text;
        bool detail = false;
    };
    QVector<Line> shownLines() const;
    // A further question's reply: answered (the records hold it), refused with the service's reason, or
    // not available.
    void replied(Status& status, QString& reason, bool answered, const QString& refusal);
    // Copies the answers into the plan's records that are still the ones asked about.
    void keepInPlan();

    // Reads the plan's calculation: rows, design, document.
    void read(const StudyPlan* plan);

    // The plan the dropout is read from, and the one the field and the answers are written to (none
    // when only reading).
    const StudyPlan* m_source = nullptr;
    StudyPlan* m_plan = nullptr;
    QJsonObject m_document;
    QVector<ResultRecord> m_records;
    QVector<ResultRow> m_rows;
    bool m_solvingForSampleSize = false;
    TestKind m_test = TestKind::ClassicF;
    QString m_alpha;
    QVector<qint64> m_relativeSizes;
    QVector<std::optional<double>> m_means;
    Status m_sensitivity = Status::Waiting;
    Status m_pairwise = Status::Waiting;
    QString m_sensitivityReason;
    QString m_pairwiseReason;
    QString m_dropoutError;
    QString m_refusedDropoutText;
};
