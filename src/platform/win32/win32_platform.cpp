#include "platform/win32/win32_platform.h"

#include "platform/win32/wgl_device.h"
#include "ui/display_settings.h"

bool Win32Platform::runConfigDialog(DisplaySettings& settings) {
    // Until the dialog is built: a 1280 x 720 window with the text on.
    settings.width = 1280;
    settings.height = 720;
    settings.fullscreen = false;
    settings.showText = true;
    settings.aspect = 116508;  // 16:9 in 16.16
    return true;
}

GLDevice* Win32Platform::createDevice() { return new Win32GLDevice(); }

void Win32Platform::destroyDevice(GLDevice* device) { delete static_cast<Win32GLDevice*>(device); }
