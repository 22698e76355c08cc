// SPDX-License-Identifier: GPL-3.0-or-later
#include "Storyboard.h"

#include <QHash>
#include <QLoggingCategory>

namespace tk {

// Creates screens by name from a process-wide registry. Screens are registered first, each with a
// QML address and a factory, under a storyboard name; a Storyboard holds only that name and looks
// the rest up at each call. The initial screen is created by the same path as any other.
Q_LOGGING_CATEGORY(lcStoryboard, "sorvex.toolkit.storyboard")

namespace {
struct Entry {
    QUrl qml;
    Storyboard::Factory factory;
};
struct Board {
    // The hash has no fixed order, so the order of registration is kept here.
    QStringList order;
    QHash<QString, Entry> entries;
    QString initial;
};
QHash<QString, Board>& boards() {
    static QHash<QString, Board> b;
    return b;
}
} // namespace

Storyboard Storyboard::storyboardWithName(const QString& name) {
    return Storyboard(name);
}

void Storyboard::registerViewController(const QString& storyboard, const QString& identifier,
                                        const QUrl& qmlSource, Factory factory) {
    Board& b = boards()[storyboard];
    // Registering an identifier again replaces its entry but keeps its place in the order.
    if (!b.entries.contains(identifier)) b.order.append(identifier);
    b.entries.insert(identifier, Entry{qmlSource, std::move(factory)});
}

void Storyboard::setInitialViewController(const QString& storyboard, const QString& identifier) {
    // This creates the board if needed, so isValid() can be true before any screen is registered.
    boards()[storyboard].initial = identifier;
}

QStringList Storyboard::identifiers(const QString& storyboard) {
    return boards().value(storyboard).order;
}

bool Storyboard::isValid() const {
    return boards().contains(m_name);
}

ViewController* Storyboard::instantiateViewControllerWithIdentifier(const QString& identifier) const {
    // Looking up with constFind does not add a board for an unknown name, as the subscript would.
    const auto board = boards().constFind(m_name);
    if (board == boards().constEnd() || !board->entries.contains(identifier)) {
        qCWarning(lcStoryboard) << "no screen" << identifier << "in storyboard" << m_name;
        return nullptr;
    }
    const Entry& e = board->entries[identifier];
    ViewController* vc = e.factory();
    // A factory may return null, which is passed on to the caller.
    if (vc) vc->setStoryboardInfo(identifier, e.qml);
    return vc;
}

ViewController* Storyboard::instantiateInitialViewController() const {
    const auto board = boards().constFind(m_name);
    // Without an initial screen the result is null and no warning is logged; an initial identifier
    // that is not registered does log one.
    if (board == boards().constEnd() || board->initial.isEmpty()) return nullptr;
    return instantiateViewControllerWithIdentifier(board->initial);
}

QUrl imageUrl(const QString& imageName) {
    if (imageName.isEmpty()) return {};
    return QUrl(QStringLiteral("qrc:/Sorvex/images/") + imageName);
}

} // namespace tk
