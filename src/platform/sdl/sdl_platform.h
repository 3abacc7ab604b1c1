#pragma once
#include "app/platform.h"
#include "platform/sdl/sdl_thread_service.h"

// The show's services on Linux: SDL2 for the window, context and sound, GTK 3 for the dialog.
class SdlPlatform final : public Platform {
public:
    bool runConfigDialog(DisplaySettings& settings) override;
    GLDevice* createDevice() override;
    void destroyDevice(GLDevice* device) override;
    AudioStream* createAudioStream() override;
    void destroyAudioStream(AudioStream* stream) override;
    ThreadService& audioThreads() override { return threads_; }

private:
    SdlThreadService threads_;
};
