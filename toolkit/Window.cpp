// SPDX-License-Identifier: GPL-3.0-or-later
#include "Window.h"

namespace tk {

namespace {
// Tracks the key window, swaps root controllers and keeps the list of objects shown over the root.
// Root changes reach the controllers as appearance transitions only once makeKeyAndVisible has
// marked the window visible; a root set earlier gets its transition from that call.
QPointer<Window> g_keyWindow;
}

Window::Window(QObject* parent) : QObject(parent) {
    // The first window becomes key on construction, so keyWindow() works before makeKeyAndVisible.
    if (!g_keyWindow) g_keyWindow = this;
}

Window::~Window() {
    if (g_keyWindow == this) g_keyWindow = nullptr;
}

Window* Window::keyWindow() {
    return g_keyWindow;
}

void Window::setRootViewController(ViewController* controller) {
    if (controller == m_root) return;
    ViewController* previous = m_root;
    if (controller) controller->setParent(this);
    // The two transitions interleave: old will disappear, new will appear, old did disappear, new
    // did appear.
    if (m_visible && previous) previous->beginAppearanceTransition(false, false);
    m_root = controller;
    emit rootViewControllerChanged();
    if (m_visible && controller) controller->beginAppearanceTransition(true, false);
    if (m_visible && previous) previous->endAppearanceTransition();
    if (m_visible && controller) controller->endAppearanceTransition();
    if (previous) previous->deleteLater();
}

void Window::makeKeyAndVisible() {
    // Set ahead of the visibility check, so a window already shown can become key again without
    // repeating its root's appearance callbacks.
    g_keyWindow = this;
    if (m_visible) return;
    m_visible = true;
    emit keyAndVisibleChanged();
    if (m_root) {
        m_root->beginAppearanceTransition(true, false);
        m_root->endAppearanceTransition();
    }
}

QList<QObject*> Window::overlays() const {
    QList<QObject*> out;
    // The list holds weak pointers, so an overlay destroyed without removeOverlay reads as null
    // and is skipped.
    for (const auto& o : m_overlays)
        if (o) out.append(o.data());
    return out;
}

QVariantList Window::overlayValues() const {
    return valueList(overlays());
}

void Window::addOverlay(QObject* overlay) {
    if (!overlay) return;
    for (const auto& o : m_overlays)
        if (o == overlay) return;
    m_overlays.append(overlay);
    emit overlaysChanged();
}

void Window::removeOverlay(QObject* overlay) {
    for (qsizetype i = 0; i < m_overlays.size(); ++i) {
        if (m_overlays[i] == overlay) {
            m_overlays.removeAt(i);
            emit overlaysChanged();
            return;
        }
    }
}

} // namespace tk
