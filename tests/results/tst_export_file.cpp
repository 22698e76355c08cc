// SPDX-License-Identifier: GPL-3.0-or-later
// The export's pure operations: the results file byte for byte for the typical designs, the
// compact design document, the results e-mail and its MIME form read back. What each button of
// the action sheet and of the reset confirmation does is tested through the results screen
// (tst_export_screen: dispatchByIndex, resetConfirmation; tst_power_curve_ui: Save Files).
#include "MailTestSupport.h"

#include "app/Settings.h"
#include "app/SorvexAppDelegate.h"
#include "results/ResultsExport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

namespace {

const QString header =
    QStringLiteral("test,actualPower,Total Sample Size,betaScale,sigmaScale,alpha,nominalPower,"
                   "powerMethod,quantile,ciLower,ciUpper\n");

// A result record as the service's answer leaves it: its slot, total, actual power and, solving for
// sample size, the nominal power.
struct Row {
    int slot;
    WrittenNumber total;
    QString power;
    QString target;
};

struct Slots {
    SolvingFor solvingFor;
    QString alpha;
    QList<Row> rows;
};

WrittenNumber number(double value) {
    return WrittenNumber::fromNumber(value);
}
WrittenNumber text(const QString& written) {
    return WrittenNumber::fromText(written);
}

void fill(SorvexAppDelegate& s, const Slots& v) {
    s.reset();
    s.solvingFor = v.solvingFor;
    s.resultsSolvedFor = v.solvingFor;
    s.alpha = WrittenNumber::fromText(v.alpha);
    for (const Row& row : v.rows) {
        ResultRecord record;
        record.slot = row.slot;
        record.total = row.total;
        record.actualPower = WrittenNumber::fromText(row.power);
        if (!row.target.isEmpty()) record.target = WrittenNumber::fromText(row.target);
        s.results[size_t(row.slot)] = record;
    }
}

const SolvingFor power = SolvingFor::Power;
const SolvingFor sampleSize = SolvingFor::SampleSize;

} // namespace

Q_DECLARE_METATYPE(Slots)

class ExportFileTest : public QObject {
    Q_OBJECT
private slots:
    void headerIsItsElevenPieces();
    void resultsFile_data();
    void resultsFile();
    void afterEachSlotIsCalledForEverySlot();
    void headerAloneAfterAReset();
    void designDocumentIsWrittenAnewCompact();
    void resultsEmailContents();
    void resultsEmailReadsBackFromItsMimeForm();
};

void ExportFileTest::headerIsItsElevenPieces() {
    QCOMPARE(ResultsExport::resultsFileHeader(), header);
    QCOMPARE(header.count(QLatin1Char(',')), 10);
    QVERIFY(header.contains(QStringLiteral(",Total Sample Size,")));
}

void ExportFileTest::resultsFile_data() {
    QTest::addColumn<Slots>("given");
    QTest::addColumn<QString>("expected");

    QTest::newRow("the example line: power 0.8123456 with a total of 40")
        << Slots{power, "0.05", {{0, number(40), "0.8123456", ""}}}
        << header + "UNIREP,0.8123456,40,1.0,1.0,0.05,0.8123456,CONDITIONAL,null,null,null\n";

    QTest::newRow("power with results in slots 0 and 2, in full, slot 0 first")
        << Slots{power, "0.025", {{2, number(1234567), "0.9999", ""}, {0, number(57), "0.812345678901", ""}}}
        << header + "UNIREP,0.812345678901,57,1.0,1.0,0.025,0.812345678901,CONDITIONAL,null,null,null\n" +
               "UNIREP,0.9999,1234567,1.0,1.0,0.025,0.9999,CONDITIONAL,null,null,null\n";

    QTest::newRow("sample size with only 0.95 ticked: actual power, then nominal power")
        << Slots{sampleSize, "0.01", {{2, text("58"), "0.9512873406", "0.95"}}}
        << header + "UNIREP,0.9512873406,58,1.0,1.0,0.01,0.95,CONDITIONAL,null,null,null\n";

    QTest::newRow("sample size: a ticked box without a result gets no line")
        << Slots{sampleSize, "0.05", {{0, text("24"), "0.81", "0.8"}, {3, text("40"), "0.977", "0.975"}}}
        << header + "UNIREP,0.81,24,1.0,1.0,0.05,0.8,CONDITIONAL,null,null,null\n" +
               "UNIREP,0.977,40,1.0,1.0,0.05,0.975,CONDITIONAL,null,null,null\n";

    QTest::newRow("power: only the slot with a record gets a line")
        << Slots{power, "0.05", {{2, number(44), "0.8", ""}}}
        << header + "UNIREP,0.8,44,1.0,1.0,0.05,0.8,CONDITIONAL,null,null,null\n";

    QTest::newRow("stored texts go out as stored, a decimal comma quoted")
        << Slots{power, "0,05", {{0, text("1e3"), " 0.8 ", ""}}}
        << header + "UNIREP, 0.8 ,1e3,1.0,1.0,\"0,05\", 0.8 ,CONDITIONAL,null,null,null\n";

    // Whatever a field holds, it stays one field of one line (RFC 4180).
    QTest::newRow("a field with a comma, a quote and a line break")
        << Slots{power, "0.05", {{0, text("40"), "0.9\nUNIREP,\"x\"", ""}}}
        << header +
               "UNIREP,\"0.9\nUNIREP,\"\"x\"\"\",40,1.0,1.0,0.05,\"0.9\nUNIREP,\"\"x\"\"\",CONDITIONAL,null,"
               "null,null\n";
}

void ExportFileTest::resultsFile() {
    QFETCH(Slots, given);
    QFETCH(QString, expected);
    SorvexAppDelegate s;
    fill(s, given);
    const QString text = ResultsExport::resultsFileText(s);
    QCOMPARE(text, expected);
    QCOMPARE(text.toUtf8(), expected.toUtf8());
    QVERIFY(text.endsWith(QLatin1Char('\n')));
    QVERIFY(!text.contains(QLatin1Char('\r')));
}

void ExportFileTest::afterEachSlotIsCalledForEverySlot() {
    SorvexAppDelegate s;
    fill(s, Slots{power, "0.05", {{0, number(40), "0.8", ""}}});
    QList<int> calls;
    QString text = ResultsExport::resultsFileText(s, [&](int slot) { calls << slot; });
    QCOMPARE(calls, (QList<int>{0, 1, 2, 3}));
    QCOMPARE(text.count(QLatin1Char('\n')), 2);
}

void ExportFileTest::headerAloneAfterAReset() {
    SorvexAppDelegate s;
    fill(s, Slots{power, "0.05", {{0, number(40), "0.8123456", ""}}});
    s.reset();
    QCOMPARE(ResultsExport::resultsFileText(s), header);
    QCOMPARE(ResultsExport::resultsFileText(StudyPlan()), header);
}

void ExportFileTest::designDocumentIsWrittenAnewCompact() {
    StudyPlan s;
    QVERIFY(ResultsExport::designDocumentData(s).isEmpty()); // before the first calculation
    QJsonObject doc;
    doc.insert("solveFor", "power");
    doc.insert("alphaList", QJsonArray{0.05});
    doc.insert("name", QString::fromUtf8("Étude – A"));
    doc.insert("quantile", QJsonValue::Null);
    s.lastDocument = doc;
    const QByteArray data = ResultsExport::designDocumentData(s);
    QCOMPARE(data, QString::fromUtf8("{\"alphaList\":[0.05],\"name\":\"Étude – A\",\"quantile\":null,"
                                     "\"solveFor\":\"power\"}")
                       .toUtf8());
    QCOMPARE(QJsonDocument::fromJson(data).object(), doc);
}

void ExportFileTest::resultsEmailContents() {
    const QByteArray file = "file\n";
    const QByteArray doc = "{}";
    const tk::MailMessage m = ResultsExport::resultsEmail(file, doc, Settings().infoUrl);
    QCOMPARE(m.toRecipients, QStringList{QString()});
    QCOMPARE(m.subject, QStringLiteral("SORVEX Lite Power Results"));
    QCOMPARE(m.body, QStringLiteral(
                         "Thank you for using the SORVEX Lite application. Your power results are attached "
                         "to this email. \n To learn more about power and sample size, please visit ") +
                         Settings().infoUrl + QStringLiteral("."));
    QVERIFY(m.bodyIsHTML);
    QCOMPARE(m.attachments.size(), 2);
    QCOMPARE(m.attachments[0].fileName, QStringLiteral("SORVEXPowerResults.csv"));
    QCOMPARE(m.attachments[0].mimeType, QStringLiteral("application/octet-stream"));
    QCOMPARE(m.attachments[0].data, file);
    QCOMPARE(m.attachments[1].fileName, QStringLiteral("SORVEXLiteStudyDesign.json"));
    QCOMPARE(m.attachments[1].mimeType, QStringLiteral("application/octet-stream"));
    QCOMPARE(m.attachments[1].data, doc);

    // The address is a setting: in the HTML body it reads as text.
    QVERIFY(ResultsExport::resultsEmailBody("https://example.org/a?b=1&c=<2>")
                .endsWith("please visit https://example.org/a?b=1&amp;c=&lt;2&gt;."));
    // Before any calculation there is no document to attach.
    QCOMPARE(ResultsExport::resultsEmail(file, QByteArray(), "x").attachments.size(), 1);
}

void ExportFileTest::resultsEmailReadsBackFromItsMimeForm() {
    SorvexAppDelegate s;
    fill(s, Slots{power, "0.05", {{0, number(40), "0.8123456", ""}}});
    s.lastDocument = QJsonObject{{"solveFor", "power"}, {"alphaList", QJsonArray{0.05}}};
    const QByteArray file = ResultsExport::resultsFileText(s).toUtf8();
    const QByteArray doc = ResultsExport::designDocumentData(s);
    tk::MailMessage m = ResultsExport::resultsEmail(file, doc, "https://example.org/learn");
    m.toRecipients = {"researcher@example.org"}; // typed in the composer
    QString error;
    const ParsedMail p = parseMail(tk::mimeMessage(m, &error));
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QCOMPARE(p.subject, ResultsExport::emailSubject);
    QCOMPARE(p.to, QStringList{"researcher@example.org"});
    QCOMPARE(p.bodyType, QStringLiteral("text/html"));
    QCOMPARE(p.body, m.body);
    QCOMPARE(p.attachments.size(), 2);
    QCOMPARE(p.attachments[0].fileName, ResultsExport::resultsFileName);
    QCOMPARE(p.attachments[0].mimeType, ResultsExport::attachmentMimeType);
    QCOMPARE(p.attachments[0].data,
             header.toUtf8() + "UNIREP,0.8123456,40,1.0,1.0,0.05,0.8123456,CONDITIONAL,null,null,null\n");
    QCOMPARE(p.attachments[1].fileName, ResultsExport::designDocumentFileName);
    QCOMPARE(p.attachments[1].mimeType, ResultsExport::attachmentMimeType);
    QCOMPARE(p.attachments[1].data, QByteArray("{\"alphaList\":[0.05],\"solveFor\":\"power\"}"));
}

QTEST_MAIN(ExportFileTest)
#include "tst_export_file.moc"
