#include "music/sequencer.h"

#include "music/mixer.h"
#include "music/module.h"
#include "music/player_state.h"
#include "music/sequencer_row.h"

#include <algorithm>
#include <cmath>

namespace {

// Frames per tick: 2.5 seconds / bpm, that is bpm * 0.4 ticks per second. The constants are
// single precision, the arithmetic double, which is what makes 100 BPM give 1103 frames, not 1102.
constexpr float kTicksPerSecondPerBpm = 0.4f;
constexpr float kSecondsPerMilli = 0.001f;
constexpr double kMinSamplesPerTick = 1.0;
constexpr double kMaxSamplesPerTick = 1 << 24;  // a tempo of 0 from a damaged file must still end

// The order position after `orderIndex`: the restart position after the last one. A restart
// position outside the song starts it over from the first position, so the order table is
// never read past the song.
int orderAfter(const Module& m, int orderIndex) {
    const int next = orderIndex + 1;
    if (next < m.songLength) return next;
    return m.restartPosition >= 0 && m.restartPosition < m.songLength ? m.restartPosition : 0;
}

void enterNextPosition(ModulePlayer& player) {
    Module& m = *player.module;
    if (m.nextOrder >= 0) {
        m.orderIndex = m.nextOrder;
        ++player.orderChangeCount;
    }
    if (m.nextRow >= 0) m.row = m.nextRow;
}

// Unless an effect chose the next row, it is the one below, or the first row of the next position.
void chooseFollowingRow(Module& m) {
    if (m.nextRow != -1) return;
    m.nextRow = m.row + 1;
    if (m.nextRow >= rowCountAtOrder(m, m.orderIndex)) {
        m.nextOrder = orderAfter(m, m.orderIndex);
        m.nextRow = 0;
    }
}

}  // namespace

void startSequencer(ModulePlayer& player) {
    Module& m = *player.module;
    m.tickSamplesLeft = 0;
    m.globalVolume = m.initialGlobalVolume;
    m.globalVolumeSlideMemory = 0;
    m.tick = 0;
    m.speed = m.defaultSpeed;
    m.row = 0;
    m.orderIndex = 0;
    m.patternDelayTicks = 0;
    m.nextRow = -1;
    m.nextOrder = -1;
    m.songMillis = 0;
    player.orderChangeCount = 0;
    setBpm(player, m.defaultBpm);
    const int channels = std::clamp<int>(m.channelCount, 0, kMaxChannels);
    for (int c = 0; c < kMaxChannels; ++c) {
        m.channels[c] = Channel{};
        if (c < channels) m.channels[c].voice = &player.mixer->voices[c];
    }
}

void setBpm(ModulePlayer& player, int bpm) {
    player.module->bpm = bpm;
    const double frames = 1000.0 / (bpm * static_cast<double>(kTicksPerSecondPerBpm)) * player.mixer->sampleRate *
                          static_cast<double>(kSecondsPerMilli);
    const double bounded =
        std::isnan(frames) ? kMaxSamplesPerTick : std::clamp(frames, kMinSamplesPerTick, kMaxSamplesPerTick);
    player.samplesPerTick = static_cast<std::int32_t>(std::lround(bounded));
}

void playTick(ModulePlayer& player) {
    Module& m = *player.module;
    if (m.tick == 0) {
        enterNextPosition(player);
        processRow(player);
        chooseFollowingRow(m);
    } else {
        processTickEffects(player);
    }
    ++m.tick;
    if (m.tick >= m.speed + m.patternDelayTicks) {
        m.tick = 0;
        m.patternDelayTicks = 0;
    }
}
