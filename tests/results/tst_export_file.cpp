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

using Values4 = std::array<DesignValue, 4>;
using Texts4 = SorvexAppDelegate::Texts4;

struct Slots {
    QString solvingFor;
    QString alpha;
    Texts4 powerResults;
    Values4 sampleSizeResults;
    Texts4 nominalPowers;
    Texts4 buttons;
};

void fill(SorvexAppDelegate& s, const Slots& v) {
    s.setLaunchValues();
    s.solvingFor = v.solvingFor;
    s.typeIError = v.alpha;
    s.powerResults = v.powerResults;
    s.sampleSizeResults = v.sampleSizeResults;
    s.nominalPowers = v.nominalPowers;
    s.powerButtonsStatus = v.buttons;
}

const Texts4 unticked = {"NotSelected", "NotSelected", "NotSelected", "NotSelected"};
const Texts4 naPower = {"N/A", "N/A", "N/A", "N/A"};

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
        << Slots{"Power",
                 "0.05",
                 {"0.8123456", "N/A", "N/A", "N/A"},
                 {DesignValue::number(40), "NoSelection", "NoSelection", "NoSelection"},
                 naPower,
                 unticked}
        << header + "UNIREP,0.8123456,40,1.0,1.0,0.05,0.8123456,CONDITIONAL,null,null,null\n";

    QTest::newRow("power with results in slots 0 and 2, in full, slot 0 first")
        << Slots{"Power",
                 "0.025",
                 {"0.812345678901", "N/A", "0.9999", "N/A"},
                 {DesignValue::number(57), "NoSelection", DesignValue::number(1234567), "NoSelection"},
                 naPower,
                 unticked}
        << header + "UNIREP,0.812345678901,57,1.0,1.0,0.025,0.812345678901,CONDITIONAL,null,null,null\n" +
               "UNIREP,0.9999,1234567,1.0,1.0,0.025,0.9999,CONDITIONAL,null,null,null\n";

    QTest::newRow("sample size with only 0.95 ticked: actual power, then nominal power")
        << Slots{"Sample Size",
                 "0.01",
                 {"NoSelection", "NoSelection", "0.95", "NoSelection"},
                 {"N/A", "N/A", "58", "N/A"},
                 {"N/A", "N/A", "0.9512873406", "N/A"},
                 {"NotSelected", "NotSelected", "Selected", "NotSelected"}}
        << header + "UNIREP,0.9512873406,58,1.0,1.0,0.01,0.95,CONDITIONAL,null,null,null\n";

    QTest::newRow("sample size: a ticked box without a result gets no line")
        << Slots{"Sample Size",
                 "0.05",
                 {"0.8", "0.9", "NoSelection", "0.975"},
                 {"24", "N/A", "N/A", "40"},
                 {"0.81", "N/A", "N/A", "0.977"},
                 {"Selected", "Selected", "NotSelected", "Selected"}}
        << header + "UNIREP,0.81,24,1.0,1.0,0.05,0.8,CONDITIONAL,null,null,null\n" +
               "UNIREP,0.977,40,1.0,1.0,0.05,0.975,CONDITIONAL,null,null,null\n";

    QTest::newRow("power: a result without a total gets no line, nor a total without a result")
        << Slots{"Power",
                 "0.05",
                 {"0.7", "N/A", "0.8", "0.9"},
                 {"NoSelection", DesignValue::number(30), DesignValue::number(44), "NoSelection"},
                 naPower,
                 unticked}
        << header + "UNIREP,0.8,44,1.0,1.0,0.05,0.8,CONDITIONAL,null,null,null\n";

    QTest::newRow("stored texts go out exactly as stored")
        << Slots{"Power",
                 "0,05",
                 {" 0.8 ", "N/A", "N/A", "N/A"},
                 {"1e3", "NoSelection", "NoSelection", "NoSelection"},
                 naPower,
                 unticked}
        << header + "UNIREP, 0.8 ,1e3,1.0,1.0,0,05, 0.8 ,CONDITIONAL,null,null,null\n";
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
    fill(s, Slots{"Power",
                  "0.05",
                  {"0.8", "N/A", "N/A", "N/A"},
                  {DesignValue::number(40), "", "", ""},
                  naPower,
                  unticked});
    QList<int> calls;
    QString text = ResultsExport::resultsFileText(s, [&](int slot) { calls << slot; });
    QCOMPARE(calls, (QList<int>{0, 1, 2, 3}));
    QCOMPARE(text.count(QLatin1Char('\n')), 2);
}

void ExportFileTest::headerAloneAfterAReset() {
    SorvexAppDelegate s;
    fill(s, Slots{"Power",
                  "0.05",
                  {"0.8123456", "N/A", "N/A", "N/A"},
                  {DesignValue::number(40), "NoSelection", "NoSelection", "NoSelection"},
                  naPower,
                  unticked});
    s.designReset();
    QCOMPARE(ResultsExport::resultsFileText(s), header);
    s.setLaunchValues();
    QCOMPARE(ResultsExport::resultsFileText(s), header);
}

void ExportFileTest::designDocumentIsWrittenAnewCompact() {
    SorvexAppDelegate s;
    s.setLaunchValues();
    QVERIFY(ResultsExport::designDocumentData(s).isEmpty()); // before the first calculation
    auto doc = std::make_shared<QJsonObject>();
    doc->insert("solveFor", "power");
    doc->insert("alphaList", QJsonArray{0.05});
    doc->insert("name", QString::fromUtf8("Étude – A"));
    doc->insert("quantile", QJsonValue::Null);
    s.jsonFileContents = doc;
    s.jSONFileContents = QStringLiteral("not what is attached");
    const QByteArray data = ResultsExport::designDocumentData(s);
    QCOMPARE(data, QString::fromUtf8("{\"alphaList\":[0.05],\"name\":\"Étude – A\",\"quantile\":null,"
                                     "\"solveFor\":\"power\"}")
                       .toUtf8());
    QCOMPARE(QJsonDocument::fromJson(data).object(), *doc);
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
    fill(s, Slots{"Power",
                  "0.05",
                  {"0.8123456", "N/A", "N/A", "N/A"},
                  {DesignValue::number(40), "NoSelection", "NoSelection", "NoSelection"},
                  naPower,
                  unticked});
    s.jsonFileContents =
        std::make_shared<QJsonObject>(QJsonObject{{"solveFor", "power"}, {"alphaList", QJsonArray{0.05}}});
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
