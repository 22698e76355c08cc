#pragma once

// Registers every screen of the storyboard "MainStoryboard" with its QML file.
void registerMainStoryboard();
