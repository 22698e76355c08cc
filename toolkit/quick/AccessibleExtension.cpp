// SPDX-License-Identifier: GPL-3.0-or-later
#include "AccessibleExtension.h"

#include <QAccessible>
#include <QQmlEngine>
#include <QtQuick/private/qaccessiblequickitem_p.h>

namespace tk::quick {
namespace {

// Builds accessible interfaces for text fields, tables, table cells and busy indicators, and puts
// them in place of Qt Quick's own. The extension waits until QML has completed it, then install()
// picks a class by kind and swaps it into Qt's accessibility cache. Tables and cells store no
// layout: each query walks the accessible tree again through collect(), so answers follow the
// items as they are now. Both sides count on the first row found being the header row.
QAccessibleInterface* accessibleOf(QQuickItem* item) {
    return item ? QAccessible::queryAccessibleInterface(item) : nullptr;
}

// The accessible objects under iface (depth first) that have the given roles, not looking inside
// a match.
void collect(QAccessibleInterface* iface, const QList<QAccessible::Role>& roles,
             QList<QAccessibleInterface*>& out, int depth = 0) {
    // The depth limit bounds the walk: the starting object has depth 0, and an object at depth 12
    // still has its children examined, so a match can lie up to 13 levels down.
    if (!iface || depth > 12) return;
    for (int i = 0; i < iface->childCount(); ++i) {
        QAccessibleInterface* child = iface->child(i);
        if (!child) continue;
        if (roles.contains(child->role()))
            out << child;
        else
            collect(child, roles, out, depth + 1);
    }
}

// Rows come back in child order with the header row included; callers that want data rows must
// drop the first.
QList<QAccessibleInterface*> rowsOf(QAccessibleInterface* table) {
    QList<QAccessibleInterface*> rows;
    collect(table, {QAccessible::Row}, rows);
    return rows;
}

// Column headers count as cells, so the same call serves header and data rows, and a position in
// the result is the column index.
QList<QAccessibleInterface*> cellsOf(QAccessibleInterface* row) {
    QList<QAccessibleInterface*> cells;
    collect(row, {QAccessible::Cell, QAccessible::ColumnHeader}, cells);
    return cells;
}

// A text field: the editable-text interface on top of Qt Quick's own.
class EditableTextAccessible : public QAccessibleQuickItem, public QAccessibleEditableTextInterface {
public:
    using QAccessibleQuickItem::QAccessibleQuickItem;

    // Deleting, inserting and setting the value all end in replaceText, so each edit takes the
    // same clamped path into the field.
    void deleteText(int startOffset, int endOffset) override {
        replaceText(startOffset, endOffset, QString());
    }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int startOffset, int endOffset, const QString& text) override {
        const int length = characterCount();
        // Offsets are clamped to the text, and the end never falls before the start. With 5
        // characters, the range 3 to 9 becomes 3 to 5, while 4 to 2 becomes the empty range at 4,
        // a plain insertion.
        const int start = qBound(0, startOffset, length);
        const int end = qBound(start, endOffset, length);
        // The QML function is called by name with QVariant arguments. Its second argument is the
        // number of characters to remove, not the end offset: the range 3 to 5 is passed as 3 and
        // 2.
        QMetaObject::invokeMethod(item(), "accessibleReplace", Q_ARG(QVariant, start),
                                  Q_ARG(QVariant, end - start), Q_ARG(QVariant, text));
    }
    void setText(QAccessible::Text t, const QString& text) override {
        // Only the value is the field's content; other kinds of text, such as the name, stay with
        // the base class.
        if (t == QAccessible::Value)
            replaceText(0, characterCount(), text);
        else
            QAccessibleQuickItem::setText(t, text);
    }

protected:
    void* interface_cast(QAccessible::InterfaceType t) override {
        // The result travels as a void pointer, so the cast must first select the editable-text
        // base; a plain this could point to a different part of the object.
        if (t == QAccessible::EditableTextInterface)
            return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleQuickItem::interface_cast(t);
    }
};

// A table drawn as rows of cells: the first row holds the column headers, the others the data.
class TableAccessible : public QAccessibleQuickItem, public QAccessibleTableInterface {
public:
    using QAccessibleQuickItem::QAccessibleQuickItem;

    QList<QAccessibleInterface*> headers() const {
        // The const_cast is there because the tree walk takes non-const interfaces; the walk
        // itself changes nothing.
        const QList<QAccessibleInterface*> rows = rowsOf(const_cast<TableAccessible*>(this));
        return rows.isEmpty() ? QList<QAccessibleInterface*>() : cellsOf(rows.first());
    }
    QList<QAccessibleInterface*> dataRows() const {
        QList<QAccessibleInterface*> rows = rowsOf(const_cast<TableAccessible*>(this));
        // A table with just a header row has no data rows, and an empty one is left alone, as
        // removeFirst needs an element.
        if (!rows.isEmpty()) rows.removeFirst();
        return rows;
    }

    QAccessibleInterface* cellAt(int row, int column) const override {
        const QList<QAccessibleInterface*> rows = dataRows();
        // Row 0 is the first row below the headers. A row outside the range gives null here, and
        // value() does the same for a column outside it.
        if (row < 0 || row >= rows.size()) return nullptr;
        return cellsOf(rows[row]).value(column);
    }
    QAccessibleInterface* caption() const override { return nullptr; }
    QAccessibleInterface* summary() const override { return nullptr; }
    QString columnDescription(int column) const override {
        QAccessibleInterface* header = headers().value(column);
        return header ? header->text(QAccessible::Name) : QString();
    }
    QString rowDescription(int) const override { return QString(); }
    // The header row alone sets the column count, so extra cells in a data row do not raise it.
    int columnCount() const override { return int(headers().size()); }
    int rowCount() const override { return int(dataRows().size()); }
    // Selection is not offered: the counts are zero, the lists are empty and requests to select or
    // unselect return false.
    int selectedCellCount() const override { return 0; }
    int selectedColumnCount() const override { return 0; }
    int selectedRowCount() const override { return 0; }
    QString text(QAccessible::Text t) const override { return QAccessibleQuickItem::text(t); }
    QList<QAccessibleInterface*> selectedCells() const override { return {}; }
    QList<int> selectedColumns() const override { return {}; }
    QList<int> selectedRows() const override { return {}; }
    bool isColumnSelected(int) const override { return false; }
    bool isRowSelected(int) const override { return false; }
    bool selectRow(int) override { return false; }
    bool selectColumn(int) override { return false; }
    bool unselectRow(int) override { return false; }
    bool unselectColumn(int) override { return false; }
    void modelChange(QAccessibleTableModelChangeEvent*) override {}

protected:
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
        return QAccessibleQuickItem::interface_cast(t);
    }
};

// A cell of a TableAccessible: where it sits and which column header names its column.
class TableCellAccessible : public QAccessibleQuickItem, public QAccessibleTableCellInterface {
public:
    using QAccessibleQuickItem::QAccessibleQuickItem;

    // The enclosing table, its rows and this cell's place in them.
    QAccessibleInterface* tableInterface() const {
        // The nearest ancestor with the table role wins, so a cell in a nested table belongs to
        // the inner one.
        for (QAccessibleInterface* p = parent(); p; p = p->parent())
            if (p->role() == QAccessible::Table) return p;
        return nullptr;
    }
    // Finds the cell by searching the table's rows for this very object. Both results stay -1 when
    // there is no table or no match. A header cell also gets row -1, but with a valid column, so
    // the column tells the two cases apart.
    void place(int* row, int* column) const {
        *row = -1;
        *column = -1;
        QAccessibleInterface* t = tableInterface();
        if (!t) return;
        const QList<QAccessibleInterface*> rows = rowsOf(t);
        for (int r = 0; r < rows.size(); ++r) {
            // Cells are compared by pointer, which works because the cache returns this same
            // interface for the item. The third cell of the second row gives r = 1 and c = 2,
            // reported as row 0, column 2.
            const int c = int(cellsOf(rows[r]).indexOf(const_cast<TableCellAccessible*>(this)));
            if (c >= 0) {
                *row = r - 1; // the header row is not counted
                *column = c;
                return;
            }
        }
    }

    bool isSelected() const override { return false; }
    QList<QAccessibleInterface*> columnHeaderCells() const override {
        int row, column;
        place(&row, &column);
        QAccessibleInterface* t = tableInterface();
        // A cell that was not found has no header. A header cell passes this test and gets itself
        // back.
        if (!t || column < 0) return {};
        const QList<QAccessibleInterface*> rows = rowsOf(t);
        QAccessibleInterface* header = rows.isEmpty() ? nullptr : cellsOf(rows.first()).value(column);
        return header ? QList<QAccessibleInterface*>{header} : QList<QAccessibleInterface*>();
    }
    QList<QAccessibleInterface*> rowHeaderCells() const override { return {}; }
    int columnIndex() const override {
        int row, column;
        place(&row, &column);
        return column;
    }
    int rowIndex() const override {
        int row, column;
        place(&row, &column);
        return row;
    }
    int columnExtent() const override { return 1; }
    int rowExtent() const override { return 1; }
    QAccessibleInterface* table() const override { return tableInterface(); }

protected:
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TableCellInterface) return static_cast<QAccessibleTableCellInterface*>(this);
        return QAccessibleQuickItem::interface_cast(t);
    }
};

// A busy indicator: a progress bar that tells it is busy and has no value to read.
class BusyAccessible : public QAccessibleQuickItem {
public:
    using QAccessibleQuickItem::QAccessibleQuickItem;
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleQuickItem::state();
        // The flag is added to the base state, so what Qt Quick reports about the item is kept.
        s.busy = true;
        return s;
    }

protected:
    void* interface_cast(QAccessible::InterfaceType t) override {
        // Answering null hides any value interface the base class would offer, so clients find no
        // progress figure to read.
        if (t == QAccessible::ValueInterface) return nullptr;
        return QAccessibleQuickItem::interface_cast(t);
    }
};

} // namespace

AccessibleExtension::AccessibleExtension(QObject* parent) : QObject(parent) {}

void AccessibleExtension::setTarget(QQuickItem* target) {
    if (m_target == target) return;
    m_target = target;
    emit targetChanged();
    install();
}

void AccessibleExtension::setKind(const QString& kind) {
    if (m_kind == kind) return;
    m_kind = kind;
    emit kindChanged();
    install();
}

// QML assigns target and kind one by one; holding back until completion lets the first
// installation see both.
void AccessibleExtension::componentComplete() {
    m_complete = true;
    install();
}

// Replaces the item's accessible interface in the accessibility cache with one that offers the
// interfaces of its kind; the cache hands that one to every client from then on.
void AccessibleExtension::install() {
    // The pair of item and kind last installed is remembered, so repeated calls do not replace a
    // working interface.
    if (!m_complete || !m_target || (m_installedOn == m_target && m_installedKind == m_kind)) return;
    QAccessibleInterface* replacement = nullptr;
    if (m_kind == QLatin1String("editableText"))
        replacement = new EditableTextAccessible(m_target);
    else if (m_kind == QLatin1String("table"))
        replacement = new TableAccessible(m_target);
    else if (m_kind == QLatin1String("tableCell"))
        replacement = new TableCellAccessible(m_target);
    else if (m_kind == QLatin1String("busy"))
        replacement = new BusyAccessible(m_target);
    // An empty or unknown kind has no replacement. On an item not handled before, Qt Quick's
    // interface is left in place; on one that was, the code goes on to remove the installed
    // interface, and a later query can create the default again.
    if (!replacement && m_installedOn != m_target) return;
    // The old entry has to go before the new one is registered, since the cache looks interfaces
    // up by object. The query may create an interface just for it to be deleted here.
    if (QAccessibleInterface* existing = accessibleOf(m_target))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(existing));
    if (replacement) {
        // Registration hands the interface to the cache, which owns it from here on, so the
        // extension keeps no pointer to it.
        QAccessible::registerAccessibleInterface(replacement);
    }
    m_installedOn = m_target;
    m_installedKind = m_kind;
}

void AccessibleExtension::registerType(const char* uri) {
    qmlRegisterType<AccessibleExtension>(uri, 1, 0, "AccessibleExtension");
}

} // namespace tk::quick
