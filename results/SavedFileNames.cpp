// SPDX-License-Identifier: GPL-3.0-or-later
#include "SavedFileNames.h"

namespace SavedFileNames {

// Builds the folder name from the minute, the solved quantity and the group count; the dots in the
// time avoid colons, which Windows forbids in file names.
QString folderName(const QDateTime& moment, bool solvingForSampleSize, int groups) {
    return QStringLiteral("%1 \u2013 %2, %3 %4")
        .arg(moment.toString(QStringLiteral("yyyy-MM-dd HH.mm")),
             solvingForSampleSize ? QStringLiteral("sample size") : QStringLiteral("power"))
        .arg(groups)
        .arg(groups == 1 ? QStringLiteral("group") : QStringLiteral("groups"));
}

} // namespace SavedFileNames
