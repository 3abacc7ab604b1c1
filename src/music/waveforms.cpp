#include "music/waveforms.h"

#include <cmath>
#include <numbers>

namespace {

// round(|sin(k * pi / 32)| * 256) for k = 0..32: one half wave of 32 steps.
constexpr int kSineHalfWaveSteps = 32;
// clang-format off
static constexpr std::uint16_t kSineHalfWave[kSineHalfWaveSteps + 1] = {
    0,   25,  50,  74,  98,  121, 142, 162, 181, 198, 213, 226, 237, 245, 251, 255, 256,
    255, 251, 245, 237, 226, 213, 198, 181, 162, 142, 121, 98,  74,  50,  25,  0,
};
// clang-format on

constexpr int kSquareWave = 255;
constexpr int kRampStep = 8;

constexpr int kAutoVibratoPhases = 256;
constexpr int kAutoVibratoAmplitude = 64;

}  // namespace

int vibratoWave(int waveform, int position) {
    switch (waveform & 3) {
        case 0: {
            const int magnitude = position < 0 ? -position : position;
            return kSineHalfWave[magnitude % (kSineHalfWaveSteps + 1)];
        }
        case 1: {
            const int ramp = (kRampStep * position) & 0xFF;
            return position >= 0 ? ramp : 255 - ramp;
        }
        default: return kSquareWave;
    }
}

int autoVibratoWave(int type, int phase) {
    switch (type) {
        case 0:
            return static_cast<int>(
                std::lround(std::sin(phase * 2.0 * std::numbers::pi / kAutoVibratoPhases) * kAutoVibratoAmplitude));
        case 1: return phase < kAutoVibratoPhases / 2 ? kAutoVibratoAmplitude : -kAutoVibratoAmplitude;
        // Both ramps pass 0 at phase 0 and jump between -64 and +64 around phase 128: the half-turn
        // offset (384 is 128 + 256, keeping the remainder's operand positive) puts the jump there.
        case 2: return (128 - ((phase + 128) % kAutoVibratoPhases)) >> 1;
        case 3: return (128 - ((384 - phase) % kAutoVibratoPhases)) >> 1;
        default: return 0;
    }
}
