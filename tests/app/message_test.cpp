/*
 * Checks the show's closing message: the length and some of the text of each line, where
 * messageLineLayout places each line, and that addMessage turns every character into a letter on
 * one running schedule, driven by a random source that returns the same number on every call.
 */
#include "app/message.h"

#include "base/random_source.h"
#include "fx/text_scroller.h"
#include "fx/vector_font.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(Message, LinesKeepTheirWidths) {
    struct Case {
        int line;
        std::size_t length;
    };
    const Case cases[] = {
        {0, 20}, {1, 21},  {2, 43},  {3, 21},  {4, 21}, {5, 43},  {6, 21},  {7, 21},   {8, 43},
        {9, 21}, {10, 21}, {11, 43}, {12, 21}, {13, 0}, {14, 43}, {15, 43}, {16, 111}, {17, 24},
    };
    for (const Case& c : cases) EXPECT_EQ(std::strlen(kMessageLines[c.line]), c.length) << "line " << c.line;
    EXPECT_EQ(std::strncmp(kMessageLines[11], "at velqorn.example.org_", 23), 0) << kMessageLines[11];
    EXPECT_EQ(std::strncmp(kMessageLines[16], "we were never gone_", 19), 0);
    EXPECT_STREQ(kMessageLines[17], "you may press escape now");
}

TEST(Message, LinesAreLaidOutInThreeRowsWithTheFarewellBelow) {
    struct Case {
        int line;
        float lineY, holdTime, depth;
    };
    const Case cases[] = {
        {0, -500, 10, 1000},      {1, -710, 10, 1000},      {2, -920, 10, 1000},
        {3, -500, 10, 1000},      {13, -710, 10, 1000},     {14, -920, 10, 1000},
        {15, -500, 100000, 1000}, {16, -710, 100000, 1000}, {17, -1620, 100000, 1800},
    };
    for (const Case& c : cases) {
        const MessageLineLayout layout = messageLineLayout(c.line);
        EXPECT_EQ(layout.lineY, c.lineY) << "line " << c.line;
        EXPECT_EQ(layout.holdTime, c.holdTime) << "line " << c.line;
        EXPECT_EQ(layout.depth, c.depth) << "line " << c.line;
    }
}

// Returns 16384 on every call, so the letters' random values do not change from run to run.
class MiddleRandom final : public RandomSource {
public:
    int next() override { return 16384; }
};

// With blank glyphs every letter rests on its line's baseline, so the letter list shows each
// line's layout, and the time offsets show that the schedule runs on through all the lines.
TEST(Message, EveryCharacterBecomesALetterInOneRunningSchedule) {
    TextScroller scroller;
    MiddleRandom random;
    const float end = addMessage(scroller, random);

    int letter = 0;
    for (int line = 0; line < kMessageLineCount; ++line) {
        const MessageLineLayout layout = messageLineLayout(line);
        for (std::size_t i = 0; i < std::strlen(kMessageLines[line]); ++i, ++letter) {
            ASSERT_LT(letter, scroller.letters.count);
            const TextGlyph& g = *scroller.letters[letter];
            SCOPED_TRACE(testing::Message() << "line " << line << ", character " << i);
            EXPECT_NEAR(g.timeOffset, kMessageStartOffset - kLetterInterval * static_cast<float>(letter), 1e-3f);
            EXPECT_EQ(g.target.y, layout.lineY);
            EXPECT_EQ(g.target.z, -layout.depth);
            EXPECT_EQ(g.holdTime, layout.holdTime);
            EXPECT_EQ(g.glyph, &scroller.glyphs[static_cast<unsigned char>(kMessageLines[line][i])]);
        }
    }
    // No letter is added beyond the message's characters, and the returned end is the offset one
    // step past the last letter.
    EXPECT_EQ(letter, scroller.letters.count);
    EXPECT_NEAR(end, kMessageStartOffset - kLetterInterval * static_cast<float>(letter), 1e-3f);
}

}  // namespace
