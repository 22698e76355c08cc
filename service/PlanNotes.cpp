// SPDX-License-Identifier: GPL-3.0-or-later
#include "PlanNotes.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace PlanNotes {

namespace {

const QString documentKey = QStringLiteral("designDocumentSha256");
const QString dropoutKey = QStringLiteral("dropoutPercent");
const QString titleKey = QStringLiteral("studyTitle");
const QString sourceKey = QStringLiteral("effectSizeSource");
// The longest title and source kept: a line on a page, a sentence in the paragraph.
constexpr qsizetype maxTextLength = 2000;

QString sha256(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

} // namespace

QByteArray write(const StudyPlan& plan, const QByteArray& designDocument) {
    QJsonObject notes{{documentKey, sha256(designDocument)}};
    if (plan.dropoutPercent) notes.insert(dropoutKey, *plan.dropoutPercent);
    if (!plan.studyTitle.isEmpty()) notes.insert(titleKey, plan.studyTitle);
    if (!plan.effectSizeSource.isEmpty()) notes.insert(sourceKey, plan.effectSizeSource);
    return QJsonDocument(notes).toJson(QJsonDocument::Indented);
}

bool read(const QByteArray& bytes, const QByteArray& designDocument, StudyPlan& plan) {
    if (bytes.size() > maxBytes) return false;
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !json.isObject()) return false;
    const QJsonObject notes = json.object();
    if (notes.value(documentKey).toString() != sha256(designDocument)) return false;
    // Every member is checked before any is taken: a file with one wrong member changes nothing.
    std::optional<int> dropout;
    if (notes.contains(dropoutKey)) {
        const QJsonValue v = notes.value(dropoutKey);
        const double d = v.toDouble(-1);
        if (!v.isDouble() || d != int(d) || d < 0 || d > StudyPlan::maxDropoutPercent) return false;
        dropout = int(d);
    }
    const auto text = [&notes](const QString& key, QString& out) {
        if (!notes.contains(key)) return true;
        if (!notes.value(key).isString() || notes.value(key).toString().size() > maxTextLength) return false;
        out = notes.value(key).toString();
        return true;
    };
    QString title;
    QString source;
    if (!text(titleKey, title) || !text(sourceKey, source)) return false;
    plan.dropoutPercent = dropout;
    plan.studyTitle = title;
    plan.effectSizeSource = source;
    return true;
}

bool readBeside(const QString& documentPath, StudyPlan& plan) {
    QFile document(documentPath);
    QFile notes(QFileInfo(documentPath).dir().filePath(fileName));
    if (!notes.exists() || notes.size() > maxBytes || !document.open(QIODevice::ReadOnly) ||
        !notes.open(QIODevice::ReadOnly))
        return false;
    return read(notes.readAll(), document.readAll(), plan);
}

} // namespace PlanNotes
