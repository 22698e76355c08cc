#include "PowerCurvePainter.h"

#include "PowerCurve.h"

#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace PowerCurvePainter {

namespace {

// The screens' colours: the tint for the curve, the destructive red of the Save Results button for the
// marked rows, the secondary text grey for the nominal powers and the ticks.
const QColor curveColour(0x0a, 0x60, 0xd6);
const QColor markColour(0xd9, 0x30, 0x25);
const QColor secondaryColour(0x6b, 0x6b, 0x70);
const QColor textColour(0x11, 0x11, 0x11);
const QColor separatorColour(0xc8, 0xc7, 0xcc);
const QColor gridColour(0xe6, 0xe7, 0xeb);
const QString fontFamily = QStringLiteral("DejaVu Sans");

constexpr qreal leftMargin = 50;
constexpr qreal rightMargin = 16;
constexpr qreal topMargin = 14;
constexpr qreal bottomMargin = 44;
constexpr qreal markRadius = 4.5;

QFont font(int pixelSize, bool bold = false) {
    QFont f(fontFamily);
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    return f;
}

// A smooth line through the points that rises where they rise and never overshoots them (monotone cubic
// interpolation, Fritsch and Carlson): a power curve must not bend above 1 between two points.
QPainterPath smoothLine(const QVector<QPointF>& p) {
    QPainterPath path;
    if (p.isEmpty()) return path;
    path.moveTo(p[0]);
    const qsizetype n = p.size();
    if (n == 1) return path;
    QVector<qreal> slope(n - 1), tangent(n);
    for (qsizetype i = 0; i + 1 < n; ++i)
        slope[i] = (p[i + 1].y() - p[i].y()) / std::max<qreal>(1e-9, p[i + 1].x() - p[i].x());
    tangent[0] = slope[0];
    tangent[n - 1] = slope[n - 2];
    for (qsizetype i = 1; i + 1 < n; ++i)
        tangent[i] = slope[i - 1] * slope[i] <= 0 ? 0 : (slope[i - 1] + slope[i]) / 2;
    for (qsizetype i = 0; i + 1 < n; ++i) {
        if (slope[i] == 0) {
            tangent[i] = tangent[i + 1] = 0;
            continue;
        }
        const qreal a = tangent[i] / slope[i], b = tangent[i + 1] / slope[i];
        const qreal s = a * a + b * b;
        if (s > 9) {
            const qreal t = 3 / std::sqrt(s);
            tangent[i] = t * a * slope[i];
            tangent[i + 1] = t * b * slope[i];
        }
    }
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const qreal h = (p[i + 1].x() - p[i].x()) / 3;
        path.cubicTo(QPointF(p[i].x() + h, p[i].y() + h * tangent[i]),
                     QPointF(p[i + 1].x() - h, p[i + 1].y() - h * tangent[i + 1]), p[i + 1]);
    }
    return path;
}

} // namespace

Axis roundAxis(double low, double high, int maxTicks, bool whole) {
    if (!(high > low)) {
        // A single value: an axis around it that starts at zero.
        high = low > 0 ? low * 2 : 1;
        low = 0;
    }
    const double raw = (high - low) / std::max(1, maxTicks);
    const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
    const double norm = raw / magnitude;
    double step = (norm <= 1 ? 1 : norm <= 2 ? 2 : norm <= 5 ? 5 : 10) * magnitude;
    if (whole) step = std::max(1.0, std::round(step));
    Axis axis;
    axis.from = std::floor(low / step + 1e-9) * step;
    axis.to = std::ceil(high / step - 1e-9) * step;
    for (int i = 0; axis.from + i * step <= axis.to + step * 1e-9; ++i)
        axis.ticks << axis.from + i * step;
    return axis;
}

QString tickText(double value) {
    if (std::abs(value) < 1e-12) return QStringLiteral("0");
    QString text = QString::number(value, 'f', std::abs(value) >= 100 ? 0 : 3);
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    return text;
}

QPointF Layout::at(double total, double power) const {
    const double fx = (total - x.from) / std::max(1e-12, x.to - x.from);
    const double fy = (power - y.from) / std::max(1e-12, y.to - y.from);
    return QPointF(plot.left() + fx * plot.width(), plot.bottom() - fy * plot.height());
}

Layout layout(const PowerCurve& curve, const QSizeF& size) {
    Layout l;
    l.plot = QRectF(leftMargin, topMargin, std::max<qreal>(10, size.width() - leftMargin - rightMargin),
                    std::max<qreal>(10, size.height() - topMargin - bottomMargin));
    double low = 0, high = 0;
    bool any = false;
    auto take = [&](double total) {
        low = any ? std::min(low, total) : total;
        high = any ? std::max(high, total) : total;
        any = true;
    };
    for (const auto& p : curve.points())
        take(double(p.total));
    for (const ResultRow& row : curve.rows())
        take(double(row.total));
    l.x = roundAxis(low, high, std::max(2, int(l.plot.width() / 60)), true);
    l.y = roundAxis(0, 1, 5, false);
    return l;
}

void paint(QPainter& p, const PowerCurve& curve, const QSizeF& size) {
    const Layout l = layout(curve, size);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // Grid and ticks.
    p.setFont(font(11));
    for (double v : l.y.ticks) {
        const qreal y = l.at(l.x.from, v).y();
        p.setPen(QPen(gridColour, 1));
        p.drawLine(QPointF(l.plot.left(), y), QPointF(l.plot.right(), y));
        p.setPen(secondaryColour);
        p.drawText(QRectF(0, y - 8, leftMargin - 6, 16), Qt::AlignRight | Qt::AlignVCenter, tickText(v));
    }
    for (double v : l.x.ticks) {
        const qreal x = l.at(v, 0).x();
        p.setPen(QPen(gridColour, 1));
        p.drawLine(QPointF(x, l.plot.top()), QPointF(x, l.plot.bottom()));
        p.setPen(secondaryColour);
        p.drawText(QRectF(x - 40, l.plot.bottom() + 3, 80, 15), Qt::AlignHCenter | Qt::AlignTop, tickText(v));
    }
    p.setPen(QPen(separatorColour, 1));
    p.drawLine(l.plot.bottomLeft(), l.plot.bottomRight());
    p.drawLine(l.plot.bottomLeft(), l.plot.topLeft());

    // Axis titles.
    p.setFont(font(12, true));
    p.setPen(textColour);
    p.drawText(QRectF(l.plot.left(), size.height() - 20, l.plot.width(), 18), Qt::AlignCenter,
               horizontalTitle);
    p.save();
    p.translate(12, l.plot.center().y());
    p.rotate(-90);
    p.drawText(QRectF(-l.plot.height() / 2, -9, l.plot.height(), 18), Qt::AlignCenter, verticalTitle);
    p.restore();

    // The nominal powers, dashed, labelled at the right end, every other one at the left end so that
    // close powers (0.95 and 0.975) keep readable labels.
    p.setFont(font(10));
    int targetIndex = 0;
    for (const ResultRow& target : curve.targets()) {
        const qreal y = l.at(l.x.from, target.target.toDouble()).y();
        p.setPen(QPen(secondaryColour, 1.2, Qt::DashLine));
        p.drawLine(QPointF(l.plot.left(), y), QPointF(l.plot.right(), y));
        p.setPen(secondaryColour);
        const bool right = targetIndex++ % 2 == 0;
        p.drawText(right ? QRectF(l.plot.right() - 60, y - 14, 58, 13)
                         : QRectF(l.plot.left() + 3, y - 14, 58, 13),
                   (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignBottom, targetText(target.target));
    }

    // The curve.
    QVector<QPointF> line;
    for (const auto& point : curve.points())
        line << l.at(double(point.total), point.power);
    p.setPen(QPen(curveColour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(smoothLine(line));

    // The table's rows, labelled with their totals: above and left of the point where there is room,
    // else in the first of the other corners that stays inside the picture and clear of the labels
    // already drawn.
    p.setFont(font(11, true));
    QVector<QRectF> labels;
    const QRectF inside(0, 0, size.width(), size.height());
    for (const ResultRow& row : curve.rows()) {
        const QPointF c = l.at(double(row.total), row.power);
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(markColour);
        p.drawEllipse(c, markRadius, markRadius);
        const QString text = QString::number(row.total);
        const qreal w = p.fontMetrics().horizontalAdvance(text) + 2;
        const QRectF corners[] = {QRectF(c.x() - 6 - w, c.y() - 19, w, 14),
                                  QRectF(c.x() + 6, c.y() + 4, w, 14), QRectF(c.x() + 6, c.y() - 19, w, 14),
                                  QRectF(c.x() - 6 - w, c.y() + 4, w, 14)};
        QRectF label = corners[0];
        for (const QRectF& candidate : corners) {
            const bool clear = std::none_of(labels.begin(), labels.end(),
                                            [&](const QRectF& other) { return other.intersects(candidate); });
            if (inside.contains(candidate) && clear) {
                label = candidate;
                break;
            }
        }
        labels << label;
        p.setPen(textColour);
        p.drawText(label, Qt::AlignCenter, text);
    }
    p.restore();
}

QImage image(const PowerCurve& curve, const QSizeF& size) {
    QImage out(std::max(1, qRound(size.width())), std::max(1, qRound(size.height())), QImage::Format_ARGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    paint(painter, curve, QSizeF(out.size()));
    return out;
}

} // namespace PowerCurvePainter
