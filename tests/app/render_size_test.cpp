/*
 * Checks that renderSizeFor scales the configured screen by the factor samplesIndex selects,
 * rounding halves to even, and that aspectFromFixed turns a fixed-point aspect into a float by
 * dividing by 65536.
 */
#include "app/render_size.h"
#include "ui/display_settings.h"

#include <gtest/gtest.h>

namespace {

TEST(RenderSize, ScalesTheScreenBySamplesWithHalvesToEven) {
    struct Case {
        const char* name;
        int samplesIndex, width, height;
        RenderSize expected;
    };
    // Index 0 keeps the size, index 1 scales each side by 1.5 and index 2 by 2: 767 x 1.5 = 1150.5
    // goes to the even 1150.
    const Case cases[] = {
        {"No", 0, 1365, 768, {1365, 768}},
        {"2x at an odd width: 2047.5 rounds to 2048", 1, 1365, 768, {2048, 1152}},
        {"2x, 1.5 x 1367 = 2050.5 rounds down to the even 2050", 1, 1367, 767, {2050, 1150}},
        {"4x", 2, 1280, 720, {2560, 1440}},
    };
    for (const Case& c : cases) {
        DisplaySettings settings;
        settings.samplesIndex = c.samplesIndex;
        settings.width = c.width;
        settings.height = c.height;
        EXPECT_EQ(renderSizeFor(settings), c.expected) << c.name;
    }
}

TEST(RenderSize, DialogAspectBecomesTheDisplayRatio) {
    EXPECT_FLOAT_EQ(aspectFromFixed(116508), 116508.0f / 65536.0f);
    EXPECT_FLOAT_EQ(aspectFromFixed(81920), 1.25f);
}

}  // namespace
