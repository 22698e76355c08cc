// SPDX-License-Identifier: GPL-3.0-or-later
#include "StudyDesign.h"

// Starts both dictionaries empty but separate, so that filling the request dictionary leaves the
// initial one unchanged.
StudyDesign::StudyDesign()
    : m_initDictionary(std::make_shared<const QJsonObject>()),
      m_mutableDictionary(std::make_shared<QJsonObject>(*m_initDictionary)) {}

void StudyDesign::createRequestDictionary() {
    // Whoever still holds the old dictionary keeps it unchanged; this object moves on to the new
    // copy.
    m_mutableDictionary = std::make_shared<QJsonObject>(*m_initDictionary);
}
