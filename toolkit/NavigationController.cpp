// SPDX-License-Identifier: GPL-3.0-or-later
#include "NavigationController.h"

namespace tk {

// Moves screens on and off a stack whose last entry is the top, and sends the appearance calls
// that go with each push or pop. These calls are made only while this controller is itself
// visible; otherwise just the stack changes. Each change emits stackChanged, which also refreshes
// the top screen and back title properties.
NavigationController::NavigationController(ViewController* root, QObject* parent) : ViewController(parent) {
    if (root) setRootViewController(root);
}

void NavigationController::setRootViewController(ViewController* root) {
    // Entries are weak pointers, so one whose screen was destroyed elsewhere reads as null and is
    // skipped.
    while (!m_stack.isEmpty()) {
        if (auto* vc = m_stack.takeLast().data()) vc->deleteLater();
    }
    setParentViewController(root, this);
    m_stack.append(root);
    emit stackChanged();
}

void NavigationController::pushViewControllerAnimated(ViewController* controller, bool animated) {
    // A screen can be in the stack only once; pushing it again does nothing.
    if (!controller || m_stack.contains(controller)) return;
    ViewController* previous = topViewController();
    setParentViewController(controller, this);
    const bool shown = isVisible();
    if (shown) {
        controller->view();
        // The old screen starts to leave before the stack changes and the new one starts to appear
        // after it, so listeners of stackChanged already find the new top.
        if (previous) previous->beginAppearanceTransition(false, animated);
        m_stack.append(controller);
        emit stackChanged();
        controller->beginAppearanceTransition(true, animated);
        if (previous) previous->endAppearanceTransition();
        controller->endAppearanceTransition();
    } else {
        m_stack.append(controller);
        emit stackChanged();
    }
}

ViewController* NavigationController::popViewControllerAnimated(bool animated) {
    if (m_stack.size() < 2) return nullptr;
    ViewController* popped = topViewController();
    ViewController* revealed = m_stack[m_stack.size() - 2];
    const bool shown = isVisible();
    if (shown) popped->beginAppearanceTransition(false, animated);
    m_stack.removeLast();
    emit stackChanged();
    if (shown) {
        revealed->beginAppearanceTransition(true, animated);
        popped->endAppearanceTransition();
        revealed->endAppearanceTransition();
    }
    // Deletion waits for the event loop, so the caller can still use the returned pointer briefly
    // but must not keep it.
    popped->deleteLater();
    return popped;
}

bool NavigationController::backTapped() {
    if (m_stack.size() < 2) return false;
    popViewControllerAnimated(true);
    return true;
}

QVariantList NavigationController::viewControllerValues() const {
    const QList<ViewController*> controllers = viewControllers();
    return valueList({controllers.begin(), controllers.end()});
}

QList<ViewController*> NavigationController::viewControllers() const {
    QList<ViewController*> out;
    for (const auto& vc : m_stack)
        out.append(vc.data());
    return out;
}

// With Home below Detail this gives "Home"; an untitled screen below gives "Back", and a lone root
// gives an empty string.
QString NavigationController::backTitle() const {
    if (m_stack.size() < 2) return {};
    ViewController* below = m_stack[m_stack.size() - 2];
    const QString t = below ? below->navigationItem()->title() : QString();
    return t.isEmpty() ? QStringLiteral("Back") : t;
}

} // namespace tk
