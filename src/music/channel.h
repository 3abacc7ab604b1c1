#pragma once
#include <cstdint>

struct Sample;
struct Voice;

// Update flags a channel collects during one tick; applyChannelToVoice turns them into voice changes.
inline constexpr std::uint8_t kChannelFrequency = 0x01;
inline constexpr std::uint8_t kChannelVolume = 0x02;
inline constexpr std::uint8_t kChannelPanning = 0x04;
inline constexpr std::uint8_t kChannelStartNote = 0x08;
inline constexpr std::uint8_t kChannelRestartVoice = 0x20;

// The playing state of one module channel. All zero at start except `voice`.
struct Channel {
    std::uint8_t note;          // last note given, 0-based (0-95)
    std::uint8_t flags;         // kChannel* bits of the current tick
    Voice* voice;               // the mixer voice the channel plays on now
    Sample* sample;             // the current sample
    std::int32_t period;        // current period
    std::int32_t volume;        // 0-64 (Cxx may set more)
    std::int32_t panning;       // 0-255; volume-column pan slides may leave the range
    std::int32_t volumeOffset;  // tremolo / tremor offset, zeroed every tick
    std::int32_t periodOffset;  // arpeggio / vibrato / auto-vibrato offset, zeroed every tick

    std::int32_t volumeEnvelopeTick;    // ticks since the envelope started
    std::int32_t volumeEnvelopePoint;   // index of the next point
    std::int32_t volumeEnvelopeValue;   // 16.16
    std::int32_t volumeEnvelopeOutput;  // 0-64
    std::int32_t volumeEnvelopeSlope;   // 16.16 per tick
    std::uint8_t volumeEnvelopeDone;    // reached its last point

    std::int32_t panningEnvelopeTick;
    std::int32_t panningEnvelopePoint;
    std::int32_t panningEnvelopeValue;
    std::int32_t panningEnvelopeOutput;  // 0-64, 32 = centre
    std::int32_t panningEnvelopeSlope;
    std::uint8_t panningEnvelopeDone;

    std::int32_t fadeoutVolume;          // 65536 at a new instrument, lowered after key-off
    std::int32_t autoVibratoPosition;    // phase 0-255
    std::int32_t autoVibratoSweepTicks;  // ticks since the note started, capped at the sweep
    std::uint8_t keyOff;                 // the note has been released
    std::uint8_t instrumentIndex;        // 0-based
    std::uint8_t realNote;               // note + the sample's relative note, 0-based, modulo 256
    std::int32_t targetPeriod;           // period of the last note given
    std::uint8_t lastEffect;             // effect number of the previous row

    std::int32_t sampleOffsetMemory;        // 9xx
    std::uint8_t portaDownMemory;           // 2xx
    std::uint8_t portaUpMemory;             // 1xx
    std::uint8_t extraFinePortaDownMemory;  // X2y
    std::uint8_t extraFinePortaUpMemory;    // X1y
    std::uint8_t volumeSlideMemory;         // Axy, 5xy, 6xy
    std::uint8_t panningSlideMemory;        // Pxy
    std::uint8_t retrigVolumeType;          // Rxy: x
    std::uint8_t retrigInterval;            // Rxy: y
    std::int32_t portaTarget;               // tone portamento target period
    std::uint8_t portaSpeed;                // tone portamento speed
    std::int8_t vibratoPosition;            // -32..31
    std::uint8_t vibratoSpeed;
    std::uint8_t vibratoDepth;
    std::int8_t tremoloPosition;  // -32..31
    std::uint8_t tremoloSpeed;
    std::uint8_t tremoloDepth;
    std::uint8_t tremorCounter;
    std::uint8_t tremorOnTicks;
    std::uint8_t tremorOffTicks;
    std::int32_t patternLoopRow;         // E6y
    std::int32_t patternLoopCount;       // E6y
    std::uint8_t waveformControl;        // low nibble vibrato (E4y), high nibble tremolo (E7y)
    std::uint8_t fineVolumeSlideMemory;  // EAy / EBy
    std::uint8_t finePortaUpMemory;      // E1y
    std::uint8_t finePortaDownMemory;    // E2y
};
