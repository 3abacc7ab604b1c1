/*
 * Parses an XM image from a ByteCursor into a Module: the song header, then every pattern, then
 * every instrument with its sample headers followed by its sample data. Each step returns false as
 * soon as the cursor reports a failed read or a count is beyond this player's limits, and loadSong
 * then returns null. While copying, values are brought into the ranges the player works with:
 * unknown notes and instruments become empty, patterns named by the order table but missing from
 * the file get rows of zero cells, sample lengths become 16-bit value counts with loops cut to the
 * sample, and envelope point counts and loop flags are limited to points that exist. Sample data
 * is delta-decoded into 16-bit values with a guard value after the playable end.
 */
#include "music/xm_loader.h"

#include "music/byte_cursor.h"
#include "music/module.h"
#include "music/xm_format.h"

#include <algorithm>
#include <cstring>

namespace {

// The identification is checked first; the seek then passes over module name, tracker name and
// version, and a read past the end shows up in the single failed() check at the end.
bool readSongHeader(ByteCursor& cursor, XmSongHeader& header) {
    const std::uint8_t* id = cursor.take(kXmIdentificationLength);
    if (id == nullptr || std::memcmp(id, kXmIdentification, kXmIdentificationLength) != 0) return false;
    cursor.seek(kXmHeaderSizeOffset);
    header.headerSize = cursor.u32();
    header.songLength = cursor.u16();
    header.restartPosition = cursor.u16();
    header.channelCount = cursor.u16();
    header.patternCount = cursor.u16();
    header.instrumentCount = cursor.u16();
    header.flags = cursor.u16();
    header.defaultTempo = cursor.u16();
    header.defaultBpm = cursor.u16();
    cursor.copy(header.orderTable, sizeof header.orderTable);
    return !cursor.failed();
}

// Counts this player can hold; anything beyond them is not a module it can play.
bool withinLimits(const XmSongHeader& header) {
    return header.channelCount <= kMaxChannels && header.songLength <= kOrderTableSize &&
           header.patternCount <= kMaxPatterns && header.instrumentCount <= kMaxInstruments;
}

// One more than the highest pattern number among the first songLength order entries: order 0, 3, 1
// gives 4, and an empty song gives 0.
int usedPatterns(const std::uint8_t* orderTable, int songLength) {
    int used = 0;
    for (int i = 0; i < songLength; ++i) used = std::max(used, orderTable[i] + 1);
    return used;
}

// Values a cell may hold in memory: key-off as 255, unknown notes and instruments as none.
PatternCell normalizedCell(PatternCell cell) {
    // The file's key-off note 97 becomes the in-memory key-off value; any other note above
    // kLastNote becomes no note, and an instrument above 128 becomes 0, none.
    if (cell.note == kXmKeyOffNote) cell.note = kKeyOffNote;
    else if (cell.note > kLastNote && cell.note != kKeyOffNote) cell.note = kNoNote;
    if (cell.instrument > kXmLastInstrument) cell.instrument = 0;
    return cell;
}

PatternCell readCell(ByteCursor& cursor) {
    const std::uint8_t first = cursor.u8();
    PatternCell cell{};
    // Packed: each flag bit set in the first byte means one more byte follows, for note,
    // instrument, volume, effect and parameter in that order; fields not present stay 0. Unpacked:
    // the first byte is the note and four bytes follow, five in all.
    if (first & kXmPackedCell) {
        if (first & kXmPackedNote) cell.note = cursor.u8();
        if (first & kXmPackedInstrument) cell.instrument = cursor.u8();
        if (first & kXmPackedVolume) cell.volume = cursor.u8();
        if (first & kXmPackedEffect) cell.effect = cursor.u8();
        if (first & kXmPackedParam) cell.param = cursor.u8();
    } else {
        cell.note = first;
        cell.instrument = cursor.u8();
        cell.volume = cursor.u8();
        cell.effect = cursor.u8();
        cell.param = cursor.u8();
    }
    return normalizedCell(cell);
}

// A pattern without data keeps cells == null until the shared empty cells exist.
bool loadPattern(ByteCursor& cursor, Pattern& pattern, int channelCount) {
    // Read as exactly 9 bytes, whatever headerLength says.
    XmPatternHeader header;
    header.headerLength = cursor.u32();
    header.packingType = cursor.u8();
    header.rowCount = cursor.u16();
    header.packedSize = cursor.u16();
    if (cursor.failed()) return false;
    pattern.rowCount = header.rowCount;
    pattern.channelCount = static_cast<std::int16_t>(channelCount);
    // No data: cells stays null here and loadPatterns points it at the shared empty cells.
    if (header.packedSize == 0) return true;

    // Computed in size_t, so 65535 rows times the channels cannot overflow an int.
    const std::size_t cellCount = static_cast<std::size_t>(header.rowCount) * static_cast<std::size_t>(channelCount);
    // Every cell takes at least one byte: data that cannot hold them all is cut short.
    if (cursor.remaining() < cellCount) return false;
    // storage owns the cells; cells points into it.
    pattern.storage = std::make_unique<PatternCell[]>(cellCount);
    for (std::size_t i = 0; i < cellCount; ++i) pattern.storage[i] = readCell(cursor);
    pattern.cells = pattern.storage.get();
    return !cursor.failed();
}

bool loadPatterns(ByteCursor& cursor, Module& module, int patternCount) {
    // patternSlotCount is the larger of the file's pattern count and the count the order table
    // needs, so every order entry has a slot.
    module.patterns.resize(static_cast<std::size_t>(module.patternSlotCount));
    for (int p = 0; p < patternCount; ++p) {
        if (!loadPattern(cursor, module.patterns[static_cast<std::size_t>(p)], module.channelCount)) return false;
    }
    // Patterns the order table names but the file lacks: with patternCount 2 and order 0, 3 the
    // used count is 4, so slots 2 and 3 get kMissingPatternRows rows and no data.
    for (int p = patternCount; p < module.usedPatternCount; ++p) {
        Pattern& missing = module.patterns[static_cast<std::size_t>(p)];
        missing.rowCount = kMissingPatternRows;
        missing.channelCount = module.channelCount;
    }
    // Patterns without data of their own share one block of zero cells, as large as the largest.
    std::size_t emptyCells = 0;
    for (const Pattern& pattern : module.patterns) {
        if (pattern.cells == nullptr)
            emptyCells = std::max(emptyCells, static_cast<std::size_t>(pattern.rowCount) * module.channelCount);
    }
    // At least one cell is allocated, even when every pattern without data has zero rows.
    module.emptyCells = std::make_unique<PatternCell[]>(std::max<std::size_t>(emptyCells, 1));
    for (Pattern& pattern : module.patterns) {
        if (pattern.cells == nullptr) pattern.cells = module.emptyCells.get();
    }
    return true;
}

// The 40-byte sample header: 18 bytes of fields, then the reserved byte and the 22-byte name,
// which are skipped; byteLength keeps the file's length in bytes for reading the data later.
void loadSampleHeader(ByteCursor& cursor, Sample& sample, std::uint32_t& byteLength) {
    XmSampleHeader header{};
    header.length = cursor.u32();
    header.loopStart = cursor.u32();
    header.loopLength = cursor.u32();
    header.volume = cursor.u8();
    header.finetune = cursor.s8();
    header.type = cursor.u8();
    header.panning = cursor.u8();
    header.relativeNote = cursor.s8();
    cursor.skip(1 + sizeof header.name);

    byteLength = header.length;
    sample.length = header.length;
    sample.loopStart = header.loopStart;
    sample.loopLength = header.loopLength;
    sample.volume = header.volume;
    sample.finetune = header.finetune;
    sample.panning = header.panning;
    sample.relativeNote = header.relativeNote;
    sample.loopKind = kLoopNone;
    if (header.type & kXmForwardLoop) sample.loopKind = kLoopForward;
    // Tested after the forward bit, so a type with both loop bits set plays ping-pong.
    if (header.type & kXmPingPongLoop) sample.loopKind = kLoopPingPong;
    sample.bits = (header.type & kXmSixteenBit) ? 16 : 8;

    // Without a loop the loop range is the whole sample.
    if (sample.loopKind == kLoopNone) {
        sample.loopStart = 0;
        sample.loopLength = sample.length;
    }
    // 16-bit lengths become value counts: a length of 1001 bytes gives 500 values.
    if (sample.bits == 16) {
        sample.length /= 2;
        sample.loopStart /= 2;
        sample.loopLength /= 2;
    }
    // A loop that reaches beyond the sample is cut at its end; one that starts beyond it is empty.
    sample.loopStart = std::min(sample.loopStart, sample.length);
    sample.loopLength = std::min(sample.loopLength, sample.length - sample.loopStart);
    if (sample.loopLength == 0) {
        sample.loopStart = 0;
        sample.loopLength = sample.length;
        sample.loopKind = kLoopNone;
    }
}

// Reads the delta-coded data, 8 or 16 bits, into 16-bit values and writes the guard sample.
bool loadSampleData(ByteCursor& cursor, Sample& sample, std::uint32_t byteLength) {
    // Nothing to decode, but the cursor must still move past the data bytes to reach the next
    // sample.
    if (sample.length == 0) return cursor.skip(byteLength);
    // A 16-bit sample of an odd byte length plays its whole values; the last byte is passed over.
    const std::uint8_t* bytes = cursor.take(byteLength);
    if (bytes == nullptr) return false;

    // kSampleTailRoom extra values leave room for the guard value written after the playable end.
    sample.storage = std::make_unique<std::int16_t[]>(static_cast<std::size_t>(sample.length) + kSampleTailRoom);
    std::int16_t* values = sample.storage.get();
    // Each value is the previous one plus the delta, modulo 65536; 8-bit deltas are moved into the
    // high byte so both widths end at the 16-bit scale. Bytes 0x10, 0xF0 give 0x1000, then 0x1000
    // + 0xF000 wraps to 0.
    std::uint16_t previous = 0;
    for (std::uint32_t i = 0; i < sample.length; ++i) {
        const std::uint16_t delta = sample.bits == 16 ? static_cast<std::uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8)
                                                      : static_cast<std::uint16_t>(bytes[i] << 8);
        previous = static_cast<std::uint16_t>(previous + delta);
        values[i] = static_cast<std::int16_t>(previous);
    }
    // The data is now 16-bit whatever the file held.
    sample.bits = 16;

    const std::uint32_t guard = sample.playableEnd();
    // The guard repeats the value playback continues with: the loop start for a forward loop,
    // otherwise the last playable value.
    values[guard] = sample.loopKind == kLoopForward ? values[sample.loopStart] : values[guard - 1];
    sample.data = values;
    return true;
}

void copyEnvelope(const XmEnvelopePoint (&from)[kEnvelopeLoadedPoints], EnvelopePoint* to) {
    for (int i = 0; i < kEnvelopeLoadedPoints; ++i) to[i] = {from[i].x, from[i].y};
}

// Envelope shapes the sequencer can walk: at most the loaded points, at least two to be on,
// and a loop only between points that exist.
void settleEnvelope(std::uint8_t& pointCount, std::uint8_t& flags, std::uint8_t loopStart) {
    // Fewer than two points turns the envelope off entirely, and a loop start at or past the last
    // point clears only the loop bit.
    pointCount = std::min<std::uint8_t>(pointCount, kEnvelopeLoadedPoints);
    if (pointCount < 2) flags = 0;
    if (loopStart >= pointCount) flags &= static_cast<std::uint8_t>(~kEnvelopeLoop);
}

void copyInstrumentHeader(const XmInstrumentHeader& header, Instrument& instrument) {
    std::memcpy(instrument.sampleMap, header.sampleMap, sizeof instrument.sampleMap);
    copyEnvelope(header.volumeEnvelope, instrument.volumeEnvelope);
    copyEnvelope(header.panningEnvelope, instrument.panningEnvelope);
    instrument.volumePointCount = header.volumePointCount;
    instrument.panningPointCount = header.panningPointCount;
    instrument.volumeSustainPoint = header.volumeSustainPoint;
    instrument.volumeLoopStart = header.volumeLoopStart;
    instrument.volumeLoopEnd = header.volumeLoopEnd;
    instrument.panningSustainPoint = header.panningSustainPoint;
    instrument.panningLoopStart = header.panningLoopStart;
    instrument.panningLoopEnd = header.panningLoopEnd;
    instrument.volumeEnvelopeFlags = header.volumeType;
    instrument.panningEnvelopeFlags = header.panningType;
    instrument.autoVibratoType = header.vibratoType;
    instrument.autoVibratoSweep = header.vibratoSweep;
    instrument.autoVibratoDepth = header.vibratoDepth;
    instrument.autoVibratoRate = header.vibratoRate;
    // Doubled: a channel's fade-out volume starts at 65536, twice the scale the file's step is
    // counted against, so a released note still fades in as many ticks as the file says.
    instrument.fadeout = static_cast<std::uint16_t>(header.fadeout * 2);
    settleEnvelope(instrument.volumePointCount, instrument.volumeEnvelopeFlags, instrument.volumeLoopStart);
    settleEnvelope(instrument.panningPointCount, instrument.panningEnvelopeFlags, instrument.panningLoopStart);
}

void readInstrumentHeader(ByteCursor& cursor, XmInstrumentHeader& header) {
    header.sampleHeaderSize = cursor.u32();
    cursor.copy(header.sampleMap, sizeof header.sampleMap);
    for (XmEnvelopePoint& point : header.volumeEnvelope) point = {cursor.u16(), cursor.u16()};
    for (XmEnvelopePoint& point : header.panningEnvelope) point = {cursor.u16(), cursor.u16()};
    header.volumePointCount = cursor.u8();
    header.panningPointCount = cursor.u8();
    header.volumeSustainPoint = cursor.u8();
    header.volumeLoopStart = cursor.u8();
    header.volumeLoopEnd = cursor.u8();
    header.panningSustainPoint = cursor.u8();
    header.panningLoopStart = cursor.u8();
    header.panningLoopEnd = cursor.u8();
    header.volumeType = cursor.u8();
    header.panningType = cursor.u8();
    header.vibratoType = cursor.u8();
    header.vibratoSweep = cursor.u8();
    header.vibratoDepth = cursor.u8();
    header.vibratoRate = cursor.u8();
    header.fadeout = cursor.u16();
}

// Slots past the loaded samples point at the instrument's own empty sample, so none of the
// instrument's slots is left null.
void pointUnusedSlotsAtEmpty(Instrument& instrument, int from) {
    for (int s = from; s < kMaxSamplesPerInstrument; ++s) instrument.samples[s] = &instrument.emptySample;
}

// The first fields are the header size, name, type and sample count; an instrument without samples
// has no further header, and the seek to start plus headerSize passes over whatever that size
// still covers.
bool loadInstrument(ByteCursor& cursor, Instrument& instrument) {
    instrument.emptySample = Sample{};
    const std::size_t start = cursor.offset();
    const std::uint32_t headerSize = cursor.u32();
    cursor.copy(instrument.name, sizeof instrument.name);
    instrument.type = cursor.u8();
    instrument.sampleCount = cursor.u16();
    if (cursor.failed() || instrument.sampleCount > kMaxSamplesPerInstrument) return false;

    if (instrument.sampleCount == 0) {
        pointUnusedSlotsAtEmpty(instrument, 0);
        return cursor.seek(std::uint64_t{start} + headerSize);
    }

    XmInstrumentHeader header;
    readInstrumentHeader(cursor, header);
    if (cursor.failed()) return false;
    copyInstrumentHeader(header, instrument);
    // A header longer than 241 bytes is skipped to its end, where the sample headers begin.
    if (headerSize > kXmInstrumentHeaderSize && !cursor.seek(std::uint64_t{start} + headerSize)) return false;

    // All sample headers come before any sample data, so each header's byte length is kept until
    // its data is read.
    std::uint32_t byteLengths[kMaxSamplesPerInstrument];
    for (int s = 0; s < instrument.sampleCount; ++s) {
        instrument.ownedSamples[s] = std::make_unique<Sample>();
        instrument.samples[s] = instrument.ownedSamples[s].get();
        loadSampleHeader(cursor, *instrument.samples[s], byteLengths[s]);
    }
    pointUnusedSlotsAtEmpty(instrument, instrument.sampleCount);
    // Checked once after all headers, as loadSampleHeader reports no failure of its own.
    if (cursor.failed()) return false;
    for (int s = 0; s < instrument.sampleCount; ++s) {
        if (!loadSampleData(cursor, *instrument.samples[s], byteLengths[s])) return false;
    }
    return true;
}

void copySongHeader(const XmSongHeader& header, Module& module) {
    module.songLength = static_cast<std::int16_t>(header.songLength);
    module.restartPosition = static_cast<std::int16_t>(header.restartPosition);
    module.channelCount = static_cast<std::int16_t>(header.channelCount);
    module.instrumentCount = static_cast<std::int16_t>(header.instrumentCount);
    module.flags = header.flags;
    // The file's default tempo is ticks per row, the player's speed.
    module.defaultSpeed = static_cast<std::int16_t>(header.defaultTempo);
    module.defaultBpm = static_cast<std::int16_t>(header.defaultBpm);
    std::memcpy(module.orderTable, header.orderTable, sizeof module.orderTable);
    module.usedPatternCount = usedPatterns(module.orderTable, module.songLength);
    module.patternSlotCount = std::max<std::int32_t>(module.usedPatternCount, header.patternCount);
}

}  // namespace

// Order matters: the limits are checked before anything is sized from the counts, and the first
// pattern begins at offset 60 plus headerSize, with instruments following the last pattern.
bool loadModule(ByteCursor& cursor, Module& module) {
    XmSongHeader header;
    if (!readSongHeader(cursor, header) || !withinLimits(header)) return false;
    module.initialGlobalVolume = kInitialGlobalVolume;
    copySongHeader(header, module);
    if (!cursor.seek(kXmHeaderSizeOffset + static_cast<std::uint64_t>(header.headerSize))) return false;

    if (!loadPatterns(cursor, module, header.patternCount)) return false;

    // With no instruments no array is made and the loop below does not run.
    if (module.instrumentCount > 0)
        module.instruments = std::make_unique<Instrument[]>(static_cast<std::size_t>(module.instrumentCount));
    for (int i = 0; i < module.instrumentCount; ++i) {
        if (!loadInstrument(cursor, module.instruments[i])) return false;
    }
    return true;
}

// Returns null when any step of loading fails.
Song loadSong(const std::uint8_t* bytes, std::size_t size) {
    Song song(new Module());  // its channels start all zero
    ByteCursor cursor(bytes, size);
    if (!loadModule(cursor, *song)) return nullptr;
    return song;
}
