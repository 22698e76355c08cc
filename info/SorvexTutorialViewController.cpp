// SPDX-License-Identifier: GPL-3.0-or-later
#include "SorvexTutorialViewController.h"

#include "SorvexTutorialPageViewController.h"

#include "toolkit/NavigationController.h"
#include "toolkit/Storyboard.h"

const QList<TutorialTopic>& tutorialTopics() {
    static const QList<TutorialTopic> topics = {
        {QStringLiteral("What power is"), QStringLiteral("Power"),
         QStringLiteral(
             "Power is the chance that your study detects a difference between the group means when that "
             "difference really exists. A power of 0.80 means that, if the true means are as you describe "
             "them, "
             "four out of five studies run this way would give a significant ANOVA result, and one in five "
             "would "
             "miss the difference.\n\n"
             "Power depends on four things: how far apart the group means are, how much the responses vary "
             "within "
             "the groups, how many participants you have, and the type I error rate you test at. Larger "
             "differences, less variation, more participants and a larger type I error rate all raise "
             "power.\n\n"
             "SORVEX Lite works in both directions: give the group sizes and it tells you the power, or give "
             "the "
             "power you want and it tells you the total sample size you need.")},
        {QStringLiteral("Type I error"), QStringLiteral("Type I Error"),
         QStringLiteral(
             "The type I error rate, often called alpha, is the chance of declaring a difference between the "
             "groups when in truth there is none: a false alarm. It is the significance level of the F test. "
             "With "
             "alpha = 0.05 you accept a 5 percent risk of a false alarm.\n\n"
             "Use the rate your field or your protocol asks for; 0.05 is the most common and 0.01 is "
             "stricter. A "
             "smaller rate protects better against false alarms but lowers power, so a study planned at 0.01 "
             "needs more participants than the same study at 0.05.\n\n"
             "In the Type I Error step you set the rate on three wheels, one digit each, from 0.01 to "
             "0.99.")},
        {QStringLiteral("Groups and sizes"), QStringLiteral("Groups"),
         QStringLiteral(
             "The number of groups is how many independent groups you compare, from two to ten: a control "
             "group "
             "and two treatment groups make three. Each participant belongs to exactly one group.\n\n"
             "Relative group sizes say how the participants are shared among the groups. With every size at "
             "1 the "
             "groups are equal. A group at 2 gets twice as many participants as a group at 1: with sizes 1, "
             "1 and "
             "2, a total of 40 participants is split 10, 10 and 20.\n\n"
             "For a given total, equal groups usually give the most power. Use unequal sizes when your study "
             "is "
             "planned that way, for instance when one group is harder to recruit.")},
        {QStringLiteral("Means and variance"), QStringLiteral("Means"),
         QStringLiteral(
             "For each group, enter the mean you expect: the average value of the outcome in that group. "
             "These "
             "means describe the difference you want to be able to detect, so base them on earlier studies, "
             "pilot "
             "data, or the smallest difference that would matter in practice.\n\n"
             "The variance says how much individual responses spread around their group mean. Like the "
             "classic ANOVA, SORVEX Lite starts from one variance common to all groups; choose \"A variance "
             "for each group (Welch's test)\" when the groups spread differently. If you know the standard "
             "deviation, "
             "the variance is its square: a standard deviation of 4 is a variance of 16.\n\n"
             "What counts is the spread of the means compared with the variance: the same means with half "
             "the "
             "variance give clearly more power.")},
        {QStringLiteral("Welch's test"), QStringLiteral("Welch"),
         QStringLiteral(
             "When the groups do not share one variance, and above all when the groups with the larger "
             "variances are also of other sizes, the classic F test does not keep its type I error at "
             "alpha: it raises false alarms more often, or less often, than you asked for. Welch's F test "
             "does not assume equal variances and is the test to use then. Choose \"A variance for each "
             "group (Welch's test)\" in the Means and Variances step and enter each group's variance beside "
             "its mean; the results are then the power and sample sizes of Welch's F test.\n\n"
             "The power of Welch's test has no closed formula. SORVEX Lite computes it as the test has it: "
             "the exact power given the groups' sample variances, averaged over all the variances the "
             "groups could show. Against simulations of four million studies each, in 17 designs of 2 to "
             "10 groups (groups of 2 included), it was within 0.0005 of the simulated power. The common "
             "approximation (Levy's) was up to 0.12 off and gave too small sample sizes. Welch's test is "
             "itself approximate: with equal means it may reject more or less often than alpha, and the "
             "results say so when it is off by more than half a percentage point. The classic F test's "
             "powers are exact.\n\n"
             "Welch's test needs at least two participants in every group to estimate each group's "
             "variance.")},
        {QStringLiteral("Covariates (ANCOVA)"), QStringLiteral("Covariate"),
         QStringLiteral(
             "A covariate is something you measure before the study that predicts the outcome, most often "
             "the "
             "outcome itself at baseline. Adjusting for it (an analysis of covariance, ANCOVA) removes the "
             "part of the differences between participants that the covariate explains, so the group "
             "differences stand out more clearly: the same study has more power, or needs fewer "
             "participants.\n\n"
             "Use it when you will measure such a variable before randomising and adjust for it in the "
             "analysis. In the optional Covariate step, enter how many covariates the analysis will use and "
             "the percent of the within-group variance they explain together. Take it from a pilot study or "
             "a "
             "published one: a correlation of 0.7 between baseline and outcome explains 49 percent.\n\n"
             "The gain is large: three groups with means 0, 0.5 and 1 and a variance of 1 need 63 "
             "participants for a power of 0.80, but 36 with one covariate explaining 50 percent (45 against "
             "81 "
             "for 0.90). SORVEX Lite computes the power of the ANCOVA F test with the covariates random, as "
             "they are in a real study; the usual formula that treats them as fixed overstates the power of "
             "small studies (0.489 against 0.464 for three groups of six). Each covariate costs one error "
             "degree of freedom; covariates need the classic F test.")},
        {QStringLiteral("Planned contrasts"), QStringLiteral("Contrasts"),
         QStringLiteral(
             "The overall ANOVA asks whether the group means differ at all. A planned contrast asks one "
             "question you had before the study: does the outcome rise steadily over ordered doses (a linear "
             "trend), or does each treatment differ from the control? It weighs the group means with "
             "coefficients that add up to 0, such as -1, 0 and 1 for a trend over three groups, and tests "
             "that weighted sum with a t test.\n\n"
             "Because it puts all its power on one question, a contrast often needs fewer participants than "
             "the overall test. Plan contrasts before you see the data and keep them few; each is tested at "
             "your type I error rate.\n\n"
             "Under the pairwise table of the results, choose Linear trend, Each group against group 1, or "
             "Your own to type a coefficient for each group. You get each contrast's power at every row of "
             "the results and, solving for sample size, the total each one needs. They go into the e-mail, "
             "the saved files and the report, and a saved design keeps them.")},
        {QStringLiteral("Nominal power"), QStringLiteral("Nominal Power"),
         QStringLiteral(
             "When you solve for sample size, you say which power you aim for: the nominal power. Tick any "
             "of "
             "0.80, 0.90, 0.95 and 0.975, and you get a total sample size for each one you tick. 0.80 is a "
             "common "
             "minimum; confirmatory studies often ask for 0.90 or more.\n\n"
             "Participants come in whole numbers and the groups keep their relative sizes, so the sample "
             "size "
             "that reaches a nominal power usually gives a little more than that power. The results file you "
             "can "
             "e-mail lists this actual power next to each nominal power.\n\n"
             "When you solve for power instead, you give up to four smallest group sizes: the number of "
             "participants in a group of relative size 1. Each group gets that number times its relative "
             "size: with relative sizes 2 and 3 and a size of 10 the groups are 20 and 30, 50 in all. The "
             "step shows under each size what it gives the groups.")},
        {QStringLiteral("Reading the results"), QStringLiteral("Results"),
         QStringLiteral("The results table has one row for each smallest group size you gave, or for each "
                        "nominal power you "
                        "ticked. Rows you did not use show a dash.\n\n"
                        "Solving for power, the left column is the power the design reaches and the right "
                        "column its total "
                        "sample size, all groups together. Solving for sample size, the left column is the "
                        "nominal power and "
                        "the right column the total number of participants needed to reach it.\n\n"
                        "Tap Save Results to e-mail the results as a spreadsheet file "
                        "(SORVEXPowerResults.csv) together with "
                        "the study design (SORVEXLiteStudyDesign.json), to save a picture of the table to "
                        "your photo album, "
                        "or to reset the design and start again. Without a mail program, Save Files puts "
                        "the same files, with a picture of the power curve, in a new folder of your "
                        "documents and says where. Copy Results (or Ctrl+C for the table alone) puts "
                        "the results on the clipboard as text for a report or a spreadsheet.")},
    };
    return topics;
}

void SorvexTutorialViewController::loadView() {
    setTitle(QStringLiteral("Learn"));
    tutorialTable = new tk::TableView(tk::TableViewStyle::Grouped, this);
    tutorialTable->setObjectName(QStringLiteral("tutorialTable"));
    tutorialTable->setDataSource(this);
    tutorialTable->setDelegate(this);
    tutorialTable->reloadData();
    setView(tutorialTable);
}

int SorvexTutorialViewController::numberOfSectionsInTableView(tk::TableView*) {
    return 1;
}

int SorvexTutorialViewController::tableViewNumberOfRowsInSection(tk::TableView*, int section) {
    return section == 0 ? int(tutorialTopics().size()) : 0;
}

tk::TableViewCell* SorvexTutorialViewController::tableViewCellForRowAtIndexPath(tk::TableView* table,
                                                                                tk::IndexPath indexPath) {
    static const QString identifier = QStringLiteral("TopicCell");
    tk::TableViewCell* cell = table->dequeueReusableCellWithIdentifier(identifier);
    if (!cell) cell = new tk::TableViewCell(tk::TableViewCellStyle::Value1, identifier, table);
    cell->textLabel()->setText(tutorialTopics().value(indexPath.row).title);
    cell->setAccessoryType(tk::TableViewCellAccessory::DisclosureIndicator);
    cell->setBackgroundColor(Qt::white);
    return cell;
}

std::optional<QString> SorvexTutorialViewController::tableViewTitleForHeaderInSection(tk::TableView*, int) {
    return QStringLiteral("Planning a one-way ANOVA");
}

std::optional<QString> SorvexTutorialViewController::tableViewTitleForFooterInSection(tk::TableView*, int) {
    return QStringLiteral("Tap a topic to read about it. When you are ready, open the Design tab.");
}

void SorvexTutorialViewController::tableViewDidSelectRowAtIndexPath(tk::TableView*, tk::IndexPath indexPath) {
    if (indexPath.section != 0 || indexPath.row < 0 || indexPath.row >= tutorialTopics().size()) return;
    auto* page = qobject_cast<SorvexTutorialPageViewController*>(
        tk::Storyboard::storyboardWithName(QStringLiteral("MainStoryboard"))
            .instantiateViewControllerWithIdentifier(QStringLiteral("SorvexTutorialPageViewController")));
    if (!page) return;
    page->topic = indexPath.row;
    navigationController()->pushViewControllerAnimated(page, true);
}
