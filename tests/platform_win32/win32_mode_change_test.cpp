// The fullscreen mode change with the dialog's refresh rate, against a made-up display that takes
// or refuses what it is asked for.
#include "platform/win32/display_mode_change.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One request the made-up display received, kept so each case can compare the whole sequence of
// requests in order.
struct Asked {
    DWORD width, height, bits, frequency;  // frequency 0: not asked for
};

// Each case gives the display's answer with a rate and without one. A nonzero rate is asked for
// first, and the mode without a rate is asked for only when that answer is not success, whether it
// was DISP_CHANGE_BADMODE or DISP_CHANGE_FAILED. A rate of 0 leads to a single request without a
// rate.
TEST(Win32ModeChange, AsksWithTheRateFirstAndWithoutItWhenRefused) {
    constexpr LONG kOk = DISP_CHANGE_SUCCESSFUL;
    constexpr LONG kBad = DISP_CHANGE_BADMODE;
    const struct {
        const char* what;
        int refreshRate;
        LONG withRate, withoutRate;  // the display's answers
        bool changed;
        std::vector<Asked> asked;
    } cases[] = {
        {"the rate is taken", 75, kOk, kOk, true, {{1024, 768, 32, 75}}},
        {"the rate is refused: the mode without it", 144, kBad, kOk, true, {{1024, 768, 32, 144}, {1024, 768, 32, 0}}},
        {"the mode is refused either way", 75, kBad, kBad, false, {{1024, 768, 32, 75}, {1024, 768, 32, 0}}},
        {"no rate chosen: asked once, without one", 0, kBad, kBad, false, {{1024, 768, 32, 0}}},
        {"the system failed (not a refusal of the rate)",
         60,
         DISP_CHANGE_FAILED,
         kOk,
         true,
         {{1024, 768, 32, 60}, {1024, 768, 32, 0}}},
    };
    for (const auto& c : cases) {
        std::vector<Asked> asked;
        // Checks that width, height and bits are flagged in every request, then records it, with
        // frequency 0 when DM_DISPLAYFREQUENCY is unset. It answers withRate or withoutRate
        // depending on that same flag.
        const ModeChanger display = [&](DEVMODEA& settings) {
            EXPECT_EQ(settings.dmSize, 156) << c.what;
            EXPECT_EQ(settings.dmFields & (DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL),
                      static_cast<DWORD>(DM_PELSWIDTH | DM_PELSHEIGHT | DM_BITSPERPEL))
                << c.what;
            const bool rate = (settings.dmFields & DM_DISPLAYFREQUENCY) != 0;
            asked.push_back({settings.dmPelsWidth, settings.dmPelsHeight, settings.dmBitsPerPel,
                             rate ? settings.dmDisplayFrequency : 0});
            return rate ? c.withRate : c.withoutRate;
        };
        EXPECT_EQ(changeDisplayMode({1024, 768, 32, c.refreshRate}, display), c.changed) << c.what;
        // The call count is asserted so the loop below compares only recorded calls. Because it is
        // an ASSERT, a mismatch also ends the test, so the remaining cases do not run.
        ASSERT_EQ(asked.size(), c.asked.size()) << c.what;
        for (std::size_t i = 0; i < asked.size(); ++i) {
            EXPECT_EQ(asked[i].width, c.asked[i].width) << c.what;
            EXPECT_EQ(asked[i].height, c.asked[i].height) << c.what;
            EXPECT_EQ(asked[i].bits, c.asked[i].bits) << c.what;
            EXPECT_EQ(asked[i].frequency, c.asked[i].frequency) << c.what << ", call " << i;
        }
    }
}

}  // namespace
