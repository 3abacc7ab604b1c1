#pragma once
#include "app/platform.h"
#include "platform/web/web_thread_service.h"
#include "ui/display_settings.h"

// The show's services in a browser. The page is the dialog: its choices arrive with Start, before
// runConfigDialog is asked for them.
class WebPlatform final : public Platform {
public:
    explicit WebPlatform(const DisplaySettings& chosen) : chosen_(chosen) {}

    bool runConfigDialog(DisplaySettings& settings) override;
    GLDevice* createDevice() override;
    void destroyDevice(GLDevice* device) override;
    AudioStream* createAudioStream() override;
    void destroyAudioStream(AudioStream* stream) override;
    ThreadService& audioThreads() override { return threads_; }

private:
    DisplaySettings chosen_;
    WebThreadService threads_;
};
