#include "music/effects.h"

#include "music/module.h"

namespace {

struct EffectHandlers {
    TickHandler row;   // on the row tick
    TickHandler tick;  // on every effect tick
};

constexpr int kEffectCount = 36;  // 0-9 and A-Z
constexpr int kExtendedCount = 16;

using namespace pitch_effects;
using namespace volume_effects;
using namespace panning_effects;
using namespace note_effects;
using namespace song_effects;

void extendedRow(ChannelTick& t);
void extendedTick(ChannelTick& t);

// By effect number; null where the effect does nothing on that kind of tick.
static constexpr EffectHandlers kEffects[kEffectCount] = {
    /* 0 */ {nullptr, arpeggioTick},
    /* 1 */ {portaUpRow, portaUpTick},
    /* 2 */ {portaDownRow, portaDownTick},
    /* 3 */ {tonePortaRow, tonePortaTick},
    /* 4 */ {vibratoRow, vibratoTick},
    /* 5 */ {tonePortaSlideRow, tonePortaSlideTick},
    /* 6 */ {vibratoSlideRow, vibratoSlideTick},
    /* 7 */ {tremoloRow, tremoloTick},
    /* 8 */ {setPanningRow, nullptr},
    /* 9 */ {sampleOffsetRow, nullptr},
    /* A */ {volumeSlideRow, volumeSlideTick},
    /* B */ {positionJumpRow, nullptr},
    /* C */ {setVolumeRow, nullptr},
    /* D */ {patternBreakRow, nullptr},
    /* E */ {extendedRow, extendedTick},
    /* F */ {speedRow, nullptr},
    /* G */ {globalVolumeRow, nullptr},
    /* H */ {globalVolumeSlideRow, globalVolumeSlideTick},
    /* I */ {nullptr, nullptr},
    /* J */ {nullptr, nullptr},
    /* K */ {nullptr, nullptr},  // key-off is taken with the note, before the envelopes
    /* L */ {envelopePositionRow, nullptr},
    /* M */ {nullptr, nullptr},
    /* N */ {nullptr, nullptr},
    /* O */ {nullptr, nullptr},
    /* P */ {panningSlideRow, panningSlideTick},
    /* Q */ {nullptr, nullptr},
    /* R */ {retriggerRow, retriggerTick},
    /* S */ {nullptr, nullptr},
    /* T */ {tremorRow, tremorTick},
    /* U */ {nullptr, nullptr},
    /* V */ {nullptr, nullptr},
    /* W */ {nullptr, nullptr},
    /* X */ {extraFinePortaRow, nullptr},
    /* Y */ {nullptr, nullptr},
    /* Z */ {nullptr, nullptr},
};

// Exy by x.
static constexpr EffectHandlers kExtendedEffects[kExtendedCount] = {
    /* E0 */ {nullptr, nullptr},
    /* E1 */ {finePortaUpRow, nullptr},
    /* E2 */ {finePortaDownRow, nullptr},
    /* E3 */ {nullptr, nullptr},
    /* E4 */ {vibratoWaveformRow, nullptr},
    /* E5 */ {finetuneRow, nullptr},
    /* E6 */ {patternLoopRow, nullptr},
    /* E7 */ {tremoloWaveformRow, nullptr},
    /* E8 */ {coarsePanningRow, nullptr},
    /* E9 */ {nullptr, noteRetriggerTick},
    /* EA */ {fineVolumeUpRow, nullptr},
    /* EB */ {fineVolumeDownRow, nullptr},
    /* EC */ {nullptr, noteCutTick},
    /* ED */ {noteDelayRow, noteDelayTick},
    /* EE */ {patternDelayRow, nullptr},
    /* EF */ {nullptr, nullptr},
};

void run(TickHandler handler, ChannelTick& t) {
    if (handler != nullptr) handler(t);
}

void extendedRow(ChannelTick& t) { run(kExtendedEffects[t.paramHigh()].row, t); }
void extendedTick(ChannelTick& t) { run(kExtendedEffects[t.paramHigh()].tick, t); }

}  // namespace

std::uint8_t ChannelTick::paramHigh() const { return cell.param >> 4; }
std::uint8_t ChannelTick::paramLow() const { return cell.param & 0x0F; }

void effectRowTick(ChannelTick& t) {
    if (t.cell.effect < kEffectCount) run(kEffects[t.cell.effect].row, t);
}

void effectTick(ChannelTick& t) {
    if (t.cell.effect < kEffectCount) run(kEffects[t.cell.effect].tick, t);
}
