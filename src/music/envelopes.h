#pragma once
#include "music/envelope.h"

#include <cstdint>

struct Channel;
struct Instrument;

// One envelope of an instrument as the sequencer walks it.
struct EnvelopeShape {
    const EnvelopePoint* points;
    int pointCount;  // limited to the points an instrument has room for
    std::uint8_t flags;
    std::uint8_t sustainPoint;
    std::uint8_t loopStart;
    std::uint8_t loopEnd;
};

// The fields of one of a channel's two envelopes.
struct EnvelopeState {
    std::int32_t& tick;
    std::int32_t& point;  // index of the next point
    std::int32_t& value;  // 16.16
    std::int32_t& output;
    std::int32_t& slope;  // 16.16 per tick
    std::uint8_t& done;
};

EnvelopeShape volumeEnvelopeShape(const Instrument& instrument);
EnvelopeShape panningEnvelopeShape(const Instrument& instrument);
EnvelopeState volumeEnvelopeState(Channel& channel);
EnvelopeState panningEnvelopeState(Channel& channel);

// Advances an envelope by one tick. It holds at the sustain point until the note is released,
// jumps back at the loop end, and stops at its last point.
void stepEnvelope(const EnvelopeShape& shape, EnvelopeState state, bool keyOff);

// Moves an envelope to tick `tick` (Lxx): the segment holding the tick, with the value there.
void setEnvelopePosition(const EnvelopeShape& shape, EnvelopeState state, int tick);

// The steps of an instrument's envelopes, fade-out and auto-vibrato that run on every tick.
// `rowTick` adds the rule that releasing a note without volume envelope silences it.
void stepChannelEnvelopes(Channel& channel, const Instrument& instrument, bool rowTick);
void stepFadeout(Channel& channel, const Instrument& instrument);
void autoVibratoStep(Channel& channel, const Instrument& instrument);
