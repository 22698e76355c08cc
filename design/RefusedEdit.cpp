// SPDX-License-Identifier: GPL-3.0-or-later
#include "RefusedEdit.h"

#include <QRegularExpression>
#include <QStringList>

namespace entrysteps {

namespace {

bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool isSeparator(QChar c) {
    return c == QLatin1Char('.') || c == QLatin1Char(',');
}

// The reason for the first character of the text that its keypad does not offer at its place.
QString characterReason(const QString& text, FieldKind kind) {
    bool separatorSeen = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isDigit(c)) continue;
        if (kind == FieldKind::GroupSize) return wholeNumbersText;
        const bool mean = kind == FieldKind::Mean;
        if (isSeparator(c)) {
            if (separatorSeen) return mean ? meanSeparatorText : varianceSeparatorText;
            separatorSeen = true;
            continue;
        }
        if (c == QLatin1Char('-')) {
            if (!mean) return varianceMinusText;
            if (i == 0) continue;
            return meanMinusText;
        }
        return mean ? meanCharacterText : varianceCharacterText;
    }
    return QString();
}

} // namespace

QString refusalReason(const QString& current, tk::Range range, const QString& replacement, FieldKind kind) {
    if (acceptsEdit(current, range, replacement, kind)) return QString();
    if (range.location < 0 || range.length < 0 || range.location + range.length > current.size())
        return QString();
    QString next = current;
    next.replace(range.location, range.length, replacement);
    const QString reason = characterReason(next, kind);
    if (!reason.isEmpty()) return reason;
    return next.size() > maxFieldLength ? tooLongText : QString();
}

EditHint::~EditHint() {
    cancelTimer();
}

void EditHint::show(QObject* field, const QString& reason) {
    if (reason.isEmpty()) return;
    cancelTimer();
    // A different reason is a new announcement: the old hint goes first, so that the new one is shown
    // afresh rather than only renamed.
    if (!m_text.isEmpty() && (m_text != reason || m_field != field)) {
        m_text.clear();
        emit changed();
    }
    m_field = field;
    m_text = reason;
    emit changed();
    m_timer = tk::Clock::instance().schedule(qint64(hintSeconds * 1000), this, [this] {
        m_timer = 0;
        clear();
    });
}

void EditHint::clear() {
    cancelTimer();
    if (m_text.isEmpty() && !m_field) return;
    m_text.clear();
    m_field = nullptr;
    emit changed();
}

void EditHint::cancelTimer() {
    if (m_timer) tk::Clock::instance().cancel(m_timer);
    m_timer = 0;
}

} // namespace entrysteps

namespace entrysteps {

QString groupSizesLine(const QString& sizeText, int groupCount,
                       const std::array<int, StudyPlan::maxGroups>& relativeSizes) {
    bool ok = false;
    const qint64 n = sizeText.toLongLong(&ok);
    if (!ok || n < 1 || groupCount < 1 || groupCount > int(relativeSizes.size()) ||
        sizeText.size() > maxFieldLength)
        return QString();
    QStringList sizes;
    qint64 total = 0;
    for (int i = 0; i < groupCount; ++i) {
        const qint64 size = n * relativeSizes[size_t(i)];
        sizes << QString::number(size);
        total += size;
    }
    const QString last = sizes.takeLast();
    const QString listed =
        sizes.isEmpty() ? last : sizes.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
    return QStringLiteral("groups of %1, N = %2").arg(listed).arg(total);
}

} // namespace entrysteps

namespace entrysteps {

QString readingHint(const QString& text) {
    // Up to three digits, not starting with 0, before the comma: how a thousands separator groups them.
    static const QRegularExpression grouped(QStringLiteral(R"(\A(-?)([1-9][0-9]{0,2}),([0-9]{3})\z)"));
    const QRegularExpressionMatch match = grouped.match(text);
    if (!match.hasMatch()) return QString();
    const QString minus = match.captured(1);
    const QString whole = minus + match.captured(2) + match.captured(3);
    QString meant;
    if (match.captured(3) == QLatin1String("000")) {
        const QString thousands = match.captured(2) == QLatin1String("1")
                                      ? QStringLiteral("a thousand")
                                      : match.captured(2) + QStringLiteral(" thousand");
        meant = minus.isEmpty() ? thousands : QStringLiteral("minus ") + thousands;
    } else {
        meant = QStringLiteral("a whole number");
    }
    return QStringLiteral("Read as %1 — type %2 for %3")
        .arg(minus + match.captured(2) + QLatin1Char('.') + match.captured(3), whole, meant);
}

QString ReadingHints::textFor(const QObject* field) const {
    return field ? m_texts.value(field->objectName()).toString() : QString();
}

void ReadingHints::watch(tk::TextField* field) {
    connect(field, &tk::TextField::textChanged, this, [this, field] { update(field); });
    update(field);
}

void ReadingHints::update(const tk::TextField* field) {
    const QString hint = readingHint(field->text());
    if (hint == m_texts.value(field->objectName()).toString()) return;
    if (hint.isEmpty())
        m_texts.remove(field->objectName());
    else
        m_texts.insert(field->objectName(), hint);
    emit changed();
}

} // namespace entrysteps
