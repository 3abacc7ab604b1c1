#pragma once
#include "music/envelope.h"
#include "music/sample.h"

#include <array>
#include <cstdint>
#include <memory>

inline constexpr int kMaxSamplesPerInstrument = 16;
inline constexpr int kSampleMapNotes = 96;

// One instrument: its samples, which sample each note plays, the envelopes and auto-vibrato.
// Never copied or moved once loaded: unused `samples` slots point at its own `emptySample`.
struct Instrument {
    char name[22] = {};                                     // copied from the file, not used
    std::uint8_t type = 0;                                  // copied from the file, not used
    std::uint16_t sampleCount = 0;                          // 0-16
    Sample* samples[kMaxSamplesPerInstrument] = {};         // slots from sampleCount on point at emptySample
    std::uint8_t sampleMap[kSampleMapNotes] = {};           // sample number for notes 0-95
    EnvelopePoint volumeEnvelope[kEnvelopeCapacity] = {};   // first 12 loaded
    EnvelopePoint panningEnvelope[kEnvelopeCapacity] = {};  // first 12 loaded, 32 = centre
    std::uint8_t volumePointCount = 0;
    std::uint8_t panningPointCount = 0;
    std::uint8_t volumeSustainPoint = 0;
    std::uint8_t volumeLoopStart = 0;
    std::uint8_t volumeLoopEnd = 0;
    std::uint8_t panningSustainPoint = 0;
    std::uint8_t panningLoopStart = 0;
    std::uint8_t panningLoopEnd = 0;
    std::uint8_t volumeEnvelopeFlags = 0;   // kEnvelopeOn | kEnvelopeSustain | kEnvelopeLoop
    std::uint8_t panningEnvelopeFlags = 0;  // same bits
    std::uint8_t autoVibratoType = 0;       // 0 sine, 1 square, 2 and 3 ramps
    std::uint8_t autoVibratoSweep = 0;      // ticks until full depth
    std::uint8_t autoVibratoDepth = 0;
    std::uint8_t autoVibratoRate = 0;  // phase step per tick, of 256
    std::uint16_t fadeout = 0;         // twice the file's value, subtracted per tick after release
    Sample emptySample;                // every field zero
    std::array<std::unique_ptr<Sample>, kMaxSamplesPerInstrument> ownedSamples;  // the loaded samples

    Instrument() = default;
    Instrument(const Instrument&) = delete;
    Instrument& operator=(const Instrument&) = delete;
};
