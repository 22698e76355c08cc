// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QQuickItem>

namespace tk::quick {

// Gives an item the accessibility interfaces Qt Quick does not offer it, for the desktop
// accessibility bus and the screen readers on it:
//   "editableText" a text field whose text assistive technology can set; every change goes
//                  through the field's own edit rules (its QML function accessibleReplace), as
//                  typing does;
//   "table"        a table: rows of cells under a first row of column headers;
//   "tableCell"    a cell (or column header) of such a table;
//   "busy"         a busy indicator: a progress bar without a value, reported busy.
// Declared in QML next to the item: AccessibleExtension { target: field; kind: "editableText" }.
class AccessibleExtension : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    Q_PROPERTY(QQuickItem* target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(QString kind READ kind WRITE setKind NOTIFY kindChanged)
public:
    explicit AccessibleExtension(QObject* parent = nullptr);

    QQuickItem* target() const { return m_target; }
    void setTarget(QQuickItem* target);
    QString kind() const { return m_kind; }
    void setKind(const QString& kind);

    void classBegin() override {}
    void componentComplete() override;

    // Registers the QML type (Sorvex.Toolkit.Types).
    static void registerType(const char* uri);

signals:
    void targetChanged();
    void kindChanged();

private:
    void install();
    QPointer<QQuickItem> m_target;
    QString m_kind;
    QString m_installedKind;
    QPointer<QQuickItem> m_installedOn;
    bool m_complete = false;
};

} // namespace tk::quick
