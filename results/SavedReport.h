// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PlanReport.h"

#include "toolkit/MailMessage.h"

#include <QDateTime>
#include <QList>
#include <QString>

class PowerCurve;
struct StudyPlan;

// What the results e-mail and Save Files hand over besides the files they always had: the PDF report in
// both, and in the saved folder the curve as SVG and its picture at three times the screen's size (the
// e-mail keeps the picture at twice: it is looked at on a screen, and the report it now carries draws the
// curve as vectors for print).

// Adds the report of the plan's last calculation, when it has results, as the last attachment.
void addReport(tk::MailMessage& mail, const StudyPlan& plan, const PlanReport::Report& report);

// The e-mail's attachments as Save Files writes them: the curve's picture at three times the screen's size,
// then the curve as SVG, when the curve is shown; then the report's text (the lines the e-mail's body
// carries) and the plan's notes beside the design document (PlanNotes: the dropout, the title), so that
// the plan opened again from the folder is the whole plan.
QList<tk::MailAttachment> savedFiles(const StudyPlan& plan, const PowerCurve* curve,
                                     const PlanReport::Report& report, QList<tk::MailAttachment> attachments);
inline constexpr qreal savedPictureScale = 3;

// "2026-12-21 14.05 – power, 3 groups": named after the moment and the design of the last calculation (after
// a reset, which leaves no design, after the moment alone).
QString savedFolderName(const StudyPlan& plan, const QDateTime& moment);
