/*
 * Volume effects and the shared volume steps. Row handlers store nonzero parameters in memories on
 * the channel, except the global volume slide, which lives in the module. Tick handlers then apply
 * those memories. Slides keep the channel volume in 0..64, while tremolo and tremor write
 * volumeOffset on top of the volume without changing it. Each step that touches the channel's
 * volume sets the volume flag so the voice update picks it up.
 */
#include "music/effects.h"

#include "music/channel.h"
#include "music/envelopes.h"
#include "music/instrument.h"
#include "music/module.h"
#include "music/waveforms.h"

#include <algorithm>

namespace {

constexpr std::int32_t kMaxVolume = 64;
constexpr int kTremoloShift = 6;
constexpr int kWavePositionCount = 64;
constexpr int kLastWavePosition = 31;
constexpr int kTremoloSineAlias = 3;  // tremolo waveform 3 is the sine again, not the square

// How a multi-retrigger changes the volume, by the x of Rxy.
struct RetrigVolumeChange {
    std::int32_t add;
    std::int32_t multiply;
    std::int32_t divide;
};
// Rows 1 to 5 subtract 1 to 16, and rows 9 to 13 add 1 to 16. Rows 6 and 7 scale by 2/3 and 1/2,
// rows 14 and 15 by 3/2 and 2, and rows 0 and 8 leave the volume as it is.
static constexpr RetrigVolumeChange kRetrigVolumeChanges[16] = {
    {0, 1, 1}, {-1, 1, 1}, {-2, 1, 1}, {-4, 1, 1}, {-8, 1, 1}, {-16, 1, 1}, {0, 2, 3}, {0, 1, 2},
    {0, 1, 1}, {1, 1, 1},  {2, 1, 1},  {4, 1, 1},  {8, 1, 1},  {16, 1, 1},  {0, 3, 2}, {0, 2, 1},
};

void keepIfSet(std::uint8_t& memory, std::uint8_t value) {
    if (value != 0) memory = value;
}

}  // namespace

void slideVolumeUp(Channel& c, int amount) {
    c.volume = std::min(c.volume + amount, kMaxVolume);
    c.flags |= kChannelVolume;
}

void slideVolumeDown(Channel& c, int amount) {
    c.volume = std::max(c.volume - amount, 0);
    c.flags |= kChannelVolume;
}

// The up nibble takes priority: 0x32 raises the volume by 3 and ignores the 2. Either way the
// result stays in 0..64.
void slideVolume(Channel& c, std::uint8_t param) {
    const int up = param >> 4;
    const int down = param & 0x0F;
    if (up != 0) c.volume = std::min(c.volume + up, kMaxVolume);
    else if (down != 0) c.volume = std::max(c.volume - down, 0);
    c.flags |= kChannelVolume;
}

// The depth is the wave value times tremoloDepth, shifted down by 6. It is added while the
// position is non-negative and subtracted while it is negative, limited so that volume plus offset
// stays in 0..64. Volume 60 with a depth of 10 gets +4. The position advances in this same call,
// wrapping past 31 by 64.
void tremoloStep(Channel& c) {
    int waveform = (c.waveformControl >> 4) & 3;
    if (waveform == kTremoloSineAlias) waveform = 0;
    std::int32_t depth = (c.tremoloDepth * vibratoWave(waveform, c.tremoloPosition)) >> kTremoloShift;
    if (c.tremoloPosition >= 0) {
        c.volumeOffset = std::min(depth, kMaxVolume - c.volume);
    } else {
        depth = std::min(depth, c.volume);
        c.volumeOffset = -depth;
    }
    int position = c.tremoloPosition + c.tremoloSpeed;
    if (position > kLastWavePosition) position -= kWavePositionCount;
    c.tremoloPosition = static_cast<std::int8_t>(position);
    c.flags |= kChannelVolume;
}

// The counter runs through on + off ticks. From tremorOnTicks onward the offset cancels the whole
// volume, until the counter wraps to 0. With 2 on and 3 off ticks, counts 0-1 leave the offset
// alone and counts 2-4 silence the note.
void tremorStep(Channel& c) {
    if (c.tremorCounter >= c.tremorOnTicks) c.volumeOffset = -c.volume;
    ++c.tremorCounter;
    if (c.tremorCounter >= c.tremorOnTicks + c.tremorOffTicks) c.tremorCounter = 0;
    c.flags |= kChannelVolume;
}

namespace volume_effects {

void tremoloRow(ChannelTick& t) {
    keepIfSet(t.channel.tremoloSpeed, t.paramHigh());
    keepIfSet(t.channel.tremoloDepth, t.paramLow());
}

void tremoloTick(ChannelTick& t) { tremoloStep(t.channel); }

void volumeSlideRow(ChannelTick& t) { keepIfSet(t.channel.volumeSlideMemory, t.cell.param); }

void volumeSlideTick(ChannelTick& t) { slideVolume(t.channel, t.channel.volumeSlideMemory); }

// Cxx is not limited to 64: the mixer's volume formula takes what it gets.
void setVolumeRow(ChannelTick& t) {
    t.channel.volume = t.cell.param;
    t.channel.flags |= kChannelVolume;
}

// The new global volume reaches the other channels with their next volume change.
void globalVolumeRow(ChannelTick& t) {
    // Capped at 64, unlike the channel volume.
    t.module.globalVolume = std::min<std::int32_t>(t.cell.param, kMaxVolume);
    t.channel.flags |= kChannelVolume;
}

void globalVolumeSlideRow(ChannelTick& t) { keepIfSet(t.module.globalVolumeSlideMemory, t.cell.param); }

// The same priority as slideVolume: the up nibble wins, and the result stays in 0..64.
void globalVolumeSlideTick(ChannelTick& t) {
    const int up = t.module.globalVolumeSlideMemory >> 4;
    const int down = t.module.globalVolumeSlideMemory & 0x0F;
    if (up != 0) t.module.globalVolume = std::min(t.module.globalVolume + up, kMaxVolume);
    else if (down != 0) t.module.globalVolume = std::max(t.module.globalVolume - down, 0);
}

// Does nothing unless the volume envelope is on; the parameter is the envelope tick to jump to.
void envelopePositionRow(ChannelTick& t) {
    if (t.instrument.volumeEnvelopeFlags & kEnvelopeOn)
        setEnvelopePosition(volumeEnvelopeShape(t.instrument), volumeEnvelopeState(t.channel), t.cell.param);
}

// A zero parameter keeps both the previous interval and the previous volume change.
void retriggerRow(ChannelTick& t) {
    if (t.cell.param == 0) return;
    t.channel.retrigVolumeType = t.paramHigh();
    t.channel.retrigInterval = t.paramLow();
}

// The note restarts on every tick that is a multiple of the interval. The volume is changed by
// add, then multiply, then integer divide, and clamped to 0..64. For example, volume 40 with type
// 6 gives 40 * 2 / 3 = 26.
void retriggerTick(ChannelTick& t) {
    Channel& c = t.channel;
    if (c.retrigInterval == 0 || t.module.tick % c.retrigInterval != 0) return;
    if (c.retrigVolumeType != 0) {
        const RetrigVolumeChange& change = kRetrigVolumeChanges[c.retrigVolumeType & 0x0F];
        c.volume = std::clamp((c.volume + change.add) * change.multiply / change.divide, 0, kMaxVolume);
        c.flags |= kChannelVolume;
    }
    c.flags |= kChannelStartNote;
}

// Each nibble is stored plus one, so parameter 0x21 gives 3 ticks on and 2 ticks off. A zero
// parameter keeps the old lengths. The step also runs on the row tick.
void tremorRow(ChannelTick& t) {
    if (t.cell.param != 0) {
        t.channel.tremorOnTicks = static_cast<std::uint8_t>(t.paramHigh() + 1);
        t.channel.tremorOffTicks = static_cast<std::uint8_t>(t.paramLow() + 1);
    }
    tremorStep(t.channel);
}

void tremorTick(ChannelTick& t) { tremorStep(t.channel); }

// Replaces only the high nibble of waveformControl, which selects the tremolo wave.
void tremoloWaveformRow(ChannelTick& t) {
    t.channel.waveformControl = static_cast<std::uint8_t>((t.channel.waveformControl & 0x0F) | (t.paramLow() << 4));
}

void fineVolumeUpRow(ChannelTick& t) {
    keepIfSet(t.channel.fineVolumeSlideMemory, t.paramLow());
    slideVolumeUp(t.channel, t.channel.fineVolumeSlideMemory);
}

void fineVolumeDownRow(ChannelTick& t) {
    keepIfSet(t.channel.fineVolumeSlideMemory, t.paramLow());
    slideVolumeDown(t.channel, t.channel.fineVolumeSlideMemory);
}

// Restarts the note with its volume and frequency on ticks that are multiples of the low nibble.
// An interval of 0 never fires.
void noteRetriggerTick(ChannelTick& t) {
    const int interval = t.paramLow();
    if (interval == 0 || t.module.tick % interval != 0) return;
    t.channel.flags |= kChannelStartNote | kChannelVolume | kChannelFrequency;
}

// Fires only on the tick equal to the low nibble, and then sets the volume to 0.
void noteCutTick(ChannelTick& t) {
    if (t.module.tick != t.paramLow()) return;
    t.channel.volume = 0;
    t.channel.flags |= kChannelVolume;
}

}  // namespace volume_effects
