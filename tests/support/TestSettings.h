// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/Settings.h"

// The application's settings for the running test: a test's own settings derive from it and set what
// they need; the earlier settings come back when it ends.
struct TestSettings {
    TestSettings() : saved(Settings::current()) {}
    ~TestSettings() { Settings::current() = saved; }
    TestSettings(const TestSettings&) = delete;
    TestSettings& operator=(const TestSettings&) = delete;
    Settings saved;
};
