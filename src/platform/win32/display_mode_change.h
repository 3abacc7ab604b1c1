#pragma once
#include <windows.h>

#include <functional>

// The display mode asked for in fullscreen; a refresh rate of 0 leaves the display its own.
struct FullscreenMode {
    int width = 0, height = 0, colorBits = 0, refreshRate = 0;
};

// What the mode change asks of the system: size and depth, with the refresh rate or without.
DEVMODEA displaySettingsFor(const FullscreenMode& mode, bool withRate);

// The system's mode change (ChangeDisplaySettingsA with CDS_FULLSCREEN), replaceable in tests.
using ModeChanger = std::function<LONG(DEVMODEA& settings)>;

// Changes to `mode` with its refresh rate; a system that refuses the rate is asked for the size
// and depth alone, and keeps a rate of its own. True when one of the two was taken.
bool changeDisplayMode(const FullscreenMode& mode, const ModeChanger& change);
