// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/TableView.h"
#include "toolkit/ViewController.h"

#include <QList>

// One topic of the tutorial: its row title, the short title of its page's navigation bar, and the
// text of the page it opens.
struct TutorialTopic {
    QString title;
    QString shortTitle;
    QString text; // paragraphs separated by blank lines
};

// The tutorial's topics, in row order.
const QList<TutorialTopic>& tutorialTopics();

// The tutorial: a table of topics, the root of the first tab's navigation stack. Each row opens
// the topic's page.
class SorvexTutorialViewController : public tk::ViewController,
                                     public tk::TableViewDataSource,
                                     public tk::TableViewDelegate {
    Q_OBJECT
    Q_PROPERTY(tk::TableView* tutorialTable MEMBER tutorialTable CONSTANT)
public:
    using tk::ViewController::ViewController;

    tk::TableView* tutorialTable = nullptr;

    void loadView() override;
    void viewDidLoad() override { tk::ViewController::viewDidLoad(); }

    int numberOfSectionsInTableView(tk::TableView* table) override;
    int tableViewNumberOfRowsInSection(tk::TableView* table, int section) override;
    tk::TableViewCell* tableViewCellForRowAtIndexPath(tk::TableView* table, tk::IndexPath indexPath) override;
    std::optional<QString> tableViewTitleForHeaderInSection(tk::TableView* table, int section) override;
    std::optional<QString> tableViewTitleForFooterInSection(tk::TableView* table, int section) override;
    void tableViewDidSelectRowAtIndexPath(tk::TableView* table, tk::IndexPath indexPath) override;
};
