#include "platform/web/drawing_limits.h"

#include "app/render_size.h"
#include "ui/display_settings.h"

#include <algorithm>
#include <cmath>

namespace {

// An unknown side limit (0) leaves only the pixel cap.
bool fits(const DisplaySettings& settings, int maxSide) {
    const RenderSize target = renderSizeFor(settings);
    return (maxSide <= 0 || (target.width <= maxSide && target.height <= maxSide)) &&
           static_cast<long long>(target.width) * target.height <= kMaxDrawingPixels;
}

}  // namespace

void keepWithinDrawingLimits(DisplaySettings& settings, int maxSide) {
    if (settings.width <= 0 || settings.height <= 0 || fits(settings, maxSide)) return;
    const RenderSize target = renderSizeFor(settings);
    const double bySide = maxSide > 0 ? static_cast<double>(maxSide) / std::max(target.width, target.height) : 1.0;
    const double byPixels =
        std::sqrt(static_cast<double>(kMaxDrawingPixels) / (static_cast<double>(target.width) * target.height));
    const double scale = std::min(bySide, byPixels);
    // Rounded down, so the target (the Samples scale rounded to nearest) stays within the limits.
    settings.width = std::max(1, static_cast<int>(settings.width * scale));
    settings.height = std::max(1, static_cast<int>(settings.height * scale));
}
