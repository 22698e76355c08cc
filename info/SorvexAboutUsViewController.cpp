// SPDX-License-Identifier: GPL-3.0-or-later
#include "SorvexAboutUsViewController.h"

#include "toolkit/AlertView.h"

tk::MailMessage feedbackEmail(const QString& feedbackAddress) {
    tk::MailMessage mail;
    mail.toRecipients = QStringList{feedbackAddress};
    mail.subject = QStringLiteral("Enquiry Regarding SORVEX Lite");
    mail.body = QStringLiteral(" ");
    mail.bodyIsHTML = true;
    return mail;
}

namespace {

std::function<QString()>& feedbackAddressProvider() {
    static std::function<QString()> provider;
    return provider;
}

tk::Label* pageLabel(tk::View* parent, const QString& name, const QString& text, qreal size, bool bold) {
    auto* label = new tk::Label(parent);
    label->setObjectName(name);
    label->setText(text);
    label->setFont(size, bold);
    label->setNumberOfLines(0);
    parent->addSubview(label);
    return label;
}

} // namespace

void SorvexAboutUsViewController::setFeedbackAddressProvider(std::function<QString()> provider) {
    feedbackAddressProvider() = std::move(provider);
}

void SorvexAboutUsViewController::loadView() {
    auto* root = new tk::View(this);
    setView(root);
    scrollerAboutUs = new tk::ScrollView(root);
    scrollerAboutUs->setObjectName(QStringLiteral("scrollerAboutUs"));
    scrollerAboutUs->setAccessibilityLabel(QStringLiteral("About SORVEX Lite"));
    root->addSubview(scrollerAboutUs);

    tk::View* page = scrollerAboutUs;
    logoImage = new tk::ImageView(QStringLiteral("WelcomeLogo.png"), page);
    logoImage->setObjectName(QStringLiteral("logoImage"));
    logoImage->setAccessibilityLabel(QStringLiteral("SORVEX Lite logo"));
    page->addSubview(logoImage);
    aboutTitleLabel =
        pageLabel(page, QStringLiteral("aboutTitleLabel"), QStringLiteral("About SORVEX Lite"), 26, true);
    aboutTitleLabel->setTextAlignment(tk::TextAlignment::Center);
    purposeLabel = pageLabel(
        page, QStringLiteral("purposeLabel"),
        QStringLiteral(
            "SORVEX Lite helps you plan a study that compares the means of two to ten independent groups "
            "on one continuous outcome, analysed with a one-way analysis of variance (ANOVA). It tells "
            "you how much power a planned design has, or how many participants it needs to reach the "
            "power you want."),
        16, false);
    designHeadingLabel =
        pageLabel(page, QStringLiteral("designHeadingLabel"), QStringLiteral("Making a design"), 19, true);
    designLabel = pageLabel(
        page, QStringLiteral("designLabel"),
        QStringLiteral(
            "On the Design tab, work through the six steps in any order: choose whether to solve for power "
            "or for sample size, pick the type I error rate, set the number of groups and their relative "
            "sizes, enter the group means and one variance for all groups (or one for each group, for "
            "Welch's test), and give either the smallest group "
            "sizes or the nominal powers you aim for. The progress bar fills as the steps are completed; "
            "at 100 percent the Calculate button appears. The Learn tab explains each step."),
        16, false);
    serverHeadingLabel = pageLabel(page, QStringLiteral("serverHeadingLabel"),
                                   QStringLiteral("How power is computed"), 19, true);
    serverLabel = pageLabel(
        page, QStringLiteral("serverLabel"),
        QStringLiteral(
            "The calculation is done by the SORVEX power server built into the application, on this "
            "computer, unless another power service is given with --service-url. It computes the power of "
            "the ANOVA F test from the noncentral F distribution, without approximation tables or "
            "simulation. Welch's F test is itself approximate, and its power has no closed form: it is "
            "integrated numerically over the groups' sample variances, within 0.0005 of simulations of the "
            "test itself in the designs checked. From the results you can e-mail a "
            "results file with the study "
            "design, save the same files (with a picture of the power curve) to a folder of your own with "
            "Save Files, or save a picture of the table to your photo album."),
        16, false);
    contactHeadingLabel =
        pageLabel(page, QStringLiteral("contactHeadingLabel"), QStringLiteral("Contact us"), 19, true);
    contactLabel =
        pageLabel(page, QStringLiteral("contactLabel"),
                  QStringLiteral("Questions, suggestions or a problem to report? Tap the button below to "
                                 "write to the SORVEX Lite team. We read every message."),
                  16, false);

    contactButton = new tk::Button(page);
    contactButton->setObjectName(QStringLiteral("contactButton"));
    contactButton->setTitleForState(QStringLiteral("Contact Us"));
    contactButton->setTitleFont(20, true);
    contactButton->setTintColor(QColor(0x0a, 0x60, 0xd6));
    page->addSubview(contactButton);
    contactButton->addTarget(this, tk::ControlEvent::TouchUpInside,
                             [this](tk::Control* s) { FeedbackEmail(s); });
}

void SorvexAboutUsViewController::viewDidLoad() {
    scrollerAboutUs->setScrollEnabled(true);
    scrollerAboutUs->setContentSize(QSizeF(320, 700));
    contactButton->setHighlighted(true);
    tk::ViewController::viewDidLoad();
}

void SorvexAboutUsViewController::FeedbackEmail(QObject*) {
    contactButton->setHighlighted(true);
    if (tk::MailComposeViewController::canSendMail()) {
        const tk::MailMessage mail =
            feedbackEmail(feedbackAddressProvider() ? feedbackAddressProvider()() : QString());
        auto* composer = new tk::MailComposeViewController;
        composer->setMailComposeDelegate(this);
        const QStringList toRecipients = mail.toRecipients;
        composer->setSubject(mail.subject);
        composer->setMessageBodyIsHTML(mail.body, mail.bodyIsHTML);
        composer->setToRecipients(toRecipients);
        presentModalViewControllerAnimated(composer, true);
    } else {
        (new tk::AlertView(QStringLiteral("Error"), noMailAccountMessage, nullptr, QStringLiteral("OK")))
            ->show();
    }
    contactButton->setHighlighted(true);
}

void SorvexAboutUsViewController::mailComposeControllerDidFinishWithResultError(
    tk::MailComposeViewController*, tk::MailComposeResult, const QString&) {
    dismissModalViewControllerAnimated(true);
    contactButton->setHighlighted(true);
}
