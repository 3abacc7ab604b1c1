/*
 * Exercises the voice mixer through initMixer, wrapVoicePosition and mixVoices, with positions in
 * 32.32 fixed point where kOneSample is one whole sample. makeSample builds a sample with its
 * guard slot filled, and hundreds gives data whose value at index i is 100·i, so mixed output
 * reads as the position times 100. MixerFixture puts one sample on voice 0 with the volume ramp
 * already settled. Each test mixes into a zero-filled interleaved stereo buffer and checks the
 * left channel, the voice's position and direction, or both.
 */
#include "music/mixer.h"
#include "music/sample.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

constexpr std::int64_t kHalf = kOneSample / 2;
constexpr std::int64_t kQuarter = kOneSample / 4;

// Builds a fixed-point position from a whole part and a fraction: at(7, kHalf) is 7.5 samples.
std::int64_t at(std::int64_t whole, std::int64_t fraction = 0) { return whole * kOneSample + fraction; }

// A sample as the loader leaves it: values, the guard sample and the tail room.
std::unique_ptr<Sample> makeSample(std::vector<std::int16_t> values, std::uint8_t loopKind, std::uint32_t loopStart,
                                   std::uint32_t loopLength) {
    auto s = std::make_unique<Sample>();
    s->length = static_cast<std::uint32_t>(values.size());
    s->loopKind = loopKind;
    // With no loop the whole sample counts as the loop, from 0 for length samples, whatever
    // loopStart and loopLength were passed.
    s->loopStart = loopKind == kLoopNone ? 0 : loopStart;
    s->loopLength = loopKind == kLoopNone ? s->length : loopLength;
    s->bits = 16;
    s->volume = 64;
    // An empty vector leaves storage and data unset.
    if (!values.empty()) {
        // The kSampleTailRoom extra slots past the values leave room for the guard written below.
        s->storage = std::make_unique<std::int16_t[]>(values.size() + kSampleTailRoom);
        std::copy(values.begin(), values.end(), s->storage.get());
        const std::uint32_t guard = s->playableEnd();
        // The guard after the playable end holds what interpolation reaches past the last played
        // sample. A forward loop gets the loop start's value, so 7.5 in a 4..8 loop blends 700
        // with 400. Any other kind repeats the last sample.
        s->storage[guard] = loopKind == kLoopForward ? s->storage[s->loopStart] : s->storage[guard - 1];
        s->data = s->storage.get();
    }
    return s;
}

// Index i holds 100·i, so an interpolated read at position 3.25 comes out as 325.
std::vector<std::int16_t> hundreds(int count) {
    std::vector<std::int16_t> v;
    for (int i = 0; i < count; ++i) v.push_back(static_cast<std::int16_t>(100 * i));
    return v;
}

// A mixer with voice 0 playing `sample` at full volume on the left only, ramp already done.
struct MixerFixture {
    // Declared before voice, so the mixer exists when the constructor binds voice to voices[0].
    std::unique_ptr<Mixer> mixer = std::make_unique<Mixer>();
    Voice& voice;
    MixerFixture(const Sample& sample, std::int64_t position, std::int64_t step, bool audible = true)
        : voice(mixer->voices[0]) {
        // initMixer gives voices a null sample and step 0xFFFFFFFF, so it must run before the
        // voice fields are filled in.
        initMixer(*mixer, 44100);
        voice.sample = &sample;
        voice.position = position;
        voice.step = step;
        voice.direction = kForward;
        const std::int32_t target = audible ? 255 : 0;
        // Equal target and last target, with currentLeft already at target × 256, leave no ramp
        // pending. audible=false gives a voice at volume 0 that still advances.
        voice.targetLeft = voice.lastTargetLeft = target;
        voice.currentLeft = static_cast<std::uint32_t>(target) * 256;
    }
    std::vector<float> mix(int frames) {
        // Two floats per frame, left then right, cleared before mixing.
        std::vector<float> out(2 * static_cast<std::size_t>(frames), 0.0f);
        mixVoices(*mixer, out.data(), frames);
        return out;
    }
};

TEST(Mixer, RampLengthFollowsTheSampleRate) {
    // The ramp is 128 frames at 44100 Hz and scales with the rate: 48000 gives 139 and 22050 gives
    // 64. rampScale is its reciprocal.
    const struct { std::int32_t rate, rampLength; } cases[] = {{44100, 128}, {48000, 139}, {22050, 64}};
    for (const auto& c : cases) {
        auto mixer = std::make_unique<Mixer>();
        initMixer(*mixer, c.rate);
        EXPECT_EQ(mixer->rampLength, c.rampLength) << c.rate;
        EXPECT_FLOAT_EQ(mixer->rampScale, 1.0f / static_cast<float>(c.rampLength)) << c.rate;
        EXPECT_EQ(mixer->voices[200].index, 200);
        EXPECT_EQ(mixer->voices[7].step, 0xFFFFFFFF);
        EXPECT_EQ(mixer->voices[7].sample, nullptr);
    }
}

struct WrapCase {
    const char* name;
    std::uint8_t loopKind;
    std::uint32_t loopStart, loopLength;
    std::int32_t direction;
    std::int64_t position;
    bool expectedResult;
    std::int64_t expectedPosition;
    std::int32_t expectedDirection;
};

// Forward loops subtract whole loop lengths: 260 in 100..150 drops three lengths to 110. Ping-pong
// reflects off the loop ends with one fraction unit taken off. Past the end e, p becomes 2e − p −
// unit, so 30.25 with e = 30 gives 29.75 − unit, moving backward. Below the start s, p becomes 2s
// − p + 1 − unit, so 9.25 with s = 10 gives 11.75 − unit, moving forward.
const WrapCase kWrapCases[] = {
    {"forward 160 wraps to 110", kLoopForward, 100, 50, kForward, at(160, kQuarter), true, at(110, kQuarter), kForward},
    {"forward 260 wraps to 110", kLoopForward, 100, 50, kForward, at(260), true, at(110), kForward},
    {"forward inside the loop stays", kLoopForward, 100, 50, kForward, at(120), true, at(120), kForward},
    {"ping-pong turns at the end", kLoopPingPong, 10, 20, kForward, at(30, kQuarter), true, at(29, 3 * kQuarter - 1),
     kBackward},
    {"ping-pong turns at the loop start", kLoopPingPong, 10, 20, kBackward, at(9, kQuarter), true,
     at(11, 3 * kQuarter - 1), kForward},
    {"ping-pong below index 0", kLoopPingPong, 0, 20, kBackward, at(-1, kHalf), true, at(1, kHalf - 1), kForward},
    {"ping-pong far past the end bounces off both ends", kLoopPingPong, 10, 20, kForward, at(70, kQuarter), true,
     at(28, 3 * kQuarter - 1), kBackward},
    {"ping-pong far below the start", kLoopPingPong, 10, 20, kBackward, at(-30, kQuarter), true,
     at(11, 3 * kQuarter - 1), kForward},
    {"no loop: nothing to do", kLoopNone, 0, 50, kForward, at(60), false, at(60), kForward},
};

TEST(Mixer, WrapVoicePositionBringsPositionsBackIntoTheLoop) {
    for (const WrapCase& c : kWrapCases) {
        const auto sample = makeSample(hundreds(200), c.loopKind, c.loopStart, c.loopLength);
        // Only the direction is read from the voice; the position is passed separately and updated
        // in place.
        Voice voice{};
        voice.direction = c.direction;
        std::int64_t position = c.position;
        EXPECT_EQ(wrapVoicePosition(voice, position, *sample), c.expectedResult) << c.name;
        EXPECT_EQ(position, c.expectedPosition)
            << c.name << ": whole " << (position >> 32) << " fraction " << (position & 0xFFFFFFFF);
        EXPECT_EQ(voice.direction, c.expectedDirection) << c.name;
    }
}

TEST(Mixer, InterpolatesOnTheUpperSixteenFractionBits) {
    const auto sample = makeSample({0, 1000, 3000, 3000, 3000, 3000}, kLoopNone, 0, 0);
    // Position 0.5 with a step of one: frame 0 blends 0 and 1000 to 500, and frame 1 at 1.5 blends
    // 1000 and 3000 to 2000. fine differs only in the low 16 fraction bits, so equal output shows
    // those bits play no part in the blend.
    MixerFixture coarse(*sample, at(0, kHalf), kOneSample);
    MixerFixture fine(*sample, at(0, kHalf + 0xFFFF), kOneSample);
    const std::vector<float> a = coarse.mix(3);
    const std::vector<float> b = fine.mix(3);
    EXPECT_FLOAT_EQ(a[0], 500.0f);
    EXPECT_FLOAT_EQ(a[2], 2000.0f);
    EXPECT_FLOAT_EQ(a[1], 0.0f);  // nothing on the right
    EXPECT_EQ(a, b);
}

TEST(Mixer, FourFramesAtOnceEqualOneByOne) {
    const auto sample = makeSample(hundreds(100), kLoopForward, 20, 60);
    for (int frames : {1, 3, 4, 5, 8, 11}) {
        // A step of 4/3 sample and an uneven starting fraction keep the fraction non-trivial. The
        // frame counts include fewer than four, exactly four and counts that are not a multiple of
        // four.
        MixerFixture whole(*sample, at(3, 12345), kOneSample + kOneSample / 3);
        MixerFixture single(*sample, at(3, 12345), kOneSample + kOneSample / 3);
        const std::vector<float> expected = whole.mix(frames);
        std::vector<float> got;
        for (int f = 0; f < frames; ++f) {
            const std::vector<float> one = single.mix(1);
            got.insert(got.end(), one.begin(), one.end());
        }
        EXPECT_EQ(got, expected) << frames << " frames";
        // Positions must match too, so mixing many frames at once advances the voice exactly as
        // far as the same number of single frames.
        EXPECT_EQ(whole.voice.position, single.voice.position) << frames << " frames";
    }
}

std::vector<float> leftChannel(const std::vector<float>& out) {
    std::vector<float> left;
    // Even indexes hold the left channel in the interleaved buffer.
    for (std::size_t i = 0; i < out.size(); i += 2) left.push_back(out[i]);
    return left;
}

TEST(Mixer, ForwardLoopRepeatsAndInterpolatesAgainstTheGuard) {
    const auto sample = makeSample(hundreds(8), kLoopForward, 4, 4);
    MixerFixture f(*sample, at(0), kOneSample);
    // Frames 0–7 play the whole sample, then reaching 8 wraps back to the loop start at 4.
    EXPECT_EQ(leftChannel(f.mix(14)),
              (std::vector<float>{0, 100, 200, 300, 400, 500, 600, 700, 400, 500, 600, 700, 400, 500}));
    // The frame after 7.5 is at 8.5, which wraps to 4.5 and blends 400 with 500.
    MixerFixture half(*sample, at(7, kHalf), kOneSample);
    EXPECT_EQ(leftChannel(half.mix(2)), (std::vector<float>{550, 450}));  // 7.5 reads the guard copy of sample 4
}

TEST(Mixer, PingPongTurnsAtBothEnds) {
    const auto sample = makeSample(hundreds(8), kLoopPingPong, 2, 6);
    MixerFixture f(*sample, at(0), kOneSample);
    f.mix(10);  // 0..7 forward, turns at 8 to 7 + (1 - unit), then two frames back
    EXPECT_EQ(f.voice.position, at(5, 0xFFFFFFFF));
    EXPECT_EQ(f.voice.direction, kBackward);
    f.mix(5);  // down past the loop start: 1 + (1 - unit) turns to 3 + 0, then one frame forward
    EXPECT_EQ(f.voice.position, at(4));
    EXPECT_EQ(f.voice.direction, kForward);
}

TEST(Mixer, BackwardVoiceExactlyOnItsLoopStartMovesOn) {
    const auto sample = makeSample(hundreds(8), kLoopPingPong, 2, 6);
    MixerFixture f(*sample, at(2), kOneSample);
    f.voice.direction = kBackward;
    // Starting backward exactly on the loop start at 2: position 2 is played, then the step to 1
    // reflects to 3 + (1 − unit) moving forward, and two more frames reach 5 + (1 − unit).
    const std::vector<float> left = leftChannel(f.mix(3));
    EXPECT_EQ(left[0], 200.0f);  // the frame on the loop start is played, then the voice turns
    EXPECT_EQ(f.voice.position, at(5, 0xFFFFFFFF));
    EXPECT_EQ(f.voice.direction, kForward);
}

TEST(Mixer, FinishedSampleContributesNothingAndKeepsItsVoice) {
    const auto sample = makeSample({1000, 2000, 3000, 4000}, kLoopNone, 0, 0);
    MixerFixture f(*sample, at(0), kOneSample);
    // Four values, then silence: a sample without a loop stops contributing once it runs past its
    // length.
    EXPECT_EQ(leftChannel(f.mix(6)), (std::vector<float>{1000, 2000, 3000, 4000, 0, 0}));
    EXPECT_EQ(f.mix(64), std::vector<float>(128, 0.0f));
    // Finishing clears neither the voice's sample nor its step.
    EXPECT_EQ(f.voice.sample, sample.get());
    EXPECT_EQ(f.voice.step, kOneSample);
}

TEST(Mixer, EmptySampleIsNeverRead) {
    Sample empty{};  // length 0, data null: reading it would fault
    // Both kinds are tried with the fixture's default audible voice, so the silence comes from the
    // empty sample alone.
    for (std::uint8_t kind : {std::uint8_t{0}, kLoopNone}) {
        empty.loopKind = kind;
        MixerFixture f(empty, 0, kOneSample);
        EXPECT_EQ(f.mix(16), std::vector<float>(32, 0.0f));
    }
}

TEST(Mixer, SilentVoiceMovesOnlyUpToTheLoopBoundary) {
    const auto sample = makeSample(hundreds(200), kLoopForward, 100, 50);
    MixerFixture f(*sample, at(140), kOneSample, /*audible=*/false);
    EXPECT_EQ(f.mix(1024), std::vector<float>(2048, 0.0f));
    EXPECT_EQ(f.voice.position, at(100));  // 10 frames to the boundary, wrapped; the other 1014 dropped
    f.mix(20);
    // Once wrapped, the voice advances one sample per frame again.
    EXPECT_EQ(f.voice.position, at(120));
}

TEST(Mixer, VolumeRampsOverRampLengthFrames) {
    const std::vector<std::int16_t> flat(2048, 1000);
    const auto sample = makeSample(flat, kLoopNone, 0, 0);
    MixerFixture f(*sample, at(0), kOneSample, /*audible=*/false);
    // Starting from a silent, settled voice, raising the targets to 255 starts a ramp up from
    // zero.
    f.voice.targetLeft = 255;  // a new note: from silence to full volume
    f.voice.targetRight = 255;
    const std::vector<float> out = f.mix(100);
    EXPECT_EQ(out[0], 0.0f);
    // Frame 64 of a 128-frame ramp is halfway: 1000 × 64 / 128 = 500.
    EXPECT_NEAR(out[2 * 64], 500.0f, 0.01f);
    // 100 of the 128 ramp frames are used, leaving 28 for the next call.
    EXPECT_EQ(f.voice.rampFramesLeft, 28);
    const std::vector<float> rest = f.mix(100);  // the ramp continues across calls
    EXPECT_NEAR(rest[2 * 27], 1000.0f * 127 / 128, 0.01f);
    EXPECT_EQ(rest[2 * 28], 1000.0f);
    EXPECT_EQ(rest[2 * 28 + 1], 1000.0f);
    // Once the ramp is done, currentLeft sits at target × 256.
    EXPECT_EQ(f.voice.currentLeft, 255u * 256);
    EXPECT_EQ(f.voice.rampFramesLeft, 0);

    f.voice.targetLeft = 0;  // the note moved to its partner: fade to silence
    f.voice.targetRight = 128;
    const std::vector<float> fade = f.mix(200);
    // Left fades from 255 to 0 over the ramp and is halfway at frame 64. By frame 128 left is
    // silent and right has settled at 1000 × 128 / 255.
    EXPECT_NEAR(fade[2 * 64], 500.0f, 0.01f);
    EXPECT_EQ(fade[2 * 128], 0.0f);
    EXPECT_NEAR(fade[2 * 128 + 1], 1000.0f * 128 / 255, 0.01f);
    EXPECT_EQ(f.voice.currentLeft, 0u);
    EXPECT_EQ(f.voice.currentRight, 128u * 256);
}

TEST(Mixer, OnlyTheFirstSixtyFourVoicesAreMixed) {
    const auto sample = makeSample({1000, 1000, 1000}, kLoopNone, 0, 0);
    MixerFixture f(*sample, at(0), kOneSample, /*audible=*/false);
    // Voice 0 is taken out and the voice at index kMixedVoiceCount is made audible, so any output
    // would have to come from it.
    f.voice.sample = nullptr;
    Voice& unused = f.mixer->voices[kMixedVoiceCount];
    unused.sample = sample.get();
    unused.step = kOneSample;
    unused.targetLeft = unused.lastTargetLeft = 255;
    unused.currentLeft = 255 * 256;
    EXPECT_EQ(f.mix(2), std::vector<float>(4, 0.0f));
}

TEST(Mixer, VeryHighStepStaysInsideTheLoop) {
    const auto sample = makeSample(hundreds(8), kLoopPingPong, 3, 1);
    // A step of 30000 samples plus a fraction, in a one-sample ping-pong loop, folds back across
    // many loop lengths on every frame over three calls of 1024 frames.
    MixerFixture f(*sample, at(0), 30000 * kOneSample + 12345);
    for (int call = 0; call < 3; ++call) {
        for (float value : leftChannel(f.mix(1024))) {
            ASSERT_GE(value, 0.0f);
            ASSERT_LE(value, 400.0f);  // only samples 0, 3 and the guard are ever read
        }
    }
}

}  // namespace
