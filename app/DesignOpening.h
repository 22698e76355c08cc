// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/ActionSheet.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class SorvexAppDelegate;

// Saved study design documents opened again into the running application: named on the command line,
// dropped on the window, or chosen with "Open Design…" among the designs Save Files left in the documents
// folder. A document that cannot be read is refused with an alert naming the file and the reason, and the
// design on screen stays as it was; one that is read replaces the design and shows the overview.
class DesignOpener : public QObject, public tk::ActionSheetDelegate {
    Q_OBJECT
public:
    explicit DesignOpener(SorvexAppDelegate* application, QObject* parent = nullptr);

    // Opens the document into the study plan and shows the design overview; false (with the alert shown)
    // when it is refused.
    bool open(const QString& path);

    struct SavedDesign {
        QString title; // the folder Save Files named after the moment and the design
        QString path;  // the study design document in it
    };
    // The designs Save Files left in the folder, the newest first, at most `most` of them.
    static QList<SavedDesign> savedDesigns(const QString& documents, int most);
    static constexpr int savedDesignsOffered = 6;

    // "Open Design…": the saved designs to choose from in an action sheet, or an alert when there are none.
    void offerSavedDesigns();
    void actionSheetClickedButtonAtIndex(tk::ActionSheet* sheet, int buttonIndex) override;

    inline static const QString sheetTitle = QStringLiteral("Open Design");
    inline static const QString noSavedDesignsTitle = QStringLiteral("No Saved Designs");

    // Takes the drags and drops of files on the window.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<SorvexAppDelegate> m_application;
    QList<SavedDesign> m_offered;
};
