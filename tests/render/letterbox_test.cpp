/*
 * Checks where the 16:9 picture lands in a client area of any shape, and the client height a
 * windowed request gets for a given width.
 */
#include "render/letterbox.h"

#include <gtest/gtest.h>

namespace {

struct LetterboxCase {
    const char* name;
    int clientWidth, clientHeight;
    float aspect;
    Viewport expected;
};

// Turns a dialog value counted in 65536ths into a ratio; for example, 81920 gives 1.25.
constexpr float kFromDialog(int aspect16) { return static_cast<float>(aspect16) * (1.0f / 65536.0f); }

// For 1280 x 1024 the picture is 1280 wide and 1280 * 9 / 16 = 720 high, leaving (1024 - 720) / 2
// = 152 rows above and below. In the last case the client is too wide, so the height is kept: 1080
// * 16 / 9 = 1920, centred at (2560 - 1920) / 2 = 320.
const LetterboxCase kLetterboxCases[] = {
    {"4:3 display", 1024, 768, kFromDialog(87381), {0, 96, 1024, 576}},
    {"5:4 display", 1280, 1024, kFromDialog(81920), {0, 152, 1280, 720}},
    {"16:10 display", 1920, 1200, kFromDialog(104857), {0, 60, 1920, 1080}},
    {"16:9 from the dialog fills the window", 1920, 1080, kFromDialog(116508), {0, 0, 1920, 1080}},
    {"windowed 16:9", 1280, 720, kShowAspect, {0, 0, 1280, 720}},
    {"wider than 16:9 gives bars left and right", 2560, 1080, 2560.0f / 1080.0f, {320, 0, 1920, 1080}},
};

TEST(LetterboxViewport, FitsTheSixteenByNinePicture) {
    for (const LetterboxCase& c : kLetterboxCases) {
        EXPECT_EQ(letterboxViewport(c.clientWidth, c.clientHeight, c.aspect), c.expected) << c.name;
    }
}

TEST(LetterboxViewport, WindowedClientIsAlwaysSixteenByNine) {
    EXPECT_EQ(windowedClientHeight(1280), 720);  // a 1280 x 1024 request opens 1280 x 720
    EXPECT_EQ(windowedClientHeight(640), 360);
    EXPECT_EQ(windowedClientHeight(1366), 768);  // 768.375 rounds down
    EXPECT_EQ(windowedClientHeight(1000), 562);  // 562.5 rounds to the even neighbour
}

}  // namespace
