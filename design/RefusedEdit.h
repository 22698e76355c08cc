// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "state/StudyPlan.h"

#include "EntryStepRules.h"

#include "toolkit/Clock.h"
#include "toolkit/TextField.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

#include <array>

// Why an edit of a size, mean or variance field is refused, and the hint that says so next to the field:
// a refused keystroke must be seen, so that nobody ends up with "125" after typing "12.5" without being told.
namespace entrysteps {

inline const QString wholeNumbersText = QStringLiteral("Group sizes are whole numbers.");
inline const QString tooLongText = QStringLiteral("A field holds at most 9 characters.");
inline const QString meanMinusText = QStringLiteral("A minus sign goes only at the start of a mean.");
inline const QString meanSeparatorText = QStringLiteral("A mean has at most one decimal point.");
inline const QString meanCharacterText =
    QStringLiteral("A mean is a number: digits, one decimal point and a minus sign at the start.");
inline const QString varianceMinusText = QStringLiteral("A variance is above 0: it takes no minus sign.");
inline const QString varianceSeparatorText = QStringLiteral("A variance has at most one decimal point.");
inline const QString varianceCharacterText =
    QStringLiteral("A variance is a number: digits and one decimal point.");

// The reason acceptsEdit refuses the edit, in the user's words; empty when the edit is accepted.
QString refusalReason(const QString& current, tk::Range range, const QString& replacement, FieldKind kind);

// The hint of a screen's fields: the reason of the last refused edit and the field it belongs to. It stays
// for hintSeconds on the toolkit clock (a new refusal starts the time again) so that it can be read, then
// goes. The screen shows it under its field, where assistive technology announces it.
class EditHint : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QObject* field READ field NOTIFY changed)
public:
    static constexpr double hintSeconds = 6.0;

    using QObject::QObject;
    ~EditHint() override;

    QString text() const { return m_text; }
    QObject* field() const { return m_field; }
    // Shows the reason under the field, or says nothing for an empty reason.
    void show(QObject* field, const QString& reason);
    void clear();

signals:
    void changed();

private:
    void cancelTimer();

    QString m_text;
    QPointer<QObject> m_field;
    tk::Clock::Id m_timer = 0;
};

} // namespace entrysteps

namespace entrysteps {

// A comma is the decimal mark whatever the locale, so "1,000" is 1 and not a thousand. A mean or variance
// typed as digits, a comma and exactly three digits ("1,000", "-2,500", "12,345") is told what it is read
// as: "Read as 1.000 — type 1000 for a thousand". Empty for any other text.
QString readingHint(const QString& text);

// The reading hint of each field of a screen, by the field's objectName, kept while its text calls for
// one; the screen shows it under the field where no refused edit's hint is shown.
class ReadingHints : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantMap texts READ texts NOTIFY changed)
public:
    using QObject::QObject;
    QVariantMap texts() const { return m_texts; }
    QString textFor(const QObject* field) const;
    // Follows the field's text from now on.
    void watch(tk::TextField* field);

signals:
    void changed();

private:
    void update(const tk::TextField* field);
    QVariantMap m_texts;
};

// What a smallest group size gives the design's groups: "groups of 20 and 30, N = 50" for relative
// sizes 2 and 3 and a size of 10 (the size of a group of relative size 1). Empty while the text is not a
// whole number above 0 or the number of groups is not chosen.
QString groupSizesLine(const QString& sizeText, int groupCount,
                       const std::array<int, StudyPlan::maxGroups>& relativeSizes);

} // namespace entrysteps
