#pragma once
#include "app/platform.h"

// The show's services on Linux: SDL2 for the window, context and sound, GTK 3 for the dialog.
class SdlPlatform final : public Platform {
public:
    bool runConfigDialog(DisplaySettings& settings) override;
    GLDevice* createDevice() override;
    void destroyDevice(GLDevice* device) override;
};
