// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ViewController.h"

#include <QVariantList>

namespace tk {

// The application window: exactly one root controller, plus what is shown over it (alerts,
// action sheets and modal screens, in the order they came).
class Window : public QObject {
    Q_OBJECT
    Q_PROPERTY(
        tk::ViewController* rootViewController READ rootViewController NOTIFY rootViewControllerChanged)
    // For the QML as a list of values: its alerts, sheets and screens have no common type but QObject.
    Q_PROPERTY(QVariantList overlays READ overlayValues NOTIFY overlaysChanged)
    Q_PROPERTY(bool keyAndVisible READ isKeyAndVisible NOTIFY keyAndVisibleChanged)
public:
    explicit Window(QObject* parent = nullptr);
    ~Window() override;

    ViewController* rootViewController() const { return m_root; }
    // Replaces the root; the earlier root leaves the screen and is discarded.
    void setRootViewController(ViewController* controller);
    void makeKeyAndVisible();
    bool isKeyAndVisible() const { return m_visible; }
    static Window* keyWindow();

    // Alerts, action sheets and modal screens currently shown, oldest first.
    QList<QObject*> overlays() const;
    QVariantList overlayValues() const;
    template <typename T> QList<T*> overlaysOfType() const {
        QList<T*> out;
        for (const auto& o : m_overlays)
            if (auto* t = qobject_cast<T*>(o.data())) out.append(t);
        return out;
    }
    void addOverlay(QObject* overlay);
    void removeOverlay(QObject* overlay);
    void addModal(ViewController* controller) { addOverlay(controller); }
    void removeModal(ViewController* controller) { removeOverlay(controller); }

signals:
    void rootViewControllerChanged();
    void overlaysChanged();
    void keyAndVisibleChanged();

private:
    QPointer<ViewController> m_root;
    QList<QPointer<QObject>> m_overlays;
    bool m_visible = false;
};

} // namespace tk
