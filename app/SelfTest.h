// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Loads the window and every screen of the storyboard with its controller; prints each QML
// warning or error and returns non-zero when there was any.
int runSelfTest();
