// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesignLog.h"

Q_LOGGING_CATEGORY(lcDesign, "sorvex.design", QtInfoMsg)
