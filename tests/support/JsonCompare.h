// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonDocument>
#include <QString>

// The JSON documents the tests compare against (tests/data/), and a comparison that shows what
// differs: on a mismatch it writes the actual document next to the expected one (NAME.fail) and
// prints a unified diff of the two, both indented the same way.
namespace jsoncompare {

// tests/data/NAME
QString dataPath(const QString& name);
// The text of tests/data/NAME; fails the program when it cannot be read.
QByteArray dataFile(const QString& name);
// True when actual equals the document in tests/data/NAME (as JSON: spacing and key order do not
// matter). Otherwise writes tests/data/NAME.fail and prints the diff.
bool matchesDataFile(const QJsonDocument& actual, const QString& name);

} // namespace jsoncompare
