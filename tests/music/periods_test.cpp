// Periods of both frequency tables and the voice steps they give.
#include "music/periods.h"
#include "music/waveforms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>

namespace {

TEST(Periods, LinearTable) {
    struct Case {
        int realNote, finetune;
        std::int32_t period;
    };
    const Case cases[] = {
        {48, 0, 4608},   {49, 0, 4544},    {0, 0, 7680},   {95, 0, 1600},
        {48, 127, 4545}, {48, -128, 4672}, {48, -1, 4608},  // finetune / 2 truncates toward zero
        {255, 0, -8640},                                    // a note that wrapped below 0
    };
    for (const Case& c : cases)
        EXPECT_EQ(linearPeriod(c.realNote, c.finetune), c.period) << c.realNote << " " << c.finetune;
}

TEST(Periods, AmigaTableWithFinetune) {
    struct Case {
        int note, finetune;
        std::int32_t period;
    };
    const Case cases[] = {
        {48, 0, 1712},   {49, 0, 1616}, {47, 0, 1814}, {0, 0, 27392}, {48, 64, 1664},  // bent toward the next note up
        {48, -64, 1763},                                                               // toward the note below
        {0, -64, 28160},  // note 0 has no note below: the distance to the next note up is used
        {255, 0, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(amigaPeriod(c.note, c.finetune), c.period) << c.note << " " << c.finetune;
}

TEST(Periods, FrequencyAndStep) {
    struct Case {
        bool linear;
        std::int32_t period;
        std::int32_t frequency;
    };
    const Case cases[] = {
        {true, 4608, 8363},    {true, 3840, 16726},
        {true, 5376, 4181},   // the single-precision 1/768 lies a hair above: 4181.4999, not 4181.5
        {false, 1712, 8362},  // integer division of the Amiga clock
        {false, -5, -2863411}, {true, -1000000, std::numeric_limits<std::int32_t>::max()},  // slid far out: no overflow
    };
    for (const Case& c : cases) EXPECT_EQ(periodFrequency(c.linear, c.period), c.frequency) << c.period;

    EXPECT_EQ(frequencyStep(8363, 44100), 814485521);
    EXPECT_EQ(frequencyStep(44100, 44100), std::int64_t{1} << 32);
    EXPECT_EQ(frequencyStep(50, 44100), 9739154);  // below 100 Hz plays at 100 Hz
    EXPECT_EQ(frequencyStep(-2863411, 44100), 9739154);
}

TEST(Waveforms, VibratoSineTableMatchesTheSine) {
    for (int position = -32; position < 32; ++position) {
        const int expected = static_cast<int>(std::lround(std::fabs(std::sin(position * std::numbers::pi / 32)) * 256));
        EXPECT_EQ(vibratoWave(0, position), expected) << position;
    }
    EXPECT_EQ(vibratoWave(1, 31), 248);
    EXPECT_EQ(vibratoWave(1, -1), 7);
    EXPECT_EQ(vibratoWave(1, -32), 255);
    EXPECT_EQ(vibratoWave(2, -5), 255);
}

}  // namespace
