#pragma once
#include "platform/win32/display_mode_change.h"
#include "render/gl_device.h"

#include <windows.h>

#include <functional>

// The GL device on Win32 and WGL: one window of the class "Velqorn BBQ 2010", a double-buffered
// RGBA pixel format with 24 depth bits, and the display mode changed for fullscreen.
class Win32GLDevice final : public GLDevice {
public:
    std::uint32_t currentTimeMs() override;
    bool init(int width, int height, bool fullscreen, float aspect, int colorBits, int refreshRate) override;
    void shutdown() override;
    void present() override;

    void* glProcAddress(const char* name) override;
    void showMessageBox(const char* caption, const char* text) override;

    // Registered with the window class; reaches the process's device through `processDevice`.
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    HWND window = nullptr;          // the presentation window
    HGLRC renderContext = nullptr;  // the OpenGL rendering context
    HDC deviceContext = nullptr;    // the window's own device context (the class is CS_OWNDC)

    // Where message boxes go instead of the screen; tests record them here.
    std::function<void(const char* caption, const char* text)> messageBoxHandler;

    // The device the window procedure works on: the one whose init ran last.
    static Win32GLDevice* processDevice;

private:
    bool enterFullscreen();
    void activated(bool active);
    void releaseMode();
    void retakeMode();
    void waitWhileMinimised();
    LRESULT answerCounter(WPARAM which);
    bool createWindow(HINSTANCE instance, int clientWidth, int clientHeight, DWORD style, DWORD extendedStyle);
    bool createContext();
    void resized(int width, int height);

    FullscreenMode mode_;
    bool modeReleased_ = false;  // a fullscreen show that lost the focus gave the desktop its mode back
    std::int64_t openedAtMs_ = 0;
};
