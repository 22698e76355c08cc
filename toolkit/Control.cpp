// SPDX-License-Identifier: GPL-3.0-or-later
#include "Control.h"

namespace tk {

void Control::addTarget(QObject* context, ControlEvent event, Action action) {
    m_targets.push_back(Target{QPointer<QObject>(context), event, std::move(action)});
}

void Control::sendActionsForControlEvents(ControlEvent event) {
    // Copy first: an action may add targets or delete controls.
    const auto targets = m_targets;
    QPointer<Control> self = this;
    for (const auto& t : targets) {
        if (!self) return;
        if (t.event == event && t.context) t.action(this);
    }
}

} // namespace tk
