#pragma once
#include <cstdint>

struct Channel;
struct Instrument;
struct Module;
struct ModulePlayer;
struct PatternCell;
struct Sample;

// What one channel's effects work on during one tick.
struct ChannelTick {
    ModulePlayer& player;
    Module& module;
    Channel& channel;
    const PatternCell& cell;
    const Instrument& instrument;
    Sample& sample;  // the sample the row's note and instrument select
    bool linear;     // the module uses the linear frequency table
    // Row tick only: the channel's state before the row changed it (note delay restores it) and
    // whether a position jump came earlier in the row (a pattern break then keeps its order).
    std::int32_t periodBefore = 0;
    std::int32_t volumeBefore = 0;
    std::int32_t panningBefore = 0;
    bool* positionJumpSeen = nullptr;

    std::uint8_t paramHigh() const;
    std::uint8_t paramLow() const;
};

using TickHandler = void (*)(ChannelTick&);

// The effect column and the volume column, on the row tick and on the effect ticks.
void effectRowTick(ChannelTick& t);
void effectTick(ChannelTick& t);
void volumeColumnRowTick(ChannelTick& t);
void volumeColumnTick(ChannelTick& t);

// Routines the effects share.
void tonePortamentoStep(Channel& c);
void vibratoStep(Channel& c);
void advanceVibrato(Channel& c);
void tremoloStep(Channel& c);
void tremorStep(Channel& c);
void slideVolume(Channel& c, std::uint8_t param);
void slideVolumeDown(Channel& c, int amount);
void slideVolumeUp(Channel& c, int amount);
void resetChannelForInstrument(Channel& c, const Sample& s);

// Handlers, grouped by what they change; the dispatch tables in effects_table.cpp name them.
namespace pitch_effects {
void arpeggioTick(ChannelTick& t);
void portaUpRow(ChannelTick& t);
void portaUpTick(ChannelTick& t);
void portaDownRow(ChannelTick& t);
void portaDownTick(ChannelTick& t);
void tonePortaRow(ChannelTick& t);
void tonePortaTick(ChannelTick& t);
void vibratoRow(ChannelTick& t);
void vibratoTick(ChannelTick& t);
void tonePortaSlideRow(ChannelTick& t);
void tonePortaSlideTick(ChannelTick& t);
void vibratoSlideRow(ChannelTick& t);
void vibratoSlideTick(ChannelTick& t);
void extraFinePortaRow(ChannelTick& t);
void finePortaUpRow(ChannelTick& t);
void finePortaDownRow(ChannelTick& t);
void vibratoWaveformRow(ChannelTick& t);
void finetuneRow(ChannelTick& t);
}  // namespace pitch_effects

namespace volume_effects {
void tremoloRow(ChannelTick& t);
void tremoloTick(ChannelTick& t);
void volumeSlideRow(ChannelTick& t);
void volumeSlideTick(ChannelTick& t);
void setVolumeRow(ChannelTick& t);
void globalVolumeRow(ChannelTick& t);
void globalVolumeSlideRow(ChannelTick& t);
void globalVolumeSlideTick(ChannelTick& t);
void envelopePositionRow(ChannelTick& t);
void retriggerRow(ChannelTick& t);
void retriggerTick(ChannelTick& t);
void tremorRow(ChannelTick& t);
void tremorTick(ChannelTick& t);
void tremoloWaveformRow(ChannelTick& t);
void fineVolumeUpRow(ChannelTick& t);
void fineVolumeDownRow(ChannelTick& t);
void noteRetriggerTick(ChannelTick& t);
void noteCutTick(ChannelTick& t);
}  // namespace volume_effects

namespace panning_effects {
void setPanningRow(ChannelTick& t);
void panningSlideRow(ChannelTick& t);
void panningSlideTick(ChannelTick& t);
void coarsePanningRow(ChannelTick& t);
}  // namespace panning_effects

namespace note_effects {
void sampleOffsetRow(ChannelTick& t);
void noteDelayRow(ChannelTick& t);
void noteDelayTick(ChannelTick& t);
}  // namespace note_effects

namespace song_effects {
void positionJumpRow(ChannelTick& t);
void patternBreakRow(ChannelTick& t);
void speedRow(ChannelTick& t);
void patternLoopRow(ChannelTick& t);
void patternDelayRow(ChannelTick& t);
}  // namespace song_effects
