// SPDX-License-Identifier: GPL-3.0-or-later
#include "MainStoryboard.h"

#include "SorvexViewController.h"
#include "design/SorvexCovariateViewController.h"
#include "design/SorvexDesignViewController.h"
#include "design/SorvexMeansAndVarianceViewController.h"
#include "design/SorvexNumberOfGroupsViewController.h"
#include "design/SorvexPowerViewController.h"
#include "design/SorvexRelativeSizeViewController.h"
#include "design/SorvexSmallestGroupSizeViewController.h"
#include "design/SorvexSolvingForViewController.h"
#include "design/SorvexTypeIErrorViewController.h"
#include "results/SorvexPowerResultViewController.h"

#include "info/SorvexAboutUsViewController.h"
#include "info/SorvexTutorialPageViewController.h"
#include "info/SorvexTutorialViewController.h"

#include "toolkit/NavigationController.h"
#include "toolkit/Storyboard.h"

namespace {

const QString board = QStringLiteral("MainStoryboard");

QUrl screenQml(const QString& identifier) {
    return QUrl(QStringLiteral("qrc:/Sorvex/%1.qml").arg(identifier));
}

const QUrl placeholderQml(QStringLiteral("qrc:/Sorvex/Toolkit/Placeholder.qml"));

template <typename T> void screen(const QString& identifier, const QUrl& qml, const QString& tabTitle = {}) {
    tk::Storyboard::registerViewController(board, identifier, qml, [tabTitle] {
        auto* vc = new T;
        if (!tabTitle.isEmpty()) vc->tabBarItem()->setTitle(tabTitle);
        return vc;
    });
}

// A navigation stack whose root is another screen of the storyboard.
void navigation(const QString& identifier, const QString& rootIdentifier, const QString& tabTitle) {
    tk::Storyboard::registerViewController(board, identifier, QUrl(), [rootIdentifier, tabTitle] {
        auto* nav = new tk::NavigationController;
        nav->tabBarItem()->setTitle(tabTitle);
        nav->setRootViewController(
            tk::Storyboard::storyboardWithName(board).instantiateViewControllerWithIdentifier(
                rootIdentifier));
        return nav;
    });
}

} // namespace

void registerMainStoryboard() {
    static bool done = false;
    if (done) return;
    done = true;
    screen<SorvexViewController>(QStringLiteral("SorvexViewController"),
                                 screenQml(QStringLiteral("SorvexViewController")));
    tk::Storyboard::setInitialViewController(board, QStringLiteral("SorvexViewController"));

    // The three tabs.
    navigation(QStringLiteral("NavigationController"), QStringLiteral("SorvexTutorialViewController"),
               QStringLiteral("Learn"));
    navigation(QStringLiteral("SorvexDesignView"), QStringLiteral("SorvexDesignViewController"),
               QStringLiteral("Design"));
    screen<SorvexAboutUsViewController>(QStringLiteral("SorvexAboutUsViewController"),
                                        screenQml(QStringLiteral("SorvexAboutUsViewController")),
                                        QStringLiteral("About"));
    screen<SorvexTutorialViewController>(QStringLiteral("SorvexTutorialViewController"),
                                         screenQml(QStringLiteral("SorvexTutorialViewController")));
    screen<SorvexTutorialPageViewController>(QStringLiteral("SorvexTutorialPageViewController"),
                                             screenQml(QStringLiteral("SorvexTutorialPageViewController")));

    // The design overview and the screens it opens.
    screen<SorvexDesignViewController>(QStringLiteral("SorvexDesignViewController"),
                                       screenQml(QStringLiteral("SorvexDesignViewController")));
    screen<SorvexSolvingForViewController>(QStringLiteral("designSolvingForViewController"),
                                           screenQml(QStringLiteral("designSolvingForViewController")));
    screen<SorvexTypeIErrorViewController>(QStringLiteral("designTypeIErrorRate"),
                                           screenQml(QStringLiteral("designTypeIErrorRate")));
    screen<SorvexNumberOfGroupsViewController>(QStringLiteral("designNumberOfGroups"),
                                               screenQml(QStringLiteral("designNumberOfGroups")));
    screen<SorvexRelativeSizeViewController>(QStringLiteral("relativeSizeViewController"),
                                             screenQml(QStringLiteral("relativeSizeViewController")));
    screen<SorvexSmallestGroupSizeViewController>(QStringLiteral("designSmallestGroupSize"),
                                                  screenQml(QStringLiteral("designSmallestGroupSize")));
    screen<SorvexMeansAndVarianceViewController>(QStringLiteral("designMeansAndVariance"),
                                                 screenQml(QStringLiteral("designMeansAndVariance")));
    screen<SorvexCovariateViewController>(QStringLiteral("designCovariate"),
                                          screenQml(QStringLiteral("designCovariate")));
    screen<SorvexPowerViewController>(QStringLiteral("powerViewController"),
                                      screenQml(QStringLiteral("powerViewController")));
    screen<SorvexPowerResultViewController>(QStringLiteral("powerResultControllerView"),
                                            screenQml(QStringLiteral("powerResultControllerView")));
}
