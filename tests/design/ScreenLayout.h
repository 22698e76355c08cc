// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Layout checks on the real QML window: the named items are shown, lie wholly inside the part of
// the window between the navigation bar and the tab bar, and do not overlap one another.
#include "UiDriver.h"

#include <QQuickItem>
#include <QStringList>

namespace screenlayout {

// The area a screen may draw in: below the navigation bar (48) and above the tab bar (58).
inline QRectF contentArea(const UiDriver& ui) {
    const QSizeF size = ui.window()->size();
    return QRectF(0, 48, size.width(), size.height() - 48 - 58);
}

inline QRectF sceneRect(QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

// An empty text when the layout is sound, otherwise what is wrong.
inline QString problems(const UiDriver& ui, const QStringList& names) {
    QStringList out;
    const QRectF area = contentArea(ui).adjusted(-0.5, -0.5, 0.5, 0.5);
    QList<QPair<QString, QRectF>> rects;
    for (const QString& name : names) {
        QQuickItem* item = ui.find(name);
        if (!item) {
            out << name + " is not shown";
            continue;
        }
        const QRectF r = sceneRect(item);
        if (r.width() <= 0 || r.height() <= 0)
            out << name + " has no size";
        else if (!area.contains(r))
            out << QStringLiteral("%1 at (%2,%3 %4x%5) is cut off")
                       .arg(name)
                       .arg(r.x())
                       .arg(r.y())
                       .arg(r.width())
                       .arg(r.height());
        rects.append({name, r});
    }
    for (int i = 0; i < rects.size(); ++i) {
        for (int j = i + 1; j < rects.size(); ++j) {
            const QRectF overlap = rects[i].second.intersected(rects[j].second);
            if (overlap.width() > 0.5 && overlap.height() > 0.5)
                out << rects[i].first + " overlaps " + rects[j].first;
        }
    }
    return out.join(QStringLiteral("; "));
}

// The named texts that are elided or cut (a Text item's "truncated"), joined; empty when none is.
inline QString truncatedTexts(const UiDriver& ui, const QStringList& names) {
    QStringList out;
    for (const QString& name : names) {
        QQuickItem* item = ui.find(name);
        if (!item)
            out << name + " is not shown";
        else if (item->property("truncated").toBool())
            out << name + " is truncated";
    }
    return out.join(QStringLiteral("; "));
}

} // namespace screenlayout
