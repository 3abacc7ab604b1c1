#include "platform/sdl/sdl_platform.h"

#include "platform/sdl/sdl_gl_device.h"
#include "ui/display_settings.h"

bool SdlPlatform::runConfigDialog(DisplaySettings& settings) {
    // Until the dialog is built: a 1280 x 720 window with the text on.
    settings.width = 1280;
    settings.height = 720;
    settings.fullscreen = false;
    settings.showText = true;
    settings.aspect = 116508;  // 16:9 in 16.16
    return true;
}

GLDevice* SdlPlatform::createDevice() { return new SdlGLDevice(); }

void SdlPlatform::destroyDevice(GLDevice* device) { delete static_cast<SdlGLDevice*>(device); }
