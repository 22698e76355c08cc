// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReportPdf.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>

namespace ReportPdf {

namespace {

// A4 in points, the writer's unit at 72 dots per inch.
constexpr int dotsPerInch = 72;
constexpr qreal margin = 40;
constexpr qreal headingGap = 10;
constexpr qreal lineGap = 3;
constexpr qreal tableWidth = 220;
constexpr qreal tableRowHeight = 17;
constexpr qreal curveWidth = 290;

// The screens' colours: the table's light grey header, the secondary grey of small print.
const QColor headerFill(0xd3, 0xd3, 0xd3);
const QColor ruleColour(0xc8, 0xc7, 0xcc);
const QColor secondaryColour(0x6b, 0x6b, 0x70);
const QString fontFamily = QStringLiteral("DejaVu Sans");

QFont font(qreal points, bool bold = false) {
    QFont f(fontFamily);
    f.setPointSizeF(points);
    f.setBold(bold);
    // Without the font's ligatures: text copied from the report, or read back by a program, spells "ff" and
    // "fi" with two letters, never with one sign (U+FB00, U+FB01), in words and in the checksum alike.
    f.setStyleStrategy(QFont::PreferNoShaping);
    return f;
}

// Top-to-bottom placement of blocks on the pages: a block that no longer fits starts a new page, unless the
// page is still empty (a block taller than a page is drawn cut rather than lost).
class Flow {
public:
    Flow(QPdfWriter& writer, QPainter& painter) : m_writer(writer), m_painter(painter) {
        const QRectF page = QRectF(QPointF(0, 0), writer.pageLayout().fullRectPoints().size());
        m_area = page.adjusted(margin, margin, -margin, -margin);
        m_y = m_area.top();
    }
    QPainter& painter() { return m_painter; }
    qreal left() const { return m_area.left(); }
    qreal width() const { return m_area.width(); }
    qreal y() const { return m_y; }
    void advance(qreal height) { m_y += height; }

    // Makes room for a block of the height; returns the block's top.
    qreal place(qreal height) {
        if (m_y + height > m_area.bottom() && m_y > m_area.top()) {
            m_writer.newPage();
            m_y = m_area.top();
        }
        return m_y;
    }

    qreal textHeight(const QString& text, const QFont& f, qreal width) {
        m_painter.setFont(f);
        return m_painter.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height();
    }

    // Wrapped text across the width (or from x with the given width).
    void text(const QString& text, const QFont& f, const QColor& colour = Qt::black, qreal gap = lineGap) {
        const qreal height = textHeight(text, f, width());
        const qreal top = place(height);
        m_painter.setFont(f);
        m_painter.setPen(colour);
        m_painter.drawText(QRectF(left(), top, width(), height),
                           Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
        m_y = top + height + gap;
    }

    // A heading is kept on the page of the block that follows it.
    void heading(const QString& text, qreal followingHeight) {
        const QFont f = font(11.5, true);
        const qreal height = textHeight(text, f, width());
        place(headingGap + height + lineGap + followingHeight);
        m_y += headingGap;
        this->text(text, f, Qt::black, lineGap + 1);
    }

private:
    QPdfWriter& m_writer;
    QPainter& m_painter;
    QRectF m_area;
    qreal m_y = 0;
};

qreal linesHeight(Flow& flow, const QStringList& lines, const QFont& f) {
    qreal height = 0;
    for (const QString& line : lines)
        height += flow.textHeight(line, f, flow.width()) + lineGap;
    return height;
}

void drawTable(QPainter& p, const Report& report, const QRectF& area) {
    const int columns = int(std::max<qsizetype>(1, report.tableHeader.size()));
    const qreal columnWidth = area.width() / columns;
    qreal y = area.top();
    if (!report.tableTitle.isEmpty()) {
        p.setFont(font(9.5, true));
        p.setPen(Qt::black);
        p.drawText(QRectF(area.left(), y, area.width(), tableRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                   report.tableTitle);
        y += tableRowHeight;
    }
    const auto row = [&](const QStringList& cells, bool header) {
        const QRectF band(area.left(), y, area.width(), tableRowHeight);
        if (header) p.fillRect(band, headerFill);
        p.setFont(font(9.5, header));
        p.setPen(Qt::black);
        for (int c = 0; c < columns; ++c)
            p.drawText(QRectF(area.left() + c * columnWidth, y, columnWidth, tableRowHeight), Qt::AlignCenter,
                       cells.value(c));
        p.setPen(QPen(ruleColour, 0.6));
        p.drawLine(band.bottomLeft(), band.bottomRight());
        y += tableRowHeight;
    };
    row(report.tableHeader, true);
    for (const QStringList& cells : report.tableRows)
        row(cells, false);
}

} // namespace

QString sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QByteArray pdf(const Report& report) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(dotsPerInch);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    writer.setTitle(title);
    writer.setCreator(QStringLiteral("%1 %2").arg(report.applicationName, report.applicationVersion));

    QPainter painter(&writer);
    painter.setRenderHint(QPainter::Antialiasing);
    Flow flow(writer, painter);
    const QFont body = font(9.5);
    const QFont small = font(8);

    flow.text(title, font(17, true), Qt::black, 2);
    flow.text(createdLine.arg(report.created.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                              report.applicationName, report.applicationVersion),
              small, secondaryColour);

    flow.heading(designHeading, linesHeight(flow, report.designLines.mid(0, 1), body));
    for (const QString& line : report.designLines)
        flow.text(line, body);

    // The table, its lines, then the curve: one above the other, so that the text reads in this order when
    // it is copied or read aloud.
    const qreal tableHeight =
        tableRowHeight * (report.tableRows.size() + 1 + (report.tableTitle.isEmpty() ? 0 : 1));
    flow.heading(resultsHeading, tableHeight);
    drawTable(painter, report, QRectF(flow.left(), flow.place(tableHeight), tableWidth, tableHeight));
    flow.advance(tableHeight + 6);
    for (const QString& line : report.rowLines)
        flow.text(line, body);
    const QSizeF curveSize = report.curveSize.isEmpty() ? QSizeF(370, 260) : report.curveSize;
    const qreal scale = curveWidth / curveSize.width();
    const qreal curveHeight = curveSize.height() * scale;
    const QRectF curveArea(flow.left(), flow.place(curveHeight + 6) + 6, curveWidth, curveHeight);
    if (report.drawCurve) {
        painter.save();
        painter.translate(curveArea.topLeft());
        painter.scale(scale, scale);
        report.drawCurve(painter, curveSize);
        painter.restore();
    } else {
        painter.setFont(body);
        painter.setPen(secondaryColour);
        painter.drawText(curveArea, Qt::AlignCenter | Qt::TextWordWrap, report.curveMissingText);
    }
    flow.advance(curveHeight + 10);

    if (!report.justification.isEmpty()) {
        flow.heading(justificationHeading, flow.textHeight(report.justification, body, flow.width()));
        flow.text(report.justification, body);
    }
    if (!report.answerLines.isEmpty()) {
        flow.heading(answersHeading, linesHeight(flow, report.answerLines.mid(0, 1), body));
        for (const QString& line : report.answerLines)
            flow.text(line, body);
    }

    flow.advance(headingGap);
    flow.text(checksumLine.arg(report.designDocumentName, sha256Hex(report.designDocument)), small,
              secondaryColour);
    painter.end();
    return bytes;
}

} // namespace ReportPdf
