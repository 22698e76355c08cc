// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <memory>

struct StudyPlan;

// The study design document of a calculation: one JSON object describing a one-way analysis of
// variance in the power service's vocabulary, built from the study plan.

// Builds the document in a new StudyDesign's request dictionary (logging the lists as it goes) and
// returns that dictionary. The plan's numbers go in as the texts they were typed as.
std::shared_ptr<QJsonObject> buildStudyDesignDocument(const StudyPlan& plan);

// The "contrastList" member of the plan's planned contrasts: {"idx": "0", "name", "coefficients": [the texts
// as typed, one per group]} each.
QJsonArray contrastList(const StudyPlan& plan);

// Builds the document, keeps it in the plan as the last document, logs it, and returns it
// pretty-printed as UTF-8 (the request body).
QByteArray createStudyDesignDocument(StudyPlan& plan);

// The text form of a JSON value in the device log (indented JSON; "(null)" for none).
QString logText(const QJsonValue& value);
QString logText(const QJsonObject& object);
