#pragma once
#include "render/gl_device.h"

#include <EGL/egl.h>

#include <cstdint>
#include <vector>

// The GL device without a window: Mesa's surfaceless EGL platform, a compatibility-profile
// context and a framebuffer object of the capture size that stands for the window. Needs no
// display server. present() reads the finished frame back.
class EglGLDevice final : public GLDevice {
public:
    EglGLDevice() = default;
    EglGLDevice(const EglGLDevice&) = delete;
    EglGLDevice& operator=(const EglGLDevice&) = delete;
    ~EglGLDevice() override;

    std::uint32_t currentTimeMs() override;
    // width x height is the picture's size; `aspect` is the display's shape it is letterboxed for.
    // fullscreen, colorBits and refreshRate play no part.
    bool init(int width, int height, bool fullscreen, float aspect, int colorBits, int refreshRate) override;
    void shutdown() override;
    // Reads the frame back into frame().
    void present() override;

    void* glProcAddress(const char* name) override;
    // No window to own a box: the words go to standard error.
    void showMessageBox(const char* caption, const char* text) override;

    // The last presented frame, RGBA, bottom row first, clientWidth x clientHeight.
    const std::vector<std::uint8_t>& frame() const { return frame_; }
    // Why init failed, for the user.
    const char* failure() const { return failure_; }

private:
    bool fail(const char* why);
    bool createFramebuffer();

    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    unsigned colourBuffer_ = 0;
    unsigned depthBuffer_ = 0;
    std::vector<std::uint8_t> frame_;
    const char* failure_ = "";
};
