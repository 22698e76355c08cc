// SPDX-License-Identifier: GPL-3.0-or-later
#include "ViewController.h"

#include "NavigationController.h"
#include "TabBarController.h"
#include "Window.h"

namespace tk {

// Drives a screen from first use to dismissal. The view is built on the first call to view(),
// which beginAppearanceTransition makes before a screen appears. Showing and hiding take two
// steps: beginAppearanceTransition sets the state to Appearing or Disappearing and calls the will
// callback, then endAppearanceTransition settles it and calls the did callback, both passing the
// step on to the visible child. The begin call must come first, since the end call returns at once
// when no transition is open.
ViewController::ViewController(QObject* parent)
    : QObject(parent), m_navigationItem(new NavigationItem(this)), m_tabBarItem(new TabBarItem(this)) {}

ViewController::~ViewController() = default;

View* ViewController::view() {
    // While m_loading is set, a view() call from inside loadView or viewDidLoad starts no second
    // load; it returns m_view as it stands, which is null until setView has run.
    if (!m_view && !m_loading) {
        m_loading = true;
        loadView();
        // An override of loadView may set no view, so a plain one fills in and viewDidLoad has a
        // view to work on.
        if (!m_view) setView(new View(this));
        viewDidLoad();
        m_loading = false;
        emit viewLoaded();
    }
    return m_view;
}

void ViewController::loadView() {
    setView(new View(this));
}

void ViewController::setView(View* view) {
    if (view == m_view) return;
    m_view = view;
    if (view && !view->parent()) view->setParent(this);
    // During a load the signal is held back, and view() emits it once after viewDidLoad.
    if (!m_loading) emit viewLoaded();
}

void ViewController::setTitle(const QString& title) {
    if (title == m_title) return;
    m_title = title;
    m_navigationItem->setTitle(title);
    emit titleChanged();
}

void ViewController::setStoryboardInfo(const QString& identifier, const QUrl& qmlSource) {
    m_storyboardIdentifier = identifier;
    m_qmlSource = qmlSource;
    if (objectName().isEmpty()) setObjectName(identifier);
    emit qmlSourceChanged();
}

ViewController* ViewController::parentViewController() const {
    return m_parentController;
}

void ViewController::setParentViewController(ViewController* child, ViewController* parent) {
    if (!child) return;
    child->m_parentController = parent;
    if (parent) child->setParent(parent);
}

NavigationController* ViewController::navigationController() const {
    // The walk starts at the parent, so a navigation controller asked for its own gets an
    // enclosing one or null.
    for (ViewController* p = m_parentController; p; p = p->m_parentController) {
        if (auto* nav = qobject_cast<NavigationController*>(p)) return nav;
    }
    return nullptr;
}

TabBarController* ViewController::tabBarController() const {
    for (ViewController* p = m_parentController; p; p = p->m_parentController) {
        if (auto* tabs = qobject_cast<TabBarController*>(p)) return tabs;
    }
    return nullptr;
}

void ViewController::presentModalViewControllerAnimated(ViewController* controller, bool animated) {
    // One modal at a time: a second request is ignored until the first is dismissed or destroyed.
    if (!controller || m_modal) return;
    m_modal = controller;
    controller->m_presenting = this;
    controller->setParent(this);
    if (Window* w = Window::keyWindow()) w->addModal(controller);
    emit modalViewControllerChanged();
    controller->beginAppearanceTransition(true, animated);
    controller->endAppearanceTransition();
}

void ViewController::dismissModalViewControllerAnimated(bool animated) {
    if (!m_modal) {
        // A presented screen can dismiss itself: with no modal of its own, it hands the request to
        // its presenter.
        if (m_presenting) m_presenting->dismissModalViewControllerAnimated(animated);
        return;
    }
    ViewController* modal = m_modal;
    m_modal = nullptr;
    modal->beginAppearanceTransition(false, animated);
    modal->endAppearanceTransition();
    if (Window* w = Window::keyWindow()) w->removeModal(modal);
    modal->m_presenting = nullptr;
    emit modalViewControllerChanged();
    // Deletion is deferred because the modal's own code may still be on the call stack.
    modal->deleteLater();
}

void ViewController::beginAppearanceTransition(bool appearing, bool animated) {
    m_animated = animated;
    if (appearing) {
        if (m_appearance == Appearance::Appeared || m_appearance == Appearance::Appearing) return;
        // Loading comes before the state change, so viewDidLoad runs ahead of viewWillAppear.
        view();
        m_appearance = Appearance::Appearing;
        emit visibleChanged();
        viewWillAppear(animated);
    } else {
        if (m_appearance == Appearance::Disappeared || m_appearance == Appearance::Disappearing) return;
        m_appearance = Appearance::Disappearing;
        viewWillDisappear(animated);
    }
    if (ViewController* child = visibleChildViewController())
        child->beginAppearanceTransition(appearing, animated);
}

void ViewController::endAppearanceTransition() {
    if (m_appearance == Appearance::Appearing) {
        m_appearance = Appearance::Appeared;
        viewDidAppear(m_animated);
    } else if (m_appearance == Appearance::Disappearing) {
        m_appearance = Appearance::Disappeared;
        viewDidDisappear(m_animated);
        emit visibleChanged();
    } else {
        return;
    }
    if (ViewController* child = visibleChildViewController()) child->endAppearanceTransition();
}

} // namespace tk
