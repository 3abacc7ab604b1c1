/*
 * Turns the current row's pattern cells into channel state and pushes it into the mixer voices. On
 * the tick that starts a row, processRow clears the pending jump targets and, for each playable
 * channel, reads the cell, picks the instrument, sample and note, then runs the instrument reset,
 * volume column, key-off, envelopes, fade-out, effect and auto-vibrato steps in that order. On
 * every other tick, processTickEffects runs the same kind of per-channel pass but reads no new
 * note or instrument. Both passes bundle player, module, channel, cell, instrument and sample into
 * a ChannelTick for the effect handlers. selectInstrument falls back on the player's empty
 * instrument and sample, so the selection it returns never holds a null pointer.
 */
#include "music/sequencer_row.h"

#include "music/channel_voice.h"
#include "music/effects.h"
#include "music/envelopes.h"
#include "music/mixer.h"
#include "music/module.h"
#include "music/periods.h"
#include "music/player_state.h"
#include "music/xm_effects.h"

#include <algorithm>

namespace {

constexpr std::int32_t kFullFadeout = 65536;
constexpr std::int32_t kEnvelopeFullVolume = 64;
constexpr std::int32_t kEnvelopeCentre = 32;
constexpr int kFirstHeldWaveform = 4;  // waveforms 4-7 keep their phase at a new note

struct Selection {
    const Instrument* instrument;
    Sample* sample;
};

// Clamped so that a channel count above kMaxChannels, or a negative one, never indexes past
// m.channels.
int channelsToPlay(const Module& m) { return std::clamp<int>(m.channelCount, 0, kMaxChannels); }

// Note values past B-7 other than key-off come only from damaged data; they act as no note.
bool isNote(std::uint8_t note) { return note != kNoNote && note <= kLastNote; }

// The instrument the channel plays and the sample its instrument maps the channel's note to.
Selection selectInstrument(ModulePlayer& player, Channel& c) {
    const Module& m = *player.module;
    // An index past the module's instruments, including any index when the module has none, plays
    // the player's empty instrument; clearing its sample data here leaves that sample nothing to
    // play.
    if (c.instrumentIndex >= m.instrumentCount) {
        player.emptySample.data = nullptr;
        return {&player.emptyInstrument, &player.emptySample};
    }
    const Instrument& ins = m.instruments[c.instrumentIndex];
    // A note past the sample map gives a slot equal to kMaxSamplesPerInstrument, which the next
    // line turns into null and so into the empty sample.
    const std::uint8_t slot = c.note < kSampleMapNotes ? ins.sampleMap[c.note] : kMaxSamplesPerInstrument;
    Sample* sample = slot < kMaxSamplesPerInstrument ? ins.samples[slot] : nullptr;
    return {&ins, sample != nullptr ? sample : &player.emptySample};
}

bool isLinear(const Module& m) { return (m.flags & kLinearFrequencyTable) != 0; }

void processRowChannel(ModulePlayer& player, int index, bool& positionJumpSeen) {
    Module& m = *player.module;
    Channel& c = m.channels[index];
    const PatternCell& cell = cellAt(m, m.orderIndex, m.row, index);
    // With 3xx or 5xy the channel keeps its instrument and note; the cell's note only sets the
    // target period below.
    const bool tonePorta = cell.effect == xm_effect::kTonePorta || cell.effect == xm_effect::kTonePortaVolumeSlide;
    const bool newNote = isNote(cell.note);

    // The cell's instrument is 1-based with 0 for none; its note is also 1-based, while c.note is
    // 0-based.
    if (cell.instrument != 0 && !tonePorta) c.instrumentIndex = static_cast<std::uint8_t>(cell.instrument - 1);
    if (newNote && !tonePorta) c.note = static_cast<std::uint8_t>(cell.note - 1);
    const Selection selected = selectInstrument(player, c);
    // Tone portamento or an unknown instrument leaves the channel on its current sample, yet s
    // below is still the selected one for this row.
    if (!tonePorta && selected.instrument != &player.emptyInstrument) c.sample = selected.sample;
    Sample& s = *selected.sample;

    ChannelTick t{player, m, c, cell, *selected.instrument, s, isLinear(m)};
    t.periodBefore = c.period;
    t.volumeBefore = c.volume;
    t.panningBefore = c.panning;
    t.positionJumpSeen = &positionJumpSeen;

    // The last tremolo offset stays in the volume once the tremolo stops.
    if (c.lastEffect == xm_effect::kTremolo && cell.effect != xm_effect::kTremolo) c.volume += c.volumeOffset;
    c.lastEffect = cell.effect;
    c.volumeOffset = 0;
    c.flags = 0;

    if (newNote) {
        // The file's note shifted by the sample's relative note: cell note 49 with relativeNote 2
        // gives realNote 50.
        c.realNote = static_cast<std::uint8_t>(cell.note + s.relativeNote - 1);
        c.targetPeriod = notePeriod(t.linear, c.realNote, s.finetune);
        if (!tonePorta) c.period = c.targetPeriod;
        // Assigned rather than or-ed because the flags were cleared just above.
        c.flags = kChannelStartNote;
    }
    c.flags |= kChannelFrequency | kChannelVolume;
    c.periodOffset = 0;

    // The reset comes before the volume column so that a volume in the same cell overrides the
    // sample's default volume, and before key-off because the reset clears keyOff.
    if (cell.instrument != 0) resetChannelForInstrument(c, s);
    // A volume byte of 0 is an empty column.
    if (cell.volume != 0) volumeColumnRowTick(t);
    if (cell.note == kKeyOffNote || cell.effect == xm_effect::kKeyOffEffect) c.keyOff = 1;
    stepChannelEnvelopes(c, t.instrument, true);
    stepFadeout(c, t.instrument);
    effectRowTick(t);
    autoVibratoStep(c, t.instrument);
    // Applied last, once every step of this row has changed the channel.
    applyChannelToVoice(player, c, s);
}

void processChannelEffects(ModulePlayer& player, int index) {
    Module& m = *player.module;
    Channel& c = m.channels[index];
    const PatternCell& cell = cellAt(m, m.orderIndex, m.row, index);
    const Selection selected = selectInstrument(player, c);
    // Between rows the selection comes from the channel's remembered instrument and note, not from
    // the cell.
    ChannelTick t{player, m, c, cell, *selected.instrument, *selected.sample, isLinear(m)};

    // Cleared on each tick so that only the steps of this tick set the offsets and flags.
    c.volumeOffset = 0;
    c.periodOffset = 0;
    c.flags = 0;
    stepChannelEnvelopes(c, t.instrument, false);
    stepFadeout(c, t.instrument);
    volumeColumnTick(t);
    effectTick(t);
    autoVibratoStep(c, t.instrument);
    applyChannelToVoice(player, c, t.sample);
}

}  // namespace

void resetChannelForInstrument(Channel& c, const Sample& s) {
    c.volume = s.volume;
    c.panning = s.panning;
    c.volumeEnvelopeOutput = kEnvelopeFullVolume;
    c.panningEnvelopeOutput = kEnvelopeCentre;
    c.volumeEnvelopeTick = c.volumeEnvelopePoint = c.volumeEnvelopeSlope = 0;
    c.panningEnvelopeTick = c.panningEnvelopePoint = c.panningEnvelopeSlope = 0;
    c.volumeEnvelopeDone = c.panningEnvelopeDone = 0;
    c.keyOff = 0;
    c.fadeoutVolume = kFullFadeout;
    c.autoVibratoPosition = c.autoVibratoSweepTicks = 0;
    // The low nibble of waveformControl is the vibrato waveform, the high nibble the tremolo
    // waveform.
    if ((c.waveformControl & 0x0F) < kFirstHeldWaveform) c.vibratoPosition = 0;
    if ((c.waveformControl >> 4) < kFirstHeldWaveform) c.tremoloPosition = 0;
    c.tremorCounter = 0;
    c.flags |= kChannelVolume | kChannelPanning;
}

void processRow(ModulePlayer& player) {
    Module& m = *player.module;
    // -1 means no effect chose the next order or row; chooseFollowingRow fills in whatever this
    // row leaves unset.
    m.nextOrder = -1;
    m.nextRow = -1;
    // One flag shared by all channels of the row, handed to each channel's effects through its
    // ChannelTick.
    bool positionJumpSeen = false;
    for (int c = 0; c < channelsToPlay(m); ++c) processRowChannel(player, c, positionJumpSeen);
}

void processTickEffects(ModulePlayer& player) {
    for (int c = 0; c < channelsToPlay(*player.module); ++c) processChannelEffects(player, c);
}
