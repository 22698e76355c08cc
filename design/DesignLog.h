// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLoggingCategory>

// The design layer's debug lines ("sorvex.design"), off unless --verbose or QT_LOGGING_RULES turns them on.
Q_DECLARE_LOGGING_CATEGORY(lcDesign)
