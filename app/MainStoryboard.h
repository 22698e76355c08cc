// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Registers every screen of the storyboard "MainStoryboard" with its QML file.
void registerMainStoryboard();
