/*
 * Turns the option lists into the JSON the page reads, and maps a window's shape to the nearest
 * listed aspect.
 */
#include "platform/web/page_options.h"

#include "base/array.h"
#include "platform/web/gl/float_targets.h"
#include "render/letterbox.h"
#include "ui/dialog_layout.h"
#include "ui/option_lists.h"

#include <cstdio>

namespace {

constexpr std::size_t kTextSize = 32;

template <typename... Values>
std::string formatted(const char* format, Values... values) {
    char text[kTextSize];
    // snprintf cuts text longer than 31 characters to fit the buffer.
    std::snprintf(text, sizeof text, format, values...);
    return text;
}

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

template <typename List, typename Write>
std::string jsonList(const List& list, Write write) {
    std::string json = "[";
    // A comma goes before every entry but the first, since a size above 1 means something already
    // follows the bracket; entries a and b give [a,b], and an empty list gives [].
    for (const auto& entry : list) json += (json.size() > 1 ? "," : "") + write(entry);
    return json + "]";
}

}  // namespace

std::string pageOfferJson() {
    const std::string sizes = jsonList(kPageSizes, [](const PageSize& size) {
        return "{\"text\":" + quoted(formatted(kResolutionFormat, size.width, size.height)) +
               ",\"width\":" + std::to_string(size.width) + ",\"height\":" + std::to_string(size.height) + "}";
    });
    const std::string aspects = jsonList(kAspectRatios, [](const AspectRatio& ratio) {
        return "{\"text\":" + quoted(formatted(kAspectFormat, ratio.numerator, ratio.denominator)) +
               ",\"value\":" + std::to_string(aspectValue(ratio.numerator, ratio.denominator)) + "}";
    });
    const std::string samples = jsonList(kSampleTexts, [](const char* text) { return quoted(text); });
    const std::string extensions =
        jsonList(webgl::kFloatTargetExtensions, [](const char* name) { return quoted(name); });
    return "{\"sizes\":" + sizes + ",\"aspects\":" + aspects + ",\"samples\":" + samples +
           ",\"showAspect\":" + std::to_string(kShowAspect) + ",\"floatTargets\":" + extensions +
           ",\"address\":" + quoted(kGroupWebAddress) + "}";
}

int nearestAspectIndex(int width, int height) {
    // A zero or negative side has no aspect, so the first ratio is returned; a negative index from
    // nearestIndex falls back to 0 the same way.
    if (width <= 0 || height <= 0) return 0;
    IDList values;
    // values keeps the order of kAspectRatios, so the index found in it is also an index into
    // kAspectRatios.
    for (const AspectRatio& ratio : kAspectRatios) values.append(aspectValue(ratio.numerator, ratio.denominator));
    const int index = nearestIndex(values, aspectValue(width, height));
    return index >= 0 ? index : 0;
}
