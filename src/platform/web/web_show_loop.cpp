#include "platform/web/web_show_loop.h"

#include "app/main_loop.h"
#include "app/platform.h"
#include "app/render_size.h"
#include "app/run_program.h"
#include "app/show_setup.h"
#include "app/show_state.h"
#include "music/music.h"
#include "platform/web/drawing_limits.h"
#include "platform/web/gl/webgl_headers.h"
#include "platform/web/web_audio_stream.h"
#include "platform/web/web_gl_device.h"
#include "ui/display_settings.h"
#include "ui/option_lists.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <utility>

// clang-format off
EM_JS(void, webPageShowEnded, (), {
    Module.velqornPage.showEnded();
});

// Each chunk the context finishes playing pumps the music (web_audio_stream.cpp).
EM_JS(void, webPumpAtChunkEnds, (), {
    Module.velqornAudio.chunkEnded = () => Module._webPumpMusic();
});
// clang-format on

namespace {

// Between frames the music is pumped this often, so a slow or throttled animation frame (a hidden
// page gets one a second at most) does not leave the context without chunks.
constexpr double kPumpTimerMs = 50.0;

struct LiveShow {
    LiveShow(const DisplaySettings& settings, int maxSide) : settings(settings), maxSide(maxSide) {}
    SystemPlatform platform;
    DisplaySettings settings;
    int maxSide;  // the GPU's largest drawing buffer side
    ShowState show;
    std::unique_ptr<GLDevice> device;

    // The device the platform made, with what only the page's has.
    WebGLDevice& pageDevice() { return static_cast<WebGLDevice&>(*device); }
    long pumpTimer = 0;
};

// The page's one show: null before Start and after the end.
std::unique_ptr<LiveShow> gShow;
// Frames presented on this page: by the showings that ended, and with the running one.
unsigned gFramesOfEndedShowings = 0;
unsigned gFramesPresented = 0;
// Which showing an animation frame loop belongs to: a loop left over from an ended show stops at
// its next frame instead of drawing the next show twice.
std::uintptr_t gShowing = 0;

void pumpMusic(LiveShow& live) {
    pumpAudio(*live.show.music.player);
    static_cast<WebAudioStream&>(*live.show.music.stream).handOver();
}

void onPumpTimer(void*) {
    if (gShow) pumpMusic(*gShow);
}

void endShow() {
    LiveShow& live = *gShow;
    if (live.pumpTimer != 0) emscripten_clear_interval(live.pumpTimer);
    gFramesOfEndedShowings += live.pageDevice().framesPresented();
    gFramesPresented = gFramesOfEndedShowings;
    tearDownShow(live.platform, std::move(live.device), live.show);
    gShow.reset();
    webPageShowEnded();
}

void endShowNow() {
    if (gShow) endShow();
}

EM_BOOL onAnimationFrame(double /*now*/, void* showing) {
    if (!gShow || reinterpret_cast<std::uintptr_t>(showing) != gShowing) return EM_FALSE;  // ended between frames
    LiveShow& live = *gShow;
    if (live.device->quitRequested) {
        endShow();
        return EM_FALSE;
    }
    runLiveFrame(*live.device, live.show);
    gFramesPresented = gFramesOfEndedShowings + live.pageDevice().framesPresented();
    // After the frame: the music's clock starts once the first frame, the slowest, is drawn.
    pumpMusic(live);
    if (live.pumpTimer == 0) live.pumpTimer = emscripten_set_interval(&onPumpTimer, kPumpTimerMs, nullptr);
    return EM_TRUE;
}

// The Aspect list's entry as the settings' 16.16 number; an index off the list is its first.
int aspectFromPage(int aspectIndex) {
    if (aspectIndex < 0 || aspectIndex >= static_cast<int>(std::size(kAspectRatios))) aspectIndex = 0;
    const AspectRatio shape = kAspectRatios[aspectIndex];
    return aspectValue(shape.numerator, shape.denominator);
}

DisplaySettings settingsFromPage(int width, int height, int fullscreen, int showText, int aspectIndex,
                                 int samplesIndex) {
    DisplaySettings settings;
    settings.width = width;
    settings.height = height;
    settings.fullscreen = fullscreen != 0;
    settings.showText = showText != 0;
    settings.aspect = aspectFromPage(aspectIndex);
    settings.samplesIndex = samplesIndex;
    return settings;
}

// Frees a render target's framebuffer, its colour texture and the depth buffer attached to it.
void deleteRenderTarget(GLuint framebuffer, GLuint colourTexture) {
    GLint depthBuffer = 0;
    emscripten_glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    emscripten_glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT,
                                                     GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME, &depthBuffer);
    emscripten_glBindFramebuffer(GL_FRAMEBUFFER, 0);
    const GLuint names[] = {static_cast<GLuint>(depthBuffer)};
    emscripten_glDeleteRenderbuffers(1, names);
    emscripten_glDeleteFramebuffers(1, &framebuffer);
    emscripten_glDeleteTextures(1, &colourTexture);
}

// The drawing buffer resized to the page's new size, kept within the GPU's limits: the settings
// it was drawn with.
DisplaySettings resizeWithinLimits(LiveShow& live, int width, int height) {
    DisplaySettings resized = live.settings;
    resized.width = width;
    resized.height = height;
    keepWithinDrawingLimits(resized, live.maxSide);
    live.pageDevice().resize(resized.width, resized.height);
    return resized;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int webStartShow(int width, int height, int fullscreen, int showText, int aspectIndex,
                                      int samplesIndex, int maxSide) {
    if (gShow) return kShowRunning;
    DisplaySettings chosen = settingsFromPage(width, height, fullscreen, showText, aspectIndex, samplesIndex);
    keepWithinDrawingLimits(chosen, maxSide);
    auto live = std::make_unique<LiveShow>(chosen, maxSide);
    int exitCode = kExitNormal;
    live->device = startShow(live->platform, chosen, live->show, exitCode);
    // As the native program ends here, the page stops and says why.
    if (!live->device) return exitCode == kExitAudioFailed ? kShowAudioFailed : kShowDeviceFailed;
    gShow = std::move(live);
    gShow->pageDevice().onQuit = &endShowNow;
    webPumpAtChunkEnds();
    emscripten_request_animation_frame_loop(&onAnimationFrame, reinterpret_cast<void*>(++gShowing));
    return kShowRunning;
}

EMSCRIPTEN_KEEPALIVE void webEndShow() { endShowNow(); }

EMSCRIPTEN_KEEPALIVE void webResizeShow(int width, int height) {
    if (gShow) resizeWithinLimits(*gShow, width, height);
}

// A phone turned while the aspect follows the window: from the next frame on.
EMSCRIPTEN_KEEPALIVE void webReshapeShow(int aspectIndex) {
    if (!gShow) return;
    gShow->settings.aspect = aspectFromPage(aspectIndex);
    gShow->device->aspect = aspectFromFixed(gShow->settings.aspect);
}

EMSCRIPTEN_KEEPALIVE void webRedrawShowAt(int width, int height) {
    if (!gShow) return;
    LiveShow& live = *gShow;
    const DisplaySettings smaller = resizeWithinLimits(live, width, height);
    const auto& old = live.show.objects.glass->target;
    deleteRenderTarget(old.framebuffer, old.colourTexture);
    const RenderSize target = renderSizeFor(smaller);
    resizeSceneTarget(live.show, target.width, target.height);
}

EMSCRIPTEN_KEEPALIVE unsigned webFramesPresented() { return gFramesPresented; }

EMSCRIPTEN_KEEPALIVE void webPumpMusic() {
    if (gShow) pumpMusic(*gShow);
}

EMSCRIPTEN_KEEPALIVE double webShowSeconds() { return gShow ? gShow->show.clock.previousTime : -1.0; }

EMSCRIPTEN_KEEPALIVE unsigned webLettersDigest() { return gShow ? lettersDigest(gShow->show) : 0; }

}  // extern "C"
