#pragma once

#include "ui/display_modes.h"

#include <vector>

// The first display's modes as SDL lists them, read once: mode numbers index that list.
class SdlDisplayModes final : public DisplayModeSource {
public:
    // Starts SDL's video part for the reading and stops it again, so the device starts afresh.
    SdlDisplayModes();

    bool mode(int number, DisplayMode& result) const override;
    DisplayMode desktopMode() const override { return desktop_; }

private:
    std::vector<DisplayMode> modes_;
    DisplayMode desktop_;
};
