/*
 * Turns a fullscreen mode into DEVMODEA settings and applies them through the given changer,
 * asking first with the refresh rate and, if that is refused, once more without it.
 */
#include "platform/win32/display_mode_change.h"

namespace {

// The size DEVMODE has had since Windows 2000; the display settings call checks it.
constexpr WORD kDevModeSize = 156;
static_assert(sizeof(DEVMODEA) == kDevModeSize);

}  // namespace

DEVMODEA displaySettingsFor(const FullscreenMode& mode, bool withRate) {
    DEVMODEA settings;
    // Zeroed, so no field outside dmFields carries a stray value.
    ZeroMemory(&settings, sizeof settings);
    settings.dmSize = kDevModeSize;
    settings.dmFields = DM_BITSPERPEL | DM_PELSWIDTH | DM_PELSHEIGHT;
    settings.dmPelsWidth = static_cast<DWORD>(mode.width);
    settings.dmPelsHeight = static_cast<DWORD>(mode.height);
    settings.dmBitsPerPel = static_cast<DWORD>(mode.colorBits);
    // A rate of 0 or below leaves the frequency out.
    if (withRate && mode.refreshRate > 0) {
        settings.dmFields |= DM_DISPLAYFREQUENCY;
        settings.dmDisplayFrequency = static_cast<DWORD>(mode.refreshRate);
    }
    return settings;
}

bool changeDisplayMode(const FullscreenMode& mode, const ModeChanger& change) {
    DEVMODEA withRate = displaySettingsFor(mode, true);
    if (change(withRate) == DISP_CHANGE_SUCCESSFUL) return true;
    // Example: refreshRate 0 sets no frequency, so a refusal ends after one call.
    if ((withRate.dmFields & DM_DISPLAYFREQUENCY) == 0) return false;  // there was no rate to drop
    DEVMODEA withoutRate = displaySettingsFor(mode, false);
    return change(withoutRate) == DISP_CHANGE_SUCCESSFUL;
}
