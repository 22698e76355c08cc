// SPDX-License-Identifier: GPL-3.0-or-later
#include "JustificationView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPointer>

namespace JustificationView {

tk::Label* label(QObject* parent) {
    auto* label = new tk::Label(parent);
    label->setObjectName(QStringLiteral("justificationLabel"));
    label->setNumberOfLines(0);
    label->setFont(13, false);
    label->setAccessibilityLabel(QStringLiteral("Sample-size justification"));
    return label;
}

tk::Button* copyButton(QObject* parent, tk::Label* label) {
    auto* button = new tk::Button(parent);
    button->setObjectName(QStringLiteral("copyJustificationButton"));
    button->setTitleForState(copyTitle);
    button->setTitleFont(15, true);
    button->setAccessibilityLabel(QStringLiteral("Copy the justification"));
    const QPointer<tk::Label> text(label);
    button->addTarget(button, tk::ControlEvent::TouchUpInside, [text, button](tk::Control*) {
        if (!text || text->text().isEmpty()) return;
        QGuiApplication::clipboard()->setText(text->text());
        button->setTitleForState(copiedTitle);
    });
    return button;
}

} // namespace JustificationView
