/*
 * Answers display-mode questions from Windows: numbered modes come from EnumDisplaySettingsA on
 * the default display, and the desktop's size from system metrics, with its rate and depth taken
 * from the window's device context.
 */
#include "platform/win32/win32_display_modes.h"

bool Win32DisplayModes::mode(int number, DisplayMode& result) const {
    DEVMODEA settings = {};
    // EnumDisplaySettingsA reads dmSize to know the structure's layout, so it must be set first.
    settings.dmSize = sizeof settings;
    // A number past the last mode makes the call fail; result is then left as it was.
    if (!EnumDisplaySettingsA(nullptr, static_cast<DWORD>(number), &settings)) return false;
    result.width = static_cast<int>(settings.dmPelsWidth);
    result.height = static_cast<int>(settings.dmPelsHeight);
    result.bitsPerPixel = static_cast<int>(settings.dmBitsPerPel);
    result.frequency = static_cast<int>(settings.dmDisplayFrequency);
    return true;
}

DisplayMode Win32DisplayModes::desktopMode() const {
    DisplayMode desktop;
    desktop.width = GetSystemMetrics(SM_CXSCREEN);
    desktop.height = GetSystemMetrics(SM_CYSCREEN);
    // Released right after the two reads.
    HDC deviceContext = GetDC(window);
    desktop.frequency = GetDeviceCaps(deviceContext, VREFRESH);
    desktop.bitsPerPixel = GetDeviceCaps(deviceContext, BITSPIXEL);
    ReleaseDC(window, deviceContext);
    return desktop;
}
