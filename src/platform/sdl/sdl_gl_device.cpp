#include "platform/sdl/sdl_gl_device.h"

#include "platform/sdl/display_session.h"
#include "platform/sdl/sdl_show_counters.h"
#include "platform/sdl/sdl_show_signals.h"
#include "render/gl.h"
#include "render/gl_entry_points.h"
#include "render/initial_gl_state.h"
#include "render/letterbox.h"
#include "render/window_title.h"

#include <cstdio>

namespace {

constexpr int kDepthBits = 24;
// While the window cannot be seen the show waits for events this long at a time.
constexpr int kHiddenWaitMs = 100;

SDL_PixelFormatEnum pixelFormatFor(int colorBits) {
    switch (colorBits) {
        case 15: return SDL_PIXELFORMAT_RGB555;
        case 16: return SDL_PIXELFORMAT_RGB565;
        case 24: return SDL_PIXELFORMAT_RGB888;
        default: return SDL_PIXELFORMAT_RGB888;
    }
}

}  // namespace

std::uint32_t SdlGLDevice::currentTimeMs() { return SDL_GetTicks(); }

bool SdlGLDevice::init(int width, int height, bool fullscreen, float aspectArgument, int colorBits, int refreshRate) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) endWithoutDisplay(SDL_GetError());
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, kDepthBits);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    // The window is created hidden, then shown once its context exists.
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN;
    int clientW = width;
    int clientH = windowedClientHeight(width);  // windowed is always 16:9; height is not used
    if (fullscreen) clientH = height;
    window_ = SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, clientW, clientH, flags);
    if (window_ == nullptr) return false;

    if (fullscreen && enterFullscreen(width, height, colorBits, refreshRate)) {
        fullscreenActive = true;
        aspect = aspectArgument;
        SDL_ShowCursor(SDL_DISABLE);
    } else {
        aspect = kShowAspect;
        // A refused mode leaves a window made at the mode's size: it turns 16:9 and is centred
        // anew, as every windowed show is.
        if (fullscreen) {
            SDL_SetWindowSize(window_, width, windowedClientHeight(width));
            SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        }
    }

    renderContext_ = SDL_GL_CreateContext(window_);
    if (renderContext_ == nullptr) return false;
    if (SDL_GL_MakeCurrent(window_, renderContext_) != 0) return false;

    if (visibility_ == Visibility::Shown) {
        SDL_ShowWindow(window_);
        SDL_RaiseWindow(window_);
    }
    SDL_DisableScreenSaver();  // no screen saver or monitor power-off while the show runs

    loadExtensions(*this);
    SDL_GL_SetSwapInterval(1);  // one vertical retrace per swap, where the driver offers it
    applyInitialGLState();

    int drawableW = 0, drawableH = 0;
    SDL_GL_GetDrawableSize(window_, &drawableW, &drawableH);
    resized(drawableW, drawableH);
    return true;
}

// Changes the display mode to the requested size, depth and refresh rate; a display that has no
// such mode is asked for the size and depth alone, at a rate of its own.
bool SdlGLDevice::enterFullscreen(int width, int height, int colorBits, int refreshRate) {
    for (const int rate : {refreshRate, 0}) {
        SDL_DisplayMode mode{};
        mode.format = pixelFormatFor(colorBits);
        mode.w = width;
        mode.h = height;
        mode.refresh_rate = rate;
        if (changeDisplayMode(window_, mode)) return true;
        if (rate == 0) break;
    }
    return false;
}

bool SdlGLDevice::switchToMode(SDL_Window* window, const SDL_DisplayMode& mode) {
    return SDL_SetWindowDisplayMode(window, &mode) == 0 && SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) == 0;
}

void SdlGLDevice::shutdown() {
    if (fullscreenActive) {
        SDL_SetWindowFullscreen(window_, 0);  // back to the desktop's mode
        SDL_ShowCursor(SDL_ENABLE);
    }
    if (renderContext_ != nullptr) {
        SDL_GL_MakeCurrent(window_, nullptr);
        SDL_GL_DeleteContext(renderContext_);
        renderContext_ = nullptr;
    }
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    SDL_EnableScreenSaver();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlGLDevice::present() {
    char title[64];
    if (countFrame(*this, currentTimeMs(), title, sizeof title)) SDL_SetWindowTitle(window_, title);
    showCounters().framesPresented.fetch_add(1, std::memory_order_relaxed);
    showCounters().frameLeadMicros.store(frameLeadMicros, std::memory_order_relaxed);
    SDL_Delay(1);
    SDL_GL_SwapWindow(window_);
    SDL_Event event;
    while (SDL_PollEvent(&event)) handleEvent(event);
    // A minimised or unmapped window would have the loop draw unseen frames as fast as it can.
    // It waits instead; the music plays on, and the first frame back is drawn at the position
    // then heard, so nothing is caught up.
    while (windowUnseen_ && !quitRequested) {
        if (SDL_WaitEventTimeout(&event, kHiddenWaitMs) != 0) handleEvent(event);
        takeSignals();
    }
    takeSignals();
}

void SdlGLDevice::takeSignals() {
    if (quitSignalled()) quitRequested = true;
    if (takeCountersRequest()) printShowCounters(stderr, static_cast<double>(SDL_GetTicks64()) / 1000.0);
}

void SdlGLDevice::handleEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_QUIT: quitRequested = true; break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_ESCAPE) quitRequested = true;
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) quitRequested = true;
            if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) resized(event.window.data1, event.window.data2);
            if (event.window.event == SDL_WINDOWEVENT_HIDDEN || event.window.event == SDL_WINDOWEVENT_MINIMIZED) {
                windowUnseen_ = true;
            }
            if (event.window.event == SDL_WINDOWEVENT_SHOWN || event.window.event == SDL_WINDOWEVENT_RESTORED) {
                windowUnseen_ = false;
            }
            break;
        default: break;
    }
}

void SdlGLDevice::resized(int width, int height) {
    clientWidth = width;
    clientHeight = height;
    glViewport(0, 0, clientWidth, clientHeight);
}

void* SdlGLDevice::glProcAddress(const char* name) { return SDL_GL_GetProcAddress(name); }

void SdlGLDevice::showMessageBox(const char* caption, const char* text) {
    if (messageBoxHandler) {
        messageBoxHandler(caption, text);
        return;
    }
    // Without a usable font or display the box cannot appear; the words still reach the terminal.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, window_) != 0) {
        std::fprintf(stderr, "%s: %s\n", caption, text);
    }
}
