#include "platform/web/web_still.h"

#include "app/offline_session.h"
#include "app/render_size.h"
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
    std::unique_ptr<OfflineSession> session;
    std::int64_t wanted = 0;
};

std::unique_ptr<StillShow> gStill;

// Frames up to the wanted one, as the capture runs them; true once it is drawn.
bool moveOn(StillShow& still, double budgetEndMs) {
    OfflineSession& session = *still.session;
    while (session.nextFrame() <= still.wanted) {
        session.runFrame(frameWorkFor(session.nextFrame(), still.wanted));
        if (emscripten_get_now() > budgetEndMs) break;
    }
    return session.nextFrame() > still.wanted;
}

EM_BOOL onAnimationFrame(double /*now*/, void*) {
    if (!moveOn(*gStill, emscripten_get_now() + kWorkPerAnimationFrameMs)) return EM_TRUE;
    webPageStillDrawn();
    return EM_FALSE;
}

bool startDrawing(StillShow& still, int width, int height, bool showText, int framesPerSecond) {
    if (!still.device.init(width, height, false, kShowAspect, 32, 0)) return false;
    const std::string missing = missingEntryPoints();
    if (!missing.empty()) {
        still.device.showMessageBox(kWindowTitle, ("This WebGL lacks what the show needs to draw: " + missing).c_str());
        return false;
    }
    DisplaySettings settings;
    settings.width = width;
    settings.height = height;
    still.session = std::make_unique<OfflineSession>(still.device, renderSizeFor(settings), showText, framesPerSecond);
    return still.session->ready();
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE int webDrawStill(double seconds, int width, int height, int framesPerSecond,
                                                 int showText) {
    if (gStill || framesPerSecond <= 0) return kShowDeviceFailed;
    gStill = std::make_unique<StillShow>();
    if (!startDrawing(*gStill, width, height, showText != 0, framesPerSecond)) return kShowDeviceFailed;
    return webMoveStillTo(seconds);
}

extern "C" EMSCRIPTEN_KEEPALIVE int webMoveStillTo(double seconds) {
    if (!gStill) return kShowDeviceFailed;
    const auto frame = static_cast<std::int64_t>(std::llround(seconds * gStill->session->framesPerSecond()));
    if (frame < gStill->session->nextFrame()) return kShowDeviceFailed;  // frames come in order, each once
    gStill->wanted = frame;
    emscripten_request_animation_frame_loop(&onAnimationFrame, nullptr);
    return kShowRunning;
}
