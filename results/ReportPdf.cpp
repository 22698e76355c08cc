// SPDX-License-Identifier: GPL-3.0-or-later
#include "ReportPdf.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>

#include <algorithm>
#include <numeric>

namespace ReportPdf {

namespace {

// A4 in points, the writer's unit at 72 dots per inch.
constexpr int dotsPerInch = 72;
constexpr qreal margin = 36;
constexpr qreal footerHeight = 14;
constexpr qreal headingGap = 8;
constexpr qreal lineGap = 2;
constexpr qreal cellPadding = 4;
constexpr qreal columnGap = 16;
constexpr qreal curveHeight = 155;
// Pairs beyond this many go into tables side by side: two, or three beyond twice as many.
constexpr qsizetype pairsInOneColumn = 4;
constexpr qsizetype pairsInTwoColumns = 24;

// The screens' colours: the table's light grey header, the rules, the secondary grey of small print.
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

const QFont bodyFont = font(8.5);
const QFont cellFont = font(8);
const QFont headerFont = font(8, true);
const QFont smallFont = font(7.5);
const QFont headingFont = font(10.5, true);

// Top-to-bottom placement of blocks on the pages: a block that no longer fits starts a new page, unless the
// page is still empty (a block taller than a page is drawn cut rather than lost). Every page after the
// first is headed by the title; with more than one page, every page is numbered at its foot.
class Flow {
public:
    Flow(QPdfWriter& writer, QPainter& painter, const QString& runningTitle, int pageCount)
        : m_writer(writer), m_painter(painter), m_runningTitle(runningTitle), m_pageCount(pageCount) {
        const QRectF page = QRectF(QPointF(0, 0), writer.pageLayout().fullRectPoints().size());
        m_page = page;
        m_area = page.adjusted(margin, margin, -margin, -margin - footerHeight);
        m_y = m_pageTop = m_area.top();
    }
    QPainter& painter() { return m_painter; }
    qreal left() const { return m_area.left(); }
    qreal width() const { return m_area.width(); }
    qreal y() const { return m_y; }
    int pages() const { return m_pageNumber; }
    void advance(qreal height) { m_y += height; }

    // Makes room for a block of the height; returns the block's top.
    qreal place(qreal height) {
        if (m_y + height > m_area.bottom() && m_y > m_pageTop) newPage();
        return m_y;
    }

    void newPage() {
        footer();
        m_writer.newPage();
        ++m_pageNumber;
        m_y = m_pageTop = m_area.top();
        // The running head: the report's title and the study's.
        text(m_runningTitle, smallFont, secondaryColour, 6);
        m_pageTop = m_y;
    }

    // The last page's foot; called once at the end.
    void finish() { footer(); }

    qreal textHeight(const QString& text, const QFont& f, qreal width) {
        m_painter.setFont(f);
        return m_painter.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).height();
    }
    qreal textWidth(const QString& text, const QFont& f) {
        m_painter.setFont(f);
        return m_painter.boundingRect(QRectF(0, 0, 1e6, 1e6), 0, text).width();
    }

    // Wrapped text at x with the width (the whole width when none is given).
    void text(const QString& text, const QFont& f, const QColor& colour = Qt::black, qreal gap = lineGap) {
        const qreal height = textHeight(text, f, width());
        const qreal top = place(height);
        draw(QRectF(left(), top, width(), height), text, f, colour, Qt::AlignLeft | Qt::AlignTop);
        m_y = top + height + gap;
    }

    void draw(const QRectF& rect, const QString& text, const QFont& f, const QColor& colour, int alignment) {
        m_painter.setFont(f);
        m_painter.setPen(colour);
        m_painter.drawText(rect, Qt::TextWordWrap | alignment, text);
    }

    // A heading is kept on the page of the block that follows it.
    void heading(const QString& text, qreal followingHeight) {
        const qreal height = textHeight(text, headingFont, width());
        place(headingGap + height + lineGap + followingHeight);
        if (m_y > m_pageTop) m_y += headingGap;
        this->text(text, headingFont, Qt::black, lineGap + 1);
    }

private:
    void footer() {
        if (m_pageCount <= 1) return;
        draw(QRectF(m_area.left(), m_page.bottom() - margin, m_area.width(), footerHeight),
             pageLine.arg(m_pageNumber).arg(m_pageCount), smallFont, secondaryColour, Qt::AlignHCenter);
    }

    QPdfWriter& m_writer;
    QPainter& m_painter;
    QString m_runningTitle;
    int m_pageCount = 1;
    int m_pageNumber = 1;
    QRectF m_page;
    QRectF m_area;
    qreal m_pageTop = 0;
    qreal m_y = 0;
};

// Each column as wide as its widest text when they fit; otherwise each at least as wide as its longest word
// (a number is never broken), and the room left shared in proportion to what each column still lacks (the
// long cells then wrap).
QVector<qreal> columnWidths(Flow& flow, const PlanReport::Table& table, qreal width) {
    const qsizetype columns = table.header.size();
    QVector<qreal> natural(columns, 0);
    QVector<qreal> least(columns, 0);
    // A header wraps before a cell does: only its longest word counts.
    const auto measure = [&](qsizetype c, const QString& text, const QFont& f, bool header) {
        if (!header) natural[c] = std::max(natural[c], flow.textWidth(text, f) + 2 * cellPadding);
        for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            least[c] = std::max(least[c], flow.textWidth(word, f) + 2 * cellPadding);
        natural[c] = std::max(natural[c], least[c]);
    };
    for (qsizetype c = 0; c < columns; ++c) {
        measure(c, table.header[c], headerFont, true);
        for (const QStringList& row : table.rows)
            measure(c, row.value(c), cellFont, false);
    }
    const qreal naturalTotal = std::accumulate(natural.begin(), natural.end(), 0.0);
    // The headers on one line when the table has the room.
    QVector<qreal> unwrapped = natural;
    for (qsizetype c = 0; c < columns; ++c)
        unwrapped[c] = std::max(natural[c], flow.textWidth(table.header[c], headerFont) + 2 * cellPadding);
    if (std::accumulate(unwrapped.begin(), unwrapped.end(), 0.0) <= width) return unwrapped;
    if (naturalTotal <= width) return natural;
    const qreal leastTotal = std::accumulate(least.begin(), least.end(), 0.0);
    QVector<qreal> widths = least;
    if (leastTotal >= width) {
        for (qreal& w : widths)
            w *= width / leastTotal;
        return widths;
    }
    const qreal share = (width - leastTotal) / (naturalTotal - leastTotal);
    for (qsizetype c = 0; c < columns; ++c)
        widths[c] += (natural[c] - least[c]) * share;
    return widths;
}

qreal rowHeight(Flow& flow, const QStringList& cells, const QVector<qreal>& widths, const QFont& f) {
    qreal height = 0;
    for (qsizetype c = 0; c < widths.size(); ++c)
        height = std::max(height, flow.textHeight(cells.value(c), f, widths[c] - 2 * cellPadding));
    return height + 2 * cellPadding - 1;
}

// Tables side by side, row by row: the header, then each row; a table's rows that go on to a new page
// repeat its header there.
void drawTables(Flow& flow, const QVector<PlanReport::Table>& tables) {
    if (tables.isEmpty()) return;
    const qreal width = (flow.width() - columnGap * qreal(tables.size() - 1)) / qreal(tables.size());
    // Parts of one table (the same header) share their columns' widths.
    PlanReport::Table all = tables.first();
    for (qsizetype t = 1; t < tables.size(); ++t)
        all.rows << tables[t].rows;
    const bool parts = std::all_of(tables.begin(), tables.end(),
                                   [&all](const PlanReport::Table& t) { return t.header == all.header; });
    QVector<QVector<qreal>> widths;
    for (const PlanReport::Table& t : tables)
        widths << columnWidths(flow, parts ? all : t, width);
    qsizetype rowCount = 0;
    for (const PlanReport::Table& t : tables)
        rowCount = std::max(rowCount, t.rows.size());
    QPainter& p = flow.painter();
    const auto drawRow = [&](bool header, qsizetype r) {
        qreal height = 0;
        for (qsizetype t = 0; t < tables.size(); ++t) {
            const QStringList cells = header ? tables[t].header : tables[t].rows.value(r);
            height = std::max(height, rowHeight(flow, cells, widths[t], header ? headerFont : cellFont));
        }
        return height;
    };
    const auto paintRow = [&](bool header, qsizetype r, qreal top, qreal height) {
        for (qsizetype t = 0; t < tables.size(); ++t) {
            if (!header && r >= tables[t].rows.size()) continue;
            const QStringList cells = header ? tables[t].header : tables[t].rows[r];
            qreal x = flow.left() + qreal(t) * (width + columnGap);
            const qreal tableWidth = std::accumulate(widths[t].begin(), widths[t].end(), 0.0);
            if (header) p.fillRect(QRectF(x, top, tableWidth, height), headerFill);
            for (qsizetype c = 0; c < widths[t].size(); ++c) {
                flow.draw(QRectF(x + cellPadding, top + cellPadding - 0.5, widths[t][c] - 2 * cellPadding,
                                 height - 2 * cellPadding + 1),
                          cells.value(c), header ? headerFont : cellFont, Qt::black,
                          (c == 0 ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
                x += widths[t][c];
            }
            p.setPen(QPen(ruleColour, 0.6));
            const qreal left = flow.left() + qreal(t) * (width + columnGap);
            p.drawLine(QPointF(left, top + height), QPointF(left + tableWidth, top + height));
        }
    };
    const qreal headerHeight = drawRow(true, 0);
    qreal top = flow.place(headerHeight + drawRow(false, 0));
    paintRow(true, 0, top, headerHeight);
    flow.advance(headerHeight);
    for (qsizetype r = 0; r < rowCount; ++r) {
        const qreal height = drawRow(false, r);
        const int page = flow.pages();
        top = flow.place(height);
        if (flow.pages() != page) {
            paintRow(true, 0, top, headerHeight);
            flow.advance(headerHeight);
            top = flow.y();
        }
        paintRow(false, r, top, height);
        flow.advance(height);
    }
    flow.advance(6);
}

qreal firstRowsHeight(Flow& flow, const PlanReport::Table& table) {
    const QVector<qreal> widths = columnWidths(flow, table, flow.width());
    return rowHeight(flow, table.header, widths, headerFont) +
           (table.rows.isEmpty() ? 0 : rowHeight(flow, table.rows.first(), widths, cellFont));
}

// The design's lines in two columns, read down the first, then the second.
void drawDesign(Flow& flow, const QStringList& lines) {
    const qsizetype half = (lines.size() + 1) / 2;
    const qreal width = (flow.width() - columnGap) / 2;
    for (qsizetype i = 0; i < half; ++i) {
        const QString a = lines.value(i);
        const QString b = lines.value(i + half);
        const qreal height =
            std::max(flow.textHeight(a, bodyFont, width), flow.textHeight(b, bodyFont, width));
        const qreal top = flow.place(height);
        flow.draw(QRectF(flow.left(), top, width, height), a, bodyFont, Qt::black,
                  Qt::AlignLeft | Qt::AlignTop);
        flow.draw(QRectF(flow.left() + width + columnGap, top, width, height), b, bodyFont, Qt::black,
                  Qt::AlignLeft | Qt::AlignTop);
        flow.advance(height + lineGap);
    }
}

// The pairs table in one column, or in two or three side by side when it is long.
QVector<PlanReport::Table> pairsColumns(const PlanReport::Table& pairs) {
    const qsizetype rows = pairs.rows.size();
    const qsizetype count = rows <= pairsInOneColumn ? 1 : rows <= pairsInTwoColumns ? 2 : 3;
    const qsizetype each = (rows + count - 1) / count;
    QVector<PlanReport::Table> out;
    for (qsizetype i = 0; i < count; ++i) {
        PlanReport::Table part = pairs;
        part.rows = pairs.rows.mid(i * each, each);
        out << part;
    }
    return out;
}

// Lays the report out on the pages; answers the number of pages.
int layOut(QPdfWriter& writer, const PlanReport::Report& report, int pageCount) {
    QPainter painter(&writer);
    painter.setRenderHint(QPainter::Antialiasing);
    const QString runningTitle =
        report.studyTitle.isEmpty() ? title : QStringLiteral("%1: %2").arg(title, report.studyTitle);
    Flow flow(writer, painter, runningTitle, pageCount);

    flow.text(title, font(16, true), Qt::black, 2);
    if (!report.studyTitle.isEmpty()) flow.text(report.studyTitle, font(12, true), Qt::black, 2);
    flow.text(createdLine.arg(report.created.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                              report.applicationName, report.applicationVersion),
              smallFont, secondaryColour);

    flow.heading(designHeading, flow.textHeight(report.designLines.value(0), bodyFont, flow.width()));
    drawDesign(flow, report.designLines);

    flow.heading(resultsHeading, firstRowsHeight(flow, report.results));
    if (!report.results.caption.isEmpty()) flow.text(report.results.caption, font(8.5, true));
    drawTables(flow, {report.results});
    for (const QString& line : report.notes)
        flow.text(line, bodyFont);

    const QRectF curveArea(flow.left(), flow.place(curveHeight + 4) + 4, flow.width(), curveHeight);
    if (report.drawCurve) {
        painter.save();
        painter.translate(curveArea.topLeft());
        report.drawCurve(painter, curveArea.size());
        painter.restore();
    } else {
        flow.draw(curveArea, report.curveMissingText, bodyFont, secondaryColour, Qt::AlignCenter);
    }
    flow.advance(curveHeight + 8);

    if (!report.pairs.isEmpty()) {
        flow.heading(pairsHeading, firstRowsHeight(flow, report.pairs));
        flow.text(report.pairs.caption, bodyFont);
        drawTables(flow, pairsColumns(report.pairs));
    }
    for (const PlanReport::Section& section : report.sections) {
        flow.heading(section.heading, flow.textHeight(section.lines.value(0), bodyFont, flow.width()));
        for (const QString& line : section.lines)
            flow.text(line, bodyFont);
        if (!section.table.isEmpty()) drawTables(flow, {section.table});
    }
    if (!report.justification.isEmpty()) {
        flow.heading(justificationHeading, flow.textHeight(report.justification, bodyFont, flow.width()));
        flow.text(report.justification, bodyFont);
    }

    flow.advance(headingGap);
    flow.text(checksumLine.arg(report.designDocumentName, sha256Hex(report.designDocument)), smallFont,
              secondaryColour);
    flow.finish();
    const int pages = flow.pages();
    painter.end();
    return pages;
}

QByteArray render(const PlanReport::Report& report, int pageCount, int* pages) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(dotsPerInch);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    writer.setTitle(report.studyTitle.isEmpty() ? title : report.studyTitle);
    writer.setCreator(QStringLiteral("%1 %2").arg(report.applicationName, report.applicationVersion));
    *pages = layOut(writer, report, pageCount);
    buffer.close();
    return bytes;
}

} // namespace

QString sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QByteArray pdf(const PlanReport::Report& report) {
    // Once to count the pages (the foot of each names their number), then for good.
    int pages = 1;
    QByteArray bytes = render(report, 1, &pages);
    if (pages > 1) bytes = render(report, pages, &pages);
    return bytes;
}

} // namespace ReportPdf
