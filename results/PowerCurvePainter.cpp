// SPDX-License-Identifier: GPL-3.0-or-later
#include "PowerCurvePainter.h"

#include "PowerCurve.h"

#include "service/PowerCurveRequest.h"

#include <QFontMetricsF>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>
#include <optional>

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
// With nominal powers the rows' points gather near the top, among the dashed lines: room above for labels.
constexpr qreal topMarginWithTargets = 22;
constexpr qreal bottomMargin = 44;
constexpr qreal markRadius = 4.5;
// The nominal powers' labels stand right of the plot, this far from its edge, joined to their lines.
constexpr qreal targetLabelGap = 8;
constexpr int targetFontSize = 10;

// Sized in pixels rather than points, so that text keeps its proportion to the margins and label
// boxes whatever the resolution of the paint device.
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
    // Expects the points in order of rising x. They are in picture coordinates, where y grows
    // downwards, so a rising power has negative slopes; the method works with either sign. The
    // floor of 1e-9 keeps two points at the same x from dividing by zero.
    QVector<qreal> slope(n - 1), tangent(n);
    for (qsizetype i = 0; i + 1 < n; ++i)
        slope[i] = (p[i + 1].y() - p[i].y()) / std::max<qreal>(1e-9, p[i + 1].x() - p[i].x());
    tangent[0] = slope[0];
    tangent[n - 1] = slope[n - 2];
    // Where the slope changes sign or is flat on one side the tangent is level, so the line turns
    // at the point itself and not beyond it.
    for (qsizetype i = 1; i + 1 < n; ++i)
        tangent[i] = slope[i - 1] * slope[i] <= 0 ? 0 : (slope[i - 1] + slope[i]) / 2;
    for (qsizetype i = 0; i + 1 < n; ++i) {
        // A level segment needs level tangents at both ends, or the curve would bulge between two
        // equal values. Leaving here also avoids the division by zero below.
        if (slope[i] == 0) {
            tangent[i] = tangent[i + 1] = 0;
            continue;
        }
        const qreal a = tangent[i] / slope[i], b = tangent[i + 1] / slope[i];
        const qreal s = a * a + b * b;
        // Tangents too steep for their segment are shortened to a circle of radius 3, which keeps
        // the segment monotone. With a = 3 and b = 4, s is 25 and t is 0.6, giving 1.8 and 2.4,
        // whose squares add up to 9. The shortened end tangent is what the next segment starts
        // from.
        if (s > 9) {
            const qreal t = 3 / std::sqrt(s);
            tangent[i] = t * a * slope[i];
            tangent[i + 1] = t * b * slope[i];
        }
    }
    // Turns each segment with its two tangents into a Bézier curve: the control points lie a third
    // of the way in from each end, along the tangents.
    for (qsizetype i = 0; i + 1 < n; ++i) {
        const qreal h = (p[i + 1].x() - p[i].x()) / 3;
        path.cubicTo(QPointF(p[i].x() + h, p[i].y() + h * tangent[i]),
                     QPointF(p[i + 1].x() - h, p[i + 1].y() - h * tangent[i + 1]), p[i + 1]);
    }
    return path;
}

} // namespace

// Widens the range to multiples of a step of 1, 2, 5 or 10 times a power of ten. From 37 to 183
// with maxTicks 5 the raw step is 29.2, which becomes 50, so the axis runs from 0 to 200 with
// ticks every 50. maxTicks only guides the step: 0 to 1 with 5 gives a step of 0.2 and six ticks.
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
    // Sample sizes are whole numbers, so a step below 1 is raised to 1.
    if (whole) step = std::max(1.0, std::round(step));
    Axis axis;
    // The small tolerance keeps a limit that already lies on a multiple from being pushed out by a
    // whole step through rounding error.
    axis.from = std::floor(low / step + 1e-9) * step;
    axis.to = std::ceil(high / step - 1e-9) * step;
    // Each tick is computed from the start instead of added to the one before, so rounding errors
    // don't build up; the tolerance keeps the last tick from being lost.
    for (int i = 0; axis.from + i * step <= axis.to + step * 1e-9; ++i)
        axis.ticks << axis.from + i * step;
    return axis;
}

QString tickText(double value) {
    if (std::abs(value) < 1e-12) return QStringLiteral("0");
    QString text = QString::number(value, 'f', std::abs(value) >= 100 ? 0 : 3);
    // Zeros are removed only after a decimal point: 0.200 becomes 0.2 and 1.000 becomes 1, while
    // 150, written without decimals, keeps its zero.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    }
    return text;
}

// Gives 0 at the start of the axis and 1 at its end, without clamping values outside. On a
// logarithmic axis from 10 to 1000, the value 100 lies at 0.5. The floors of 1e-12 keep the
// logarithm defined and the divisor above zero.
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
    // The range spans at least one decade, so that the axis has some length and more than one tick
    // to offer.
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
    // For totals from 12 to 3000 the axis runs from 10 to 5000. The tolerances in both helpers let
    // a value that is already round, such as 1000, stay as it is.
    axis.from = roundBelow(low);
    axis.to = roundAbove(high);
    // These are exponents of whole decades around the axis; multiples that fall outside the axis
    // are dropped in ticksOf. From 10 to 5000 they are 1 and 4.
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
    // Neighbouring ticks must be at least minimumSpacing pixels apart along the axis. A single
    // tick passes.
    const auto roomy = [&](const QVector<double>& ticks) {
        for (qsizetype i = 1; i < ticks.size(); ++i)
            if ((axis.fraction(ticks[i]) - axis.fraction(ticks[i - 1])) * length < minimumSpacing)
                return false;
        return true;
    };
    // Tries the densest ticks first: 1, 2 and 5 in each decade, then powers of ten, then every
    // second power. From 10 to 5000 over 300 pixels a decade takes about 111 pixels, so 10 and 20
    // are some 33 apart; with a minimum of 40 the powers of ten are used. If even the last choice
    // is too tight it stays, and paint leaves out texts that would overlap.
    for (const auto& [multiples, step] :
         {std::pair<QVector<double>, int>{{1, 2, 5}, 1}, {{1}, 1}, {{1}, 2}}) {
        axis.ticks = ticksOf(multiples, step);
        if (roomy(axis.ticks)) break;
    }
    return axis;
}

// The power is measured up from the bottom of the plot because the painter's y grows downwards.
QPointF Layout::at(double total, double power) const {
    const double fx = x.fraction(total);
    const double fy = y.fraction(power);
    return QPointF(plot.left() + fx * plot.width(), plot.bottom() - fy * plot.height());
}

Layout layout(const PowerCurve& curve, const QSizeF& size) {
    Layout l;
    // Room on the right for the nominal powers' labels, when there are any.
    qreal right = rightMargin;
    const qreal top = curve.targets().isEmpty() ? topMargin : topMarginWithTargets;
    const QFontMetricsF targetMetrics(font(targetFontSize));
    for (const ResultRow& target : curve.targets())
        right = std::max(right, targetLabelGap + targetMetrics.horizontalAdvance(target.target) + 4);
    l.plot = QRectF(leftMargin, top, std::max<qreal>(10, size.width() - leftMargin - right),
                    std::max<qreal>(10, size.height() - top - bottomMargin));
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
    // Ticks at every 0.2 where the plot is tall enough for their texts to stand apart, else at every 0.5.
    const qreal tickHeight = QFontMetricsF(font(11)).height() + 1;
    l.y = roundAxis(0, 1, l.plot.height() / 5 >= tickHeight ? 5 : 2, false);
    return l;
}

namespace {

// Rectangles that merely touch along an edge do not count as overlapping.
bool overlapsAny(const QRectF& rect, const QVector<DrawnText>& drawn) {
    return std::any_of(drawn.begin(), drawn.end(),
                       [&](const DrawnText& d) { return d.rect.intersects(rect); });
}

// The rectangle a text takes when drawn into box with the flags.
QRectF textRect(QPainter& p, const QRectF& box, int flags, const QString& text) {
    return p.boundingRect(box, flags, text);
}

// Centres for labels of the height that want to stand at the wanted centres (in order, top to bottom):
// as near to them as they can be while keeping spacing apart and within top to bottom. The least-squares
// answer: with each label's offset from its place in a packed stack taken out, the centres must not
// decrease, and neighbours that would are pooled at their mean.
QVector<qreal> spreadCentres(const QVector<qreal>& wanted, qreal spacing, qreal top, qreal bottom) {
    struct Pool {
        qreal sum;
        qsizetype count;
    };
    QVector<Pool> pools;
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        pools.append({wanted[i] - qreal(i) * spacing, 1});
        while (pools.size() > 1 && pools[pools.size() - 2].sum / qreal(pools[pools.size() - 2].count) >
                                       pools.last().sum / qreal(pools.last().count)) {
            pools[pools.size() - 2].sum += pools.last().sum;
            pools[pools.size() - 2].count += pools.last().count;
            pools.removeLast();
        }
    }
    QVector<qreal> centres;
    for (const Pool& pool : pools)
        for (qsizetype k = 0; k < pool.count; ++k)
            centres << pool.sum / qreal(pool.count) + qreal(centres.size()) * spacing;
    if (centres.isEmpty()) return centres;
    const qreal shift = std::max(top - centres.first(), std::min(0.0, bottom - centres.last()));
    for (qreal& c : centres)
        c += shift;
    return centres;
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

    // The nominal powers, dashed across the plot, each labelled right of the plot where its line ends.
    // Close powers (0.95 and 0.975 lie a few points apart) cannot all be labelled level with their lines:
    // their labels are spread apart as little as they need, each joined to its line by a short stroke,
    // so that no line runs through a label and each label reads beside its own line. Lines and strokes
    // are what the rows' labels keep clear of.
    p.setFont(font(targetFontSize));
    QVector<ResultRow> targets = curve.targets();
    std::sort(targets.begin(), targets.end(),
              [](const ResultRow& a, const ResultRow& b) { return a.targetPower > b.targetPower; });
    QPainterPath lines;
    QVector<qreal> lineYs;
    for (const ResultRow& target : targets) {
        const qreal y = l.at(l.x.from, target.targetPower).y();
        lineYs << y;
        p.setPen(QPen(secondaryColour, 1.2, Qt::DashLine));
        p.drawLine(QPointF(l.plot.left(), y), QPointF(l.plot.right(), y));
        lines.addRect(QRectF(l.plot.left(), y - 1.5, l.plot.width(), 3));
    }
    const qreal targetHeight = p.fontMetrics().height();
    const QVector<qreal> centres =
        spreadCentres(lineYs, targetHeight + 1, targetHeight / 2, l.plot.bottom() - targetHeight / 2);
    for (qsizetype i = 0; i < targets.size(); ++i) {
        const QString& text = targets[i].target;
        const qreal w = p.fontMetrics().horizontalAdvance(text) + 2;
        const QRectF box(l.plot.right() + targetLabelGap, centres[i] - targetHeight / 2, w, targetHeight);
        p.setPen(QPen(secondaryColour, 0.8));
        const QPointF from(l.plot.right(), lineYs[i]), to(box.left() - 1.5, centres[i]);
        p.drawLine(from, to);
        QPainterPath stroke;
        stroke.moveTo(from);
        stroke.lineTo(to);
        QPainterPathStroker leader;
        leader.setWidth(3);
        lines.addPath(leader.createStroke(stroke));
        p.setPen(secondaryColour);
        drawText(DrawnText::Kind::Target, box, Qt::AlignLeft | Qt::AlignVCenter, text);
    }

    p.setPen(QPen(curveColour, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);

    // The table's rows, labelled with their totals: above and left of the point where there is room,
    // else in the first of the other places around it, moving away from it step by step, that stays inside
    // the picture and clear of every text, mark, axis and nominal power's line already drawn and, where it
    // can, of the curve. A label moved away from its point is joined to it by a thin stroke.
    p.setFont(font(11, true));
    QPainterPath marks;
    QVector<QPointF> markCentres;
    for (const ResultRow& row : curve.rows()) {
        const QPointF c = l.at(double(row.total), row.power);
        markCentres << c;
        p.setPen(QPen(Qt::white, 1.5));
        p.setBrush(markColour);
        p.drawEllipse(c, markRadius, markRadius);
        marks.addEllipse(c, markRadius + 1, markRadius + 1);
    }
    QPainterPath axes;
    axes.addRect(QRectF(l.plot.left() - 1, l.plot.top(), 2, l.plot.height()));
    axes.addRect(QRectF(l.plot.left(), l.plot.bottom() - 1, l.plot.width(), 2));
    QPainterPath leaders;
    constexpr qreal liftStep = 3;
    constexpr int lifts = 30;
    for (const ResultRow& row : curve.rows()) {
        const QPointF c = l.at(double(row.total), row.power);
        const QString text = QString::number(row.total);
        const qreal w = p.fontMetrics().horizontalAdvance(text) + 2;
        QVector<QRectF> candidates;
        for (int i = 0; i <= lifts; ++i) {
            const qreal lift = liftStep * i;
            candidates << QRectF(c.x() - 6 - w, c.y() - 19 - lift, w, 14)
                       << QRectF(c.x() + 6, c.y() + 4 + lift, w, 14)
                       << QRectF(c.x() + 6, c.y() - 19 - lift, w, 14)
                       << QRectF(c.x() - 6 - w, c.y() + 4 + lift, w, 14)
                       << QRectF(c.x() - w / 2, c.y() - 22 - lift, w, 14)
                       << QRectF(c.x() - w / 2, c.y() + 8 + lift, w, 14);
            // Further aside, for a point among others.
            for (qreal aside : {w + 4, 2 * (w + 4)})
                candidates << QRectF(c.x() + 6 + aside, c.y() + 4 + lift, w, 14)
                           << QRectF(c.x() - 6 - w - aside, c.y() + 4 + lift, w, 14)
                           << QRectF(c.x() + 6 + aside, c.y() - 19 - lift, w, 14)
                           << QRectF(c.x() - 6 - w - aside, c.y() - 19 - lift, w, 14);
        }
        // Read as the label of its own point: its middle clearly nearer to it than to any other.
        const auto ownPoint = [&](const QRectF& r) {
            const qreal own = QLineF(c, r.center()).length();
            return std::none_of(markCentres.begin(), markCentres.end(), [&](const QPointF& other) {
                return other != c && QLineF(other, r.center()).length() < own + 3;
            });
        };
        // The stroke from the mark's edge to the label's nearest point, when the label stands apart or
        // nearer to another point.
        const auto leaderTo = [&](const QRectF& r) -> std::optional<QLineF> {
            const QPointF near(std::clamp(c.x(), r.left(), r.right()),
                               std::clamp(c.y(), r.top(), r.bottom()));
            const QLineF line(c, near);
            if (line.length() <= markRadius + 6 && (ownPoint(r) || line.length() <= markRadius + 1.5))
                return std::nullopt;
            return QLineF(line.pointAt((markRadius + 1) / line.length()),
                          line.pointAt(1 - 1.5 / line.length()));
        };
        constexpr int OffLines = 1, OffCurve = 2, OwnPoint = 4;
        const auto fits = [&](const QRectF& r, int rules) {
            if (!inside.contains(r) || overlapsAny(r, drawn)) return false;
            if ((rules & OffLines) && (lines.intersects(r) || marks.intersects(r) || axes.intersects(r)))
                return false;
            if ((rules & OffCurve) && curveOutline.intersects(r)) return false;
            if ((rules & OwnPoint) && !ownPoint(r)) return false;
            // A stroke crosses no text, no other stroke and no other mark.
            if (const auto leader = leaderTo(r)) {
                QPainterPath stroke;
                stroke.moveTo(leader->p1());
                stroke.lineTo(leader->p2());
                if (stroke.intersects(leaders)) return false;
                for (const DrawnText& d : drawn)
                    if (stroke.intersects(d.rect)) return false;
                for (const QPointF& other : markCentres)
                    if (other != c && QLineF(other, leader->p1()).length() > 0 &&
                        stroke.intersects(QRectF(other - QPointF(markRadius, markRadius),
                                                 QSizeF(2 * markRadius, 2 * markRadius))))
                        return false;
            }
            return true;
        };
        // The rules given up one by one where a crowded plot leaves no place that keeps them all: first
        // nearest to its own point (a stroke then shows which), then clear of the curve, last of the lines.
        QRectF label = candidates[0];
        bool placed = false;
        for (int rules : {OffLines | OffCurve | OwnPoint, OffLines | OffCurve, OffLines, 0}) {
            for (const QRectF& candidate : candidates)
                if (fits(candidate, rules)) {
                    label = candidate;
                    placed = true;
                    break;
                }
            if (placed) break;
        }
        if (const auto leader = leaderTo(label); placed && leader) {
            p.setPen(QPen(textColour, 0.8));
            p.drawLine(*leader);
            QPainterPath stroke;
            stroke.moveTo(leader->p1());
            stroke.lineTo(leader->p2());
            QPainterPathStroker outline;
            outline.setWidth(3);
            lines.addPath(outline.createStroke(stroke));
            leaders.addPath(outline.createStroke(stroke));
        }
        p.setPen(textColour);
        drawText(DrawnText::Kind::Row, label, Qt::AlignCenter, text);
    }
    p.restore();
    return drawn;
}

QImage image(const PowerCurve& curve, const QSizeF& size) {
    // At least one pixel each way, since an image of zero size cannot be painted on. The curve is
    // laid out at the rounded size, so it fills the image exactly.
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
    // The practically unlimited height lets a long line wrap as often as it needs to.
    const QRectF textBox(margin, 0, curveSize.width() - 2 * margin, 1e6);
    // The text is measured before the image exists, because its height decides the image's.
    // Without design lines nothing is added: 370 by 260 at scale 2 gives 740 by 520.
    qreal textHeight = 0;
    for (const QString& line : designLines)
        textHeight += metrics.boundingRect(textBox, Qt::TextWordWrap, line).height() + 2;
    if (textHeight > 0) textHeight += margin;
    QImage out(std::max(1, qRound(curveSize.width() * scale)),
               std::max(1, qRound((curveSize.height() + textHeight) * scale)), QImage::Format_ARGB32);
    // A new image's pixels are uninitialised, so it is filled before anything is drawn.
    out.fill(Qt::white);
    QPainter painter(&out);
    // From here on everything is drawn in unscaled units, so the layout matches the screen's while
    // lines and text gain the finer resolution.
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
        // Advances by the wrapped height, with the same gap of 2 as in the measurement above; the
        // two must agree or the last lines could be cut off.
        y += used.height() + 2;
    }
    return out;
}

} // namespace PowerCurvePainter
