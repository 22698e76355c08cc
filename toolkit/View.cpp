// SPDX-License-Identifier: GPL-3.0-or-later
#include "View.h"

namespace tk {

// Maintains the view tree and the state that QML binds to. Setters emit their signal only on a
// real change; hiding a view or disabling its interaction also notifies everything below it, since
// isInteractive depends on the whole chain of superviews. The subview list runs from back to
// front.
QVariantList valueList(const QList<QObject*>& objects) {
    QVariantList out;
    out.reserve(objects.size());
    for (QObject* o : objects)
        out.append(QVariant::fromValue(o));
    return out;
}

QVariantList View::subviewValues() const {
    return valueList({m_subviews.begin(), m_subviews.end()});
}

View::View(QObject* parent) : QObject(parent) {}

View::~View() {
    // When a superview is being destroyed, its QPointer is already null by the time QObject
    // deletes the children, so its list is not touched then.
    if (m_superview) m_superview->m_subviews.removeAll(this);
}

void View::setHidden(bool hidden) {
    if (m_hidden == hidden) return;
    m_hidden = hidden;
    emit hiddenChanged();
    propagateInteractive();
}

void View::setUserInteractionEnabled(bool enabled) {
    if (m_userInteractionEnabled == enabled) return;
    m_userInteractionEnabled = enabled;
    emit userInteractionEnabledChanged();
    propagateInteractive();
}

void View::setHighlighted(bool highlighted) {
    if (m_highlighted == highlighted) return;
    m_highlighted = highlighted;
    emit highlightedChanged();
}

void View::setSelected(bool selected) {
    if (m_selected == selected) return;
    m_selected = selected;
    emit selectedChanged();
}

void View::setFrame(const QRectF& frame) {
    if (m_frame == frame) return;
    m_frame = frame;
    emit frameChanged();
}

void View::setBackgroundColor(const QColor& color) {
    if (m_backgroundColor == color) return;
    m_backgroundColor = color;
    emit backgroundColorChanged();
}

void View::setTintColor(const QColor& color) {
    if (m_tintColor == color) return;
    m_tintColor = color;
    emit tintColorChanged();
}

void View::setAccessibilityLabel(const QString& label) {
    if (m_accessibilityLabel == label) return;
    m_accessibilityLabel = label;
    emit accessibilityLabelChanged();
}

void View::addSubview(View* view) {
    if (!view || view == this) return;
    // Adding a view again only brings it to the front.
    if (view->m_superview == this) {
        bringSubviewToFront(view);
        return;
    }
    // Leaves the old superview first, so that the view is never in two lists.
    view->removeFromSuperview();
    view->setParent(this);
    view->m_superview = this;
    m_subviews.append(view);
    emit subviewsChanged();
    view->propagateInteractive();
}

void View::removeFromSuperview() {
    if (!m_superview) return;
    View* parent = m_superview;
    parent->m_subviews.removeAll(this);
    // Only the tree link is cut. The QObject parent stays, so the former superview still deletes
    // the view unless it gets another parent.
    m_superview = nullptr;
    emit parent->subviewsChanged();
    propagateInteractive();
}

void View::bringSubviewToFront(View* view) {
    const qsizetype i = m_subviews.indexOf(view);
    if (i < 0 || i == m_subviews.size() - 1) return;
    // With A, B, C, bringing A to the front gives B, C, A.
    m_subviews.move(i, m_subviews.size() - 1);
    emit subviewsChanged();
}

bool View::isInteractive() const {
    // One hidden or disabled view anywhere up the chain is enough for false.
    for (const View* v = this; v; v = v->m_superview) {
        if (v->m_hidden || !v->m_userInteractionEnabled) return false;
    }
    return true;
}

void View::propagateInteractive() {
    // Sent without comparing old and new values, so listeners must read isInteractive again; it
    // may be unchanged.
    emit interactiveChanged();
    for (View* v : m_subviews)
        v->propagateInteractive();
}

} // namespace tk
