// SPDX-License-Identifier: GPL-3.0-or-later
#include "ServiceLog.h"

// Debug messages of this category stay off unless logging rules enable them.
Q_LOGGING_CATEGORY(lcService, "sorvex.service", QtInfoMsg)
