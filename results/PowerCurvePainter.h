// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

class PowerCurve;

// Draws the power curve: both axes with round ticks and their titles ("Total sample size", "Power"), the
// curve as a smooth line through its points, the table's rows as marked points labelled with their totals
// and, when solving for sample size, each nominal power as a dashed horizontal line labelled right of the
// plot. No line runs through a label (the grid runs behind them on their white ground). The screen's item
// and the picture for the e-mail and the files draw with this one painter, so they look the same.
namespace PowerCurvePainter {

inline const QString horizontalTitle = QStringLiteral("Total sample size");
inline const QString verticalTitle = QStringLiteral("Power");

// An axis from one round value to another, with its ticks at a round step (1, 2 or 5 times a power of ten),
// or, logarithmic, at 1, 2 and 5 times the powers of ten that have room for their texts.
struct Axis {
    double from = 0.0;
    double to = 1.0;
    QVector<double> ticks;
    bool logarithmic = false;
    // Where a value lies along the axis, from 0 at its start to 1 at its end.
    double fraction(double value) const;
};
// At most about maxTicks + 1 ticks covering low to high; whole numbers only when whole is set.
Axis roundAxis(double low, double high, int maxTicks, bool whole);
// A logarithmic axis over low to high (both above 0), from the round value (1, 2 or 5 times a power of
// ten) at or below low to the one at or above high, drawn length pixels long: ticks at 1, 2 and 5 times
// each power of ten, or at the powers of ten alone, or at every other one, whichever first keeps
// minimumSpacing pixels between neighbours.
Axis logAxis(double low, double high, double length, double minimumSpacing);
// Totals spanning more than PowerCurveRequest::logarithmicRatio() (about 1.5 decades) are drawn on a
// logarithmic axis: on a linear one the curve of a design whose table runs from 11 to 11,000 rises in a
// vertical line at the left.
// A tick's text: no trailing zeros, no exponent ("0.2", "1", "1500").
QString tickText(double value);

struct Layout {
    QRectF plot;
    Axis x;
    Axis y;
    // Where a total and a power are drawn.
    QPointF at(double total, double power) const;
};
Layout layout(const PowerCurve& curve, const QSizeF& size);

// A text the painter has drawn, and where: tick values, axis titles, the nominal powers' labels and the
// table rows' totals. None lies over another.
struct DrawnText {
    enum class Kind { Tick, AxisTitle, Target, Row };
    Kind kind;
    QString text;
    QRectF rect;
};
QVector<DrawnText> paint(QPainter& painter, const PowerCurve& curve, const QSizeF& size);
// The curve on a white ground at one pixel per point.
QImage image(const PowerCurve& curve, const QSizeF& size);
// The picture that leaves the application (e-mail, files): the curve as drawn at size, with the design's
// description written under it (designLines, one paragraph each, wrapped to the width), all at scale pixels
// per point.
QImage picture(const PowerCurve& curve, const QSizeF& size, const QStringList& designLines, qreal scale = 2);

} // namespace PowerCurvePainter
