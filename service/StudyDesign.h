// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>

#include <memory>

// The model object that holds a study design document while it is built: its request dictionary,
// which starts with no entries and holds exactly what the calculation puts into it.
class StudyDesign {
public:
    // init: an empty initial request dictionary, and the request dictionary a copy of it.
    StudyDesign();

    // Replaces the request dictionary by a fresh copy of the (empty) initial one.
    void createRequestDictionary();
    // The request dictionary, filled in place while the document is built.
    std::shared_ptr<QJsonObject> mutableDictionary() const { return m_mutableDictionary; }
    std::shared_ptr<const QJsonObject> initDictionary() const { return m_initDictionary; }

private:
    std::shared_ptr<const QJsonObject> m_initDictionary;
    std::shared_ptr<QJsonObject> m_mutableDictionary;
};
