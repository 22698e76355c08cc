// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ViewController.h"

#include <QUrl>
#include <functional>

namespace tk {

// Makes screens by identifier. Each storyboard is a registry of factories; each identifier also
// names the QML file that draws its screen.
class Storyboard {
public:
    using Factory = std::function<ViewController*()>;

    static Storyboard storyboardWithName(const QString& name);
    static void registerViewController(const QString& storyboard, const QString& identifier,
                                       const QUrl& qmlSource, Factory factory);
    static void setInitialViewController(const QString& storyboard, const QString& identifier);
    // Every identifier registered for a storyboard, in registration order.
    static QStringList identifiers(const QString& storyboard);

    bool isValid() const;
    QString name() const { return m_name; }
    // A new controller, or null for an unknown identifier.
    ViewController* instantiateViewControllerWithIdentifier(const QString& identifier) const;
    ViewController* instantiateInitialViewController() const;

private:
    explicit Storyboard(const QString& name) : m_name(name) {}
    QString m_name;
};

// The URL of an image of the application package, by file name.
QUrl imageUrl(const QString& imageName);

} // namespace tk
