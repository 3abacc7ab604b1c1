#pragma once
#include "render/program_cache.h"
#include "render/render_device.h"

#include <cstdint>

// The OpenGL device: what every backend shares. A backend (src/platform/<name>/) adds the
// window, the context and the message pump and fills these fields as they change.
class GLDevice : public RenderDevice {
public:
    bool quitRequested = false;  // Escape, window close or destroy; only ever goes to true
    int clientWidth = 0;         // client area in pixels, from the last resize
    int clientHeight = 0;
    ProgramCache programs;              // the program last made current through useProgram
    std::uint32_t fpsStartMs = 0;       // start of the frame-rate interval
    std::uint32_t fpsFrames = 0;        // frames presented in that interval
    float aspect = 0.0f;                // the display's width / height, for letterboxing
    bool fullscreenActive = false;      // the display mode was changed and must be restored
    unsigned windowFramebuffer = 0;     // what the finished picture is drawn into: 0, the window's own,
                                        // or an offscreen device's framebuffer object
    std::uint32_t frameLeadMicros = 0;  // how far ahead of the sound heard the frame being presented is
                                        // drawn, set by the live loop for the backend's counters

    // The driver's address of a GL entry point, or null when it does not know the name.
    virtual void* glProcAddress(const char* name) = 0;
    // A modal box with one OK button, owned by the device's window.
    virtual void showMessageBox(const char* caption, const char* text) = 0;

protected:
    GLDevice() = default;
};
