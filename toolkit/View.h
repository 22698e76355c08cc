// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QString>
#include <QVariantList>

namespace tk {

// Objects as a list of values, for a QML property that lists objects (qmllint knows no QList<T*>
// property type; the QML declares the element type where it reads one).
QVariantList valueList(const QList<QObject*>& objects);

// A rectangle in points: x, y, width, height.
using Rect = QRectF;

// The base of every control: state and events, no drawing. The QML renderer binds to these
// properties; the controllers and tests change them only through the C++ interface.
class View : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool hidden READ isHidden WRITE setHidden NOTIFY hiddenChanged)
    Q_PROPERTY(bool userInteractionEnabled READ isUserInteractionEnabled WRITE setUserInteractionEnabled
                   NOTIFY userInteractionEnabledChanged)
    Q_PROPERTY(bool interactive READ isInteractive NOTIFY interactiveChanged)
    Q_PROPERTY(bool highlighted READ isHighlighted WRITE setHighlighted NOTIFY highlightedChanged)
    Q_PROPERTY(bool selected READ isSelected WRITE setSelected NOTIFY selectedChanged)
    Q_PROPERTY(QRectF frame READ frame WRITE setFrame NOTIFY frameChanged)
    Q_PROPERTY(
        QColor backgroundColor READ backgroundColor WRITE setBackgroundColor NOTIFY backgroundColorChanged)
    Q_PROPERTY(QColor tintColor READ tintColor WRITE setTintColor NOTIFY tintColorChanged)
    Q_PROPERTY(QString accessibilityLabel READ accessibilityLabel WRITE setAccessibilityLabel NOTIFY
                   accessibilityLabelChanged)
    Q_PROPERTY(QVariantList subviews READ subviewValues NOTIFY subviewsChanged)
    Q_PROPERTY(QString kind READ kind CONSTANT)

public:
    explicit View(QObject* parent = nullptr);
    ~View() override;

    virtual QString kind() const { return QStringLiteral("view"); }

    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);
    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF& frame);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor& color);
    QColor tintColor() const { return m_tintColor; }
    void setTintColor(const QColor& color);
    QString accessibilityLabel() const { return m_accessibilityLabel; }
    void setAccessibilityLabel(const QString& label);

    // The view hierarchy. A view added to another becomes its child (the parent owns it).
    void addSubview(View* view);
    void removeFromSuperview();
    void bringSubviewToFront(View* view);
    View* superview() const { return m_superview; }
    const QList<View*>& subviews() const { return m_subviews; }
    QVariantList subviewValues() const;

    // True when a touch can reach this view: it and every view above it are shown and interactive.
    bool isInteractive() const;

signals:
    void hiddenChanged();
    void userInteractionEnabledChanged();
    void interactiveChanged();
    void highlightedChanged();
    void selectedChanged();
    void frameChanged();
    void backgroundColorChanged();
    void tintColorChanged();
    void accessibilityLabelChanged();
    void subviewsChanged();

private:
    void propagateInteractive();

    bool m_hidden = false;
    bool m_userInteractionEnabled = true;
    bool m_highlighted = false;
    bool m_selected = false;
    QRectF m_frame;
    QColor m_backgroundColor;
    QColor m_tintColor;
    QString m_accessibilityLabel;
    QPointer<View> m_superview;
    QList<View*> m_subviews;
};

} // namespace tk
