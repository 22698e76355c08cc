// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "NavigationItem.h"
#include "View.h"

#include <QUrl>

namespace tk {

class NavigationController;
class TabBarController;

// A screen. The view loads on first use (loadView, then viewDidLoad, once). Containers call the
// appearance callbacks: viewWillAppear before every showing and viewDidAppear after it,
// viewWillDisappear and viewDidDisappear when the screen is covered, popped or its tab hidden.
class ViewController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString containerKind READ containerKind CONSTANT)
    Q_PROPERTY(tk::View* view READ viewForRenderer NOTIFY viewLoaded)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(tk::NavigationItem* navigationItem READ navigationItem CONSTANT)
    Q_PROPERTY(tk::TabBarItem* tabBarItem READ tabBarItem CONSTANT)
    Q_PROPERTY(QUrl qmlSource READ qmlSource NOTIFY qmlSourceChanged)
    Q_PROPERTY(QString storyboardIdentifier READ storyboardIdentifier NOTIFY qmlSourceChanged)
    Q_PROPERTY(
        tk::ViewController* modalViewController READ modalViewController NOTIFY modalViewControllerChanged)
    Q_PROPERTY(bool visible READ isVisible NOTIFY visibleChanged)

public:
    explicit ViewController(QObject* parent = nullptr);
    ~ViewController() override;

    // "screen", "navigation" or "tabBar": tells the renderer how to draw the controller.
    virtual QString containerKind() const { return QStringLiteral("screen"); }

    View* view();
    bool isViewLoaded() const { return m_view != nullptr; }
    // Replaces the root view (what loadView does).
    void setView(View* view);

    QString title() const { return m_title; }
    void setTitle(const QString& title);
    NavigationItem* navigationItem() const { return m_navigationItem; }
    TabBarItem* tabBarItem() const { return m_tabBarItem; }

    QUrl qmlSource() const { return m_qmlSource; }
    QString storyboardIdentifier() const { return m_storyboardIdentifier; }
    void setStoryboardInfo(const QString& identifier, const QUrl& qmlSource);

    ViewController* parentViewController() const;
    NavigationController* navigationController() const;
    TabBarController* tabBarController() const;

    // Modal presentation over this screen (the mail composer).
    void presentModalViewControllerAnimated(ViewController* controller, bool animated);
    void dismissModalViewControllerAnimated(bool animated);
    ViewController* modalViewController() const { return m_modal; }
    ViewController* presentingViewController() const { return m_presenting; }

    // Lifecycle, overridden by screens.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}

    // Appearance transitions, driven by containers and the window; forwarded to the visible child.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    bool isVisible() const {
        return m_appearance == Appearance::Appeared || m_appearance == Appearance::Appearing;
    }

signals:
    void viewLoaded();
    void titleChanged();
    void qmlSourceChanged();
    void modalViewControllerChanged();
    void visibleChanged();

protected:
    // The child whose appearance follows this controller's (a container's shown child).
    virtual ViewController* visibleChildViewController() const { return nullptr; }
    void setParentViewController(ViewController* child, ViewController* parent);

private:
    View* viewForRenderer() { return view(); }
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };

    View* m_view = nullptr;
    bool m_loading = false;
    QString m_title;
    NavigationItem* m_navigationItem;
    TabBarItem* m_tabBarItem;
    QUrl m_qmlSource;
    QString m_storyboardIdentifier;
    QPointer<ViewController> m_parentController;
    QPointer<ViewController> m_modal;
    QPointer<ViewController> m_presenting;
    Appearance m_appearance = Appearance::Disappeared;
    bool m_animated = false;
};

} // namespace tk
