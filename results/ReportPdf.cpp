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
// The foot stands in the bottom margin, this far above the page's edge and this far below the text; its
// lines this far apart.
constexpr qreal footMargin = 18;
constexpr qreal footGap = 6;
constexpr qreal footLineGap = 2;
constexpr qreal headingGap = 8;
constexpr qreal lineGap = 2;
constexpr qreal cellPadding = 3;
constexpr qreal columnGap = 16;
// The curve's height, and how much taller it grows on a one-page report with room to spare.
constexpr qreal curveHeight = 120;
constexpr qreal curveGrowth = 60;
// Pairs beyond this many go into tables side by side: two, or three beyond five groups' ten pairs.
constexpr qsizetype pairsInOneColumn = 4;
constexpr qsizetype pairsInTwoColumns = 10;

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
// first is headed by the title; with more than one page, every page is numbered at its foot. The last
// page's foot carries the closing line (the checksum) over the page number: every page keeps room for
// both, so the pages break the same whatever their count.
class Flow {
public:
    Flow(QPdfWriter& writer, QPainter& painter, const QString& runningTitle, const QString& closingLine,
         int pageCount)
        : m_writer(writer), m_painter(painter), m_runningTitle(runningTitle), m_closingLine(closingLine),
          m_pageCount(pageCount) {
        const QRectF page = QRectF(QPointF(0, 0), writer.pageLayout().fullRectPoints().size());
        m_page = page;
        const qreal width = page.width() - 2 * margin;
        m_closingHeight = textHeight(m_closingLine, smallFont, width);
        m_pageLineHeight = textHeight(pageLine, smallFont, width);
        m_area = page.adjusted(margin, margin, -margin,
                               -footMargin - m_pageLineHeight - footLineGap - m_closingHeight - footGap);
        m_y = m_pageTop = m_area.top();
    }
    QPainter& painter() { return m_painter; }
    qreal left() const { return m_area.left(); }
    qreal width() const { return m_area.width(); }
    qreal y() const { return m_y; }
    int pages() const { return m_pageNumber; }
    // The height left on this page, and whether nothing is drawn on it yet (but its running head).
    qreal room() const { return m_area.bottom() - m_y; }
    bool pageEmpty() const { return m_y <= m_pageTop; }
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
    // From the bottom up: the page number when there are more pages, and over it, on the last page, the
    // closing line.
    void footer() {
        qreal bottom = m_page.bottom() - footMargin;
        if (m_pageCount > 1) {
            bottom -= m_pageLineHeight;
            draw(QRectF(m_area.left(), bottom, m_area.width(), m_pageLineHeight),
                 pageLine.arg(m_pageNumber).arg(m_pageCount), smallFont, secondaryColour, Qt::AlignHCenter);
            bottom -= footLineGap;
        }
        if (m_pageNumber >= m_pageCount)
            draw(QRectF(m_area.left(), bottom - m_closingHeight, m_area.width(), m_closingHeight),
                 m_closingLine, smallFont, secondaryColour, Qt::AlignLeft | Qt::AlignTop);
    }

    QPdfWriter& m_writer;
    QPainter& m_painter;
    QString m_runningTitle;
    QString m_closingLine;
    int m_pageCount = 1;
    qreal m_closingHeight = 0;
    qreal m_pageLineHeight = 0;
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
    if (naturalTotal <= width) {
        // The room left makes the headers as few lines high as it can: for two lines, then three, ...,
        // each header as narrow as it goes in that many.
        const qreal lineHeight = flow.textHeight(QStringLiteral("X"), headerFont, 1e6);
        const auto linesAt = [&](qsizetype c, qreal w) {
            return flow.textHeight(table.header[c], headerFont, w - 2 * cellPadding) / lineHeight;
        };
        for (int lines = 2;; ++lines) {
            QVector<qreal> widths = natural;
            bool narrower = false;
            for (qsizetype c = 0; c < columns; ++c) {
                if (linesAt(c, natural[c]) <= lines + 0.5) continue;
                narrower = true;
                qreal low = natural[c], high = unwrapped[c];
                for (int i = 0; i < 20 && high - low > 0.25; ++i) {
                    const qreal middle = (low + high) / 2;
                    (linesAt(c, middle) <= lines + 0.5 ? high : low) = middle;
                }
                widths[c] = high;
            }
            if (!narrower) break;
            if (std::accumulate(widths.begin(), widths.end(), 0.0) <= width) return widths;
        }
        return natural;
    }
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

// A table whose rows stand in blocks side by side (one block unless asked for more), read down the first
// block, then the next. A page's blocks hold consecutive rows, balanced over the blocks when the rest of
// the table fits, so that a table going on to a new page reads in order: everything on one page before
// anything on the next. It repeats its header on every page it reaches.
void drawTable(Flow& flow, const PlanReport::Table& table, qsizetype blocks = 1) {
    const qreal blockWidth = (flow.width() - columnGap * qreal(blocks - 1)) / qreal(blocks);
    const QVector<qreal> widths = columnWidths(flow, table, blockWidth);
    const qreal tableWidth = std::accumulate(widths.begin(), widths.end(), 0.0);
    const qreal headerHeight = rowHeight(flow, table.header, widths, headerFont);
    QVector<qreal> heights;
    for (const QStringList& row : table.rows)
        heights << rowHeight(flow, row, widths, cellFont);
    // A line of `count` rows from `first` on, `each` to a block: as tall as its tallest row.
    const auto lineHeight = [&](qsizetype first, qsizetype count, qsizetype each, qsizetype line) {
        qreal tallest = 0;
        for (qsizetype b = 0; b < blocks && b * each + line < count; ++b)
            tallest = std::max(tallest, heights[first + b * each + line]);
        return tallest;
    };
    const auto partHeight = [&](qsizetype first, qsizetype count, qsizetype each) {
        qreal height = headerHeight;
        for (qsizetype line = 0; line < each; ++line)
            height += lineHeight(first, count, each, line);
        return height;
    };
    QPainter& p = flow.painter();
    const auto paintRow = [&](qsizetype block, const QStringList& cells, bool header, qreal top,
                              qreal height) {
        const qreal left = flow.left() + qreal(block) * (blockWidth + columnGap);
        if (header) p.fillRect(QRectF(left, top, tableWidth, height), headerFill);
        qreal x = left;
        for (qsizetype c = 0; c < widths.size(); ++c) {
            flow.draw(QRectF(x + cellPadding, top + cellPadding - 0.5, widths[c] - 2 * cellPadding,
                             height - 2 * cellPadding + 1),
                      cells.value(c), header ? headerFont : cellFont, Qt::black,
                      (c == 0 ? Qt::AlignLeft : Qt::AlignHCenter) | Qt::AlignVCenter);
            x += widths[c];
        }
        p.setPen(QPen(ruleColour, 0.6));
        p.drawLine(QPointF(left, top + height), QPointF(left + tableWidth, top + height));
    };
    const qsizetype rows = table.rows.size();
    qsizetype next = 0;
    for (;;) {
        // All the rest, balanced over the blocks; fewer lines while they do not fit the page.
        const qsizetype rest = rows - next;
        qsizetype each = (rest + blocks - 1) / blocks;
        qsizetype count = rest;
        while (each > 0 && partHeight(next, count, each) > flow.room()) {
            --each;
            count = std::min(rest, each * blocks);
        }
        if ((each == 0 && rest > 0) || partHeight(next, count, each) > flow.room()) {
            // Not a line on this page: the table starts on the next. Taller than a page: drawn cut rather
            // than lost.
            if (!flow.pageEmpty()) {
                flow.newPage();
                continue;
            }
            each = std::max<qsizetype>(each, 1);
            count = std::min(rest, each * blocks);
        }
        const qsizetype used = each == 0 ? 1 : (count + each - 1) / each;
        for (qsizetype b = 0; b < used; ++b)
            paintRow(b, table.header, true, flow.y(), headerHeight);
        flow.advance(headerHeight);
        for (qsizetype line = 0; line < each; ++line) {
            const qreal height = lineHeight(next, count, each, line);
            for (qsizetype b = 0; b < used && b * each + line < count; ++b)
                paintRow(b, table.rows[next + b * each + line], false, flow.y(), height);
            flow.advance(height);
        }
        next += count;
        if (next >= rows) break;
        flow.newPage();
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

// The pairs table in one block, or in two or three side by side when it is long.
qsizetype pairsBlocks(const PlanReport::Table& pairs) {
    const qsizetype rows = pairs.rows.size();
    return rows <= pairsInOneColumn ? 1 : rows <= pairsInTwoColumns ? 2 : 3;
}

struct Laid {
    int pages = 1;
    qreal room = 0; // left on the last page
};

// Lays the report out on the pages.
Laid layOut(QPdfWriter& writer, const PlanReport::Report& report, int pageCount, qreal drawnCurveHeight) {
    QPainter painter(&writer);
    painter.setRenderHint(QPainter::Antialiasing);
    const QString runningTitle =
        report.studyTitle.isEmpty() ? title : QStringLiteral("%1: %2").arg(title, report.studyTitle);
    Flow flow(writer, painter, runningTitle,
              checksumLine.arg(report.designDocumentName, sha256Hex(report.designDocument)), pageCount);

    flow.text(title, font(16, true), Qt::black, 2);
    if (!report.studyTitle.isEmpty()) flow.text(report.studyTitle, font(12, true), Qt::black, 2);
    flow.text(createdLine.arg(report.created.toString(QStringLiteral("yyyy-MM-dd HH:mm")),
                              report.applicationName, report.applicationVersion),
              smallFont, secondaryColour);

    flow.heading(designHeading, flow.textHeight(report.designLines.value(0), bodyFont, flow.width()));
    drawDesign(flow, report.designLines);

    flow.heading(resultsHeading, firstRowsHeight(flow, report.results));
    if (!report.results.caption.isEmpty()) flow.text(report.results.caption, font(8.5, true));
    drawTable(flow, report.results);
    for (const QString& line : report.notes)
        flow.text(line, bodyFont);

    const QRectF curveArea(flow.left(), flow.place(drawnCurveHeight + 4) + 4, flow.width(), drawnCurveHeight);
    if (report.drawCurve) {
        painter.save();
        painter.translate(curveArea.topLeft());
        report.drawCurve(painter, curveArea.size());
        painter.restore();
    } else {
        flow.draw(curveArea, report.curveMissingText, bodyFont, secondaryColour, Qt::AlignCenter);
    }
    flow.advance(drawnCurveHeight + 8);

    if (!report.pairs.isEmpty()) {
        flow.heading(pairsHeading, firstRowsHeight(flow, report.pairs));
        flow.text(report.pairs.caption, bodyFont);
        drawTable(flow, report.pairs, pairsBlocks(report.pairs));
    }
    for (const PlanReport::Section& section : report.sections) {
        const QStringList& text = section.table.isEmpty() ? section.lines : section.tableNotes;
        flow.heading(section.heading, section.table.isEmpty()
                                          ? flow.textHeight(text.value(0), bodyFont, flow.width())
                                          : firstRowsHeight(flow, section.table));
        if (!section.table.isEmpty()) {
            if (!section.table.caption.isEmpty()) flow.text(section.table.caption, bodyFont);
            drawTable(flow, section.table);
        }
        for (const QString& line : text)
            flow.text(line, bodyFont);
    }
    if (!report.justification.isEmpty()) {
        flow.heading(justificationHeading, flow.textHeight(report.justification, bodyFont, flow.width()));
        flow.text(report.justification, bodyFont);
    }

    flow.finish();
    const Laid laid{flow.pages(), flow.room()};
    painter.end();
    return laid;
}

QByteArray render(const PlanReport::Report& report, int pageCount, qreal drawnCurveHeight, Laid* laid) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(dotsPerInch);
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    writer.setTitle(report.studyTitle.isEmpty() ? title : report.studyTitle);
    writer.setCreator(QStringLiteral("%1 %2").arg(report.applicationName, report.applicationVersion));
    *laid = layOut(writer, report, pageCount, drawnCurveHeight);
    buffer.close();
    return bytes;
}

} // namespace

QString sha256Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QByteArray pdf(const PlanReport::Report& report) {
    // Once to count the pages (the foot of each names their number) and measure the room left, then for
    // good.
    Laid laid;
    QByteArray bytes = render(report, 1, curveHeight, &laid);
    if (laid.pages > 1) return render(report, laid.pages, curveHeight, &laid);
    // One page: the curve takes some of the room left, the rest moving down with it.
    const qreal growth = std::min(curveGrowth, std::floor(laid.room - 1));
    if (growth >= 1) {
        Laid taller;
        QByteArray grown = render(report, 1, curveHeight + growth, &taller);
        if (taller.pages == 1) return grown;
    }
    return bytes;
}

} // namespace ReportPdf
