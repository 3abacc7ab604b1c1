/*
 * Pitch effects: the row handlers store nonzero parameters in the channel's memories, and the tick
 * handlers apply them on each effect tick. Portamento and fine slides change the period itself,
 * while arpeggio and vibrato write periodOffset on top of it. Lower periods are higher pitch, so
 * "up" subtracts and "down" adds. Every step that changes pitch sets the frequency flag so the
 * voice recomputes its frequency. Tone portamento chases portaTarget, which its row handlers copy
 * from targetPeriod.
 */
#include "music/effects.h"

#include "music/channel.h"
#include "music/module.h"
#include "music/periods.h"
#include "music/waveforms.h"
#include "music/xm_effects.h"

#include <algorithm>
#include <limits>

namespace {

constexpr std::int32_t kPeriodsPerSlideUnit = 4;
constexpr std::int32_t kHighestPortaPitchPeriod = 56;  // 1xx stops here
constexpr int kVibratoShift = 5;
constexpr std::int32_t kVibratoGranularity = ~3;  // vibrato moves in steps of 4 period units
constexpr int kWavePositionCount = 64;
constexpr int kLastWavePosition = 31;

// A zero parameter means "use the last value again", so only a nonzero value replaces the memory.
void keepIfSet(std::uint8_t& memory, std::uint8_t value) {
    if (value != 0) memory = value;
}

}  // namespace

// Moves 4 period units per speed unit and lands on the target rather than overshooting it. With
// period 400, target 390 and speed 3, the step is 12, so the period stops at 390 instead of 388.
void tonePortamentoStep(Channel& c) {
    const std::int32_t step = kPeriodsPerSlideUnit * c.portaSpeed;
    if (c.period < c.portaTarget) c.period = std::min(c.period + step, c.portaTarget);
    else if (c.period > c.portaTarget) c.period = std::max(c.period - step, c.portaTarget);
    c.flags |= kChannelFrequency;
}

// The offset is the wave value times the depth, shifted down by 5 and masked to a multiple of 4.
// It is subtracted while the position is 0..31 and added while it is negative. With depth 8 and a
// wave value of 100: 800 >> 5 = 25, masked to 24.
void vibratoStep(Channel& c) {
    const int wave = vibratoWave(c.waveformControl & 3, c.vibratoPosition);
    const std::int32_t offset = ((c.vibratoDepth * wave) >> kVibratoShift) & kVibratoGranularity;
    c.periodOffset = c.vibratoPosition >= 0 ? -offset : offset;
    c.flags |= kChannelFrequency;
}

// The position is a signed byte running -32..31, and passing 31 wraps it by 64. For example,
// position 30 with speed 4 becomes 34 - 64 = -30.
void advanceVibrato(Channel& c) {
    int position = c.vibratoPosition + c.vibratoSpeed;
    if (position > kLastWavePosition) position -= kWavePositionCount;
    c.vibratoPosition = static_cast<std::int8_t>(position);
}

namespace pitch_effects {

// On ticks where tick % 3 is 1 or 2, the offset is the high or low nibble in semitones above the
// note. It is computed with the finetune of the channel's own sample when there is one. On phase-0
// ticks the offset is left as it is. A zero parameter does nothing.
void arpeggioTick(ChannelTick& t) {
    if (t.cell.param == 0) return;
    Channel& c = t.channel;
    const int phase = t.module.tick % 3;
    if (phase != 0) {
        const int semitones = phase == 1 ? t.paramHigh() : t.paramLow();
        const Sample& current = c.sample != nullptr ? *c.sample : t.sample;
        c.periodOffset = semitoneOffset(t.linear, c.realNote, current.finetune, semitones);
    }
    c.flags |= kChannelFrequency;
}

void portaUpRow(ChannelTick& t) { keepIfSet(t.channel.portaUpMemory, t.cell.param); }

void portaUpTick(ChannelTick& t) {
    Channel& c = t.channel;
    // Stops at period 56. Clearing the offset drops whatever vibrato or arpeggio left on top of
    // the period.
    c.period = std::max(c.period - kPeriodsPerSlideUnit * c.portaUpMemory, kHighestPortaPitchPeriod);
    c.periodOffset = 0;
    c.flags |= kChannelFrequency;
}

void portaDownRow(ChannelTick& t) { keepIfSet(t.channel.portaDownMemory, t.cell.param); }

// Unbounded, but a slide held for hours must not overflow the period.
void portaDownTick(ChannelTick& t) {
    Channel& c = t.channel;
    const std::int64_t period = std::int64_t{c.period} + kPeriodsPerSlideUnit * c.portaDownMemory;
    c.period = static_cast<std::int32_t>(std::min<std::int64_t>(period, std::numeric_limits<std::int32_t>::max()));
    c.periodOffset = 0;
    c.flags |= kChannelFrequency;
}

// The row's note becomes the target instead of starting. Clearing the start-note and frequency
// flags keeps the old note sounding at its current period, and the effect ticks then slide toward
// the target.
void tonePortaRow(ChannelTick& t) {
    Channel& c = t.channel;
    keepIfSet(c.portaSpeed, t.cell.param);
    c.portaTarget = c.targetPeriod;
    c.flags &= static_cast<std::uint8_t>(~(kChannelStartNote | kChannelFrequency));
}

void tonePortaTick(ChannelTick& t) {
    t.channel.periodOffset = 0;
    tonePortamentoStep(t.channel);
}

void vibratoRow(ChannelTick& t) {
    Channel& c = t.channel;
    keepIfSet(c.vibratoSpeed, t.paramHigh());
    keepIfSet(c.vibratoDepth, t.paramLow());
    vibratoStep(c);
}

void vibratoTick(ChannelTick& t) {
    vibratoStep(t.channel);
    advanceVibrato(t.channel);
}

// Like tone portamento, but the parameter goes to the volume slide memory, so the slide runs at
// the porta speed last set.
void tonePortaSlideRow(ChannelTick& t) {
    Channel& c = t.channel;
    c.portaTarget = c.targetPeriod;
    keepIfSet(c.volumeSlideMemory, t.cell.param);
    c.flags &= static_cast<std::uint8_t>(~(kChannelStartNote | kChannelFrequency));
}

void tonePortaSlideTick(ChannelTick& t) {
    tonePortaTick(t);
    slideVolume(t.channel, t.channel.volumeSlideMemory);
}

void vibratoSlideRow(ChannelTick& t) {
    keepIfSet(t.channel.volumeSlideMemory, t.cell.param);
    vibratoStep(t.channel);
}

void vibratoSlideTick(ChannelTick& t) {
    vibratoTick(t);
    slideVolume(t.channel, t.channel.volumeSlideMemory);
}

// Moves the period by the raw low nibble, a quarter of a fine slide's step, once on the row tick
// and without a limit. High nibbles other than the two directions do nothing.
void extraFinePortaRow(ChannelTick& t) {
    Channel& c = t.channel;
    if (t.paramHigh() == xm_effect::kExtraFinePortaUp) {
        keepIfSet(c.extraFinePortaUpMemory, t.paramLow());
        c.period -= c.extraFinePortaUpMemory;
    } else if (t.paramHigh() == xm_effect::kExtraFinePortaDown) {
        keepIfSet(c.extraFinePortaDownMemory, t.paramLow());
        c.period += c.extraFinePortaDownMemory;
    }
}

// Fine slides act once on the row tick, by 4 period units per step, and neither direction is
// clamped.
void finePortaUpRow(ChannelTick& t) {
    keepIfSet(t.channel.finePortaUpMemory, t.paramLow());
    t.channel.period -= kPeriodsPerSlideUnit * t.channel.finePortaUpMemory;
}

void finePortaDownRow(ChannelTick& t) {
    keepIfSet(t.channel.finePortaDownMemory, t.paramLow());
    t.channel.period += kPeriodsPerSlideUnit * t.channel.finePortaDownMemory;
}

// Replaces only the low nibble of waveformControl, which selects the vibrato wave. The high nibble
// holds the tremolo's wave.
void vibratoWaveformRow(ChannelTick& t) {
    t.channel.waveformControl = static_cast<std::uint8_t>((t.channel.waveformControl & 0xF0) | t.paramLow());
}

// Writes into the loaded module (the one place playback does): the sample record is shared, so
// the new finetune stays for every later note of that sample. y is stored as it is, 0..15, not
// scaled to the -128..127 the loader reads.
void finetuneRow(ChannelTick& t) {
    // A channel without a sample leaves every finetune unchanged.
    if (t.channel.sample != nullptr) t.channel.sample->finetune = static_cast<std::int8_t>(t.paramLow());
}

}  // namespace pitch_effects
