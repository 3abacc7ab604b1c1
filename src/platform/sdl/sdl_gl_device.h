#pragma once
#include "render/gl_device.h"

#include <SDL.h>

#include <functional>

// The GL device on SDL2: a compatibility-profile context with 24-bit depth, double buffered.
class SdlGLDevice final : public GLDevice {
public:
    enum class Visibility { Shown, Hidden };  // tests draw into a window nobody sees

    explicit SdlGLDevice(Visibility visibility = Visibility::Shown) : visibility_(visibility) {}

    std::uint32_t currentTimeMs() override;
    bool init(int width, int height, bool fullscreen, float aspect, int colorBits, int refreshRate) override;
    void shutdown() override;
    void present() override;

    void* glProcAddress(const char* name) override;
    void showMessageBox(const char* caption, const char* text) override;

    SDL_Window* window() const { return window_; }

    // Where message boxes go instead of the screen; tests record them here.
    std::function<void(const char* caption, const char* text)> messageBoxHandler;
    // Puts the window in fullscreen at `mode`; false when the system refuses. Tests stand in a
    // system that refuses.
    std::function<bool(SDL_Window* window, const SDL_DisplayMode& mode)> changeDisplayMode = &switchToMode;

private:
    static bool switchToMode(SDL_Window* window, const SDL_DisplayMode& mode);
    bool enterFullscreen(int width, int height, int colorBits, int refreshRate);
    void handleEvent(const SDL_Event& event);
    void resized(int width, int height);
    void takeSignals();

    Visibility visibility_;
    SDL_Window* window_ = nullptr;
    SDL_GLContext renderContext_ = nullptr;
    bool windowUnseen_ = false;  // minimised or unmapped since it was last shown
};
