// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "View.h"

#include <functional>
#include <vector>

namespace tk {

enum class ControlEvent { TouchDown, TouchUpInside, ValueChanged, EditingChanged };

// A view that sends actions to targets (target-action), like a button or a slider.
class Control : public tk::View {
    Q_OBJECT
public:
    using Action = std::function<void(Control* sender)>;
    using View::View;

    // Connects an action; the context's lifetime bounds the connection.
    void addTarget(QObject* context, ControlEvent event, Action action);
    void sendActionsForControlEvents(ControlEvent event);

private:
    struct Target {
        QPointer<QObject> context;
        ControlEvent event;
        Action action;
    };
    std::vector<Target> m_targets;
};

} // namespace tk
