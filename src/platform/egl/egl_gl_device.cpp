/*
 * Sets up OpenGL without a window: a surfaceless Mesa EGL display, a compatibility-profile context
 * made current with no surface, and a framebuffer object of the requested size that takes the
 * place of the window's. init must succeed before present, which reads each finished frame into
 * frame_. Every failure in init goes through fail, which records the reason and calls shutdown, so
 * a half-built device is torn down at once. shutdown returns early once the display is gone, so
 * the destructor may call it again.
 */
#include "platform/egl/egl_gl_device.h"

#include "render/gl.h"
#include "render/gl_entry_points.h"
#include "render/initial_gl_state.h"

#include <EGL/eglext.h>

#include <chrono>
#include <cstdio>

namespace {

// clang-format off
constexpr EGLint kConfigAttributes[] = {
    EGL_SURFACE_TYPE, EGL_PBUFFER_BIT, EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT,
    EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8,
    EGL_DEPTH_SIZE, 24, EGL_NONE,
};
// clang-format on
// clang-format off
constexpr EGLint kContextAttributes[] = {
    EGL_CONTEXT_OPENGL_PROFILE_MASK, EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT, EGL_NONE,
};
// clang-format on
constexpr int kBytesPerPixel = 4;

}  // namespace

EglGLDevice::~EglGLDevice() { shutdown(); }

std::uint32_t EglGLDevice::currentTimeMs() {
    using namespace std::chrono;
    // Steady-clock milliseconds truncated to 32 bits, so the value wraps roughly every 49.7 days.
    return static_cast<std::uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// Returns false so that each step of init can end with a single return fail(...), leaving
// failure() readable afterwards.
bool EglGLDevice::fail(const char* why) {
    failure_ = why;
    shutdown();
    return false;
}

bool EglGLDevice::init(int width, int height, bool /*fullscreen*/, float aspectArgument, int /*colorBits*/,
                       int /*refreshRate*/) {
    // The platform display needs no X server or DRM device: Mesa renders into memory.
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay == nullptr) return fail("EGL offers no platform displays");
    display_ = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    if (display_ == EGL_NO_DISPLAY) return fail("EGL has no surfaceless display");
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display_, &major, &minor)) return fail("EGL could not be initialised");
    // eglCreateContext makes a context for the currently bound API, so desktop OpenGL must be
    // bound first; EGL's default is OpenGL ES.
    if (!eglBindAPI(EGL_OPENGL_API)) return fail("EGL offers no desktop OpenGL");

    EGLConfig config = nullptr;
    EGLint configCount = 0;
    // Asks for at most one matching config; a count below 1 means nothing matched.
    if (!eglChooseConfig(display_, kConfigAttributes, &config, 1, &configCount) || configCount < 1)
        return fail("EGL has no configuration to draw with");
    context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, kContextAttributes);
    if (context_ == EGL_NO_CONTEXT) return fail("EGL could not create an OpenGL context");
    // With no surface there is no default framebuffer to draw into, hence createFramebuffer.
    if (!eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, context_))
        return fail("EGL could not make the context current");

    loadExtensions(*this);
    clientWidth = width;
    clientHeight = height;
    aspect = aspectArgument;
    // clientWidth and clientHeight are set first because the renderbuffer storage takes its size
    // from them.
    if (!createFramebuffer()) return fail("the offscreen framebuffer is not complete");
    applyInitialGLState();
    glViewport(0, 0, clientWidth, clientHeight);
    // Multiplied in size_t so large sizes do not overflow int; 1920 x 1080 gives 8,294,400 bytes.
    frame_.assign(static_cast<std::size_t>(width) * height * kBytesPerPixel, 0);
    return true;
}

// Colour and depth of the capture size: what the show takes for the window's own framebuffer.
bool EglGLDevice::createFramebuffer() {
    // These entry points are filled by loadExtensions; without framebuffer-object support init
    // fails here.
    if (ext::glGenFramebuffersEXT == nullptr || ext::glCheckFramebufferStatusEXT == nullptr) return false;
    ext::glGenRenderbuffersEXT(1, &colourBuffer_);
    ext::glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, colourBuffer_);
    ext::glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_RGBA8, clientWidth, clientHeight);
    ext::glGenRenderbuffersEXT(1, &depthBuffer_);
    ext::glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, depthBuffer_);
    ext::glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT24, clientWidth, clientHeight);
    ext::glGenFramebuffersEXT(1, &windowFramebuffer);
    ext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, windowFramebuffer);
    ext::glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_RENDERBUFFER_EXT, colourBuffer_);
    ext::glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, depthBuffer_);
    // The framebuffer stays bound, so drawing after init lands in these renderbuffers.
    return ext::glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT) == GL_FRAMEBUFFER_COMPLETE_EXT;
}

void EglGLDevice::shutdown() {
    if (display_ == EGL_NO_DISPLAY) return;
    if (context_ != EGL_NO_CONTEXT) {
        // The context is released from the thread before it is destroyed.
        eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display_, context_);
        context_ = EGL_NO_CONTEXT;
    }
    eglTerminate(display_);
    display_ = EGL_NO_DISPLAY;
    windowFramebuffer = 0;
}

void EglGLDevice::present() {
    ext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, windowFramebuffer);
    // Rows go into frame_ with no padding, each width x 4 bytes, matching the size init allocated.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, clientWidth, clientHeight, GL_RGBA, GL_UNSIGNED_BYTE, frame_.data());
}

void* EglGLDevice::glProcAddress(const char* name) { return reinterpret_cast<void*>(eglGetProcAddress(name)); }

void EglGLDevice::showMessageBox(const char* caption, const char* text) {
    std::fprintf(stderr, "%s: %s\n", caption, text);
}
