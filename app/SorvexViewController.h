// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/Button.h"
#include "toolkit/ImageView.h"
#include "toolkit/Label.h"
#include "toolkit/ViewController.h"

class SorvexAppDelegate;

// The welcome screen: "Start" opens the tabs on the design tab, "Learn More" on the first tab.
class SorvexViewController : public tk::ViewController {
    Q_OBJECT
    Q_PROPERTY(tk::Label* titleLabel MEMBER titleLabel CONSTANT)
    Q_PROPERTY(tk::Label* subtitleLabel MEMBER subtitleLabel CONSTANT)
    Q_PROPERTY(tk::Button* startButton MEMBER startButton CONSTANT)
    Q_PROPERTY(tk::Button* learnMoreButton MEMBER learnMoreButton CONSTANT)
public:
    using tk::ViewController::ViewController;

    SorvexAppDelegate* appDelegate = nullptr;
    tk::Label* titleLabel = nullptr;
    tk::Label* subtitleLabel = nullptr;
    tk::Button* startButton = nullptr;
    tk::Button* learnMoreButton = nullptr;

    void loadView() override;
    void viewDidLoad() override;
    void startPressed(QObject* sender);
    void learnMorePressed(QObject* sender);

private:
    void openTabs(int selectedTab);
};
