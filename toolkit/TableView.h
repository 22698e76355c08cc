// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "TableViewCell.h"

#include <QHash>
#include <QVariantList>
#include <optional>

namespace tk {

class TableView;

struct IndexPath {
    int section = 0;
    int row = 0;
    bool operator==(const IndexPath& o) const { return section == o.section && row == o.row; }
};

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView*) { return 1; }
    virtual int tableViewNumberOfRowsInSection(TableView* table, int section) = 0;
    virtual TableViewCell* tableViewCellForRowAtIndexPath(TableView* table, IndexPath indexPath) = 0;
    // No value: the section has no header (or footer).
    virtual std::optional<QString> tableViewTitleForHeaderInSection(TableView*, int) { return std::nullopt; }
    virtual std::optional<QString> tableViewTitleForFooterInSection(TableView*, int) { return std::nullopt; }
};

class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;
    virtual void tableViewDidSelectRowAtIndexPath(TableView*, IndexPath) {}
    // No value: the table's default row height.
    virtual std::optional<qreal> tableViewHeightForRowAtIndexPath(TableView*, IndexPath) {
        return std::nullopt;
    }
};

enum class TableViewStyle { Plain, Grouped };

// A table of sections and rows. reloadData asks the data source for every cell at once (tables
// here are small); cells given back to dequeueReusableCellWithIdentifier are reused.
class TableView : public tk::View {
    Q_OBJECT
    Q_PROPERTY(int style READ styleValue CONSTANT)
    Q_PROPERTY(QVariantList sections READ sections NOTIFY reloaded)
    Q_PROPERTY(int reloadCount READ reloadCount NOTIFY reloaded)
public:
    static constexpr qreal DefaultRowHeight = 44;
    explicit TableView(TableViewStyle style = TableViewStyle::Plain, QObject* parent = nullptr);
    QString kind() const override { return QStringLiteral("table"); }

    TableViewStyle style() const { return m_style; }
    int styleValue() const { return int(m_style); }
    void setDataSource(TableViewDataSource* ds) { m_dataSource = ds; }
    void setDelegate(TableViewDelegate* d) { m_delegate = d; }
    TableViewDataSource* dataSource() const { return m_dataSource; }
    TableViewDelegate* delegate() const { return m_delegate; }

    void reloadData();
    int reloadCount() const { return m_reloadCount; }
    // Redraw request; the renderer follows property changes by itself.
    void setNeedsDisplay() {}
    TableViewCell* dequeueReusableCellWithIdentifier(const QString& identifier);
    // The cell shown at the position, or null.
    TableViewCell* cellForRowAtIndexPath(IndexPath indexPath) const;
    int numberOfSections() const { return int(m_sections.size()); }
    int numberOfRowsInSection(int section) const;
    qreal rowHeight(IndexPath indexPath) const;
    std::optional<QString> headerTitle(int section) const;
    std::optional<QString> footerTitle(int section) const;

    // User event: a row was tapped.
    Q_INVOKABLE bool userSelectRow(int section, int row);

    QVariantList sections() const;

signals:
    void reloaded();

private:
    struct Section {
        std::optional<QString> header;
        std::optional<QString> footer;
        QList<QPointer<TableViewCell>> cells;
        QList<qreal> heights;
    };
    TableViewStyle m_style;
    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_delegate = nullptr;
    QList<Section> m_sections;
    QMultiHash<QString, QPointer<TableViewCell>> m_reusePool;
    int m_reloadCount = 0;
};

} // namespace tk
