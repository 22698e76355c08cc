#pragma once

#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

class PowerCurve;

// Draws the power curve: both axes with round ticks and their titles ("Total sample size", "Power"), the
// curve as a smooth line through its points, the table's rows as marked points labelled with their totals
// and, when solving for sample size, each nominal power as a dashed horizontal line. The screen's item
// and the picture for the e-mail and the files draw with this one painter, so they look the same.
namespace PowerCurvePainter {

inline const QString horizontalTitle = QStringLiteral("Total sample size");
inline const QString verticalTitle = QStringLiteral("Power");

// An axis from one round value to another, with its ticks at a round step (1, 2 or 5 times a power of ten).
struct Axis {
    double from = 0.0;
    double to = 1.0;
    QVector<double> ticks;
};
// At most about maxTicks + 1 ticks covering low to high; whole numbers only when whole is set.
Axis roundAxis(double low, double high, int maxTicks, bool whole);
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

void paint(QPainter& painter, const PowerCurve& curve, const QSizeF& size);
// The curve on a white ground at one pixel per point.
QImage image(const PowerCurve& curve, const QSizeF& size);

} // namespace PowerCurvePainter
