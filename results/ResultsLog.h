// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// The results layer's debug lines ("sorvex.results"), off unless --verbose or QT_LOGGING_RULES turns them on.
Q_DECLARE_LOGGING_CATEGORY(lcResults)
