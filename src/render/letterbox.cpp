/*
 * Fits the 16:9 picture into the window by comparing the show's aspect with the display's and
 * centring it between equal bars; it also gives the 16:9 client height for windowed shows.
 */
#include "render/letterbox.h"

#include "render/gl_device.h"
#include "render/gl_entry_points.h"

#include <cmath>

// Rounding is to nearest with halves to even, the processor's default.
static int roundHalfEven(float value) { return static_cast<int>(std::nearbyint(value)); }

Viewport letterboxViewport(int clientWidth, int clientHeight, float displayAspect) {
    // r above 1 means the display is narrower than 16:9, so a full-width picture would be too tall
    // and the fitted width overshoots the client.
    const float r = kShowAspect / displayAspect;
    const int fittedWidth = roundHalfEven(static_cast<float>(clientWidth) * r);
    if (clientWidth > fittedWidth) {
        // The width is clientWidth - 2x rather than fittedWidth, so an odd difference goes to the
        // picture. For example, 2560x1080 at aspect 2.370 gives r 0.75, fitted width 1920, x 320
        // and the viewport {320, 0, 1920, 1080}.
        const int x = (clientWidth - fittedWidth) >> 1;
        return {x, 0, clientWidth - 2 * x, clientHeight};
    }
    // 1920x1200 at aspect 1.6 gives r 1.111 and a fitted width of 2133, which does not fit, so the
    // height is fitted: 1080, y 60, viewport {0, 60, 1920, 1080}.
    const int fittedHeight = roundHalfEven(static_cast<float>(clientHeight) / r);
    const int y = (clientHeight - fittedHeight) >> 1;
    return {0, y, clientWidth, clientHeight - 2 * y};
}

int windowedClientHeight(int clientWidth) {
    // A width of 1280 gives 720.
    return roundHalfEven(static_cast<float>(clientWidth) * kWindowedHeightFactor);
}

void applyLetterboxViewport(const GLDevice& device) {
    ext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, device.windowFramebuffer);
    const Viewport v = letterboxViewport(device.clientWidth, device.clientHeight, device.aspect);
    glViewport(v.x, v.y, v.width, v.height);
}
