#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <memory>

struct DesignState;

// The study design document of a calculation: one JSON object describing a one-way analysis of
// variance in the power service's vocabulary, built from the design state.

// Builds the document in a new StudyDesign's request dictionary (logging the lists as it goes) and
// returns that dictionary. Texts of the design state go in exactly as they stand.
std::shared_ptr<QJsonObject> buildStudyDesignDocument(const DesignState& state);

// Builds the document, serializes it pretty-printed as UTF-8, keeps the dictionary itself in
// jsonFileContents and its text in jSONFileContents, logs both, and returns the bytes (the request
// body).
QByteArray createStudyDesignDocument(DesignState& state);

// The text form of a JSON value in the device log (indented JSON; "(null)" for none).
QString logText(const QJsonValue& value);
QString logText(const QJsonObject& object);
