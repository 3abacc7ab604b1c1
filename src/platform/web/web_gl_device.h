#pragma once
#include "render/gl_device.h"

#include <cstdint>

// The GL device in a browser: the page's canvas and its WebGL 2 context. The show's GL 1.1 calls
// reach WebGL 2 through the gl/ layer; the canvas is composited by the browser after each
// animation frame, so present() swaps nothing. Escape asks to quit, and calls onQuit at once.
class WebGLDevice final : public GLDevice {
public:
    // `keepPicture`: the drawing buffer survives compositing, so the page can be read back
    // (still mode).
    explicit WebGLDevice(bool keepPicture = false) : keepPicture_(keepPicture) {}
    WebGLDevice(const WebGLDevice&) = delete;
    WebGLDevice& operator=(const WebGLDevice&) = delete;
    ~WebGLDevice() override;

    std::uint32_t currentTimeMs() override;
    // The canvas's drawing buffer becomes width x height; `aspect` is the shape of the box the page
    // shows it in. fullscreen, colorBits and refreshRate play no part: the page goes
    // fullscreen itself, and a page cannot change the display mode.
    bool init(int width, int height, bool fullscreen, float aspect, int colorBits, int refreshRate) override;
    void shutdown() override;
    // Counts the frame (the title shows the rate); the browser shows it when the frame's callback
    // returns.
    void present() override;

    void* glProcAddress(const char* name) override;
    // Shown on the page, under the canvas.
    void showMessageBox(const char* caption, const char* text) override;

    // The page's canvas box changed (a show fitted to the window): a new drawing buffer size.
    void resize(int width, int height);

    std::uint32_t framesPresented() const { return framesPresented_; }

    // Called in Escape's key event, so that a show whose frames come slowly ends at once rather
    // than at its next frame; it may destroy this device.
    void (*onQuit)() = nullptr;

private:
    bool keepPicture_;
    int context_ = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    std::uint32_t framesPresented_ = 0;
};

// The CSS selector of the canvas the show draws into.
inline constexpr const char* kCanvasSelector = "#canvas";
