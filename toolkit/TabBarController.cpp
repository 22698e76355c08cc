// SPDX-License-Identifier: GPL-3.0-or-later
#include "TabBarController.h"

namespace tk {

// Keeps an ordered list of child screens and the index of the chosen one, and passes appearance
// events between them on a switch. A tap enters through userSelect, which checks the range and
// leaves the switch to setSelectedIndex. The index is -1 while the list is empty.
TabBarController::TabBarController(QObject* parent) : ViewController(parent), m_tabBar(new View(this)) {}

void TabBarController::setViewControllers(const QList<ViewController*>& controllers) {
    m_controllers.clear();
    for (ViewController* vc : controllers) {
        setParentViewController(vc, this);
        m_controllers.append(vc);
    }
    // Both signals go out even if the index stays 0, because another controller may now stand
    // behind it.
    m_selected = m_controllers.isEmpty() ? -1 : 0;
    emit viewControllersChanged();
    emit selectedIndexChanged();
}

QVariantList TabBarController::viewControllerValues() const {
    // The named copy gives begin and end the same list; two calls would yield iterators of two
    // different temporaries.
    const QList<ViewController*> controllers = viewControllers();
    return valueList({controllers.begin(), controllers.end()});
}

QList<ViewController*> TabBarController::viewControllers() const {
    QList<ViewController*> out;
    for (const auto& vc : m_controllers)
        out.append(vc.data());
    return out;
}

ViewController* TabBarController::selectedViewController() const {
    return m_selected >= 0 && m_selected < m_controllers.size() ? m_controllers[m_selected].data() : nullptr;
}

void TabBarController::setSelectedIndex(int index) {
    if (index < 0 || index >= m_controllers.size() || index == m_selected) return;
    ViewController* hidden = selectedViewController();
    ViewController* shown = m_controllers[index];
    const bool visible = isVisible();
    // The hidden screen starts leaving while it is still the selected one; its transition ends
    // before that of the shown screen.
    if (visible && hidden) hidden->beginAppearanceTransition(false, false);
    m_selected = index;
    emit selectedIndexChanged();
    if (visible) {
        shown->beginAppearanceTransition(true, false);
        if (hidden) hidden->endAppearanceTransition();
        shown->endAppearanceTransition();
    }
}

bool TabBarController::userSelect(int index) {
    // Tapping the tab already selected also returns true, though setSelectedIndex then does
    // nothing.
    if (index < 0 || index >= m_controllers.size()) return false;
    setSelectedIndex(index);
    return true;
}

} // namespace tk
