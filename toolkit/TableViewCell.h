// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ImageView.h"
#include "Label.h"

namespace tk {

// Declares a table row's cell, whose parts are fixed at construction while accessory and selection
// style may change later. The labels and the image sit inside the content view, which is itself a
// subview of the cell. Enumerations reach QML as plain integers through the Value getters, so
// reordering the enumerators changes the numbers that QML compares with, such as 0 for Default and
// 1 for Value1.
enum class TableViewCellStyle { Default, Value1 };
enum class TableViewCellAccessory { None, DisclosureIndicator };
enum class TableViewCellSelectionStyle { None, Blue };

// A table cell: title and detail labels, an image, an accessory, and a content view for
// custom subviews placed by frame.
class TableViewCell : public tk::View {
    Q_OBJECT
    Q_PROPERTY(QString reuseIdentifier READ reuseIdentifier CONSTANT)
    Q_PROPERTY(int style READ styleValue CONSTANT)
    Q_PROPERTY(tk::Label* textLabel READ textLabel CONSTANT)
    Q_PROPERTY(tk::Label* detailTextLabel READ detailTextLabel CONSTANT)
    Q_PROPERTY(tk::ImageView* imageView READ imageView CONSTANT)
    Q_PROPERTY(tk::View* contentView READ contentView CONSTANT)
    Q_PROPERTY(int accessoryType READ accessoryTypeValue NOTIFY accessoryTypeChanged)
    Q_PROPERTY(int selectionStyle READ selectionStyleValue NOTIFY selectionStyleChanged)
public:
    // The style is applied here only: Value1 aligns the detail label to the right.
    TableViewCell(TableViewCellStyle style, const QString& reuseIdentifier, QObject* parent = nullptr);
    QString kind() const override { return QStringLiteral("tableCell"); }

    // Key under which TableView pools the cell during a reload; it has no setter, so it stays the
    // same for life.
    QString reuseIdentifier() const { return m_reuseIdentifier; }
    TableViewCellStyle style() const { return m_style; }
    int styleValue() const { return int(m_style); }
    Label* textLabel() const { return m_textLabel; }
    Label* detailTextLabel() const { return m_detailTextLabel; }
    ImageView* imageView() const { return m_imageView; }
    View* contentView() const { return m_contentView; }
    TableViewCellAccessory accessoryType() const { return m_accessory; }
    // Emits accessoryTypeChanged only if the value differs.
    void setAccessoryType(TableViewCellAccessory accessory);
    int accessoryTypeValue() const { return int(m_accessory); }
    TableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(TableViewCellSelectionStyle style);
    int selectionStyleValue() const { return int(m_selectionStyle); }

signals:
    void accessoryTypeChanged();
    void selectionStyleChanged();

private:
    QString m_reuseIdentifier;
    TableViewCellStyle m_style;
    // The four parts are created with the cell and never replaced, which is why their properties
    // can be CONSTANT.
    Label* m_textLabel;
    Label* m_detailTextLabel;
    ImageView* m_imageView;
    View* m_contentView;
    TableViewCellAccessory m_accessory = TableViewCellAccessory::None;
    // A new cell starts out as Blue; None has to be set explicitly.
    TableViewCellSelectionStyle m_selectionStyle = TableViewCellSelectionStyle::Blue;
};

} // namespace tk
