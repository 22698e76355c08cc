// SPDX-License-Identifier: GPL-3.0-or-later
#include "DesignOpening.h"

#include "SorvexAppDelegate.h"

#include "design/SorvexDesignViewController.h"
#include "results/ResultsExport.h"
#include "results/ResultsFiles.h"
#include "service/StudyDesignOpening.h"

#include "toolkit/AlertView.h"
#include "toolkit/NavigationController.h"
#include "toolkit/Window.h"

#include <QDateTime>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

#include <algorithm>

namespace {

// The tab of the design steps.
constexpr int designTab = 1;

// Shows a message with a single OK button. The delegate is null, so no code here learns when the
// user closes it; callers state their outcome through their own return value instead.
void alert(const QString& title, const QString& message) {
    (new tk::AlertView(title, message, nullptr, QStringLiteral("OK")))->show();
}

// The one local file a drag carries, or "".
QString droppedFile(const QMimeData* data) {
    // Exactly one URL is accepted, because one window shows one design: two files dragged together
    // give "" just as a drag of plain text does.
    if (!data || !data->hasUrls() || data->urls().size() != 1) return {};
    const QUrl url = data->urls().first();
    // A link dragged from a web page is a URL too, but not a local file, so it also ends as "" and
    // the drag is left to others.
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

} // namespace

DesignOpener::DesignOpener(SorvexAppDelegate* application, QObject* parent)
    : QObject(parent), m_application(application) {}

// Works in three stages: refuse while nothing has been touched, read the whole file, and only then
// change screens and plan. Keep that order, since a refusal after the first change would leave the
// user with a half-replaced design. The command line, the drop handler and the action sheet can
// all lead here, so the checks belong in this method and not in its callers.
bool DesignOpener::open(const QString& path) {
    // A path such as "/tmp/designs/" has an empty file name; the alert then shows the whole path
    // instead of a blank.
    const QString name = QFileInfo(path).fileName().isEmpty() ? path : QFileInfo(path).fileName();
    // Returns false itself, so that a check can show its reason and leave the method in one
    // statement.
    const auto refuse = [&name](const QString& why) {
        alert(StudyDesignOpening::notOpenedTitle, StudyDesignOpening::notOpenedMessage.arg(name, why));
        return false;
    };
    // The QPointer turns null once the application object is destroyed. This exit is silent:
    // without a window there is no alert.
    if (!m_application || !m_application->window()) return false;
    SorvexAppDelegate& app = *m_application;
    tk::Window* window = app.window();
    // Looked up afresh at each use instead of being stored, because initAllControllers() may build
    // the tabs between two uses. QList::value gives null for a missing tab, and the cast gives
    // null for a tab of another kind.
    const auto designNavigation = [&app] {
        return app.tabBarController ? qobject_cast<tk::NavigationController*>(
                                          app.tabBarController->viewControllers().value(designTab))
                                    : nullptr;
    };
    const auto overviewOf = [](tk::NavigationController* navigation) {
        return navigation ? qobject_cast<SorvexDesignViewController*>(navigation->viewControllers().value(0))
                          : nullptr;
    };
    // On the welcome screen the tabs are not shown yet: they are built anew, as the start button does.
    const bool welcome = !app.tabBarController || window->rootViewController() != app.tabBarController;
    // Both checks concern screens that exist only once the tabs are shown, so the welcome screen
    // skips them. They come before the file is read.
    if (!welcome) {
        tk::NavigationController* navigation = designNavigation();
        SorvexDesignViewController* overview = overviewOf(navigation);
        // The answer of a running calculation would land in the other design; a message being written
        // would lose the screen it belongs to.
        if (overview && overview->calculationRunning)
            return refuse(
                QStringLiteral("A calculation is running: open the design once its results are shown."));
        if (navigation && navigation->topViewController() &&
            navigation->topViewController()->modalViewController())
            return refuse(QStringLiteral("The e-mail being written is still open: send or cancel it first."));
    }

    // Reads into a separate object, so a document that fails leaves the current plan as it was.
    const StudyDesignOpening::Opened opened = StudyDesignOpening::openFile(path);
    if (!opened.plan) return refuse(opened.error);

    if (welcome) {
        app.initAllControllers();
    } else if (tk::NavigationController* navigation = designNavigation()) {
        // The overview comes to the front first: a step screen leaving writes its values into the plan,
        // which the opened design then replaces.
        app.tabBarController->setSelectedIndex(designTab);
        // Stops at one controller, the root of the stack, which is the overview that must remain.
        while (navigation->viewControllers().size() > 1)
            navigation->popViewControllerAnimated(false);
    }
    // A reference to the application's own plan: the assignment below changes the live design, not
    // a copy.
    StudyPlan& plan = app;
    // Copied out by value because the assignment of the whole plan overwrites this member; it is
    // put back right after, so opening a design does not change it.
    const std::optional<QJsonObject> lastDocument = plan.lastDocument;
    plan = *opened.plan;
    plan.lastDocument = lastDocument;
    app.tabBarController->setSelectedIndex(designTab);
    // From the welcome screen the tabs become the root only now, with the plan filled and the
    // Design tab selected.
    if (welcome) window->setRootViewController(app.tabBarController);
    SorvexDesignViewController* overview = overviewOf(designNavigation());
    // A loaded overview was filled before the plan changed, so its appearance step is run by hand.
    // One not yet loaded is left alone.
    if (overview && overview->isViewLoaded()) overview->viewWillAppear(false);
    return true;
}

// Looks one level deep: each direct subfolder that holds the design document counts as one design,
// titled with the folder's name. Age is the document's modification time, not the date in the
// name. With nine designs and a limit of 6, the six newest are returned; a limit of 0 gives an
// empty list.
QList<DesignOpener::SavedDesign> DesignOpener::savedDesigns(const QString& documents, int most) {
    struct Found {
        SavedDesign design;
        QDateTime saved;
    };
    QList<Found> found;
    // QDir treats an empty path as the current folder, so without this check the working folder
    // would be searched.
    if (documents.isEmpty()) return {};
    const QDir folder(documents);
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QFileInfo document(QDir(entry.filePath()).filePath(ResultsExport::designDocumentFileName));
        if (document.isFile())
            found << Found{{entry.fileName(), document.filePath()}, document.lastModified()};
    }
    // Designs with the same time are ordered by title, descending. std::sort does not keep equal
    // items in place, so without this second key their order could vary.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.saved != b.saved ? a.saved > b.saved : a.design.title > b.design.title;
    });
    QList<SavedDesign> out;
    for (const Found& f : found)
        if (out.size() < most) out << f.design;
    return out;
}

void DesignOpener::offerSavedDesigns() {
    const QString documents = ResultsFiles::documentsFolder();
    // Kept until the sheet answers, because the answer carries only a button index. The titles
    // below must stay in the same order as this list.
    m_offered = savedDesigns(documents, savedDesignsOffered);
    if (m_offered.isEmpty()) {
        alert(noSavedDesignsTitle,
              QStringLiteral(
                  "Save Files has saved no design in %1 yet. A study design document elsewhere opens "
                  "when it is dropped on the window or named on the command line "
                  "(sorvex-lite FILE.json).")
                  .arg(QDir::toNativeSeparators(documents)));
        return;
    }
    QStringList titles;
    for (const SavedDesign& d : m_offered)
        titles << d.title;
    (new tk::ActionSheet(sheetTitle, this, QStringLiteral("Cancel"), QString(), titles))
        ->showFromTabBar(nullptr);
}

void DesignOpener::actionSheetClickedButtonAtIndex(tk::ActionSheet*, int buttonIndex) {
    // The list is emptied before open() runs, so each offer is used once. With three designs
    // offered, indexes 0 to 2 open one; a negative index or 3 and above opens nothing.
    const QList<SavedDesign> offered = std::exchange(m_offered, {});
    if (buttonIndex >= 0 && buttonIndex < offered.size()) open(offered[buttonIndex].path);
}

bool DesignOpener::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Drag enter and drag move events both derive from QDropEvent, so one cast serves both. Qt
        // delivers the drop only if the drag was accepted here first.
        auto* drag = static_cast<QDropEvent*>(event);
        if (droppedFile(drag->mimeData()).isEmpty()) return QObject::eventFilter(watched, event);
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const QString file = droppedFile(drop->mimeData());
        if (file.isEmpty()) return QObject::eventFilter(watched, event);
        drop->acceptProposedAction();
        // The drop counts as handled even when open() refuses the document.
        open(file);
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}
