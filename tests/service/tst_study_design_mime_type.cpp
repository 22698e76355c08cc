// SPDX-License-Identifier: GPL-3.0-or-later
// The MIME type of the study design document, as the desktop learns it from packaging/mime/sorvex-lite.xml:
// the package file builds with update-mime-database in a scratch folder beside the system's own types, and
// with that folder as the data path, the documents the application writes (compact, indented, or another
// tool's member order) are of the type while other JSON stays application/json, as Qt's and GLib's readers of
// the database see them.
#include "JsonCompare.h"

#include "app/SorvexAppDelegate.h"
#include "service/StudyDesignDocument.h"
#include "service/StudyDesignImport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString jsonType = QStringLiteral("application/json");

QByteArray writtenDocument(QJsonDocument::JsonFormat format) {
    SorvexAppDelegate s;
    s.solvingFor = SolvingFor::SampleSize;
    s.alpha = WrittenNumber::fromText("0.05");
    s.groupCount = 10;
    for (size_t i = 0; i < 10; ++i) {
        s.means[i] = WrittenNumber::fromText(QString::number(-123456.789 + double(i)));
        s.relativeSizes[i] = 10;
    }
    s.variance = WrittenNumber::fromText("2,5");
    s.targets = {true, true, true, true};
    createStudyDesignDocument(s);
    return QJsonDocument(*s.lastDocument).toJson(format);
}

} // namespace

class StudyDesignMimeTypeTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(m_data.isValid());
        QVERIFY(QDir().mkpath(m_data.filePath("mime/packages")));
        QVERIFY(QFile::copy(QStringLiteral(SORVEX_SOURCE_DIR "/packaging/mime/sorvex-lite.xml"),
                            m_data.filePath("mime/packages/sorvex-lite.xml")));
        // One database of the system's types (application/json among them) and the package's, as installing
        // the package makes it, and no other on the data path.
        QVERIFY(QFile::copy(QStringLiteral("/usr/share/mime/packages/freedesktop.org.xml"),
                            m_data.filePath("mime/packages/freedesktop.org.xml")));
        qputenv("XDG_DATA_DIRS", m_data.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", m_data.filePath("home").toLocal8Bit());
        QProcess update;
        update.start(QStringLiteral("update-mime-database"), {m_data.filePath("mime")});
        QVERIFY(update.waitForFinished(30000));
        // Clean means silent: an unknown element or attribute is only a warning.
        QCOMPARE(update.readAllStandardError(), QByteArray());
        QCOMPARE(update.exitCode(), 0);
        QVERIFY(QFile::exists(m_data.filePath("mime/application/x-sorvex-study-design+json.xml")));
        QVERIFY(QFile::exists(m_data.filePath("mime/mime.cache")));

        const auto write = [this](const QString& name, const QByteArray& bytes) {
            QFile file(m_data.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        write("SORVEXLiteStudyDesign.json", writtenDocument(QJsonDocument::Compact));
        write("request.json", writtenDocument(QJsonDocument::Indented));
        write("worked example.json", jsoncompare::dataFile("worked-example-power.json"));
        write("package.json", R"({"name": "sorvex", "version": "1.0.0", "alphaList": []})");
        // The readers of the database look at the start of a file: the members are found within it.
        for (const QString& name : {"SORVEXLiteStudyDesign.json", "request.json"}) {
            QFile file(m_data.filePath(name));
            QVERIFY(file.size() < 16384);
        }
    }

    void types_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("type");
        QTest::newRow("the attached document, compact")
            << "SORVEXLiteStudyDesign.json" << StudyDesignImport::mimeType;
        QTest::newRow("the request, indented") << "request.json" << StudyDesignImport::mimeType;
        QTest::newRow("another member order") << "worked example.json" << StudyDesignImport::mimeType;
        QTest::newRow("other JSON") << "package.json" << jsonType;
    }
    void types() {
        QFETCH(QString, file);
        QFETCH(QString, type);
        const QMimeType found = QMimeDatabase().mimeTypeForFile(m_data.filePath(file));
        QCOMPARE(found.name(), type);
        QVERIFY(found.inherits(jsonType) || found.name() == jsonType);
        if (QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty()) return;
        QProcess gio;
        gio.start(QStringLiteral("gio"), {"info", "-a", "standard::content-type", m_data.filePath(file)});
        QVERIFY(gio.waitForFinished(30000));
        QVERIFY(gio.readAllStandardOutput().contains("standard::content-type: " + type.toUtf8() + '\n'));
    }

    void theTypeIsDescribed() {
        const QMimeType type = QMimeDatabase().mimeTypeForName(StudyDesignImport::mimeType);
        QVERIFY(type.isValid());
        QCOMPARE(type.comment(), QStringLiteral("SORVEX Lite study design"));
        QVERIFY(type.globPatterns().contains(QStringLiteral("*.json")));
    }

private:
    QTemporaryDir m_data;
};

QTEST_GUILESS_MAIN(StudyDesignMimeTypeTest)
#include "tst_study_design_mime_type.moc"
