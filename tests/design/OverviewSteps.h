// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Moving through the design tab as a user does: tapping the overview's rows, the back button and
// the tab bar, through the toolkit's user-event entry points.
#include "AppFixture.h"

#include "design/SorvexDesignViewController.h"

#include "toolkit/Storyboard.h"
#include "toolkit/TextField.h"

namespace overviewsteps {

inline SorvexDesignViewController* overview(AppFixture& f) {
    return qobject_cast<SorvexDesignViewController*>(f.designNavigation()->viewControllers().value(0));
}

// Taps a row of the overview; false when the tap did not reach the table.
inline bool tapRow(AppFixture& f, int row) {
    const bool reached = overview(f)->designTable->userSelectRow(0, row);
    AppFixture::processEvents();
    return reached;
}

// Opens a step by its row and returns its screen, or null when none opened.
template <typename T> T* open(AppFixture& f, int row) {
    if (!tapRow(f, row)) return nullptr;
    return f.designTopAs<T>();
}

// Pushes a step straight from the storyboard, as the overview does once its row is tapped.
template <typename T> T* push(AppFixture& f, const QString& identifier) {
    auto* vc = tk::Storyboard::storyboardWithName(QStringLiteral("MainStoryboard"))
                   .instantiateViewControllerWithIdentifier(identifier);
    f.designNavigation()->pushViewControllerAnimated(vc, true);
    AppFixture::processEvents();
    return qobject_cast<T*>(vc);
}

// What the user does to a field to make it read `text`: select everything and type over it.
inline bool retype(tk::TextField* field, const QString& text) {
    if (field->text() == text) return true;
    return field->userReplace(0, int(field->text().size()), QString()) &&
           field->userType(text) == int(text.size());
}

inline bool back(AppFixture& f) {
    const bool popped = f.designNavigation()->backTapped();
    AppFixture::processEvents();
    return popped;
}

// Away to the first tab and back to the design tab: the shown screen disappears and appears.
inline void switchTabAndBack(AppFixture& f) {
    f.tabs()->userSelect(0);
    f.tabs()->userSelect(1);
    AppFixture::processEvents();
}

// The detail text of an overview row, as the table shows it.
inline QString rowDetail(AppFixture& f, int row) {
    tk::TableViewCell* cell = overview(f)->designTable->cellForRowAtIndexPath({0, row});
    return cell ? cell->detailTextLabel()->text() : QStringLiteral("<no cell>");
}

// Resets the design through the overview's reset button and the alert's "OK".
inline bool resetDesign(AppFixture& f) {
    SorvexDesignViewController* ov = overview(f);
    tk::Button* button = ov->resetButton->isHidden() ? ov->resetBesideCalculateButton : ov->resetButton;
    if (!button->tap()) return false;
    const auto alerts = tk::AlertView::visibleAlerts();
    if (alerts.size() != 1 || !alerts[0]->userTap(1)) return false;
    AppFixture::processEvents();
    return true;
}

} // namespace overviewsteps
