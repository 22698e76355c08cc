// SPDX-License-Identifier: GPL-3.0-or-later
#include "SavedReport.h"

#include "CurveSvg.h"
#include "PlanReport.h"
#include "PowerCurve.h"
#include "ResultsExport.h"
#include "ResultsFiles.h"
#include "SavedFileNames.h"

#include "state/StudyPlan.h"

void addReport(tk::MailMessage& mail, const StudyPlan& plan, const PowerCurve* curve,
               const QDateTime& created) {
    if (plan.resultRecords().isEmpty()) return;
    mail.attachments.append(tk::MailAttachment{ReportPdf::pdf(PlanReport::report(plan, curve, created)),
                                               SavedFileNames::reportMimeType,
                                               SavedFileNames::reportFileName});
}

QList<tk::MailAttachment> savedFiles(const StudyPlan& plan, const PowerCurve* curve,
                                     QList<tk::MailAttachment> attachments) {
    if (!curve || !curve->isShown()) return attachments;
    for (tk::MailAttachment& file : attachments)
        if (file.fileName == ResultsExport::powerCurveFileName) file.data = curve->png(savedPictureScale);
    const QByteArray svg = CurveSvg::powerCurve(*curve, curve->drawnSize(),
                                                PlanReport::designLines(plan).join(QLatin1Char('\n')));
    if (!svg.isEmpty())
        attachments.append(
            tk::MailAttachment{svg, SavedFileNames::curveSvgMimeType, SavedFileNames::curveSvgFileName});
    return attachments;
}

QString savedFolderName(const StudyPlan& plan, const QDateTime& moment) {
    if (plan.resultsSolvedFor == SolvingFor::None || plan.groupCount == 0)
        return ResultsFiles::folderName(moment);
    return SavedFileNames::folderName(moment, plan.resultsSolvedFor == SolvingFor::SampleSize,
                                      plan.groupCount);
}
