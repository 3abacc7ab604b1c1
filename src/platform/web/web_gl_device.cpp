/*
 * Runs the show's GL device on the page's canvas with a WebGL 2 context that must offer a float
 * render target. init makes the context current, hooks Escape and sets the starting GL state;
 * resize and present rely on that context. shutdown undoes init and is also run by the destructor,
 * so it may be called more than once.
 */
#include "platform/web/web_gl_device.h"

#include "platform/web/gl/context_state.h"
#include "platform/web/gl/float_targets.h"
#include "platform/web/gl/web_gl_proc_address.h"

#include "render/gl.h"
#include "render/gl_entry_points.h"
#include "render/initial_gl_state.h"
#include "render/window_title.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstring>

// clang-format off
EM_JS(void, webShowPageMessage, (const char* caption, const char* text), {
    Module.velqornPage.showMessage(UTF8ToString(caption), UTF8ToString(text));
});
// clang-format on

namespace {

constexpr std::size_t kTitleSize = 64;

// Only Escape is consumed; other keys go on to the page. `device` is the pointer init registered,
// and nothing touches it after onQuit, which may destroy it.
EM_BOOL onKeyDown(int /*eventType*/, const EmscriptenKeyboardEvent* event, void* device) {
    if (std::strcmp(event->key, "Escape") != 0) return EM_FALSE;
    auto& asked = *static_cast<WebGLDevice*>(device);
    asked.quitRequested = true;
    if (asked.onQuit) asked.onQuit();  // the device may be gone now
    return EM_TRUE;
}

}  // namespace

WebGLDevice::~WebGLDevice() { shutdown(); }

std::uint32_t WebGLDevice::currentTimeMs() { return static_cast<std::uint32_t>(emscripten_get_now()); }

bool WebGLDevice::init(int width, int height, bool /*fullscreen*/, float aspectArgument, int /*colorBits*/,
                       int /*refreshRate*/) {
    emscripten_set_canvas_element_size(kCanvasSelector, width, height);
    EmscriptenWebGLContextAttributes attributes;
    emscripten_webgl_init_context_attributes(&attributes);
    attributes.majorVersion = 2;
    attributes.minorVersion = 0;
    attributes.alpha = EM_FALSE;
    attributes.depth = EM_TRUE;
    attributes.stencil = EM_FALSE;
    attributes.antialias = EM_FALSE;  // the window's own framebuffer has no multisampling
    attributes.preserveDrawingBuffer = keepPicture_ ? EM_TRUE : EM_FALSE;
    context_ = emscripten_webgl_create_context(kCanvasSelector, &attributes);
    // A valid handle is positive; zero or below means no WebGL 2 context.
    if (context_ <= 0) return false;
    if (emscripten_webgl_make_context_current(context_) != EMSCRIPTEN_RESULT_SUCCESS) return false;
    if (!webgl::enableFloatTarget(context_)) return false;
    // Hooked only after the context is usable, so a failed init leaves no key handler behind.
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, EM_TRUE, &onKeyDown);

    clientWidth = width;
    clientHeight = height;
    aspect = aspectArgument;
    loadExtensions(*this);
    applyInitialGLState();
    glViewport(0, 0, clientWidth, clientHeight);
    return true;
}

void WebGLDevice::resize(int width, int height) {
    // An unchanged size returns early, since setting a canvas's size clears its drawing buffer.
    if (width == clientWidth && height == clientHeight) return;
    emscripten_set_canvas_element_size(kCanvasSelector, width, height);
    clientWidth = width;
    clientHeight = height;
    glViewport(0, 0, clientWidth, clientHeight);
}

void WebGLDevice::shutdown() {
    // Makes a second call, or a call after a failed create, do nothing.
    if (context_ <= 0) return;
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_TRUE, nullptr);
    emscripten_webgl_make_context_current(0);
    emscripten_webgl_destroy_context(context_);
    context_ = 0;
    // Clears the gl layer's cached state, so the next context does not inherit it.
    webgl::forgetContextState();
}

void WebGLDevice::present() {
    ++framesPresented_;
    char title[kTitleSize];
    // The title changes only when countFrame says so, fitted into 64 characters.
    if (countFrame(*this, currentTimeMs(), title, sizeof title)) emscripten_set_window_title(title);
}

void* WebGLDevice::glProcAddress(const char* name) { return webGlProcAddress(name); }

void WebGLDevice::showMessageBox(const char* caption, const char* text) { webShowPageMessage(caption, text); }
