// SPDX-License-Identifier: GPL-3.0-or-later
// The device's photo album and image contexts: pictures of views drawn as the QML window shows
// them (or, without a window, from the view tree), saved under a new file name each time.
#include "AppFixture.h"
#include "UiDriver.h"

#include "app/Settings.h"
#include "app/SorvexViewController.h"

#include "toolkit/ImageContext.h"
#include "toolkit/PhotoAlbum.h"
#include "toolkit/TableView.h"

#include <QDir>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Distinct colours in the picture: a blank or one-colour picture has one.
int colourCount(const QImage& image) {
    // Only every second pixel of every second row is looked at, so the count is a lower bound: a
    // 320 x 200 picture gives 160 x 100 samples. An empty image gives 0.
    QSet<QRgb> seen;
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            seen.insert(image.pixel(x, y));
    return int(seen.size());
}

// The smallest table worth drawing: one header and two cells with a label each, enough to bring
// background, cell and text colours into the picture.
struct TwoRows : tk::TableViewDataSource {
    int tableViewNumberOfRowsInSection(tk::TableView*, int) override { return 2; }
    tk::TableViewCell* tableViewCellForRowAtIndexPath(tk::TableView* t, tk::IndexPath ip) override {
        auto* cell = new tk::TableViewCell(tk::TableViewCellStyle::Default, "c", t);
        auto* label = new tk::Label(cell->contentView());
        label->setFrame(QRectF(15, 5, 200, 30));
        label->setText(ip.row == 0 ? "Power" : "0.812");
        cell->contentView()->addSubview(label);
        return cell;
    }
    std::optional<QString> tableViewTitleForHeaderInSection(tk::TableView*, int) override {
        return "ANOVA Results";
    }
};

} // namespace

class ExportPictureTest : public QObject {
    Q_OBJECT
private slots:
    void albumSavesUnderANewNameEachTime();
    void albumThatCannotBeMadeSavesNothing();
    void pictureOfAViewTreeWithoutAWindow();
    void pictureOfAScreenAsTheWindowShowsIt();
};

void ExportPictureTest::albumSavesUnderANewNameEachTime() {
    QTemporaryDir dir;
    // Neither folder of this path exists yet, so the first save has to make both.
    const QString album = dir.filePath("Pictures/SORVEX Lite");
    // The path is captured by copy, so the provider does not depend on this function's variable.
    tk::PhotoAlbum::setFolderProvider([album] { return album; });
    QImage image(40, 30, QImage::Format_ARGB32);
    image.fill(Qt::red);
    QStringList paths;
    for (int i = 0; i < 3; ++i) {
        QString error;
        paths << tk::PhotoAlbum::saveImage(image, &error);
        QVERIFY2(!paths.last().isEmpty(), qPrintable(error));
    }
    // Three different names returned and three files in the folder: together they show that no
    // save replaced an earlier one.
    QCOMPARE(QSet<QString>(paths.begin(), paths.end()).size(), 3);
    QCOMPARE(QDir(album).entryList(QDir::Files).size(), 3);
    for (const QString& p : paths) {
        QVERIFY(p.startsWith(album + "/") && p.endsWith(".png"));
        QImageReader reader(p);
        QCOMPARE(reader.format(), QByteArray("png"));
        // The image was filled with one colour, so any pixel will do to show that the content came
        // through.
        QCOMPARE(reader.read().pixel(5, 5), QColor(Qt::red).rgb());
    }
}

void ExportPictureTest::albumThatCannotBeMadeSavesNothing() {
    QTemporaryDir dir;
    QFile blocker(dir.filePath("file"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The album's parent is an ordinary file, so no folder can be made below it.
    const QString album = blocker.fileName() + "/album";
    tk::PhotoAlbum::setFolderProvider([album] { return album; });
    QString error;
    QCOMPARE(tk::PhotoAlbum::saveImage(QImage(4, 4, QImage::Format_ARGB32), &error), QString());
    QVERIFY(error.contains("cannot be made"));
    // An image without pixels is refused with a reason of its own. The same error string is used
    // again, so the new text has to replace the old one.
    QCOMPARE(tk::PhotoAlbum::saveImage(QImage(), &error), QString());
    QVERIFY(error.contains("empty"));
    // Without a window nothing can be shown; nothing is thrown either (the alert is tested on the
    // results screen).
    tk::imageWriteToSavedPhotosAlbum(QImage(4, 4, QImage::Format_ARGB32));
}

void ExportPictureTest::pictureOfAViewTreeWithoutAWindow() {
    // The table is given a pointer to this object, so it is declared first and outlives the table.
    TwoRows rows;
    tk::TableView table(tk::TableViewStyle::Grouped);
    table.setFrame(QRectF(0, 0, 320, 200));
    table.setDataSource(&rows);
    table.reloadData();
    QCOMPARE(tk::ImageContext::boundsSize(&table), QSizeF(320, 200));
    tk::ImageContext context(tk::ImageContext::boundsSize(&table));
    context.renderView(&table);
    // The picture is taken before end() closes the context.
    const QImage image = context.image();
    context.end();
    QCOMPARE(image.size(), QSize(320, 200));
    // A view that drew nothing would give one colour, and bare background with cells only a few.
    QVERIFY(colourCount(image) > 4); // background, cells and text
}

void ExportPictureTest::pictureOfAScreenAsTheWindowShowsIt() {
    AppFixture f(AppFixture::Drawing::Quick);
    auto* welcome = qobject_cast<SorvexViewController*>(f.window()->rootViewController());
    QVERIFY(welcome);
    // The window is left to settle before either picture is taken, so that both show the same
    // state.
    f.ui().settle();
    const QSizeF size = tk::ImageContext::boundsSize(welcome->view());
    QCOMPARE(size, QSizeF(390, 844));
    tk::ImageContext context(size);
    context.renderView(welcome->view());
    const QImage image = context.image();
    QCOMPARE(image.size(), QSize(390, 844));
    // The same picture as the window's own.
    const QImage window = f.ui().grab().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // Two points on the middle column (195 of 390), one near the top and one far down, so a
    // picture that is shifted or only partly drawn would be noticed.
    QCOMPARE(image.pixel(195, 20), window.pixel(195, 20));
    QCOMPARE(image.pixel(195, 700), window.pixel(195, 700));
    QVERIFY(colourCount(image) > 20);
}

QTEST_MAIN(ExportPictureTest)
#include "tst_export_picture.moc"
