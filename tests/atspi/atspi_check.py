#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""SORVEX Lite as a screen reader sees it, through the desktop accessibility bus (AT-SPI).

    atspi_check.py screens  APP   every screen's accessible tree is sound
    atspi_check.py keyboard APP   a power design planned, calculated, e-mailed and reset with keys

Run inside session.sh (Xvfb, a session bus and the AT-SPI registry). Keys are real key events
(xdotool, through the X server); everything the test reads comes from the bus. The keyboard
walkthrough counts the key presses from the welcome screen to the results table.
"""
import os
import subprocess
import sys
import tempfile
import time

import pyatspi

# Roles a person operates: each needs a name.
CONTROL_ROLES = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_CHECK_BOX, pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_PAGE_TAB,
    pyatspi.ROLE_SLIDER, pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY,
    pyatspi.ROLE_PASSWORD_TEXT, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_LINK, pyatspi.ROLE_TOGGLE_BUTTON,
    pyatspi.ROLE_LIST, pyatspi.ROLE_TABLE, pyatspi.ROLE_TABLE_ROW, pyatspi.ROLE_PAGE_TAB_LIST,
    pyatspi.ROLE_PROGRESS_BAR, pyatspi.ROLE_IMAGE, pyatspi.ROLE_LABEL, pyatspi.ROLE_STATIC,
    pyatspi.ROLE_HEADING, pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_COLUMN_HEADER, pyatspi.ROLE_ALERT,
    pyatspi.ROLE_DIALOG,
}


HEADER_ROLES = {pyatspi.ROLE_COLUMN_HEADER, pyatspi.ROLE_TABLE_COLUMN_HEADER}
CONTROL_ROLES |= HEADER_ROLES


# The reason a size field gives for a refused point or comma.
WHOLE_NUMBERS = "Group sizes are whole numbers."


class Failure(Exception):
    pass


def wait_for(condition, what, timeout=10.0):
    end = time.monotonic() + timeout
    while True:
        try:
            value = condition()
        except Exception:  # the tree changes under us while a screen is replaced
            value = None
        if value:
            return value
        if time.monotonic() > end:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.03)


def children(acc):
    try:
        return [acc.getChildAtIndex(i) for i in range(acc.childCount)]
    except Exception:
        return []


def walk(acc, showing_only=False):
    yield acc
    for child in children(acc):
        if child is None:
            continue
        if showing_only and not child.getState().contains(pyatspi.STATE_SHOWING):
            continue
        yield from walk(child, showing_only)


def describe(acc):
    try:
        return "%s '%s'" % (acc.getRoleName(), acc.name)
    except Exception:
        return "(gone)"


def actions(acc):
    try:
        a = acc.queryAction()
        return [a.getName(i) for i in range(a.nActions)]
    except NotImplementedError:
        return []


class App:
    def __init__(self, program, args):
        self.proc = subprocess.Popen([program] + args)
        self.keys = 0
        self.app = wait_for(self._find, "the application on the bus", 30)
        self.frame = wait_for(lambda: self.app.getChildAtIndex(0) if self.app.childCount else None,
                              "its window", 30)
        self.xid = wait_for(self._window_id, "its X window", 10)
        # No window manager runs in the session: give the window the keyboard, until it is active.
        def activate():
            subprocess.run(["xdotool", "windowfocus", "--sync", self._window_id()], check=False,
                           stderr=subprocess.DEVNULL)
            time.sleep(0.1)
            return self.frame.getState().contains(pyatspi.STATE_ACTIVE)
        wait_for(activate, "the window active", 15)

    def _find(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            a = desktop.getChildAtIndex(i)
            if a is not None and a.get_process_id() == self.proc.pid:
                return a
        return None

    def _window_id(self):
        out = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid)],
                             capture_output=True, text=True).stdout.split()
        return out[-1] if out else None

    def close(self):
        self.proc.terminate()
        try:
            self.proc.wait(10)
        except subprocess.TimeoutExpired:
            self.proc.kill()

    # Keys
    def key(self, *names, count=True):
        """Presses keys (xdotool names: Tab, shift+Tab, Return, Escape, alt+Left, 5)."""
        for name in names:
            subprocess.run(["xdotool", "key", name], check=True)
            if count:
                self.keys += 1
            time.sleep(0.05)

    KEYSYMS = {".": "period", "@": "at", ",": "comma", "-": "minus", " ": "space"}

    def type(self, text, count=True):
        """Types text one key per character (a character that needs Shift is still one press)."""
        self.key(*[self.KEYSYMS.get(c, c) for c in text], count=count)

    # Reading the tree
    def objects(self, showing_only=True):
        return list(walk(self.frame, showing_only))

    def focused(self):
        for acc in walk(self.frame, True):
            try:
                if acc.getState().contains(pyatspi.STATE_FOCUSED):
                    return acc
            except Exception:
                pass
        return None

    def find(self, name, role=None, showing_only=True):
        for acc in walk(self.frame, showing_only):
            try:
                if acc.name == name and (role is None or acc.getRole() == role):
                    return acc
            except Exception:
                pass
        return None

    def dump(self):
        """The window's tree as it is shown, for a failure's report."""
        for acc in walk(self.frame, True):
            try:
                focused = " (focused)" if acc.getState().contains(pyatspi.STATE_FOCUSED) else ""
                print("    %s%s" % (describe(acc), focused), flush=True)
            except Exception:
                pass

    def tab_to(self, name, role=None, most=12):
        """Presses Tab (not counted) until the control named name (of role, if given) has the focus."""
        for _ in range(most):
            f = self.focused()
            if f is not None and f.name == name and (role is None or f.getRole() == role):
                return f
            self.key("Tab", count=False)
        return self.wait_focus(name, role)

    def wait_focus(self, name, role=None, starts=False, timeout=10.0):
        def ok():
            f = self.focused()
            if f is None:
                return None
            matches = f.name.startswith(name) if starts else f.name == name
            return f if matches and (role is None or f.getRole() == role) else None
        try:
            return wait_for(ok, "the focus on %s" % name, timeout)
        except Failure:
            print("focus not on %s; the window shows:" % name, flush=True)
            self.dump()
            raise

    def wait_shown(self, name, role=None, timeout=10.0):
        return wait_for(lambda: self.find(name, role), "'%s' shown" % name, timeout)

    def heading(self):
        for acc in walk(self.frame, True):
            if acc.getRole() == pyatspi.ROLE_HEADING:
                return acc.name
        return None


def tree_faults(app, where):
    """What a screen reader would stumble on in the window as it is now shown."""
    faults = []
    focused_seen = False
    for acc in app.objects(showing_only=False):
        try:
            role = acc.getRole()
            state = acc.getState()
            name = (acc.name or "").strip()
        except Exception:
            continue
        showing = state.contains(pyatspi.STATE_SHOWING)
        if state.contains(pyatspi.STATE_FOCUSED):
            focused_seen = focused_seen or showing
            if not showing:
                faults.append("focused but not showing: " + describe(acc))
        if not showing:
            continue
        if role in CONTROL_ROLES and not name:
            faults.append("no name: " + describe(acc))
        if role == pyatspi.ROLE_PUSH_BUTTON and "Press" not in actions(acc):
            faults.append("push button without Press: " + describe(acc))
        if role == pyatspi.ROLE_TABLE:
            headers = [c.name for c in walk(acc) if c.getRole() in HEADER_ROLES]
            try:
                t = acc.queryTable()
                headers = [t.getColumnHeader(i).name for i in range(t.nColumns) if t.getColumnHeader(i)] or headers
            except NotImplementedError:
                pass
            if not headers or not all(headers):
                faults.append("table without column headers: " + describe(acc))
    if not focused_seen:
        faults.append("nothing shown has the focus")
    return ["%s: %s" % (where, f) for f in faults]


def check_tree(app, where, all_faults):
    time.sleep(0.2)
    faults = tree_faults(app, where)
    for f in faults:
        print("FAULT " + f, flush=True)
    all_faults.extend(faults)


def progress(app):
    bar = wait_for(lambda: next((a for a in app.objects() if a.getRole() == pyatspi.ROLE_PROGRESS_BAR
                                 and a.name.startswith("Design progress")), None), "the design progress")
    return bar.name


def open_step(app, row_name, tabs=1):
    """From the overview's focused row: Tab to the next step's row and open it."""
    app.key(*["Tab"] * tabs)
    app.wait_focus(row_name, pyatspi.ROLE_PUSH_BUTTON, starts=True)
    app.key("Return")


def back_to_overview(app, row_name):
    app.key("Escape")
    return app.wait_focus(row_name, pyatspi.ROLE_PUSH_BUTTON, starts=True)


def fields_then(app, values, first_field):
    """Types each value and Return between them; first_field is focused when it starts."""
    app.wait_focus(first_field, pyatspi.ROLE_TEXT)
    for i, value in enumerate(values):
        app.type(value)
        if i < len(values) - 1:
            app.key("Return")


def power_design(app, faults):
    """The power design of the README's Keyboard section, by keys: two groups, smallest group
    sizes 5, 50 and 500, means 100 and 105, variance 100, alpha 0.01."""
    app.wait_focus("Start", pyatspi.ROLE_PUSH_BUTTON)
    check_tree(app, "welcome", faults)
    app.key("Return")
    app.wait_focus("Solving For", pyatspi.ROLE_PUSH_BUTTON, starts=True)
    check_tree(app, "design overview", faults)

    app.key("Return")
    power = app.wait_focus("Power", pyatspi.ROLE_RADIO_BUTTON)
    app.key("space")
    wait_for(lambda: power.getState().contains(pyatspi.STATE_CHECKED), "Power chosen")
    check_tree(app, "solving for", faults)
    row = back_to_overview(app, "Solving For")
    if "Power" not in row.name:
        raise Failure("the Solving For row says " + row.name)

    # Alpha 0.01 as offered: the "0." wheel is no tab stop, the first decimal's wheel has the focus.
    open_step(app, "Type I Error")
    wheel = wait_for(lambda: app.focused() if app.focused().getRole() == pyatspi.ROLE_SPIN_BUTTON else None,
                     "a wheel focused")
    if "wheel 2 of 3" not in wheel.name:
        raise Failure("the first wheel focused is " + describe(wheel))
    check_tree(app, "type I error", faults)
    back_to_overview(app, "Type I Error")

    open_step(app, "Number of Groups")
    wheel = wait_for(lambda: app.focused() if app.focused().getRole() == pyatspi.ROLE_SPIN_BUTTON else None,
                     "the groups wheel focused")
    check_tree(app, "number of groups", faults)
    back_to_overview(app, "Number of Groups")

    open_step(app, "Relative Group Size")
    slider = wait_for(lambda: app.focused() if app.focused().getRole() == pyatspi.ROLE_SLIDER else None,
                      "a slider focused")
    value = slider.queryValue()
    if (value.minimumValue, value.maximumValue, value.minimumIncrement, value.currentValue) != (1, 10, 1, 1):
        raise Failure("slider reports min %s max %s step %s value %s" % (
            value.minimumValue, value.maximumValue, value.minimumIncrement, value.currentValue))
    check_tree(app, "relative group size", faults)
    back_to_overview(app, "Relative Group Size")

    open_step(app, "Smallest Group Size")
    # A refused keystroke is told: a notification with the reason appears, and the field describes it.
    app.wait_focus("Smallest group size 1", pyatspi.ROLE_TEXT)
    app.type(".", count=False)
    app.wait_shown(WHOLE_NUMBERS, pyatspi.ROLE_NOTIFICATION)
    if app.focused().description != WHOLE_NUMBERS:
        faults.append("the size field's description after a refused point: '%s'" % app.focused().description)
    fields_then(app, ["5", "50", "500"], "Smallest group size 1")
    check_tree(app, "smallest group size", faults)
    back_to_overview(app, "Smallest Group Size")

    open_step(app, "Means and Variances")
    app.wait_focus("", pyatspi.ROLE_TEXT, starts=True)
    fields_then(app, ["100", "105", "100"], app.focused().name)
    check_tree(app, "means and variances", faults)
    back_to_overview(app, "Means and Variances")
    if not progress(app).endswith("100 percent"):
        raise Failure("the design is not complete: " + progress(app))

    # The optional Covariate row comes after the six steps, before Calculate.
    app.key("Tab")
    app.wait_focus("Covariate, None", pyatspi.ROLE_PUSH_BUTTON)
    app.key("Tab")
    app.wait_focus("Calculate", pyatspi.ROLE_PUSH_BUTTON)
    app.key("Return")
    # The progress alert's Cancel holds the focus while the calculation runs; then the first result row.
    # On a busy machine the fast clock may have gone on to the results before the alert is read.
    def cancel_or_row():
        f = app.focused()
        if f is not None and (f.getRole() == pyatspi.ROLE_TABLE_ROW
                              or (f.getRole() == pyatspi.ROLE_PUSH_BUTTON and f.name == "Cancel")):
            return f
        return None
    if wait_for(cancel_or_row, "the progress alert's Cancel", 20).getRole() == pyatspi.ROLE_PUSH_BUTTON:
        alert = next((a for a in app.objects() if a.getRole() == pyatspi.ROLE_ALERT), None)
        if alert is not None:
            print("progress alert: %s" % describe(alert), flush=True)
            busy = [a for a in walk(alert) if a.getRole() == pyatspi.ROLE_PROGRESS_BAR]
            if not busy or not busy[0].getState().contains(pyatspi.STATE_BUSY):
                faults.append("progress alert: no busy progress bar (%s)" % [describe(b) for b in busy])
    first = app.wait_focus("", pyatspi.ROLE_TABLE_ROW, starts=True, timeout=30)
    print("first result row: %s" % describe(first), flush=True)
    return first


EACH_GROUP = "A variance for each group (Welch's test)"


def welch_design(program):
    """Welch's design by keys alone, every press counted from the welcome screen to the results: four
    groups, a variance for each (chosen before the fields), one smallest group size. Each group's mean
    and variance follow each other in Tab order; at most 50 presses."""
    faults = []
    app = App(program, [])
    try:
        app.wait_focus("Start", pyatspi.ROLE_PUSH_BUTTON)
        app.key("Return")
        app.wait_focus("Solving For", pyatspi.ROLE_PUSH_BUTTON, starts=True)
        app.key("Return")
        power = app.wait_focus("Power", pyatspi.ROLE_RADIO_BUTTON)
        app.key("space")
        wait_for(lambda: power.getState().contains(pyatspi.STATE_CHECKED), "Power chosen")
        back_to_overview(app, "Solving For")
        open_step(app, "Type I Error")
        wait_for(lambda: app.focused() if app.focused().getRole() == pyatspi.ROLE_SPIN_BUTTON else None,
                 "a wheel focused")
        back_to_overview(app, "Type I Error")
        open_step(app, "Number of Groups")
        app.wait_focus("Number of groups", pyatspi.ROLE_SPIN_BUTTON, starts=True)
        app.key("Down", "Down")
        wait_for(lambda: app.focused().name.endswith(": 4"), "four groups")
        back_to_overview(app, "Number of Groups")
        open_step(app, "Relative Group Size")
        wait_for(lambda: app.focused() if app.focused().getRole() == pyatspi.ROLE_SLIDER else None,
                 "a slider focused")
        back_to_overview(app, "Relative Group Size")
        open_step(app, "Smallest Group Size")
        fields_then(app, ["20"], "Smallest group size 1")
        back_to_overview(app, "Smallest Group Size")

        open_step(app, "Means and Variances")
        app.wait_focus("", pyatspi.ROLE_TEXT, starts=True)
        # The choice stands before the fields: one Shift+Tab reaches it.
        app.key("shift+Tab")
        each = app.wait_focus(EACH_GROUP, pyatspi.ROLE_RADIO_BUTTON)
        app.key("space")
        wait_for(lambda: each.getState().contains(pyatspi.STATE_CHECKED), "a variance for each group")
        app.key("Tab")
        order = []
        values = ["0", "1", "1", "2", "2", "3", "3", "4"]
        for i, value in enumerate(values):
            field = wait_for(lambda: app.focused() if app.focused().getRole() == pyatspi.ROLE_TEXT else None,
                             "a field focused")
            order.append(field.name)
            app.type(value)
            if i < len(values) - 1:
                app.key("Return")
        print("fields in Tab order: %s" % order, flush=True)
        kinds = ["variance" if "ariance" in name else "mean" for name in order]
        if kinds != ["mean", "variance"] * 4:
            faults.append("the fields do not go mean, variance for each group: %s" % order)
        back_to_overview(app, "Means and Variances")
        if not progress(app).endswith("100 percent"):
            raise Failure("the design is not complete: " + progress(app))
        # Past the optional Covariate row to Calculate.
        app.key("Tab", "Tab")
        app.wait_focus("Calculate", pyatspi.ROLE_PUSH_BUTTON)
        app.key("Return")
        app.wait_focus("", pyatspi.ROLE_TABLE_ROW, starts=True, timeout=30)
        presses = app.keys
        print("KEY PRESSES welcome to results (Welch, 4 groups): %d" % presses, flush=True)
        headers, rows = results_table(app)
        print("results: %s %s" % (headers, rows), flush=True)
        if not app.find("ANOVA Results: Welch's F test", pyatspi.ROLE_HEADING):
            faults.append("the results are not headed as Welch's")
    finally:
        app.close()
    if faults:
        raise Failure("%d faults:\n  %s" % (len(faults), "\n  ".join(faults)))
    if presses > 50:
        raise Failure("%d key presses for the Welch design (at most 50)" % presses)
    print("ok: %d key presses" % presses)


def results_table(app):
    table = wait_for(lambda: next((a for a in app.objects() if a.getRole() == pyatspi.ROLE_TABLE), None),
                     "the results table")
    headers = [c.name for c in walk(table) if c.getRole() in HEADER_ROLES]
    rows = [[c.name for c in walk(r) if c.getRole() == pyatspi.ROLE_TABLE_CELL]
            for r in walk(table) if r.getRole() == pyatspi.ROLE_TABLE_ROW]
    return headers, [r for r in rows if r]


def pairwise_table(app):
    """The power of each pairwise comparison, once the service has answered: a table with its column
    headers, one row for the two groups of the keyboard design, at alpha 0.01 (one pair)."""
    name = "Power of each pairwise comparison (t tests at alpha 0.01)"
    acc = wait_for(lambda: app.find(name, pyatspi.ROLE_TABLE, showing_only=False), "the pairwise table", 30)
    t = acc.queryTable()
    headers = [t.getColumnHeader(i).name for i in range(t.nColumns)]
    cells = [[t.getAccessibleAt(r, c).name for c in range(t.nColumns)] for r in range(t.nRows)]
    print("pairwise table: %s %s" % (headers, cells), flush=True)
    if headers != ["Groups", "N = 10", "N = 100", "N = 1000"]:
        raise Failure("pairwise table headers: %s" % headers)
    if len(cells) != 1 or cells[0][0] != "1 vs 2" or cells[0][3] not in ("above 0.99", "1.00"):
        raise Failure("pairwise table cells: %s" % cells)
    cell = t.getAccessibleAt(0, 1)
    if cell.getRole() != pyatspi.ROLE_TABLE_CELL:
        raise Failure("a pairwise power is a %s" % describe(cell))


def extents(acc):
    box = acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x, box.y, box.width, box.height


NAVIGATION_BAR = 48


def tab_cycle_in_view(app, faults, most=80):
    """Tab once round the whole cycle of the screen: every control that takes the focus lies in the
    window's visible area (inside the window, and not under the navigation bar's or the tab bar's edge
    when it belongs to the page between them)."""
    fx, fy, fw, fh = extents(app.frame)
    tabs = [a for a in app.objects() if a.getRole() == pyatspi.ROLE_PAGE_TAB]
    bar_top = min(extents(t)[1] for t in tabs) if tabs else fy + fh
    page_top = fy + NAVIGATION_BAR
    first = app.focused()
    start = (first.name, first.getRole()) if first is not None else None
    stops = []
    for _ in range(most):
        app.key("Tab", count=False)
        time.sleep(0.2)
        f = app.focused()
        if f is None:
            faults.append("Tab cycle: the focus went nowhere after %s" % (stops[-1:] or ["the start"]))
            continue
        x, y, w, h = extents(f)
        name = describe(f)
        stops.append(name)
        inside = x >= fx - 1 and y >= fy - 1 and x + w <= fx + fw + 1 and y + h <= fy + fh + 1
        in_bar = y >= bar_top - 1 or y + h <= page_top + 1
        in_page = y >= page_top - 1 and y + h <= bar_top + 1
        if not inside or not (in_bar or in_page):
            faults.append("Tab cycle: %s at (%d,%d %dx%d) is not in view (window %d,%d %dx%d, page %d to %d)"
                          % (name, x, y, w, h, fx, fy, fw, fh, page_top, bar_top))
        if start is not None and (f.name, f.getRole()) == start and len(stops) > 1:
            break
    print("Tab cycle of %d stops: %s" % (len(stops), "; ".join(stops)), flush=True)
    if any(s.endswith("'-, -'") for s in stops):
        faults.append("Tab cycle: a row without a result is a Tab stop")
    return stops


def keyboard(program):
    faults = []
    with tempfile.TemporaryDirectory() as tmp:
        mail = os.path.join(tmp, "sendmail")
        with open(mail, "w") as f:
            f.write("#!/bin/sh\ncat > '%s/message.eml'\n" % tmp)
        os.chmod(mail, 0o700)
        app = App(program, ["--sendmail", mail, "--photo-album", os.path.join(tmp, "album")])
        try:
            first = power_design(app, faults)
            presses = app.keys
            print("KEY PRESSES welcome to results: %d" % presses, flush=True)
            headers, rows = results_table(app)
            print("results: %s %s" % (headers, rows), flush=True)
            table = next(a for a in app.objects() if a.getRole() == pyatspi.ROLE_TABLE).queryTable()
            bus_headers = [table.getColumnHeader(i).name for i in range(table.nColumns)]
            bus_cells = [[table.getAccessibleAt(r, c).name for c in range(table.nColumns)]
                         for r in range(table.nRows)]
            print("table interface: %s %s" % (bus_headers, bus_cells), flush=True)
            if bus_headers != ["Power", "Sample Size"] or bus_cells != rows:
                raise Failure("the table interface reports %s %s" % (bus_headers, bus_cells))
            if headers != ["Power", "Sample Size"]:
                raise Failure("results column headers: %s" % headers)
            if [r[1] for r in rows[:3]] != ["10", "100", "1000"]:
                raise Failure("results sample sizes: %s" % rows)
            check_tree(app, "results", faults)
            pairwise_table(app)
            tab_cycle_in_view(app, faults)

            # E-mail the results: Save Results, Email Results, an address, Send.
            app.tab_to("Save Results", pyatspi.ROLE_PUSH_BUTTON, most=10)
            app.key("Return", count=False)
            app.wait_focus("Email Results", pyatspi.ROLE_PUSH_BUTTON)
            check_tree(app, "save sheet", faults)
            app.key("Return", count=False)
            app.wait_focus("To", pyatspi.ROLE_TEXT)
            check_tree(app, "mail composer", faults)
            if app.find("Save Results", pyatspi.ROLE_PUSH_BUTTON):
                faults.append("mail composer: the results page under it is reported as showing")
            app.type("me@example.org", count=False)
            app.key("shift+Tab", count=False)
            app.wait_focus("Send", pyatspi.ROLE_PUSH_BUTTON)
            app.key("Return", count=False)
            wait_for(lambda: os.path.exists(os.path.join(tmp, "message.eml"))
                     and b"SORVEXPowerResults.csv" in open(os.path.join(tmp, "message.eml"), "rb").read(),
                     "the message handed to the mail program")
            message = open(os.path.join(tmp, "message.eml"), "rb").read()
            if b"me@example.org" not in message:
                raise Failure("the message is not addressed to me@example.org")

            # Reset: Save Results again, Reset Design, OK; the overview starts again.
            app.wait_focus("Save Results", pyatspi.ROLE_PUSH_BUTTON)
            app.key("Return", count=False)
            app.wait_focus("Email Results", pyatspi.ROLE_PUSH_BUTTON)
            app.tab_to("Reset Design", pyatspi.ROLE_PUSH_BUTTON, most=5)
            app.key("Return", count=False)
            app.wait_focus("Cancel", pyatspi.ROLE_PUSH_BUTTON)
            check_tree(app, "reset confirmation", faults)
            app.key("Tab", count=False)
            app.wait_focus("OK", pyatspi.ROLE_PUSH_BUTTON)
            app.key("Return", count=False)
            app.wait_focus("Save Results", pyatspi.ROLE_PUSH_BUTTON)
            # Back with Alt+Left: Calculate, which opened the results, is gone with the design;
            # the focus goes to the overview's first step.
            app.key("alt+Left", count=False)
            app.wait_focus("Solving For", pyatspi.ROLE_PUSH_BUTTON)
            wait_for(lambda: progress(app).endswith(" 0 percent"), "the design emptied")
        finally:
            app.close()
    if faults:
        raise Failure("%d faults in the accessible tree:\n  %s" % (len(faults), "\n  ".join(faults)))
    if presses > 80:
        raise Failure("%d key presses for the power design (at most 80)" % presses)
    print("ok: %d key presses" % presses)


def through_the_bus(app, step, faults):
    """Values set by assistive technology go through the same rules as the user's own input."""
    if step == "Relative Group Size":
        sliders = [a for a in app.objects() if a.getRole() == pyatspi.ROLE_SLIDER]
        if len(sliders) != 10:
            faults.append("%d sliders for ten groups" % len(sliders))
            return
        sliders[9].queryValue().currentValue = 3
        wait_for(lambda: sliders[9].queryValue().currentValue == 3, "the slider at 3")
        # The row's size label follows: the labels of the last row are its caption and its size.
        labels = [a.name for a in app.objects() if a.getRole() == pyatspi.ROLE_LABEL]
        if "3" not in labels:
            faults.append("the size label does not follow the slider set to 3: %s" % labels)
    if step == "Smallest Group Size":
        field = app.find("Smallest group size 4", pyatspi.ROLE_TEXT)
        editable = field.queryEditableText()
        text = field.queryText()
        # A letter in a size, or more than a field takes (nine characters): refused, as typing
        # them would be.
        editable.setTextContents("7x")
        time.sleep(0.2)
        if text.getText(0, -1) != "":
            faults.append("a size with a letter set through the bus was taken: '%s'" % text.getText(0, -1))
        editable.setTextContents("1234567890")
        time.sleep(0.2)
        if text.getText(0, -1) != "":
            faults.append("ten characters set through the bus were taken: '%s'" % text.getText(0, -1))
        editable.setTextContents("7")
        wait_for(lambda: text.getText(0, -1) == "7", "the size 7 taken from the bus")
        editable.setTextContents("")
        wait_for(lambda: text.getText(0, -1) == "", "the size emptied from the bus")
    if step == "Means and Variances":
        fields = [a for a in app.objects() if a.getRole() == pyatspi.ROLE_TEXT]
        field = fields[-1]
        field.queryEditableText().setTextContents("1234567890")
        time.sleep(0.2)
        if len(field.queryText().getText(0, -1)) > 9:
            faults.append("ten characters set through the bus in a field of nine")
        field.queryEditableText().setTextContents("2b")
        time.sleep(0.2)
        if field.queryText().getText(0, -1) == "2b":
            faults.append("a mean with a letter set through the bus was taken")
        field.queryEditableText().setTextContents("2,5")
        wait_for(lambda: field.queryText().getText(0, -1) == "2,5", "a mean with a decimal comma from the bus")


def screens(program):
    """Every screen's tree: the design steps with ten groups, the sample size design, the results,
    the sheets and alerts, the Learn and About tabs."""
    faults = []
    with tempfile.TemporaryDirectory() as tmp:
        app = App(program, ["--sendmail", "/bin/true", "--photo-album", os.path.join(tmp, "album")])
        try:
            power_design(app, faults)
            check_tree(app, "results", faults)
            app.key("Escape", count=False)
            app.wait_focus("Calculate", pyatspi.ROLE_PUSH_BUTTON)
            # Reset confirmation, cancelled by Escape.
            app.key("Tab", count=False)
            app.wait_focus("Reset", pyatspi.ROLE_PUSH_BUTTON, starts=True)
            app.key("Return", count=False)
            app.wait_focus("Cancel", pyatspi.ROLE_PUSH_BUTTON)
            check_tree(app, "reset alert", faults)
            app.key("Escape", count=False)
            app.wait_focus("Reset", pyatspi.ROLE_PUSH_BUTTON, starts=True)
            # Ten groups (back past Calculate, the Covariate row and three steps).
            app.key(*["shift+Tab"] * 6, count=False)
            app.wait_focus("Number of Groups", pyatspi.ROLE_PUSH_BUTTON, starts=True)
            app.key("Return", count=False)
            wheel = app.wait_focus("Number of groups", pyatspi.ROLE_SPIN_BUTTON, starts=True)
            # The wheel's value is the number of groups; set through the bus, it turns the wheel.
            value = wheel.queryValue()
            if (value.minimumValue, value.maximumValue, value.currentValue) != (2, 10, 2):
                faults.append("groups wheel reports min %s max %s value %s" % (
                    value.minimumValue, value.maximumValue, value.currentValue))
            value.currentValue = 10
            wait_for(lambda: app.focused().name.endswith(": 10"), "ten groups")
            back_to_overview(app, "Number of Groups")
            for step in ["Relative Group Size", "Smallest Group Size", "Means and Variances"]:
                open_step(app, step)
                time.sleep(0.5)
                check_tree(app, step + " (ten groups)", faults)
                through_the_bus(app, step, faults)
                row = back_to_overview(app, step)
                if step == "Relative Group Size" and "Unequal" not in row.name:
                    faults.append("a slider set through the bus did not change the design: " + row.name)
            # Solving for the sample size: the nominal powers.
            app.key(*["shift+Tab"] * 5, count=False)
            app.wait_focus("Solving For", pyatspi.ROLE_PUSH_BUTTON, starts=True)
            app.key("Return", count=False)
            app.wait_focus("Power", pyatspi.ROLE_RADIO_BUTTON)
            app.key("Tab", "space", count=False)
            back_to_overview(app, "Solving For")
            open_step(app, "Power")
            app.wait_focus("", pyatspi.ROLE_CHECK_BOX, starts=True)
            check_tree(app, "nominal power", faults)
            back_to_overview(app, "Power")
            # The Learn tab, a topic, and the About tab.
            app.tab_to("Learn", pyatspi.ROLE_PAGE_TAB)
            app.key("Return", count=False)
            wait_for(lambda: any(a.getRole() == pyatspi.ROLE_HEADING for a in app.objects())
                     and not app.find("Calculate", pyatspi.ROLE_PUSH_BUTTON), "the Learn tab")
            check_tree(app, "learn", faults)
            app.key("shift+Tab", count=False)
            time.sleep(0.3)
            topic = app.focused()
            print("topic row: " + describe(topic), flush=True)
            app.key("Return", count=False)
            time.sleep(0.6)
            check_tree(app, "learn topic", faults)
            headings = [a.name for a in app.objects() if a.getRole() == pyatspi.ROLE_HEADING]
            print("topic headings: %s" % headings, flush=True)
            if len(headings) < 2:
                faults.append("learn topic: the topic's title is not a heading")
            app.key("Escape", count=False)
            time.sleep(0.3)
            app.tab_to("About", pyatspi.ROLE_PAGE_TAB)
            app.key("Return", count=False)
            time.sleep(0.6)
            check_tree(app, "about", faults)
        finally:
            app.close()
    if faults:
        raise Failure("%d faults in the accessible tree:\n  %s" % (len(faults), "\n  ".join(faults)))
    print("ok")


if __name__ == "__main__":
    mode, program = sys.argv[1], sys.argv[2]
    try:
        {"keyboard": keyboard, "screens": screens, "welch": welch_design}[mode](program)
    except Failure as e:
        print("FAILED: %s" % e, flush=True)
        sys.exit(1)
