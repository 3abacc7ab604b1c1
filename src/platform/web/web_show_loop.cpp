#include "platform/web/web_show_loop.h"

#include "app/main_loop.h"
#include "app/run_program.h"
#include "app/show_state.h"
#include "music/music.h"
#include "platform/web/web_audio_stream.h"
#include "platform/web/web_gl_device.h"
#include "platform/web/web_platform.h"
#include "ui/option_lists.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <iterator>
#include <memory>

// clang-format off
EM_JS(void, webPageShowEnded, (), {
    Module.velqornPage.showEnded();
});
// clang-format on

namespace {

// Between frames the music is pumped this often, so a slow or throttled animation frame (a hidden
// page gets one a second at most) does not leave the context without chunks.
constexpr double kPumpTimerMs = 50.0;

struct LiveShow {
    explicit LiveShow(const DisplaySettings& settings) : platform(settings) {}
    WebPlatform platform;
    ShowState show;
    WebGLDevice* device = nullptr;
    long pumpTimer = 0;
};

// The page's one show: null before Start and after the end.
std::unique_ptr<LiveShow> gShow;
unsigned gFramesPresented = 0;

void pumpMusic(LiveShow& live) {
    pumpAudio(*live.show.music.player);
    static_cast<WebAudioStream*>(live.show.music.stream)->handOver();
}

void onPumpTimer(void*) {
    if (gShow) pumpMusic(*gShow);
}

void endShow() {
    LiveShow& live = *gShow;
    if (live.pumpTimer != 0) emscripten_clear_interval(live.pumpTimer);
    gFramesPresented = live.device->framesPresented();
    tearDownShow(live.platform, live.device, live.show);
    gShow.reset();
    webPageShowEnded();
}

EM_BOOL onAnimationFrame(double /*now*/, void*) {
    if (!gShow) return EM_FALSE;  // ended between frames
    LiveShow& live = *gShow;
    if (live.device->quitRequested) {
        endShow();
        return EM_FALSE;
    }
    runLiveFrame(*live.device, live.show);
    gFramesPresented = live.device->framesPresented();
    // After the frame: the music's clock starts once the first frame, the slowest, is drawn.
    pumpMusic(live);
    if (live.pumpTimer == 0) live.pumpTimer = emscripten_set_interval(&onPumpTimer, kPumpTimerMs, nullptr);
    return EM_TRUE;
}

DisplaySettings settingsFromPage(int width, int height, int fullscreen, int showText, int aspectIndex,
                                 int samplesIndex) {
    DisplaySettings settings;
    settings.width = width;
    settings.height = height;
    settings.fullscreen = fullscreen != 0;
    settings.showText = showText != 0;
    if (aspectIndex < 0 || aspectIndex >= static_cast<int>(std::size(kAspectRatios))) aspectIndex = 0;
    const AspectRatio shape = kAspectRatios[aspectIndex];
    settings.aspect = aspectValue(shape.numerator, shape.denominator);
    settings.samplesIndex = samplesIndex;
    return settings;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int webStartShow(int width, int height, int fullscreen, int showText, int aspectIndex,
                                      int samplesIndex) {
    if (gShow) return kShowRunning;
    auto live =
        std::make_unique<LiveShow>(settingsFromPage(width, height, fullscreen, showText, aspectIndex, samplesIndex));
    DisplaySettings settings;
    live->platform.runConfigDialog(settings);
    int exitCode = kExitNormal;
    GLDevice* device = startShow(live->platform, settings, live->show, exitCode);
    // As the native program ends here, the page stops: the device is not released, the page says why.
    if (device == nullptr) return exitCode == kExitAudioFailed ? kShowAudioFailed : kShowDeviceFailed;
    live->device = static_cast<WebGLDevice*>(device);
    gShow = std::move(live);
    emscripten_request_animation_frame_loop(&onAnimationFrame, nullptr);
    return kShowRunning;
}

EMSCRIPTEN_KEEPALIVE void webEndShow() {
    if (gShow) endShow();
}

EMSCRIPTEN_KEEPALIVE void webResizeShow(int width, int height) {
    if (gShow) gShow->device->resize(width, height);
}

EMSCRIPTEN_KEEPALIVE unsigned webFramesPresented() { return gFramesPresented; }

}  // extern "C"
