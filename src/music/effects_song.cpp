#include "music/effects.h"

#include "music/channel.h"
#include "music/mixer.h"
#include "music/module.h"
#include "music/sample.h"
#include "music/sequencer.h"

namespace {

constexpr std::int32_t kSampleOffsetUnit = 256;
constexpr int kLastBreakRow = 63;
constexpr int kFirstTempo = 32;  // Fxx below this sets the speed in ticks per row

constexpr std::uint8_t kNoteDelayClearedFlags =
    kChannelFrequency | kChannelVolume | kChannelPanning | kChannelStartNote;

void clearFlags(Channel& c, std::uint8_t flags) { c.flags = static_cast<std::uint8_t>(c.flags & ~flags); }

}  // namespace

namespace song_effects {

// An offset at or past the end does not start the note: the voice restarts what it plays from
// its beginning instead, at the new pitch.
void sampleOffsetRow(ChannelTick& t) {
    Channel& c = t.channel;
    if (t.cell.param != 0) c.sampleOffsetMemory = t.cell.param;
    if (c.voice == nullptr) return;
    const std::int64_t offset = std::int64_t{kSampleOffsetUnit} * c.sampleOffsetMemory;
    if (offset < t.sample.playableEnd()) {
        c.voice->startOffset = static_cast<std::int32_t>(offset);
    } else {
        clearFlags(c, kChannelStartNote);
        c.flags |= kChannelRestartVoice;
    }
}

void positionJumpRow(ChannelTick& t) {
    Module& m = t.module;
    m.nextOrder = t.cell.param < m.songLength ? t.cell.param : 0;
    m.nextRow = 0;
    if (t.positionJumpSeen != nullptr) *t.positionJumpSeen = true;
}

void patternBreakRow(ChannelTick& t) {
    Module& m = t.module;
    const int row = 10 * t.paramHigh() + t.paramLow();
    m.nextRow = row > kLastBreakRow ? 0 : row;
    if (t.positionJumpSeen == nullptr || !*t.positionJumpSeen) m.nextOrder = m.orderIndex + 1;
    if (m.nextOrder >= m.songLength) m.nextOrder = 0;
}

void speedRow(ChannelTick& t) {
    if (t.cell.param < kFirstTempo) t.module.speed = t.cell.param;
    else setBpm(t.player, t.cell.param);
}

void patternLoopRow(ChannelTick& t) {
    Channel& c = t.channel;
    const int count = t.paramLow();
    if (count == 0) {
        c.patternLoopRow = t.module.row;
        return;
    }
    c.patternLoopCount = c.patternLoopCount == 0 ? count : c.patternLoopCount - 1;
    if (c.patternLoopCount != 0) t.module.nextRow = c.patternLoopRow;
}

void noteDelayRow(ChannelTick& t) {
    Channel& c = t.channel;
    clearFlags(c, kNoteDelayClearedFlags);
    c.volume = t.volumeBefore;
    c.period = t.periodBefore;
    c.panning = t.panningBefore;
}

void noteDelayTick(ChannelTick& t) {
    Channel& c = t.channel;
    if (t.module.tick != t.paramLow()) {
        clearFlags(c, kNoteDelayClearedFlags);
        return;
    }
    resetChannelForInstrument(c, t.sample);
    c.period = c.targetPeriod;
    if (t.cell.volume != 0) volumeColumnRowTick(t);
    c.flags |= kChannelFrequency | kChannelStartNote;
}

void patternDelayRow(ChannelTick& t) { t.module.patternDelayTicks = t.paramLow() * t.module.speed; }

}  // namespace song_effects
