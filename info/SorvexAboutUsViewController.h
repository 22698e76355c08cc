// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/Button.h"
#include "toolkit/ImageView.h"
#include "toolkit/Label.h"
#include "toolkit/MailComposeViewController.h"
#include "toolkit/ScrollView.h"
#include "toolkit/ViewController.h"

#include <functional>

// The feedback e-mail of the about screen: To the feedback address, the subject "Enquiry
// Regarding SORVEX Lite" and a body of one blank, marked as HTML.
tk::MailMessage feedbackEmail(const QString& feedbackAddress);

// The about tab: a scrolling page about the application and a contact button that opens a
// feedback e-mail to the maintainers. The contact button stays highlighted: on load, on every tap
// and whenever the composer closes.
class SorvexAboutUsViewController : public tk::ViewController, public tk::MailComposeViewControllerDelegate {
    Q_OBJECT
    Q_PROPERTY(tk::ScrollView* scrollerAboutUs MEMBER scrollerAboutUs CONSTANT)
    Q_PROPERTY(tk::Button* contactButton MEMBER contactButton CONSTANT)
    Q_PROPERTY(tk::ImageView* logoImage MEMBER logoImage CONSTANT)
    Q_PROPERTY(tk::Label* aboutTitleLabel MEMBER aboutTitleLabel CONSTANT)
    Q_PROPERTY(tk::Label* purposeLabel MEMBER purposeLabel CONSTANT)
    Q_PROPERTY(tk::Label* designHeadingLabel MEMBER designHeadingLabel CONSTANT)
    Q_PROPERTY(tk::Label* designLabel MEMBER designLabel CONSTANT)
    Q_PROPERTY(tk::Label* serverHeadingLabel MEMBER serverHeadingLabel CONSTANT)
    Q_PROPERTY(tk::Label* serverLabel MEMBER serverLabel CONSTANT)
    Q_PROPERTY(tk::Label* contactHeadingLabel MEMBER contactHeadingLabel CONSTANT)
    Q_PROPERTY(tk::Label* contactLabel MEMBER contactLabel CONSTANT)
public:
    using tk::ViewController::ViewController;

    static inline const QString noMailAccountMessage =
        QStringLiteral("Please Set Up an email accout on your device first.");
    // Where feedback e-mail goes, asked each time a message is written; the application installs
    // the address its settings name (none installed: no address).
    static void setFeedbackAddressProvider(std::function<QString()> provider);

    tk::ScrollView* scrollerAboutUs = nullptr;
    tk::Button* contactButton = nullptr;
    // The page itself.
    tk::ImageView* logoImage = nullptr;
    tk::Label* aboutTitleLabel = nullptr;
    tk::Label* purposeLabel = nullptr;
    tk::Label* designHeadingLabel = nullptr;
    tk::Label* designLabel = nullptr;
    tk::Label* serverHeadingLabel = nullptr;
    tk::Label* serverLabel = nullptr;
    tk::Label* contactHeadingLabel = nullptr;
    tk::Label* contactLabel = nullptr;

    void loadView() override;
    void viewDidLoad() override;
    // The contact button's action: the feedback e-mail, or the alert when there is no mail account.
    void FeedbackEmail(QObject* sender);
    void mailComposeControllerDidFinishWithResultError(tk::MailComposeViewController* controller,
                                                       tk::MailComposeResult result,
                                                       const QString& error) override;
};
