#include "platform/web/web_still.h"

#include "app/offline_show.h"
#include "app/render_size.h"
#include "app/show_state.h"
#include "platform/web/web_gl_device.h"
#include "platform/web/web_show_loop.h"
#include "render/gl_entry_points.h"
#include "render/letterbox.h"
#include "render/window_title.h"
#include "ui/display_settings.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// clang-format off
EM_JS(void, webPageStillDrawn, (), {
    Module.velqornPage.stillDrawn();
});
// clang-format on

namespace {

// Frames moved on per animation frame are limited by time, so the page stays responsive while a
// late moment is reached.
constexpr double kWorkPerAnimationFrameMs = 40.0;

struct StillShow {
    WebGLDevice device{true};  // keeps its picture for the page to read
    ShowState show;
    std::unique_ptr<SongTimeline> timeline;
    std::vector<std::int16_t> sound;  // taken frame by frame and thrown away
    std::int64_t next = 0;
    std::int64_t wanted = 0;
};

std::unique_ptr<StillShow> gStill;

// Frames up to the wanted one, as the capture runs them; true once it is drawn.
bool moveOn(StillShow& still, double budgetEndMs) {
    while (still.next <= still.wanted) {
        runOfflineFrame(still.device, still.show, *still.timeline, still.next, frameWorkFor(still.next, still.wanted));
        still.sound.clear();
        still.timeline->takeSound(still.timeline->sampleAtFrame(still.next + 1), still.sound);
        ++still.next;
        if (emscripten_get_now() > budgetEndMs) break;
    }
    return still.next > still.wanted;
}

EM_BOOL onAnimationFrame(double /*now*/, void*) {
    if (!moveOn(*gStill, emscripten_get_now() + kWorkPerAnimationFrameMs)) return EM_TRUE;
    webPageStillDrawn();
    return EM_FALSE;
}

bool startDrawing(StillShow& still, int width, int height, bool showText) {
    if (!still.device.init(width, height, false, kShowAspect, 32, 0, 0)) return false;
    const std::string missing = missingEntryPoints();
    if (!missing.empty()) {
        still.device.showMessageBox(kWindowTitle, ("This WebGL lacks what the show needs to draw: " + missing).c_str());
        return false;
    }
    DisplaySettings settings;
    settings.width = width;
    settings.height = height;
    still.show.showText = showText;
    still.show.renderSize = renderSizeFor(settings);
    return setUpOfflineShow(still.device, still.show);
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int webDrawStill(double seconds, int width, int height, int framesPerSecond,
                                                 int showText) {
    if (gStill || framesPerSecond <= 0) return kShowDeviceFailed;
    gStill = std::make_unique<StillShow>();
    if (!startDrawing(*gStill, width, height, showText != 0)) return kShowDeviceFailed;
    gStill->timeline = std::make_unique<SongTimeline>(*gStill->show.music.module, framesPerSecond);
    return webMoveStillTo(seconds);
}

extern "C" EMSCRIPTEN_KEEPALIVE int webMoveStillTo(double seconds) {
    if (!gStill) return kShowDeviceFailed;
    const auto frame = static_cast<std::int64_t>(std::llround(seconds * gStill->timeline->framesPerSecond()));
    if (frame < gStill->next) return kShowDeviceFailed;  // frames come in order, each once
    gStill->wanted = frame;
    emscripten_request_animation_frame_loop(&onAnimationFrame, nullptr);
    return kShowRunning;
}
