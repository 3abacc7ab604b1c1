// Effects on how a note starts: the sample offset (9xx) and the note delay (EDx).
#include "music/effects.h"

#include "music/channel.h"
#include "music/mixer.h"
#include "music/module.h"
#include "music/sample.h"

namespace {

constexpr std::int32_t kSampleOffsetUnit = 256;

constexpr std::uint8_t kNoteDelayClearedFlags =
    kChannelFrequency | kChannelVolume | kChannelPanning | kChannelStartNote;

void clearFlags(Channel& c, std::uint8_t flags) { c.flags = static_cast<std::uint8_t>(c.flags & ~flags); }

}  // namespace

namespace note_effects {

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

}  // namespace note_effects
