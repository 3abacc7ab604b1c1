/*
 * Checks how addTextLine lays out and schedules letters and how poseLetter and animateLetter move
 * them over time, without any GL. The suite lays out the built-in font once into a shared
 * TextScroller, and each test then adds one line of text to its letter list. ScriptedRandom feeds
 * addTextLine known draws, so start depths and spins are exact. TearDown frees the letters, so
 * every test starts with an empty list. Times in the cases are letter ages measured from each
 * letter's own turn.
 */
#include "fx/text_scroller.h"

#include "base/random_source.h"
#include "embedded/data.h"
#include "fx/ripple.h"
#include "fx/vector_font.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <vector>

namespace {

// Hands out the numbers it was given, then the middle value.
class ScriptedRandom final : public RandomSource {
public:
    explicit ScriptedRandom(std::initializer_list<int> values) : values_(values) {}
    int next() override {
        ++draws;
        // Once the script is used up, every draw returns 16384, so tests that pass no values still
        // get a fixed start and spin. The draws count includes every call, scripted or not.
        if (values_.empty()) return 16384;
        const int value = values_.front();
        values_.pop_front();
        return value;
    }
    int draws = 0;

private:
    std::deque<int> values_;
};

// The built-in font's glyphs, laid out once; each test gets an empty letter list.
class TextScrollerTest : public testing::Test {
protected:
    static void SetUpTestSuite() {
        // The atlas buffer exists only while layoutFont runs and is freed when SetUpTestSuite
        // returns; these tests read glyph metrics from the table, never the raster.
        std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
        ImageBuffer atlas{kAtlasSize, kAtlasSize, 1, pixels.data()};
        font_ = new TextScroller;
        layoutFont(embedded::font_vector_font_bin.bytes, embedded::font_vector_font_bin.size, font_->glyphs, atlas);
    }
    static void TearDownTestSuite() { delete font_; }
    void TearDown() override {
        // The list holds heap TextGlyph pointers, so deleting and then clearing them keeps one
        // test's letters out of the next.
        for (TextGlyph* letter : font_->letters) delete letter;
        font_->letters.clear();
    }
    static TextScroller& scroller() { return *font_; }
    // The cast to unsigned char makes codes above 127, such as '\xe9', index the table instead of
    // going negative.
    static const Glyph& glyph(char c) { return font_->glyphs[static_cast<unsigned char>(c)]; }

private:
    static TextScroller* font_;
};

TextScroller* TextScrollerTest::font_ = nullptr;

void expectVec3(const Vec3& actual, float x, float y, float z, const char* what) {
    EXPECT_NEAR(actual.x, x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, y, 1e-3f) << what;
    EXPECT_NEAR(actual.z, z, 1e-3f) << what;
}

TEST_F(TextScrollerTest, LineIsCentredAndScheduledLetterByLetter) {
    // a: start depth from 32767, spin from (r2, r3) = (16384, 32767); b: depth from 0, spin (0, 16384).
    ScriptedRandom random{32767, 16384, 32767, 0, 0, 16384};
    const float next = addTextLine(scroller(), random, "ab", -500.0f, -20.64f, 10.0f, 1000.0f);
    EXPECT_NEAR(next, -21.12f, 1e-4f);
    EXPECT_EQ(random.draws, 6);
    ASSERT_EQ(scroller().letters.count, 2);

    const TextGlyph& a = *scroller().letters[0];
    EXPECT_EQ(a.glyph, &glyph('a'));
    EXPECT_FLOAT_EQ(a.timeOffset, -20.64f);
    expectVec3(a.target, -55.0f, -441.35f, -1000.0f, "a target");
    // The start is the target scaled by 0.3 in x and 0.15 in y: -55 * 0.3 = -16.5 and -441.35 *
    // 0.15 = -66.2025. The first draw sets the depth: 32767 gives -599 here, and 0 gives -200 for
    // b.
    expectVec3(a.start, -16.5f, -66.2025f, -599.0f, "a start");
    EXPECT_NEAR(a.spin.x, 4.0f, 1e-4f);
    EXPECT_NEAR(a.spin.y, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(a.holdTime, 10.0f);
    EXPECT_EQ(a.dropped, 0);
    EXPECT_FLOAT_EQ(a.startScale.x, 2.0f);
    EXPECT_FLOAT_EQ(a.targetScale.y, 1.0f);

    const TextGlyph& b = *scroller().letters[1];
    EXPECT_EQ(b.glyph, &glyph('b'));
    EXPECT_FLOAT_EQ(b.timeOffset, -20.88f);
    expectVec3(b.target, 41.5f, -423.5f, -1000.0f, "b target");
    expectVec3(b.start, 12.45f, -63.525f, -200.0f, "b start");
    EXPECT_NEAR(b.spin.x, 0.0f, 1e-4f);
    EXPECT_NEAR(b.spin.y, -4.0f, 1e-4f);
}

TEST_F(TextScrollerTest, EmptyTextAddsNothing) {
    ScriptedRandom random{};
    // An empty line returns the time offset it was given and makes no draws.
    EXPECT_FLOAT_EQ(addTextLine(scroller(), random, "", -500.0f, -3.5f, 10.0f, 1000.0f), -3.5f);
    EXPECT_EQ(scroller().letters.count, 0);
    EXPECT_EQ(random.draws, 0);
}

// Underscores and characters the font lacks take no room but still a turn in the schedule.
TEST_F(TextScrollerTest, PausesTakeTimeButNoRoom) {
    ScriptedRandom random{};
    const float next = addTextLine(scroller(), random,
                                   "a_A\xe9"
                                   "a",
                                   0.0f, 0.0f, 10.0f, 100.0f);
    // All five characters take a turn: 0 - 5 * 0.24 = -1.2. Only the two a's have width, so the
    // line is 192 wide, and the last a, on the fifth turn, sits at 0 + 41 with offset -4 * 0.24.
    EXPECT_NEAR(next, -1.2f, 1e-5f);
    ASSERT_EQ(scroller().letters.count, 5);
    EXPECT_FLOAT_EQ(scroller().letters[0]->target.x, -96.0f + 41.0f);
    EXPECT_FLOAT_EQ(scroller().letters[4]->target.x, 0.0f + 41.0f);
    EXPECT_NEAR(scroller().letters[4]->timeOffset, -0.96f, 1e-5f);
    // A character without a record still gets a letter, pointing at its zero-metric table entry.
    EXPECT_EQ(scroller().letters[3]->glyph, &glyph('\xe9'));
}

struct PoseCase {
    float age;
    LetterPhase phase;
    float grey, alpha, scale;  // to the digits given
};

TEST_F(TextScrollerTest, PoseFollowsTheAge) {
    ScriptedRandom random{};
    addTextLine(scroller(), random, "o", -500.0f, 0.0f, 10.0f, 1000.0f);
    const TextGlyph& letter = *scroller().letters[0];
    // The phases run as follows: fly-in until 0.96, landing strictly between 0.96 and 1.92,
    // resting until 9.6, and leaving for 0.96 after that, with the pose frozen from then on. While
    // leaving, alpha stays half of grey and the scale is 2 minus grey. The 1.5 case uses t = (1.5
    // - 0.96) / 0.96 = 0.5625.
    const PoseCase cases[] = {
        {0.0f, LetterPhase::FlyIn, 0.0f, 0.0f, 2.0f},
        {0.5f, LetterPhase::FlyIn, 0.2604f, 0.676f, 1.7287f},
        {0.96f, LetterPhase::Resting, 1.0f, 0.5f, 1.0f},
        {1.06f, LetterPhase::Landing, 1.0f, 0.8958f, 1.0773f},
        {1.5f, LetterPhase::Landing, 1.0f, 0.5f,
         1.0f + 0.1f * (1.0f - std::sin(0.5625f * 1.5707963f)) * std::sin(6.0f * 3.1415927f * 0.5625f)},
        {1.92f, LetterPhase::Resting, 1.0f, 0.5f, 1.0f},
        {9.59f, LetterPhase::Resting, 1.0f, 0.5f, 1.0f},
        {9.6f, LetterPhase::Leaving, 1.0f, 0.5f, 1.0f},
        {10.08f, LetterPhase::Leaving, 0.7072f, 0.3536f, 1.2928f},
        {10.56f, LetterPhase::Leaving, 0.0003f, 0.00015f, 1.9997f},
        {50.0f, LetterPhase::Leaving, 0.0003f, 0.00015f, 1.9997f},
    };
    for (const PoseCase& c : cases) {
        const LetterPose pose = poseLetter(letter, c.age);
        EXPECT_EQ(pose.phase, c.phase) << c.age;
        EXPECT_NEAR(pose.grey, c.grey, 5e-4f) << c.age;
        EXPECT_NEAR(pose.alpha, c.alpha, 5e-4f) << c.age;
        EXPECT_NEAR(pose.scale.x, c.scale, 5e-4f) << c.age;
        EXPECT_NEAR(pose.scale.y, c.scale, 5e-4f) << c.age;
    }
    // Flying in, the letter moves along the line from its start to its target.
    const float k = (0.5f / 0.96f) * (0.5f / 0.96f);
    const LetterPose flying = poseLetter(letter, 0.5f);
    EXPECT_NEAR(flying.position.x, letter.target.x * k + letter.start.x * (1 - k), 1e-3f);
    EXPECT_NEAR(flying.position.y, letter.target.y * k + letter.start.y * (1 - k), 1e-3f);
    EXPECT_NEAR(flying.position.z, letter.target.z * k + letter.start.z * (1 - k), 1e-3f);
    const LetterPose leaving = poseLetter(letter, 10.0f);
    expectVec3(leaving.position, letter.target.x, letter.target.y, letter.target.z, "leaves from its place");
}

struct TiltCase {
    float age;
    float tiltX, tiltY;
};

TEST_F(TextScrollerTest, TiltSwingsAfterTheFirstSecondAndDiesOut) {
    ScriptedRandom random{0, 16384, 32767};  // spin (4, 0)
    addTextLine(scroller(), random, "o", -500.0f, 0.0f, 10.0f, 1000.0f);
    const TextGlyph& letter = *scroller().letters[0];
    // After age 1 the swing's amplitude of 5 shrinks by 0.3 of itself per second, so at 1.125 it
    // is 5 * (1 - 0.0375) = 4.8125. tiltY stays 0 because spin.y is 0.
    const TiltCase cases[] = {
        {0.99f, 0.0f, 0.0f},
        {1.125f, 5.0f * (1.0f - 0.3f * 0.125f), 0.0f},  // a quarter turn of a 4 Hz swing
        {1.375f, -5.0f * (1.0f - 0.3f * 0.375f), 0.0f},
        {4.3f + 0.125f, 0.0f, 0.0f},  // past 1 + 1 / 0.3 the swing has died out
    };
    for (const TiltCase& c : cases) {
        const LetterPose pose = poseLetter(letter, c.age);
        EXPECT_NEAR(pose.tiltX, c.tiltX, 1e-3f) << c.age;
        EXPECT_NEAR(pose.tiltY, c.tiltY, 1e-3f) << c.age;
    }
}

struct SplashCase {
    const char* name;
    std::vector<float> frameAges;
    std::vector<float> splashAges;  // the frames that queue a drop
};

TEST_F(TextScrollerTest, SplashesOnceOnLandingAndOnceOnLeaving) {
    // Only the first frame inside each window splashes. A letter that never splashed on landing
    // leaves silently, which is why the third and fourth cases queue nothing even at 9.7, 10.0 and
    // 12.0.
    const SplashCase cases[] = {
        {"lands and leaves", {0.5f, 1.0f, 1.5f, 2.0f, 5.0f, 9.59f, 9.7f, 9.8f, 11.0f}, {1.0f, 9.7f}},
        {"several frames in the landing window", {1.0f, 1.2f, 1.9f, 9.6f, 10.0f}, {1.0f, 9.6f}},
        {"no frame in the landing window", {0.5f, 2.0f, 9.7f, 12.0f}, {}},
        {"the window's ends are outside it", {0.96f, 1.92f, 10.0f}, {}},
        {"not due yet", {-1.0f, -0.01f}, {}},
    };
    for (const SplashCase& c : cases) {
        ScriptedRandom random{};
        // Each case adds its own letter so that its splash state starts fresh. Letters pile up
        // until TearDown, so the newest one is the last in the list.
        addTextLine(scroller(), random, "k", -500.0f, 0.0f, 10.0f, 1000.0f);
        TextGlyph& letter = *scroller().letters[scroller().letters.count - 1];
        std::vector<float> splashAges;
        for (float age : c.frameAges) {
            // A fresh drop list for each frame lets a non-zero count mark exactly the frame that
            // queued the drop.
            Array<RippleDrop> drops;
            LetterPose pose;
            const bool due = animateLetter(letter, age, drops, pose);
            // A negative age is a letter whose turn has not come yet; animateLetter reports it as
            // not due.
            EXPECT_EQ(due, age >= 0.0f) << c.name << " at " << age;
            if (drops.count > 0) {
                splashAges.push_back(age);
                ASSERT_EQ(drops.count, 1) << c.name;
                EXPECT_EQ(drops[0].glyph, &glyph('k'));
                EXPECT_FLOAT_EQ(drops[0].x, letter.target.x) << "splashes where it rests";
                EXPECT_FLOAT_EQ(drops[0].y, letter.target.y);
                EXPECT_FLOAT_EQ(drops[0].z, letter.target.z);
            }
        }
        EXPECT_EQ(splashAges, c.splashAges) << c.name;
    }
}

}  // namespace
