// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResultsLog.h"

// Info is the lowest level enabled by default, which silences qCDebug lines.
Q_LOGGING_CATEGORY(lcResults, "sorvex.results", QtInfoMsg)
