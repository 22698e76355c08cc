// SPDX-License-Identifier: GPL-3.0-or-later
#include "PowerCurvePainter.h"

#include "PowerCurve.h"

#include "service/PowerCurveRequest.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QPainterPathStroker>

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

double Axis::fraction(double value) const {
    if (logarithmic) {
        const double low = std::log10(std::max(1e-12, from)), high = std::log10(std::max(1e-12, to));
        return (std::log10(std::max(1e-12, value)) - low) / std::max(1e-12, high - low);
    }
    return (value - from) / std::max(1e-12, to - from);
}

Axis logAxis(double low, double high, double length, double minimumSpacing) {
    Axis axis;
    axis.logarithmic = true;
    low = std::max(low, 1e-12);
    high = std::max(high, low * 10);
    // The round values 1, 2 and 5 times a power of ten at or around low and high.
    const auto roundBelow = [](double v) {
        const double magnitude = std::pow(10.0, std::floor(std::log10(v) + 1e-9));
        for (double m : {5.0, 2.0, 1.0})
            if (m * magnitude <= v * (1 + 1e-9)) return m * magnitude;
        return magnitude;
    };
    const auto roundAbove = [](double v) {
        const double magnitude = std::pow(10.0, std::floor(std::log10(v) - 1e-9));
        for (double m : {1.0, 2.0, 5.0, 10.0})
            if (m * magnitude >= v * (1 - 1e-9)) return m * magnitude;
        return 10 * magnitude;
    };
    axis.from = roundBelow(low);
    axis.to = roundAbove(high);
    const double first = std::floor(std::log10(axis.from) + 1e-9),
                 last = std::ceil(std::log10(axis.to) - 1e-9);
    const auto ticksOf = [&](const QVector<double>& multiples, int decadeStep) {
        QVector<double> ticks;
        for (double e = first; e <= last; ++e) {
            if (std::fmod(e - first, decadeStep) != 0) continue;
            for (double m : multiples) {
                const double v = m * std::pow(10.0, e);
                if (v >= axis.from * (1 - 1e-9) && v <= axis.to * (1 + 1e-9)) ticks << v;
            }
        }
        return ticks;
    };
    const auto roomy = [&](const QVector<double>& ticks) {
        for (qsizetype i = 1; i < ticks.size(); ++i)
            if ((axis.fraction(ticks[i]) - axis.fraction(ticks[i - 1])) * length < minimumSpacing)
                return false;
        return true;
    };
    for (const auto& [multiples, step] :
         {std::pair<QVector<double>, int>{{1, 2, 5}, 1}, {{1}, 1}, {{1}, 2}}) {
        axis.ticks = ticksOf(multiples, step);
        if (roomy(axis.ticks)) break;
    }
    return axis;
}

QPointF Layout::at(double total, double power) const {
    const double fx = x.fraction(total);
    const double fy = y.fraction(power);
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
    if (any && low > 0 && high / low > PowerCurveRequest::logarithmicRatio()) {
        // Room for the widest tick text (the round value above the largest total) and a gap.
        const qreal widest = QFontMetricsF(font(11)).horizontalAdvance(tickText(high * 2)) + 8;
        l.x = logAxis(low, high, l.plot.width(), widest);
    } else {
        l.x = roundAxis(low, high, std::max(2, int(l.plot.width() / 60)), true);
    }
    l.y = roundAxis(0, 1, 5, false);
    return l;
}

namespace {

bool overlapsAny(const QRectF& rect, const QVector<DrawnText>& drawn) {
    return std::any_of(drawn.begin(), drawn.end(),
                       [&](const DrawnText& d) { return d.rect.intersects(rect); });
}

// The rectangle a text takes when drawn into box with the flags.
QRectF textRect(QPainter& p, const QRectF& box, int flags, const QString& text) {
    return p.boundingRect(box, flags, text);
}

} // namespace

QVector<DrawnText> paint(QPainter& p, const PowerCurve& curve, const QSizeF& size) {
    QVector<DrawnText> drawn;
    const Layout l = layout(curve, size);
    const QRectF inside(0, 0, size.width(), size.height());
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const auto drawText = [&](DrawnText::Kind kind, const QRectF& box, int flags, const QString& text) {
        const QRectF rect = textRect(p, box, flags, text);
        // A label inside the plot lies on a white ground of its own, so that no grid or dashed line
        // runs through it.
        if (kind == DrawnText::Kind::Target || kind == DrawnText::Kind::Row)
            p.fillRect(rect.adjusted(-1.5, 0, 1.5, 0), Qt::white);
        p.drawText(box, flags, text);
        drawn.append({kind, text, rect});
    };

    // Grid and ticks.
    p.setFont(font(11));
    for (double v : l.y.ticks) {
        const qreal y = l.at(l.x.from, v).y();
        p.setPen(QPen(gridColour, 1));
        p.drawLine(QPointF(l.plot.left(), y), QPointF(l.plot.right(), y));
        p.setPen(secondaryColour);
        drawText(DrawnText::Kind::Tick, QRectF(0, y - 8, leftMargin - 6, 16),
                 Qt::AlignRight | Qt::AlignVCenter, tickText(v));
    }
    for (double v : l.x.ticks) {
        const qreal x = l.at(v, 0).x();
        p.setPen(QPen(gridColour, 1));
        p.drawLine(QPointF(x, l.plot.top()), QPointF(x, l.plot.bottom()));
        // The text kept within the picture and clear of the one before it (the grid line stays).
        const QString text = tickText(v);
        const qreal w = p.fontMetrics().horizontalAdvance(text) + 2;
        QRectF box(x - w / 2, l.plot.bottom() + 3, w, 15);
        // The first text starts no further left than the axis, clear of the power axis's "0".
        if (box.left() < l.plot.left() - 3) box.moveLeft(l.plot.left() - 3);
        if (box.right() > inside.right()) box.moveRight(inside.right());
        if (overlapsAny(textRect(p, box, Qt::AlignHCenter | Qt::AlignTop, text), drawn)) continue;
        p.setPen(secondaryColour);
        drawText(DrawnText::Kind::Tick, box, Qt::AlignHCenter | Qt::AlignTop, text);
    }
    p.setPen(QPen(separatorColour, 1));
    p.drawLine(l.plot.bottomLeft(), l.plot.bottomRight());
    p.drawLine(l.plot.bottomLeft(), l.plot.topLeft());

    // Axis titles.
    p.setFont(font(12, true));
    p.setPen(textColour);
    drawText(DrawnText::Kind::AxisTitle, QRectF(l.plot.left(), size.height() - 20, l.plot.width(), 18),
             Qt::AlignCenter, horizontalTitle);
    p.save();
    p.translate(12, l.plot.center().y());
    p.rotate(-90);
    const QRectF verticalBox(-l.plot.height() / 2, -9, l.plot.height(), 18);
    p.drawText(verticalBox, Qt::AlignCenter, verticalTitle);
    const QRectF verticalText = p.boundingRect(verticalBox, Qt::AlignCenter, verticalTitle);
    p.restore();
    drawn.append({DrawnText::Kind::AxisTitle, verticalTitle,
                  QRectF(12 + verticalText.top(), l.plot.center().y() - verticalText.right(),
                         verticalText.height(), verticalText.width())});

    // The curve, and its outline for keeping labels off it.
    QVector<QPointF> line;
    for (const auto& point : curve.points())
        line << l.at(double(point.total), point.power);
    const QPainterPath path = smoothLine(line);
    QPainterPathStroker stroker;
    stroker.setWidth(4);
    const QPainterPath curveOutline = stroker.createStroke(path);

    // The nominal powers, dashed, labelled at their right end just under the line: the curve has passed
    // every nominal power before it ends, so it runs above them there. Close powers (0.95 and 0.975) are
    // stacked downwards, each label under the one above, and all stay clear of the curve.
    p.setFont(font(10));
    QVector<ResultRow> targets = curve.targets();
    std::sort(targets.begin(), targets.end(),
              [](const ResultRow& a, const ResultRow& b) { return a.targetPower > b.targetPower; });
    qreal nextTop = -1e9;
    for (const ResultRow& target : targets) {
        const qreal y = l.at(l.x.from, target.targetPower).y();
        p.setPen(QPen(secondaryColour, 1.2, Qt::DashLine));
        p.drawLine(QPointF(l.plot.left(), y), QPointF(l.plot.right(), y));
    }
    for (const ResultRow& target : targets) {
        const qreal y = l.at(l.x.from, target.targetPower).y();
        const QString& text = target.target;
        const qreal w = p.fontMetrics().horizontalAdvance(text) + 2;
        const qreal h = p.fontMetrics().height();
        QRectF box(l.plot.right() - 2 - w, std::max(y + 1, nextTop), w, h);
        for (int i = 0; i < 8 && (curveOutline.intersects(box) || overlapsAny(box, drawn)); ++i)
            box.translate(0, h / 2);
        p.setPen(secondaryColour);
        drawText(DrawnText::Kind::Target, box, Qt::AlignRight | Qt::AlignVCenter, text);
        nextTop = box.bottom() + 1;
    }

    p.setPen(QPen(curveColour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);

    // The table's rows, labelled with their totals: above and left of the point where there is room,
    // else in the first of the other places around it that stays inside the picture, clear of every text
    // already drawn and, where it can, of the curve.
    p.setFont(font(11, true));
    for (const ResultRow& row : curve.rows()) {
        const QPointF c = l.at(double(row.total), row.power);
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(markColour);
        p.drawEllipse(c, markRadius, markRadius);
    }
    for (const ResultRow& row : curve.rows()) {
        const QPointF c = l.at(double(row.total), row.power);
        const QString text = QString::number(row.total);
        const qreal w = p.fontMetrics().horizontalAdvance(text) + 2;
        QVector<QRectF> candidates;
        for (qreal lift : {0.0, 15.0, 30.0})
            candidates << QRectF(c.x() - 6 - w, c.y() - 19 - lift, w, 14)
                       << QRectF(c.x() + 6, c.y() + 4 + lift, w, 14)
                       << QRectF(c.x() + 6, c.y() - 19 - lift, w, 14)
                       << QRectF(c.x() - 6 - w, c.y() + 4 + lift, w, 14)
                       << QRectF(c.x() - w / 2, c.y() - 22 - lift, w, 14)
                       << QRectF(c.x() - w / 2, c.y() + 8 + lift, w, 14);
        const auto fits = [&](const QRectF& r, bool offCurve) {
            return inside.contains(r) && !overlapsAny(r, drawn) && (!offCurve || !curveOutline.intersects(r));
        };
        QRectF label = candidates[0];
        bool placed = false;
        for (bool offCurve : {true, false}) {
            for (const QRectF& candidate : candidates)
                if (fits(candidate, offCurve)) {
                    label = candidate;
                    placed = true;
                    break;
                }
            if (placed) break;
        }
        p.setPen(textColour);
        drawText(DrawnText::Kind::Row, label, Qt::AlignCenter, text);
    }
    p.restore();
    return drawn;
}

QImage image(const PowerCurve& curve, const QSizeF& size) {
    QImage out(std::max(1, qRound(size.width())), std::max(1, qRound(size.height())), QImage::Format_ARGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    paint(painter, curve, QSizeF(out.size()));
    return out;
}

QImage picture(const PowerCurve& curve, const QSizeF& size, const QStringList& designLines, qreal scale) {
    const QSizeF curveSize(std::max<qreal>(1, size.width()), std::max<qreal>(1, size.height()));
    const QFont textFont = font(11);
    const QFontMetricsF metrics(textFont);
    const qreal margin = 12;
    const QRectF textBox(margin, 0, curveSize.width() - 2 * margin, 1e6);
    qreal textHeight = 0;
    for (const QString& line : designLines)
        textHeight += metrics.boundingRect(textBox, Qt::TextWordWrap, line).height() + 2;
    if (textHeight > 0) textHeight += margin;
    QImage out(std::max(1, qRound(curveSize.width() * scale)),
               std::max(1, qRound((curveSize.height() + textHeight) * scale)), QImage::Format_ARGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.scale(scale, scale);
    paint(painter, curve, curveSize);
    painter.setFont(textFont);
    painter.setPen(textColour);
    painter.setRenderHint(QPainter::TextAntialiasing);
    qreal y = curveSize.height() + 2;
    for (const QString& line : designLines) {
        const QRectF box(margin, y, textBox.width(), 1e6);
        const QRectF used = painter.boundingRect(box, Qt::TextWordWrap, line);
        painter.drawText(box, Qt::TextWordWrap, line);
        y += used.height() + 2;
    }
    return out;
}

} // namespace PowerCurvePainter
