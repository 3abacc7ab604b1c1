#pragma once
#include "app/platform.h"
#include "platform/win32/win32_thread_service.h"

// The show's services on 32-bit Windows: Win32 windows and WGL, waveOut, the Win32 dialog.
class Win32Platform final : public Platform {
public:
    bool runConfigDialog(DisplaySettings& settings) override;
    GLDevice* createDevice() override;
    void destroyDevice(GLDevice* device) override;
    AudioStream* createAudioStream() override;
    void destroyAudioStream(AudioStream* stream) override;
    ThreadService& audioThreads() override { return threads_; }

private:
    Win32ThreadService threads_;
};
