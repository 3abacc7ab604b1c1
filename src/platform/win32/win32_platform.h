#pragma once
#include "app/platform.h"

// The show's services on 32-bit Windows: Win32 windows and WGL, waveOut, the Win32 dialog.
class Win32Platform final : public Platform {
public:
    bool runConfigDialog(DisplaySettings& settings) override;
    GLDevice* createDevice() override;
    void destroyDevice(GLDevice* device) override;
};
