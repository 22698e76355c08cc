// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PlanReport.h"

#include "toolkit/Button.h"
#include "toolkit/Label.h"

// The results screen's justification: the paragraph under the results, and the button beside it that puts
// the paragraph on the clipboard.
namespace JustificationView {

inline const QString copyTitle = QStringLiteral("Copy");
inline const QString copiedTitle = QStringLiteral("Copied");

tk::Label* label(QObject* parent);
// Copies the label's text when tapped, then reads "Copied".
tk::Button* copyButton(QObject* parent, tk::Label* label);

} // namespace JustificationView
