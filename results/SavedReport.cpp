// SPDX-License-Identifier: GPL-3.0-or-later
#include "SavedReport.h"

#include "CurveSvg.h"
#include "PlanReport.h"
#include "PowerCurve.h"
#include "ResultsExport.h"
#include "ResultsFiles.h"
#include "SavedFileNames.h"

#include "ReportPdf.h"

#include "service/PlanNotes.h"
#include "state/StudyPlan.h"

void addReport(tk::MailMessage& mail, const StudyPlan& plan, const PlanReport::Report& report) {
    if (plan.resultRecords().isEmpty()) return;
    mail.attachments.append(tk::MailAttachment{ReportPdf::pdf(report), SavedFileNames::reportMimeType,
                                               SavedFileNames::reportFileName});
}

QList<tk::MailAttachment> savedFiles(const StudyPlan& plan, const PowerCurve* curve,
                                     const PlanReport::Report& report,
                                     QList<tk::MailAttachment> attachments) {
    if (curve && curve->isShown()) {
        for (tk::MailAttachment& file : attachments)
            if (file.fileName == ResultsExport::powerCurveFileName) file.data = curve->png(savedPictureScale);
        const QByteArray svg =
            CurveSvg::powerCurve(*curve, curve->drawnSize(), report.designLines.join(QLatin1Char('\n')));
        if (!svg.isEmpty())
            attachments.append(
                tk::MailAttachment{svg, SavedFileNames::curveSvgMimeType, SavedFileNames::curveSvgFileName});
    }
    attachments << ResultsExport::resultLinesFile(report.textLines());
    if (plan.lastDocument)
        attachments << tk::MailAttachment{PlanNotes::write(plan, ResultsExport::designDocumentData(plan)),
                                          PlanNotes::mimeType, PlanNotes::fileName};
    return attachments;
}

QString savedFolderName(const StudyPlan& plan, const QDateTime& moment) {
    if (plan.resultsSolvedFor == SolvingFor::None || plan.groupCount == 0)
        return ResultsFiles::folderName(moment);
    return SavedFileNames::folderName(moment, plan.resultsSolvedFor == SolvingFor::SampleSize,
                                      plan.groupCount);
}
