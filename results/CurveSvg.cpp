// SPDX-License-Identifier: GPL-3.0-or-later
#include "CurveSvg.h"

#include "PowerCurve.h"
#include "PowerCurvePainter.h"

#include <QBuffer>
#include <QSvgGenerator>

namespace CurveSvg {

QByteArray svg(const QSizeF& size, const Drawing& draw, const QString& title, const QString& description) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    const QSize whole = size.toSize().expandedTo(QSize(1, 1));
    generator.setSize(whole);
    generator.setViewBox(QRect(QPoint(0, 0), whole));
    // One user unit a pixel: the painter's fonts, given in pixels, keep their size.
    generator.setResolution(96);
    generator.setTitle(title);
    generator.setDescription(description);
    QPainter painter(&generator);
    painter.fillRect(QRectF(QPointF(0, 0), QSizeF(whole)), Qt::white);
    if (draw) draw(painter, QSizeF(whole));
    painter.end();
    return bytes;
}

QByteArray powerCurve(const PowerCurve& curve, const QSizeF& size, const QString& description) {
    if (!curve.isShown()) return QByteArray();
    return svg(
        size,
        [&curve](QPainter& painter, const QSizeF& drawn) { PowerCurvePainter::paint(painter, curve, drawn); },
        curveTitle, description);
}

} // namespace CurveSvg
