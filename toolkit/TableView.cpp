// SPDX-License-Identifier: GPL-3.0-or-later
#include "TableView.h"

namespace tk {

// Assembles the view tree of a cell and keeps a table as a snapshot of what its data source
// answered. reloadData puts the present cells in a reuse pool, asks for counts, titles, cells and
// heights, swaps the result in and drops the cells left over. Lookups, row taps and the list for
// QML read that snapshot, so changed data shows only after another reloadData. The pool is emptied
// at the end of each reload, so dequeueReusableCellWithIdentifier has cells to give only while one
// is running.
TableViewCell::TableViewCell(TableViewCellStyle style, const QString& reuseIdentifier, QObject* parent)
    : View(parent), m_reuseIdentifier(reuseIdentifier), m_style(style), m_textLabel(new Label(this)),
      m_detailTextLabel(new Label(this)), m_imageView(new ImageView({}, this)),
      m_contentView(new View(this)) {
    addSubview(m_contentView);
    m_contentView->addSubview(m_imageView);
    m_contentView->addSubview(m_textLabel);
    m_contentView->addSubview(m_detailTextLabel);
    m_textLabel->setFont(17, true);
    m_detailTextLabel->setFont(17, false);
    if (style == TableViewCellStyle::Value1) m_detailTextLabel->setTextAlignment(TextAlignment::Right);
}

void TableViewCell::setAccessoryType(TableViewCellAccessory accessory) {
    if (accessory == m_accessory) return;
    m_accessory = accessory;
    emit accessoryTypeChanged();
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style) {
    if (style == m_selectionStyle) return;
    m_selectionStyle = style;
    emit selectionStyleChanged();
}

TableView::TableView(TableViewStyle style, QObject* parent) : View(parent), m_style(style) {}

void TableView::reloadData() {
    // Every cell shown so far may be handed out again while the data source builds the new ones.
    for (auto& section : m_sections) {
        for (auto& cell : section.cells) {
            if (cell) m_reusePool.insert(cell->reuseIdentifier(), cell);
        }
    }
    // Built aside: a data source that queries the table from its callbacks still sees the old rows
    // until m_sections is assigned.
    QList<Section> sections;
    if (m_dataSource) {
        // A negative count is taken as zero, here and for the rows.
        const int count = std::max(0, m_dataSource->numberOfSectionsInTableView(this));
        for (int s = 0; s < count; ++s) {
            Section section;
            section.header = m_dataSource->tableViewTitleForHeaderInSection(this, s);
            section.footer = m_dataSource->tableViewTitleForFooterInSection(this, s);
            const int rows = std::max(0, m_dataSource->tableViewNumberOfRowsInSection(this, s));
            for (int r = 0; r < rows; ++r) {
                TableViewCell* cell = m_dataSource->tableViewCellForRowAtIndexPath(this, IndexPath{s, r});
                if (cell) {
                    // A reused cell is normally still a subview. Adding it again would move it to
                    // the front and emit subviewsChanged for nothing.
                    if (cell->superview() != this) addSubview(cell);
                    // A data source may return a cell it kept itself, without dequeuing it. Taking
                    // it out of the pool keeps the clean-up below from deleting a cell in use, and
                    // later rows from being offered it.
                    for (auto it = m_reusePool.begin(); it != m_reusePool.end();) {
                        it = it.value() == cell ? m_reusePool.erase(it) : std::next(it);
                    }
                }
                // A null cell still takes up its row, so cells and heights keep the same length
                // and the row numbers of the data source.
                section.cells.append(QPointer<TableViewCell>(cell));
                std::optional<qreal> h;
                if (m_delegate) h = m_delegate->tableViewHeightForRowAtIndexPath(this, IndexPath{s, r});
                // With a delegate answer of 60 the row is 60 high; with no answer or no delegate
                // it is 44.
                section.heights.append(h.value_or(DefaultRowHeight));
            }
            sections.append(section);
        }
    }
    m_sections = sections;
    // Cells not used again are gone for good.
    for (auto& cell : m_reusePool) {
        if (cell) {
            // Leaves the view tree at once, while the deletion waits for the event loop, so
            // pointers still in use during this call stay valid.
            cell->removeFromSuperview();
            cell->deleteLater();
        }
    }
    m_reusePool.clear();
    // Raised before the signal, since reloaded also announces reloadCount to QML.
    ++m_reloadCount;
    emit reloaded();
}

TableViewCell* TableView::dequeueReusableCellWithIdentifier(const QString& identifier) {
    auto it = m_reusePool.find(identifier);
    // Equal keys lie next to each other in a QMultiHash, so the first other key ends the search.
    // Each entry is erased before its cell is returned, which prevents handing it out twice;
    // entries whose cell was deleted are dropped on the way.
    while (it != m_reusePool.end() && it.key() == identifier) {
        QPointer<TableViewCell> cell = it.value();
        it = m_reusePool.erase(it);
        if (cell) return cell;
    }
    return nullptr;
}

TableViewCell* TableView::cellForRowAtIndexPath(IndexPath ip) const {
    if (ip.section < 0 || ip.section >= m_sections.size()) return nullptr;
    const auto& cells = m_sections[ip.section].cells;
    return ip.row >= 0 && ip.row < cells.size() ? cells[ip.row].data() : nullptr;
}

int TableView::numberOfRowsInSection(int section) const {
    return section >= 0 && section < m_sections.size() ? int(m_sections[section].cells.size()) : 0;
}

qreal TableView::rowHeight(IndexPath ip) const {
    // Outside the table the height is 0, not the default row height.
    if (ip.section < 0 || ip.section >= m_sections.size()) return 0;
    const auto& h = m_sections[ip.section].heights;
    return ip.row >= 0 && ip.row < h.size() ? h[ip.row] : 0;
}

std::optional<QString> TableView::headerTitle(int section) const {
    return section >= 0 && section < m_sections.size() ? m_sections[section].header : std::nullopt;
}

std::optional<QString> TableView::footerTitle(int section) const {
    return section >= 0 && section < m_sections.size() ? m_sections[section].footer : std::nullopt;
}

bool TableView::userSelectRow(int section, int row) {
    // A row without a cell cannot be tapped. With a cell, the result is true even if no delegate
    // is set to hear of it.
    if (!isInteractive() || !cellForRowAtIndexPath(IndexPath{section, row})) return false;
    if (m_delegate) m_delegate->tableViewDidSelectRowAtIndexPath(this, IndexPath{section, row});
    return true;
}

QVariantList TableView::sections() const {
    QVariantList out;
    for (const auto& s : m_sections) {
        QVariantMap m;
        // A missing title becomes an invalid QVariant, which QML sees as undefined and can tell
        // from a title that is set.
        m.insert(QStringLiteral("header"), s.header ? QVariant(*s.header) : QVariant());
        m.insert(QStringLiteral("footer"), s.footer ? QVariant(*s.footer) : QVariant());
        QVariantList cells;
        for (const auto& c : s.cells)
            cells.append(QVariant::fromValue<QObject*>(c.data()));
        m.insert(QStringLiteral("cells"), cells);
        QVariantList heights;
        for (qreal h : s.heights)
            heights.append(h);
        m.insert(QStringLiteral("heights"), heights);
        out.append(m);
    }
    return out;
}

} // namespace tk
