#include "app/render_size.h"

#include "ui/display_settings.h"

#include <cmath>
#include <iterator>

namespace {

// Indexed by DisplaySettings::samplesIndex: "No", "2x", "4x".
constexpr float kRenderScale[3] = {1.0f, 1.5f, 2.0f};

// Halves go to the even neighbour (1.5 x 1365 = 2047.5 gives 2048), the processor's default.
int scaled(int size, float scale) { return static_cast<int>(std::nearbyint(scale * static_cast<float>(size))); }

}  // namespace

RenderSize renderSizeFor(const DisplaySettings& settings) {
    const int index =
        settings.samplesIndex >= 0 && settings.samplesIndex < std::ssize(kRenderScale) ? settings.samplesIndex : 0;
    const float scale = kRenderScale[index];
    return {scaled(settings.width, scale), scaled(settings.height, scale)};
}

float aspectFromFixed(int aspect16) { return static_cast<float>(aspect16) * (1.0f / 65536.0f); }
