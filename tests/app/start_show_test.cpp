// The show's start-up on a real GL device (offscreen) ended by a sound output that cannot open:
// the device is shut down before the program ends, so a fullscreen start gives the desktop its
// own mode back, as every other way out of the show does.
#include "app/platform.h"
#include "app/run_program.h"
#include "app/show_state.h"
#include "music/audio_stream.h"
#include "music/thread_service.h"
#include "platform/egl/egl_gl_device.h"
#include "ui/display_settings.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The offscreen device, telling the test when it is shut down.
class WatchedDevice final : public GLDevice {
public:
    explicit WatchedDevice(bool& shutDown) : shutDown_(shutDown) {}

    std::uint32_t currentTimeMs() override { return device_.currentTimeMs(); }
    bool init(int width, int height, bool fullscreen, float aspect, int colorBits, int refreshRate) override {
        if (!device_.init(width, height, fullscreen, aspect, colorBits, refreshRate)) return false;
        clientWidth = device_.clientWidth;
        clientHeight = device_.clientHeight;
        this->aspect = device_.aspect;
        windowFramebuffer = device_.windowFramebuffer;
        return true;
    }
    void shutdown() override {
        shutDown_ = true;
        device_.shutdown();
    }
    void present() override { device_.present(); }
    void* glProcAddress(const char* name) override { return device_.glProcAddress(name); }
    void showMessageBox(const char* caption, const char* text) override { device_.showMessageBox(caption, text); }

private:
    EglGLDevice device_;
    bool& shutDown_;
};

class DeadOutput final : public AudioStream {
public:
    bool open() override { return false; }
    bool start() override { return false; }
    std::uint32_t playPositionBytes() override { return 0; }
    void close() override {}
};

class NoThreads final : public ThreadService {
public:
    AudioThreadHandle* startTimeCriticalThread(Entry, void*) override { return nullptr; }
    void releaseThread(AudioThreadHandle*) override {}
    void sleepMillis(unsigned) override {}
};

class SilentPlatform final : public Platform {
public:
    bool runConfigDialog(DisplaySettings&) override { return true; }
    std::unique_ptr<GLDevice> createDevice() override { return std::make_unique<WatchedDevice>(shutDown); }
    std::unique_ptr<AudioStream> createAudioStream() override { return std::make_unique<DeadOutput>(); }
    ThreadService& audioThreads() override { return threads; }

    NoThreads threads;
    bool shutDown = false;
};

TEST(StartShow, ASoundOutputThatWillNotOpenShutsTheDeviceDown) {
    SilentPlatform platform;
    DisplaySettings settings;
    settings.width = 320;
    settings.height = 180;
    settings.fullscreen = true;
    ShowState show;
    int exitCode = kExitNormal;
    EXPECT_EQ(startShow(platform, settings, show, exitCode), nullptr);
    EXPECT_EQ(exitCode, kExitAudioFailed);
    EXPECT_TRUE(platform.shutDown) << "the device was dropped without giving the desktop its mode back";
}

}  // namespace
