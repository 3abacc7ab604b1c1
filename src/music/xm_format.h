#pragma once
// The XM file as it is laid out: little-endian, unaligned. The loader reads each record field by
// field through a ByteCursor into these mirrors, then copies what it uses into the Module.
#include "music/envelope.h"

#include <cstddef>
#include <cstdint>

inline constexpr char kXmIdentification[] = "Extended Module: ";
inline constexpr std::size_t kXmIdentificationLength = 17;
inline constexpr std::size_t kXmHeaderSizeOffset = 60;  // the header size counts from here
inline constexpr std::uint8_t kInitialGlobalVolume = 64;

// Song header, from offset 60 (before it: identification, module name, 0x1A, tracker name, version).
struct XmSongHeader {
    std::uint32_t headerSize;       // the first pattern starts at offset 60 + headerSize
    std::uint16_t songLength;       // order positions in the song
    std::uint16_t restartPosition;  // where the song continues after its end
    std::uint16_t channelCount;
    std::uint16_t patternCount;  // pattern records that follow the header
    std::uint16_t instrumentCount;
    std::uint16_t flags;         // bit 0: linear frequency table
    std::uint16_t defaultTempo;  // ticks per row
    std::uint16_t defaultBpm;
    std::uint8_t orderTable[256];  // pattern number of each order position
};

// Pattern header: 9 bytes, whatever its length field says.
struct XmPatternHeader {
    std::uint32_t headerLength;  // not used
    std::uint8_t packingType;    // not used
    std::uint16_t rowCount;
    std::uint16_t packedSize;  // 0: the pattern has no data and is all empty
};

// Packed cells: a first byte with bit 7 set says which of the five fields follow.
inline constexpr std::uint8_t kXmPackedCell = 0x80;
inline constexpr std::uint8_t kXmPackedNote = 0x01;
inline constexpr std::uint8_t kXmPackedInstrument = 0x02;
inline constexpr std::uint8_t kXmPackedVolume = 0x04;
inline constexpr std::uint8_t kXmPackedEffect = 0x08;
inline constexpr std::uint8_t kXmPackedParam = 0x10;
inline constexpr std::uint8_t kXmKeyOffNote = 97;
inline constexpr std::uint8_t kXmLastInstrument = 128;

struct XmEnvelopePoint {
    std::uint16_t x;  // tick
    std::uint16_t y;  // value
};

// Instrument header after the size, name, type and sample count (offset 29 on), read only when
// the instrument has samples. 241 bytes in all from the instrument's start.
inline constexpr std::uint32_t kXmInstrumentHeaderSize = 241;
struct XmInstrumentHeader {
    std::uint32_t sampleHeaderSize;  // not used: sample headers are 40 bytes
    std::uint8_t sampleMap[96];      // sample number of each note
    XmEnvelopePoint volumeEnvelope[kEnvelopeLoadedPoints];
    XmEnvelopePoint panningEnvelope[kEnvelopeLoadedPoints];
    std::uint8_t volumePointCount;
    std::uint8_t panningPointCount;
    std::uint8_t volumeSustainPoint;
    std::uint8_t volumeLoopStart;
    std::uint8_t volumeLoopEnd;
    std::uint8_t panningSustainPoint;
    std::uint8_t panningLoopStart;
    std::uint8_t panningLoopEnd;
    std::uint8_t volumeType;  // bit 0 on, bit 1 sustain, bit 2 loop
    std::uint8_t panningType;
    std::uint8_t vibratoType;
    std::uint8_t vibratoSweep;
    std::uint8_t vibratoDepth;
    std::uint8_t vibratoRate;
    std::uint16_t fadeout;
};

// Sample header: 40 bytes; lengths in bytes.
struct XmSampleHeader {
    std::uint32_t length;
    std::uint32_t loopStart;
    std::uint32_t loopLength;
    std::uint8_t volume;
    std::int8_t finetune;
    std::uint8_t type;  // loop bits and the 16-bit flag
    std::uint8_t panning;
    std::int8_t relativeNote;
    std::uint8_t reserved;
    char name[22];
};

inline constexpr std::uint8_t kXmForwardLoop = 0x01;
inline constexpr std::uint8_t kXmPingPongLoop = 0x02;
inline constexpr std::uint8_t kXmSixteenBit = 0x10;
