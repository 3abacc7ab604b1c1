// The show's entry point in a browser. Loading the module tells the page what it may offer; the
// page then starts the show (web_show_loop.h) or draws a still (web_still.h).
#include "platform/web/page_options.h"

#include <emscripten.h>

// clang-format off
EM_JS(void, webPageOffer, (const char* json), {
    Module.velqornPage.offer(JSON.parse(UTF8ToString(json)));
});
// clang-format on

extern "C" EMSCRIPTEN_KEEPALIVE int webNearestAspect(int width, int height) {
    return nearestAspectIndex(width, height);
}

int main() {
    webPageOffer(pageOfferJson().c_str());
    return 0;
}
