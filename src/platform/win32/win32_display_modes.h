#pragma once

#include "ui/display_modes.h"

#include <windows.h>

// The display modes as EnumDisplaySettingsA numbers them; the desktop as the dialog window sees it.
class Win32DisplayModes final : public DisplayModeSource {
public:
    HWND window = nullptr;  // the dialog window, whose device context reports the desktop

    bool mode(int number, DisplayMode& result) const override;
    DisplayMode desktopMode() const override;
};
