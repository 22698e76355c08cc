// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/Label.h"
#include "toolkit/ScrollView.h"
#include "toolkit/ViewController.h"

// One page of the tutorial, opened from its row: the topic's title and text on a scrolling page.
class SorvexTutorialPageViewController : public tk::ViewController {
    Q_OBJECT
    Q_PROPERTY(tk::ScrollView* pageScroll MEMBER pageScroll CONSTANT)
    Q_PROPERTY(tk::Label* topicTitleLabel MEMBER topicTitleLabel CONSTANT)
    Q_PROPERTY(tk::Label* topicTextLabel MEMBER topicTextLabel CONSTANT)
public:
    using tk::ViewController::ViewController;

    // The row of the topic shown (set before the page is pushed).
    int topic = 0;
    tk::ScrollView* pageScroll = nullptr;
    tk::Label* topicTitleLabel = nullptr;
    tk::Label* topicTextLabel = nullptr;

    void loadView() override;
    void viewDidLoad() override;
};
