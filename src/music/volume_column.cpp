#include "music/effects.h"

#include "music/channel.h"
#include "music/module.h"

namespace {

constexpr std::uint8_t kSetVolumeFirst = 0x10;
constexpr std::uint8_t kSetVolumeLast = 0x50;
constexpr std::int32_t kCoarsePanningStep = 16;
constexpr std::uint8_t kPortaSpeedScale = 16;

int low(const ChannelTick& t) { return t.cell.volume & 0x0F; }

void setVolume(ChannelTick& t) {
    if (t.cell.volume > kSetVolumeLast) return;  // 0x51-0x5F mean nothing
    t.channel.volume = t.cell.volume - kSetVolumeFirst;
    t.channel.flags |= kChannelVolume;
}

void slideDown(ChannelTick& t) { slideVolumeDown(t.channel, low(t)); }
void slideUp(ChannelTick& t) { slideVolumeUp(t.channel, low(t)); }
void vibratoSpeed(ChannelTick& t) { t.channel.vibratoSpeed = static_cast<std::uint8_t>(low(t)); }
void vibratoDepth(ChannelTick& t) { t.channel.vibratoDepth = static_cast<std::uint8_t>(low(t)); }

void vibratoTick(ChannelTick& t) {
    vibratoDepth(t);
    vibratoStep(t.channel);
    advanceVibrato(t.channel);
}

void setPanning(ChannelTick& t) {
    t.channel.panning = kCoarsePanningStep * low(t);
    t.channel.flags |= kChannelPanning;
}

// The column's pan slides are not limited; the voice update limits the final panning.
void panLeft(ChannelTick& t) {
    t.channel.panning -= low(t);
    t.channel.flags |= kChannelPanning;
}

void panRight(ChannelTick& t) {
    t.channel.panning += low(t);
    t.channel.flags |= kChannelPanning;
}

// Unlike 3xx the note's period is already set; only the start of the note is held back, so the
// playing voice goes on at the new pitch.
void tonePortaRow(ChannelTick& t) {
    Channel& c = t.channel;
    if (low(t) != 0) c.portaSpeed = static_cast<std::uint8_t>(kPortaSpeedScale * low(t));
    c.portaTarget = c.targetPeriod;
    c.flags = static_cast<std::uint8_t>(c.flags & ~kChannelStartNote);
}

void tonePortaTick(ChannelTick& t) { tonePortamentoStep(t.channel); }

struct ColumnHandlers {
    TickHandler row;
    TickHandler tick;
};

// By the high nibble of the volume byte.
static constexpr ColumnHandlers kColumn[16] = {
    /* 0x0y */ {nullptr, nullptr},
    /* 0x1y */ {setVolume, nullptr},
    /* 0x2y */ {setVolume, nullptr},
    /* 0x3y */ {setVolume, nullptr},
    /* 0x4y */ {setVolume, nullptr},
    /* 0x5y */ {setVolume, nullptr},
    /* 0x6y */ {slideDown, slideDown},
    /* 0x7y */ {slideUp, slideUp},
    /* 0x8y */ {slideDown, nullptr},
    /* 0x9y */ {slideUp, nullptr},
    /* 0xAy */ {vibratoSpeed, nullptr},
    /* 0xBy */ {vibratoDepth, vibratoTick},
    /* 0xCy */ {setPanning, nullptr},
    /* 0xDy */ {panLeft, panLeft},
    /* 0xEy */ {panRight, panRight},
    /* 0xFy */ {tonePortaRow, tonePortaTick},
};

}  // namespace

void volumeColumnRowTick(ChannelTick& t) {
    if (TickHandler row = kColumn[t.cell.volume >> 4].row) row(t);
}

void volumeColumnTick(ChannelTick& t) {
    if (TickHandler tick = kColumn[t.cell.volume >> 4].tick) tick(t);
}
