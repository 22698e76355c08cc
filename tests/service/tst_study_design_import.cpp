// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a study design document back: the documents the application writes give back the design they
// were written from, documents of other tools in the same format are read whatever their layout, and
// broken, incomplete, foreign and too large files are refused with their reason.
#include "JsonCompare.h"

#include "app/SorvexAppDelegate.h"
#include "service/StudyDesignDocument.h"
#include "service/StudyDesignImport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using StudyDesignImport::Design;

namespace {

struct Written {
    QStringList means;
    QString variance;
    QStringList relativeSizes;
    QStringList sizeFields;       // solving for power: the four size fields
    QList<int> nominalPowerSlots; // solving for sample size
    QString alpha = QStringLiteral("0.05");
};

// The compact document the e-mail and Save Files attach, written by the application from the design.
QByteArray written(const Written& w) {
    SorvexAppDelegate s;
    const bool power = w.nominalPowerSlots.isEmpty();
    s.solvingFor = power ? SolvingFor::Power : SolvingFor::SampleSize;
    s.alpha = WrittenNumber::fromText(w.alpha);
    s.groupCount = int(w.means.size());
    for (qsizetype i = 0; i < w.means.size(); ++i) {
        s.means[size_t(i)] = WrittenNumber::fromText(w.means[i]);
        s.relativeSizes[size_t(i)] = w.relativeSizes[i].toInt();
    }
    s.variance = WrittenNumber::fromText(w.variance);
    const QStringList fields = w.sizeFields + QStringList{"", "", "", ""};
    for (size_t k = 0; k < 4; ++k) {
        s.smallestGroupSizes[k] = WrittenNumber::fromText(fields[qsizetype(k)]);
        s.targets[k] = w.nominalPowerSlots.contains(int(k));
    }
    createStudyDesignDocument(s);
    return QJsonDocument(*s.lastDocument).toJson(QJsonDocument::Compact);
}

QJsonObject workedExample() {
    return QJsonDocument::fromJson(jsoncompare::dataFile(QStringLiteral("worked-example-power.json")))
        .object();
}

// The worked example changed by edit, written compact.
QByteArray edited(const std::function<void(QJsonObject&)>& edit) {
    QJsonObject document = workedExample();
    edit(document);
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

QJsonArray entries(const QString& key, const QStringList& values) {
    QJsonArray out;
    for (const QString& v : values)
        out.append(QJsonObject{{QStringLiteral("idx"), "0"}, {key, v}});
    return out;
}

// A value set one level down: document[key][0][inner] = value.
void setInFirst(QJsonObject& document, const QString& key, const QString& inner, const QJsonValue& value) {
    QJsonArray list = document.value(key).toArray();
    QJsonObject first = list.at(0).toObject();
    first.insert(inner, value);
    list.replace(0, first);
    document.insert(key, list);
}

// JSON written as another tool might: members in reverse order, tabs, CRLF line ends, blanks before colons.
QByteArray otherLayout(const QJsonValue& value, int depth = 0) {
    const QByteArray indent(depth + 1, '\t');
    const QByteArray closing(depth, '\t');
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        QStringList keys = object.keys();
        std::reverse(keys.begin(), keys.end());
        QByteArrayList parts;
        for (const QString& key : keys)
            parts << indent +
                         QJsonDocument(QJsonArray{key}).toJson(QJsonDocument::Compact).mid(1).chopped(1) +
                         " :  " + otherLayout(object.value(key), depth + 1);
        return "{\r\n" + parts.join(",\r\n") + "\r\n" + closing + "}";
    }
    if (value.isArray()) {
        QByteArrayList parts;
        for (const QJsonValue& element : value.toArray())
            parts << indent + otherLayout(element, depth + 1);
        return "[\r\n" + parts.join(" ,\r\n") + "\r\n" + closing + "]";
    }
    return QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
}

} // namespace

Q_DECLARE_METATYPE(Written)

class StudyDesignImportTest : public QObject {
    Q_OBJECT
private slots:
    void writtenDocumentsReadBack_data() {
        QTest::addColumn<Written>("design");
        QTest::newRow("worked example, power")
            << Written{{"0", "1.5", "3"}, "4", {"1", "1", "2"}, {"10", "20"}, {}};
        QTest::newRow("sample size, boxes 2 and 4")
            << Written{{"0", "1.5", "3"}, "4", {"1", "1", "2"}, {}, {1, 3}, QStringLiteral("0.01")};
        QTest::newRow("ten groups, decimal commas, all four sizes")
            << Written{{"1,5", "2", "-3", "4", "5", "6", "7", "8", "9", "10,25"},
                       "2,5",
                       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
                       {"5", "6", "7", "123456789"},
                       {}};
        QTest::newRow("two groups, all four boxes")
            << Written{{"10", "11"}, "1", {"1", "3"}, {}, {0, 1, 2, 3}};
    }
    void writtenDocumentsReadBack() {
        QFETCH(Written, design);
        const auto outcome = StudyDesignImport::read(written(design));
        QVERIFY2(outcome.isRead(), qPrintable(outcome.error));
        QVERIFY(outcome.error.isEmpty());
        const Design& d = *outcome.design;
        QCOMPARE(d.solvingForSampleSize, !design.nominalPowerSlots.isEmpty());
        QCOMPARE(d.alpha, design.alpha);
        QCOMPARE(d.test, TestKind::ClassicF);
        QCOMPARE(d.groups, design.means.size());
        QCOMPARE(d.relativeSizes, design.relativeSizes);
        QCOMPARE(d.means, design.means);
        QCOMPARE(d.variances, QStringList{design.variance});
        QCOMPARE(d.groupSizes, design.sizeFields);
        QCOMPARE(d.nominalPowerSlots, design.nominalPowerSlots);
    }

    // The golden document, its pretty-printed form and the same in another tool's layout: one design.
    void layoutAndOrderDoNotMatter() {
        const QByteArray golden = jsoncompare::dataFile(QStringLiteral("worked-example-power.json"));
        const QByteArray other = otherLayout(workedExample());
        QVERIFY(other.indexOf("\"viewTypeEnum\"") < other.indexOf("\"alphaList\""));
        for (const QByteArray& bytes :
             {golden, QJsonDocument(workedExample()).toJson(QJsonDocument::Indented), other,
              QByteArray("\xEF\xBB\xBF") + golden}) {
            const auto outcome = StudyDesignImport::read(bytes);
            QVERIFY2(outcome.isRead(), qPrintable(outcome.error));
            QCOMPARE(outcome.design->groupSizes, (QStringList{"10", "20"}));
            QCOMPARE(outcome.design->means, (QStringList{"0", "1.5", "3"}));
            QCOMPARE(outcome.design->relativeSizes, (QStringList{"1", "1", "2"}));
            QCOMPARE(outcome.design->variances, QStringList{"4"});
            QCOMPARE(outcome.design->alpha, QStringLiteral("0.05"));
        }
    }

    // Another tool may write numbers as JSON numbers, and the target powers in any order.
    void numbersAndOrderOfTargets() {
        const auto outcome = StudyDesignImport::read(edited([](QJsonObject& d) {
            d.insert("solutionTypeEnum", "SAMPLE_SIZE");
            d.insert("sampleSizeList", QJsonValue::Null);
            d.insert("nominalPowerList", QJsonArray{QJsonObject{{"idx", 0}, {"value", 0.95}},
                                                    QJsonObject{{"idx", 0}, {"value", 0.8}}});
            d.insert("alphaList", QJsonArray{QJsonObject{{"idx", 0}, {"alphaValue", 0.05}}});
            setInFirst(d, "matrixSet", "data",
                       QJsonObject{{"data", QJsonArray{QJsonArray{0}, QJsonArray{1.5}, QJsonArray{-3}}}});
        }));
        QVERIFY2(outcome.isRead(), qPrintable(outcome.error));
        QCOMPARE(outcome.design->nominalPowerSlots, (QList<int>{0, 2}));
        QCOMPARE(outcome.design->alpha, QStringLiteral("0.05"));
        QCOMPARE(outcome.design->means, (QStringList{"0", "1.5", "-3"}));
    }

    void welch_data() {
        QTest::addColumn<QStringList>("variances");
        QTest::newRow("a variance for each group") << QStringList{"4", "1", "2,5"};
        QTest::newRow("one for all groups") << QStringList{"4"};
    }
    void welch() {
        QFETCH(QStringList, variances);
        const auto outcome = StudyDesignImport::read(edited([&](QJsonObject& d) {
            d.insert("statisticalTestList", entries("type", {"WELCH"}));
            setInFirst(d, "covariance", "standardDeviationList", entries("value", variances));
        }));
        QVERIFY2(outcome.isRead(), qPrintable(outcome.error));
        QCOMPARE(outcome.design->test, TestKind::Welch);
        QCOMPARE(outcome.design->variances, variances);
    }

    void refused_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QString notOurs = QStringLiteral("The file is not a SORVEX Lite study design document.");
        QTest::newRow("empty") << QByteArray() << "The file is empty.";
        QTest::newRow("blanks only") << QByteArray(" \n\t ") << "The file is empty.";
        QTest::newRow("cut short") << jsoncompare::dataFile("worked-example-power.json").left(300)
                                   << "The file is not a study design document: its text is not valid JSON "
                                      "(unterminated string at character 301).";
        QTest::newRow("not JSON") << QByteArray("solving for power, 3 groups")
                                  << "The file is not a study design document: its text is not valid JSON "
                                     "(illegal value at character 1).";
        QTest::newRow("a list") << QByteArray("[1, 2, 3]") << notOurs;
        // Nesting that would run a recursive reader out of stack.
        QTest::newRow("nested 200000 deep")
            << QByteArray(200000, '[') + QByteArray(200000, ']')
            << "The file is not a study design document: its text is not valid JSON "
               "(too deeply nested document at character 1025).";
        QTest::newRow("another kind of JSON")
            << QByteArray(R"({"name": "sorvex", "version": "1.0.0"})") << notOurs;
        QTest::newRow("a member missing")
            << edited([](QJsonObject& d) { d.remove("alphaList"); })
            << "The study design document is incomplete: \"alphaList\" (the type I error rate) is missing.";
        QTest::newRow("solving for something else")
            << edited([](QJsonObject& d) { d.insert("solutionTypeEnum", "CURVE"); })
            << "The study design document solves for \"CURVE\": SORVEX Lite solves for power (POWER) or "
               "sample size "
               "(SAMPLE_SIZE).";
        QTest::newRow("alpha of 1.5")
            << edited([](QJsonObject& d) { d.insert("alphaList", entries("alphaValue", {"1.5"})); })
            << "The type I error rate \"1.5\" is not a number between 0 and 1.";
        QTest::newRow("another test")
            << edited([](QJsonObject& d) { d.insert("statisticalTestList", entries("type", {"HLT"})); })
            << "The test \"HLT\" is not one SORVEX Lite computes: the one-way ANOVA F test (UNIREP) or "
               "Welch's F test "
               "(WELCH).";
        QTest::newRow("one group") << edited([](QJsonObject& d) {
            d.insert("relativeGroupSizeList", entries("value", {"1"}));
        }) << "The design has 1 group: SORVEX Lite plans studies of 2 to 10 groups.";
        QTest::newRow("eleven groups") << edited([](QJsonObject& d) {
            d.insert("relativeGroupSizeList", entries("value", QStringList(11, "1")));
        }) << "The design has 11 groups: SORVEX Lite plans studies of 2 to 10 groups.";
        QTest::newRow("relative size 1.5") << edited([](QJsonObject& d) {
            d.insert("relativeGroupSizeList", entries("value", {"1", "1.5", "2"}));
        }) << "The relative group size \"1.5\" is not a whole number from 1 to 10.";
        QTest::newRow("relative size 11") << edited([](QJsonObject& d) {
            d.insert("relativeGroupSizeList", entries("value", {"1", "11", "2"}));
        }) << "The relative group size \"11\" is not a whole number from 1 to 10.";
        QTest::newRow("a mean missing") << edited([](QJsonObject& d) {
            setInFirst(d, "matrixSet", "data",
                       QJsonObject{{"data", QJsonArray{QJsonArray{"0"}, QJsonArray{"1"}}}});
        }) << "The study design document names 3 relative group sizes but 2 means.";
        QTest::newRow("a mean that is not a number") << edited([](QJsonObject& d) {
            setInFirst(
                d, "matrixSet", "data",
                QJsonObject{{"data", QJsonArray{QJsonArray{"0"}, QJsonArray{"1..5"}, QJsonArray{"3"}}}});
        }) << "The mean \"1..5\" is not a number.";
        QTest::newRow("groups named differently") << edited([](QJsonObject& d) {
            setInFirst(d, "betweenParticipantFactorList", "categoryList", entries("category", {"1", "2"}));
        }) << "The study design document names 3 relative group sizes but 2 groups.";
        QTest::newRow("the classic test with two variances") << edited([](QJsonObject& d) {
            setInFirst(d, "covariance", "standardDeviationList", entries("value", {"4", "1"}));
        }) << "The one-way ANOVA F test takes one variance common to all groups; the document gives 2.";
        QTest::newRow("Welch's test with two variances for three groups")
            << edited([](QJsonObject& d) {
                   d.insert("statisticalTestList", entries("type", {"WELCH"}));
                   setInFirst(d, "covariance", "standardDeviationList", entries("value", {"4", "1"}));
               })
            << "Welch's F test takes one variance for each of the 3 groups, or one for all; the document "
               "gives 2.";
        QTest::newRow("a variance of 0") << edited([](QJsonObject& d) {
            setInFirst(d, "covariance", "standardDeviationList", entries("value", {"0"}));
        }) << "The variance \"0\" is not a number above 0.";
        QTest::newRow("no group size")
            << edited([](QJsonObject& d) { d.insert("sampleSizeList", QJsonArray{}); })
            << "The study design document is incomplete: it gives no group size.";
        QTest::newRow("five group sizes") << edited([](QJsonObject& d) {
            d.insert("sampleSizeList", entries("value", {"2", "3", "4", "5", "6"}));
        }) << "The study design document gives 5 group sizes: SORVEX Lite takes up to 4.";
        QTest::newRow("a group size of 12.5")
            << edited([](QJsonObject& d) { d.insert("sampleSizeList", entries("value", {"12.5"})); })
            << "The group size \"12.5\" is not a whole number above 0.";
        const auto sampleSize = [](const QStringList& targets) {
            return edited([&](QJsonObject& d) {
                d.insert("solutionTypeEnum", "SAMPLE_SIZE");
                d.insert("sampleSizeList", QJsonValue::Null);
                d.insert("nominalPowerList", entries("value", targets));
            });
        };
        QTest::newRow("no target power")
            << sampleSize({}) << "The study design document is incomplete: it gives no target power.";
        QTest::newRow("a target of 0.85")
            << sampleSize({"0.80", "0.85"})
            << "The target power \"0.85\" is not one of 0.80, 0.90, 0.95 and 0.975.";
        QTest::newRow("a target twice")
            << sampleSize({"0.9", "0.90"}) << "The target power \"0.90\" is given twice.";
        // Valid JSON, and a valid design, but larger than any document the power service reads.
        QTest::newRow("too large")
            << jsoncompare::dataFile("worked-example-power.json") +
                   QByteArray(StudyDesignImport::maxDocumentBytes, ' ')
            << "The file is too large for a study design document (more than 1024 KB).";
    }
    void refused() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        const auto outcome = StudyDesignImport::read(bytes);
        QVERIFY(!outcome.isRead());
        QCOMPARE(outcome.error, reason);
    }

    void files() {
        QTemporaryDir dir;
        const auto write = [&dir](const QString& name, const QByteArray& bytes) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        write("design.json", jsoncompare::dataFile("worked-example-power.json"));
        write("large.json", QByteArray(StudyDesignImport::maxDocumentBytes + 1, ' '));
        QVERIFY(StudyDesignImport::readFile(dir.filePath("design.json")).isRead());
        QCOMPARE(StudyDesignImport::readFile(dir.filePath("large.json")).error,
                 "The file is too large for a study design document (more than 1024 KB).");
        QCOMPARE(StudyDesignImport::readFile(dir.filePath("missing.json")).error, "The file does not exist.");
        QCOMPARE(StudyDesignImport::readFile(dir.path()).error, "It is a folder, not a file.");
    }
};

QTEST_GUILESS_MAIN(StudyDesignImportTest)
#include "tst_study_design_import.moc"
