#pragma once

#include "base/array.h"

class ListView;

// The fixed Aspect list: a display's width / height as numerator:denominator.
struct AspectRatio {
    int numerator;
    int denominator;
};
inline constexpr AspectRatio kAspectRatios[4] = {{16, 9}, {16, 10}, {5, 4}, {4, 3}};

// width / height in 16.16 fixed point, truncated (16:9 gives 116508).
constexpr int aspectValue(int width, int height) {
    return static_cast<int>((static_cast<long long>(width) << 16) / height);
}

// The Samples list; an entry's index is DisplaySettings::samplesIndex.
inline constexpr const char* kSampleTexts[3] = {"No", "2x", "4x"};

// The list texts.
inline constexpr const char* kResolutionFormat = "%dx%d";
inline constexpr const char* kNumberFormat = "%d";
inline constexpr const char* kAspectFormat = "%d:%d";

// The index of the entry closest to `value`, ties to the earlier one; -1 for an empty list.
int nearestIndex(const Array<int>& list, int value);

// Refills `listBox` from `list` and selects the entry nearest to `field`, which then takes that
// entry's value; with nothing near enough the list keeps no selection and `field` becomes 0. An
// entry 0 reads `zeroText` when one is given.
void fillListBox(ListView& listBox, const Array<int>& list, int& field, const char* zeroText = nullptr);

// A refresh rate of 0 is a mode whose rate the system does not know: the display's own then.
inline constexpr const char* kUnknownRefreshText = "default";
