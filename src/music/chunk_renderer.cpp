#include "music/chunk_renderer.h"

#include "music/mixer.h"
#include "music/module.h"
#include "music/player_state.h"
#include "music/sequencer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

int renderChunk(ModulePlayer& player, float* out, int frames, int chunkIndex) {
    Module& module = *player.module;
    int done = 0;
    std::int32_t left = module.tickSamplesLeft;
    while (done < frames) {
        if (left <= 0) {
            const bool rowTick = module.tick == 0;
            playTick(player);
            left = player.samplesPerTick;
            // A tick shorter than one frame would stall the song; one frame keeps it going.
            if (left <= 0) left = 1;
            if (player.tickObserver != nullptr &&
                player.tickObserver->tickPlayed(player, done, rowTick) == TickObserver::Next::Stop)
                break;
        }
        const int n = std::min(left, frames - done);
        if (out != nullptr) mixVoices(*player.mixer, out + 2 * done, n);
        module.songMillis +=
            static_cast<std::int32_t>(std::nearbyint(static_cast<double>(n) * player.secondsPerSample * 1000.0));
        left -= n;
        done += n;
    }
    player.snapshots[chunkIndex].store({static_cast<std::uint8_t>(module.orderIndex),
                                        static_cast<std::uint8_t>(module.row), module.songMillis,
                                        player.orderChangeCount});
    module.tickSamplesLeft = left;
    return done;
}

namespace {

// Adding 1.5 * 2^23 moves a value of magnitude below 2^22 into the binade where one unit is one
// step of the mantissa, so the float addition itself rounds to the nearest integer (ties to even)
// and the integer sits in the low mantissa bits. This keeps the rounding inline: a call to the
// maths library per sample costs more than the rest of the output stage.
constexpr float kRoundingBias = 12582912.0f;
// The stored bits of kRoundingBias: sign 0, exponent 127 + 23, mantissa one half.
constexpr std::int32_t kBiasBits = 0x4B400000;
constexpr std::int32_t kBiasedMinBits = kBiasBits - 32768;
constexpr std::int32_t kBiasedMaxBits = kBiasBits + 32767;

// The stored bits of a float; the copy compiles to a plain register move.
std::int32_t floatBits(float value) {
    std::int32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

std::int16_t convertSample(float value) {
    // The mixer leaves one voice at half scale; the output stage doubles and clips. Clipping after
    // the rounding gives the same result, since rounding keeps order. It works on the bits:
    // positive floats order like their bit patterns, and a negative sum's pattern is a negative
    // integer, below the lower limit. Reading the bits takes the sum as a stored float, rounded
    // to float even where the FPU adds in extended precision. Without branches the loop below vectorises.
    std::int32_t bits = floatBits(2.0f * value + kRoundingBias);
    bits = bits < kBiasedMinBits ? kBiasedMinBits : bits;
    bits = bits > kBiasedMaxBits ? kBiasedMaxBits : bits;
    return static_cast<std::int16_t>(bits - kBiasBits);
}

void convertTo16Bit(const float* in, std::int16_t* out, int sampleCount) {
    for (int i = 0; i < sampleCount; ++i) out[i] = convertSample(in[i]);
}
