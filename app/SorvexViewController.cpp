// SPDX-License-Identifier: GPL-3.0-or-later
#include "SorvexViewController.h"

#include "SorvexAppDelegate.h"

void SorvexViewController::loadView() {
    auto* root = new tk::View(this);
    setView(root);
    titleLabel = new tk::Label(root);
    titleLabel->setObjectName(QStringLiteral("titleLabel"));
    titleLabel->setText(QStringLiteral("SORVEX Lite"));
    titleLabel->setFont(34, true);
    subtitleLabel = new tk::Label(root);
    subtitleLabel->setObjectName(QStringLiteral("subtitleLabel"));
    subtitleLabel->setText(QStringLiteral("Plan a study that compares the means of 2 to 10 groups: "
                                          "find its power, or the sample size it needs."));
    subtitleLabel->setNumberOfLines(0);
    subtitleLabel->setFont(17, false);
    startButton = new tk::Button(root);
    startButton->setObjectName(QStringLiteral("startButton"));
    startButton->setTitleForState(QStringLiteral("Start"));
    startButton->setTitleFont(21, true);
    learnMoreButton = new tk::Button(root);
    learnMoreButton->setObjectName(QStringLiteral("learnMoreButton"));
    learnMoreButton->setTitleForState(QStringLiteral("Learn More"));
    learnMoreButton->setTitleFont(19, true);
    for (tk::View* v : {static_cast<tk::View*>(titleLabel), static_cast<tk::View*>(subtitleLabel),
                        static_cast<tk::View*>(startButton), static_cast<tk::View*>(learnMoreButton)})
        root->addSubview(v);
    startButton->addTarget(this, tk::ControlEvent::TouchUpInside,
                           [this](tk::Control* s) { startPressed(s); });
    learnMoreButton->addTarget(this, tk::ControlEvent::TouchUpInside,
                               [this](tk::Control* s) { learnMorePressed(s); });
}

void SorvexViewController::viewDidLoad() {
    appDelegate = SorvexAppDelegate::shared();
    tk::ViewController::viewDidLoad();
}

void SorvexViewController::startPressed(QObject*) {
    openTabs(1);
}

void SorvexViewController::learnMorePressed(QObject*) {
    openTabs(0);
}

void SorvexViewController::openTabs(int selectedTab) {
    appDelegate->initAllControllers();
    appDelegate->tabBarController->setSelectedIndex(selectedTab);
    // The welcome screen leaves the display (and is discarded) here.
    appDelegate->window()->setRootViewController(appDelegate->tabBarController);
}
