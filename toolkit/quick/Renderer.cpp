#include "Renderer.h"

#include "AccessibleExtension.h"

#include "QuickViewImaging.h"

#include "../ActionSheet.h"
#include "../ActivityIndicatorView.h"
#include "../AlertView.h"
#include "../Button.h"
#include "../ImageView.h"
#include "../Label.h"
#include "../NavigationController.h"
#include "../PickerView.h"
#include "../ProgressView.h"
#include "../ScrollView.h"
#include "../SegmentedControl.h"
#include "../Slider.h"
#include "../TabBarController.h"
#include "../TableView.h"
#include "../TextField.h"
#include "../Window.h"

#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickStyle>
#include <QQuickWindow>
#include <qqml.h>

namespace tk::quick {

Q_LOGGING_CATEGORY(lcRenderer, "sorvex.toolkit.renderer")

void Renderer::prepare()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    QQuickStyle::setStyle(QStringLiteral("Basic"));
    const char* uri = "Sorvex.Toolkit.Types";
    const QString why = QStringLiteral("made by the toolkit");
    qmlRegisterUncreatableType<tk::View>(uri, 1, 0, "View", why);
    AccessibleExtension::registerType(uri);
    qmlRegisterUncreatableType<tk::Control>(uri, 1, 0, "Control", why);
    qmlRegisterUncreatableType<tk::Label>(uri, 1, 0, "Label", why);
    qmlRegisterUncreatableType<tk::Button>(uri, 1, 0, "Button", why);
    qmlRegisterUncreatableType<tk::TextField>(uri, 1, 0, "TextField", why);
    qmlRegisterUncreatableType<tk::Slider>(uri, 1, 0, "Slider", why);
    qmlRegisterUncreatableType<tk::PickerView>(uri, 1, 0, "PickerView", why);
    qmlRegisterUncreatableType<tk::SegmentedControl>(uri, 1, 0, "SegmentedControl", why);
    qmlRegisterUncreatableType<tk::ProgressView>(uri, 1, 0, "ProgressView", why);
    qmlRegisterUncreatableType<tk::ImageView>(uri, 1, 0, "ImageView", why);
    qmlRegisterUncreatableType<tk::ScrollView>(uri, 1, 0, "ScrollView", why);
    qmlRegisterUncreatableType<tk::ActivityIndicatorView>(uri, 1, 0, "ActivityIndicatorView", why);
    qmlRegisterUncreatableType<tk::TableView>(uri, 1, 0, "TableView", why);
    qmlRegisterUncreatableType<tk::TableViewCell>(uri, 1, 0, "TableViewCell", why);
    qmlRegisterUncreatableType<tk::OverlayView>(uri, 1, 0, "OverlayView", why);
    qmlRegisterUncreatableType<tk::AlertView>(uri, 1, 0, "AlertView", why);
    qmlRegisterUncreatableType<tk::ActionSheet>(uri, 1, 0, "ActionSheet", why);
    qmlRegisterUncreatableType<tk::NavigationItem>(uri, 1, 0, "NavigationItem", why);
    qmlRegisterUncreatableType<tk::TabBarItem>(uri, 1, 0, "TabBarItem", why);
    qmlRegisterUncreatableType<tk::ViewController>(uri, 1, 0, "ViewController", why);
    qmlRegisterUncreatableType<tk::NavigationController>(uri, 1, 0, "NavigationController", why);
    qmlRegisterUncreatableType<tk::TabBarController>(uri, 1, 0, "TabBarController", why);
    qmlRegisterUncreatableType<tk::Window>(uri, 1, 0, "Window", why);
}

Renderer::Renderer(QObject* parent) : QObject(parent), m_engine(new QQmlApplicationEngine(this))
{
    prepare();
    // Our QML modules live in the resources under their URI path (":/Sorvex/…").
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    connect(m_engine, &QQmlEngine::warnings, this, [this](const QList<QQmlError>& warnings) {
        for (const QQmlError& e : warnings) {
            m_messages.append(e.toString());
            qCWarning(lcRenderer).noquote() << e.toString();
        }
    });
    m_engine->rootContext()->setContextProperty(QStringLiteral("toolkitWindow"), nullptr);
    // Pictures of screens (image contexts) are taken from this window while it lives.
    new QuickViewImaging(this);
}

Renderer::~Renderer()
{
    // The QML window goes first, while the toolkit objects it draws still exist.
    delete m_engine;
}

void Renderer::setWindow(Window* window)
{
    m_window = window;
    m_engine->rootContext()->setContextProperty(QStringLiteral("toolkitWindow"), window);
}

bool Renderer::load()
{
    m_engine->load(QUrl(QStringLiteral("qrc:/Sorvex/Toolkit/Main.qml")));
    return quickWindow() != nullptr;
}

QQuickWindow* Renderer::quickWindow() const
{
    const auto roots = m_engine->rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
}

} // namespace tk::quick
