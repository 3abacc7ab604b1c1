/*
 * Dispatches a cell's effect to its handlers through two constant tables. One is indexed by effect
 * number; the other, for the extended effect, is indexed by the parameter's high nibble. Each
 * entry holds an optional row-tick handler and an optional effect-tick handler. effectRowTick and
 * effectTick look the effect up, ignore numbers beyond the table, and call whatever is set. The
 * extended entry forwards into the second table, so an Exy effect goes through two lookups.
 */
#include "music/effects.h"

#include "music/module.h"
#include "music/xm_effects.h"

#include <array>

namespace {

struct EffectHandlers {
    TickHandler row;   // on the row tick
    TickHandler tick;  // on every effect tick
};

using namespace xm_effect;
using namespace pitch_effects;
using namespace volume_effects;
using namespace panning_effects;
using namespace note_effects;
using namespace song_effects;

// Declared ahead so the main table can name them.
void extendedRow(ChannelTick& t);
void extendedTick(ChannelTick& t);

using EffectTable = std::array<EffectHandlers, kEffectNumberCount>;
using ExtendedTable = std::array<EffectHandlers, kExtendedCommandCount>;

// By effect number; null where the effect does nothing on that kind of tick, and for the numbers
// the player does not know. Key-off (Kxx) is taken with the note, before the envelopes.
constexpr EffectTable effectTable() {
    EffectTable t{};
    t[kArpeggio] = {nullptr, arpeggioTick};
    t[kPortaUp] = {portaUpRow, portaUpTick};
    t[kPortaDown] = {portaDownRow, portaDownTick};
    t[kTonePorta] = {tonePortaRow, tonePortaTick};
    t[kVibrato] = {vibratoRow, vibratoTick};
    t[kTonePortaVolumeSlide] = {tonePortaSlideRow, tonePortaSlideTick};
    t[kVibratoVolumeSlide] = {vibratoSlideRow, vibratoSlideTick};
    t[kTremolo] = {tremoloRow, tremoloTick};
    t[kSetPanning] = {setPanningRow, nullptr};
    t[kSampleOffset] = {sampleOffsetRow, nullptr};
    t[kVolumeSlide] = {volumeSlideRow, volumeSlideTick};
    t[kPositionJump] = {positionJumpRow, nullptr};
    t[kSetVolume] = {setVolumeRow, nullptr};
    t[kPatternBreak] = {patternBreakRow, nullptr};
    t[kExtended] = {extendedRow, extendedTick};
    t[kSetSpeed] = {speedRow, nullptr};
    t[kSetGlobalVolume] = {globalVolumeRow, nullptr};
    t[kGlobalVolumeSlide] = {globalVolumeSlideRow, globalVolumeSlideTick};
    t[kEnvelopePosition] = {envelopePositionRow, nullptr};
    t[kPanningSlide] = {panningSlideRow, panningSlideTick};
    t[kRetrigger] = {retriggerRow, retriggerTick};
    t[kTremor] = {tremorRow, tremorTick};
    t[kExtraFinePorta] = {extraFinePortaRow, nullptr};
    return t;
}

// Exy by x.
constexpr ExtendedTable extendedTable() {
    ExtendedTable t{};
    t[kFinePortaUp] = {finePortaUpRow, nullptr};
    t[kFinePortaDown] = {finePortaDownRow, nullptr};
    t[kVibratoWaveform] = {vibratoWaveformRow, nullptr};
    t[kSetFinetune] = {finetuneRow, nullptr};
    t[kPatternLoop] = {patternLoopRow, nullptr};
    t[kTremoloWaveform] = {tremoloWaveformRow, nullptr};
    t[kCoarsePanning] = {coarsePanningRow, nullptr};
    t[kRetriggerNote] = {nullptr, noteRetriggerTick};
    t[kFineVolumeSlideUp] = {fineVolumeUpRow, nullptr};
    t[kFineVolumeSlideDown] = {fineVolumeDownRow, nullptr};
    t[kNoteCut] = {nullptr, noteCutTick};
    t[kNoteDelay] = {noteDelayRow, noteDelayTick};
    t[kPatternDelay] = {patternDelayRow, nullptr};
    return t;
}

// Both tables are evaluated at compile time from the builder functions, so playback only indexes
// constant arrays.
constexpr EffectTable kEffects = effectTable();
constexpr ExtendedTable kExtendedEffects = extendedTable();

// A null handler means the effect does nothing on that kind of tick.
void run(TickHandler handler, ChannelTick& t) {
    if (handler != nullptr) handler(t);
}

// The high nibble, 0..15, selects the sub-command, and the handler reads the low nibble as its
// parameter. For example, param 0xA3 runs the entry at 0xA with paramLow 3.
void extendedRow(ChannelTick& t) { run(kExtendedEffects[t.paramHigh()].row, t); }
void extendedTick(ChannelTick& t) { run(kExtendedEffects[t.paramHigh()].tick, t); }

}  // namespace

// Splits the effect parameter into its two 4-bit halves: 0x4C gives 4 and 12.
std::uint8_t ChannelTick::paramHigh() const { return cell.param >> 4; }
std::uint8_t ChannelTick::paramLow() const { return cell.param & 0x0F; }

// Effect numbers at or beyond the table size are skipped silently on both kinds of tick.
void effectRowTick(ChannelTick& t) {
    if (t.cell.effect < kEffectNumberCount) run(kEffects[t.cell.effect].row, t);
}

void effectTick(ChannelTick& t) {
    if (t.cell.effect < kEffectNumberCount) run(kEffects[t.cell.effect].tick, t);
}
