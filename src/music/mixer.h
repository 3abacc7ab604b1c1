#pragma once
#include "music/sample_position.h"

#include <cstdint>

struct Sample;

inline constexpr std::int64_t kInitialVoiceStep = kOneSample - 1;  // until the first frequency update

inline constexpr int kVoiceCount = 256;         // voices the mixer holds
inline constexpr int kMixedVoiceCount = 64;     // voices channels use and the mixer renders
inline constexpr int kPartnerVoiceOffset = 32;  // a new note moves to voice k +/- 32

inline constexpr std::int32_t kForward = 1;
inline constexpr std::int32_t kBackward = 2;

// Volumes: targets on 0-255, current volumes x 256, so 255 * 256 is full scale.
inline constexpr std::uint32_t kCurrentVolumeScale = 256;
inline constexpr float kFullScaleVolume = 65280.0f;  // 255 * 256

// One voice of the mixer. The sequencer writes the first group; the mixer ramps currentLeft and
// currentRight toward the targets by itself and moves `position`.
struct Voice {
    std::int32_t index;        // the voice's own number
    std::int32_t volume;       // last final volume, 0 to about 128
    std::int32_t panning;      // last final panning, 0-255
    std::int32_t startOffset;  // whole samples to skip at the next note start (9xx)
    const Sample* sample;      // null while the voice has never played
    std::int32_t targetLeft;   // 0-255
    std::int32_t targetRight;  // 0-255

    std::int64_t position;        // 32.32
    std::int64_t step;            // 32.32 per output frame, always positive
    std::int32_t direction;       // kForward or kBackward (ping-pong)
    std::int32_t lastTargetLeft;  // targets the current ramp was set up for
    std::int32_t lastTargetRight;
    std::uint32_t currentLeft;  // current volume x 256
    std::uint32_t currentRight;
    float rampDeltaLeft;  // per-frame change during the ramp, 1.0 = volume 255
    float rampDeltaRight;
    std::int32_t rampFramesLeft;
};

struct Mixer {
    std::int32_t sampleRate = 0;  // output frames per second
    Voice voices[kVoiceCount] = {};
    std::int32_t rampLength = 0;  // frames of a volume ramp: 128 at 44100 Hz
    float rampScale = 0.0f;       // 1 / rampLength
};

void initMixer(Mixer& mixer, std::int32_t sampleRate);

// Adds `frames` stereo frames (left, right) of voices 0-63 into `out`.
void mixVoices(Mixer& mixer, float* out, int frames);

// Brings a position that has crossed a boundary of the playable region back into the loop,
// turning a ping-pong voice round; false for a sample without loop.
bool wrapVoicePosition(Voice& voice, std::int64_t& position, const Sample& sample);
