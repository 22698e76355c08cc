// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What the walkthroughs share: moving through the real window as a person does (rows, back
// button, waiting for a screen), pictures of each screen, and the power program as a second
// opinion. The stand-in mail program and the mail reader come from MailTestSupport.h.
#include "DesignWindow.h"
#include "MailTestSupport.h"
#include "PowerProgram.h"
#include "UiDriver.h"

#include <QAccessible>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QTest>

namespace walkthrough {

// Pictures of the screens. Each one goes to the test output folder as it is. When the test
// process is given SORVEX_SCREENSHOT_DIR (scripts/screenshots does this), the picture waits for
// the window's animations (wheels turning, alerts fading in) to come to rest, at most 3 s of real
// time, and also goes to that folder under its name; the checks never depend on that wait.
inline void picture(UiDriver& ui, const QString& name) {
    ui.settle();
    const QString dir = qEnvironmentVariable("SORVEX_SCREENSHOT_DIR");
    QImage image = ui.grab();
    if (!dir.isEmpty()) {
        QElapsedTimer waited;
        waited.start();
        for (;;) {
            QTest::qWait(80);
            const QImage next = ui.grab();
            if (next == image || waited.elapsed() > 3000) {
                image = next;
                break;
            }
            image = next;
        }
    }
    image.save(UiDriver::outputDir() + QStringLiteral("/walkthrough-") + name + QStringLiteral(".png"));
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        if (!image.save(dir + QLatin1Char('/') + name + QStringLiteral(".png")))
            qWarning("could not save the picture %s", qPrintable(name));
    }
}

// What the overview shows in a row: title, detail and the icon's image name.
struct Row {
    QString title, detail, icon;
    bool operator==(const Row& o) const { return title == o.title && detail == o.detail && icon == o.icon; }
};

inline QList<Row> overviewRows(UiDriver& ui) {
    QList<Row> rows;
    for (int i = 0; i < 6; ++i) {
        const QString cell = QStringLiteral("designTableCell0_%1").arg(i);
        QQuickItem* image = ui.find(cell + QStringLiteral("Image"));
        rows << Row{ui.text(cell + QStringLiteral("Title")), ui.text(cell + QStringLiteral("Detail")),
                    image ? image->property("imageName").toString() : QStringLiteral("<no icon>")};
    }
    return rows;
}

// How QCOMPARE prints rows when they differ.
inline char* toString(const Row& r) {
    return qstrdup(qPrintable(QStringLiteral("{%1 | %2 | %3}").arg(r.title, r.detail, r.icon)));
}
inline char* toString(const QList<Row>& rows) {
    QStringList out;
    for (const Row& r : rows)
        out << QStringLiteral("{%1 | %2 | %3}").arg(r.title, r.detail, r.icon);
    return qstrdup(qPrintable(out.join(QStringLiteral(", "))));
}

// The row a picker wheel shows as chosen (in bold), or empty when none is.
inline QString chosenRow(UiDriver& ui, const QString& wheel, int rows) {
    QString out;
    for (int i = 0; i < rows; ++i) {
        QQuickItem* row = ui.find(wheel + QStringLiteral("Row%1").arg(i));
        if (row && row->property("font").value<QFont>().bold()) out += row->property("text").toString();
    }
    return out;
}

// What assistive technology reads for the item: its accessible name and whether it is checked.
inline QString accessibleName(UiDriver& ui, const QString& objectName) {
    QQuickItem* item = ui.find(objectName);
    QAccessibleInterface* iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return iface ? iface->text(QAccessible::Name) : QString();
}

inline bool accessibleChecked(UiDriver& ui, const QString& objectName) {
    QQuickItem* item = ui.find(objectName);
    QAccessibleInterface* iface = item ? QAccessible::queryAccessibleInterface(item) : nullptr;
    return iface && iface->state().checked;
}

} // namespace walkthrough
