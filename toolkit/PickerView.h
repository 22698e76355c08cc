// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "View.h"

#include <QStringList>
#include <QVariantList>

namespace tk {

class PickerView;

class PickerViewDataSource {
public:
    virtual ~PickerViewDataSource() = default;
    virtual int numberOfComponentsInPickerView(PickerView* picker) = 0;
    virtual int pickerViewNumberOfRowsInComponent(PickerView* picker, int component) = 0;
};

class PickerViewDelegate {
public:
    virtual ~PickerViewDelegate() = default;
    virtual QString pickerViewTitleForRowForComponent(PickerView* picker, int row, int component) = 0;
    virtual void pickerViewDidSelectRowInComponent(PickerView*, int /*row*/, int /*component*/) {}
};

// A picker of one or more wheels. Rows come from its data source and delegate; they are read
// when the picker is first needed and again on reloadAllComponents.
class PickerView : public tk::View {
    Q_OBJECT
    Q_PROPERTY(QVariantList titles READ titles NOTIFY componentsChanged)
    Q_PROPERTY(QVariantList selectedRows READ selectedRows NOTIFY selectionChanged)
public:
    using View::View;
    QString kind() const override { return QStringLiteral("picker"); }

    void setDataSource(PickerViewDataSource* dataSource) {
        m_dataSource = dataSource;
        invalidate();
    }
    void setDelegate(PickerViewDelegate* delegate) {
        m_delegate = delegate;
        invalidate();
    }
    PickerViewDataSource* dataSource() const { return m_dataSource; }
    PickerViewDelegate* delegate() const { return m_delegate; }

    void reloadAllComponents();
    int numberOfComponents() const;
    int numberOfRowsInComponent(int component) const;
    // The selected row of a component (-1 when the component has no rows or does not exist).
    int selectedRowInComponent(int component) const;
    void selectRowInComponentAnimated(int row, int component, bool animated);

    // User event: the wheel of `component` came to rest on `row`.
    Q_INVOKABLE bool userSelect(int row, int component);

    QVariantList titles() const;
    QVariantList selectedRows() const;

signals:
    void componentsChanged();
    void selectionChanged();

private:
    void ensureLoaded() const;
    // The rows are read again when next needed; whoever shows them is told.
    void invalidate() {
        m_loaded = false;
        emit componentsChanged();
        emit selectionChanged();
    }
    void load(bool notify);

    PickerViewDataSource* m_dataSource = nullptr;
    PickerViewDelegate* m_delegate = nullptr;
    bool m_loaded = false;
    QList<QStringList> m_titles;
    QList<int> m_selected;
};

} // namespace tk
