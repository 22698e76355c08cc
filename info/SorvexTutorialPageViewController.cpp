// SPDX-License-Identifier: GPL-3.0-or-later
#include "SorvexTutorialPageViewController.h"

#include "SorvexTutorialViewController.h"

// Shows one tutorial topic as a title and a text in a scroll view. loadView builds empty labels
// and viewDidLoad fills them once from tutorialTopics, so topic must be set before the view loads.
void SorvexTutorialPageViewController::loadView() {
    auto* root = new tk::View(this);
    setView(root);
    pageScroll = new tk::ScrollView(root);
    pageScroll->setObjectName(QStringLiteral("pageScroll"));
    root->addSubview(pageScroll);
    topicTitleLabel = new tk::Label(pageScroll);
    topicTitleLabel->setObjectName(QStringLiteral("topicTitleLabel"));
    topicTitleLabel->setFont(24, true);
    topicTitleLabel->setNumberOfLines(0);
    pageScroll->addSubview(topicTitleLabel);
    topicTextLabel = new tk::Label(pageScroll);
    topicTextLabel->setObjectName(QStringLiteral("topicTextLabel"));
    topicTextLabel->setFont(17, false);
    topicTextLabel->setNumberOfLines(0);
    pageScroll->addSubview(topicTextLabel);
}

void SorvexTutorialPageViewController::viewDidLoad() {
    const QList<TutorialTopic>& topics = tutorialTopics();
    // An index outside the list falls back to the first topic. The short title names the screen;
    // the full one heads the page.
    const TutorialTopic shown = topics.value(topic < 0 || topic >= topics.size() ? 0 : topic);
    setTitle(shown.shortTitle);
    topicTitleLabel->setText(shown.title);
    topicTextLabel->setText(shown.text);
    tk::ViewController::viewDidLoad();
}
