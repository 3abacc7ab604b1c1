#include "music/chunk_renderer.h"

#include "music/mixer.h"
#include "music/module.h"
#include "music/module_player.h"
#include "music/sequencer.h"

#include <algorithm>
#include <cmath>

void renderChunk(ModulePlayer& player, float* out, int frames, int chunkIndex) {
    Module& module = *player.module;
    int done = 0;
    std::int32_t left = module.tickSamplesLeft;
    while (done < frames) {
        if (left <= 0) {
            const bool rowTick = module.tick == 0;
            playTick(player);
            if (player.tickObserver != nullptr) player.tickObserver->tickPlayed(player, done, rowTick);
            left = player.samplesPerTick;
            // A tick shorter than one frame would stall the song; one frame keeps it going.
            if (left <= 0) left = 1;
        }
        const int n = std::min(left, frames - done);
        mixVoices(*player.mixer, out + 2 * done, n);
        module.songMillis += static_cast<std::int32_t>(
            std::nearbyint(static_cast<double>(n) * player.secondsPerSample * 1000.0));
        left -= n;
        done += n;
    }
    player.snapshots[chunkIndex].store({static_cast<std::uint8_t>(module.orderIndex),
                                        static_cast<std::uint8_t>(module.row), module.songMillis,
                                        player.orderChangeCount});
    module.tickSamplesLeft = left;
}

std::int16_t convertSample(float value) {
    // The mixer leaves one voice at half scale; the output stage doubles and clips.
    const float doubled = std::nearbyint(2.0f * value);
    return static_cast<std::int16_t>(std::clamp(doubled, -32768.0f, 32767.0f));
}

void convertTo16Bit(const float* in, std::int16_t* out, int sampleCount) {
    for (int i = 0; i < sampleCount; ++i) out[i] = convertSample(in[i]);
}
