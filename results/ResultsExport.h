// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PowerCurve.h"

#include "state/StudyPlan.h"

#include "toolkit/MailMessage.h"

#include <QByteArray>
#include <QString>

#include <functional>

struct StudyPlan;

// The export of a finished calculation as pure operations on the study plan's result records: the results
// file, the design document attachment, the results e-mail, and the choices of the "Save Results" action
// sheet and of the reset confirmation.
namespace ResultsExport {

inline const QString resultsFileName = QStringLiteral("SORVEXPowerResults.csv");
inline const QString designDocumentFileName = QStringLiteral("SORVEXLiteStudyDesign.json");
inline const QString attachmentMimeType = QStringLiteral("application/octet-stream");
inline const QString emailSubject = QStringLiteral("SORVEX Lite Power Results");
inline const QString noMailAccountTitle = QStringLiteral("Error");
inline const QString noMailAccountMessage =
    QStringLiteral("Please Set up an email accout on your device first.");

// The header line of the results file, joined from its eleven pieces, with its line feed.
QString resultsFileHeader();

// A field of the results file as RFC 4180 writes it: unchanged, or, when it holds a comma, a double quote
// or a line break, in double quotes with each double quote doubled.
QString csvField(const QString& text);

// The eleven fields of a record's line, comma-separated, with its line feed. The numbers go in as the
// service sent them, in full; the nominal power column holds the target, or the actual power solving
// for power.
QString resultsFileLine(const StudyPlan& plan, const ResultRecord& record);

// The results file: the header, then the line of each slot with a record, slots 0 to 3 in order.
// afterEachSlot(i), when given, is called after slot i whether or not it got a line.
QString resultsFileText(const StudyPlan& plan, const std::function<void(int slot)>& afterEachSlot = {});

// The records as rows of the results table (row = slot + 1) with their total and the power reached. A
// record whose total is not a whole number above 0 or whose power is not a number is left out.
QVector<ResultRow> resultRows(const StudyPlan& plan);

// The study design document of the last calculation written anew as compact JSON in UTF-8;
// empty while there is none.
QByteArray designDocumentData(const StudyPlan& plan);

inline const QString powerCurveFileName = QStringLiteral("SORVEXPowerCurve.png");
inline const QString powerCurveMimeType = QStringLiteral("image/png");

inline const QString resultLinesFileName = QStringLiteral("SORVEXResults.txt");
inline const QString resultLinesMimeType = QStringLiteral("text/plain");
// The lines under the power curve as a text file (UTF-8, one a line, each ended by a line feed), as
// "Save Files" keeps them beside the e-mail's attachments.
tk::MailAttachment resultLinesFile(const QStringList& lines);

// The body of the results e-mail (marked as HTML), ending with the information web address; then,
// after an empty line, the lines that describe the results, one a line (escaped: they read as text), and
// after another the justification paragraph.
QString resultsEmailBody(const QString& infoUrl, const QStringList& resultLines = {},
                         const QString& justification = {});

// The results e-mail: To a list of one empty entry, the subject, the HTML body and the
// attachments: results file, design document (left out while there is none) and the picture of the
// power curve (left out while there is none).
tk::MailMessage resultsEmail(const QByteArray& resultsFile, const QByteArray& designDocument,
                             const QString& infoUrl, const QByteArray& powerCurvePng = {},
                             const QStringList& resultLines = {}, const QString& justification = {});

// What a button of the "Save Results" action sheet does.
enum class SaveChoice { ResetDesign, EmailResults, SaveAsImage, SaveFiles, CopyResults, Nothing };
SaveChoice saveChoiceForButtonIndex(int buttonIndex);

// What a button of the reset confirmation does: "OK" resets, then both it and "Cancel" put the
// product icon back; any other index does nothing.
enum class ResetChoice { ResetThenAppear, AppearOnly, Nothing };
ResetChoice resetChoiceForButtonIndex(int buttonIndex);

} // namespace ResultsExport
