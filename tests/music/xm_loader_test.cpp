/*
 * Checks the XM loader against bytes made by the XM writer from modules built in code. Some cases
 * patch those bytes at fixed offsets before loadBytes fills a Module. The tests cover the song
 * header, order table and patterns, packed and unpacked cell decoding, and delta-coded 8-bit and
 * 16-bit sample data. They also cover loop normalisation with its guard sample, instrument
 * envelopes and vibrato, and how the loader handles files that name missing data. Some files must
 * be rejected: bad headers, counts over the limits, and every truncation of a valid file.
 */
#include "module_bytes.h"
#include "music/module.h"
#include "xm_writer/xm_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace {

using namespace testing_bytes;

// Three orders over two patterns, with one instrument. The rejection and truncation tests also use
// this song as their valid baseline.
xm::Module twoChannelSong() {
    xm::Module m;
    m.channelCount = 2;
    m.restartPosition = 1;
    m.linearFrequencies = true;
    m.defaultSpeed = 4;
    m.defaultBpm = 130;
    m.orders = {0, 1, 0};
    xm::Pattern& first = m.addPattern(4);
    // Cell fields come in the order note, instrument, volume, effect, parameter.
    first.at(1, 1) = {xm::noteNumber(4, 0), 1, 0x30, xm::kSetSpeed, 3};
    first.at(3, 0) = {xm::kKeyOff, 0, 0, 0, 0};
    m.addPattern(2);  // no data: written with packed size 0
    xm::Sample sample;
    sample.data = {0, 10, 20, 30};
    m.instruments.push_back(xm::singleSampleInstrument(sample));
    return m;
}

TEST(LoadModule, ReadsTheSongHeaderPatternsAndCursorEnd) {
    const std::vector<std::uint8_t> bytes = xm::writeModule(twoChannelSong());
    auto module = std::make_unique<Module>();
    const LoadResult result = loadBytes(bytes, *module);
    ASSERT_TRUE(result.ok);
    // The loader consumes every byte of the file, with none left over.
    EXPECT_EQ(result.consumed, bytes.size());

    EXPECT_EQ(module->songLength, 3);
    EXPECT_EQ(module->restartPosition, 1);
    EXPECT_EQ(module->channelCount, 2);
    EXPECT_EQ(module->instrumentCount, 1);
    // The linear-frequency flag is bit 0 of the flags, so the masked value is exactly 1.
    EXPECT_EQ(module->flags & kLinearFrequencyTable, 1);
    EXPECT_EQ(module->defaultSpeed, 4);
    EXPECT_EQ(module->defaultBpm, 130);
    EXPECT_EQ(module->initialGlobalVolume, 64);
    EXPECT_EQ(module->orderTable[1], 1);
    EXPECT_EQ(module->usedPatternCount, 2);
    EXPECT_EQ(module->patternSlotCount, 2);

    const Pattern& first = module->patterns[0];
    ASSERT_EQ(first.rowCount, 4);
    ASSERT_EQ(first.channelCount, 2);
    // Cells are stored row by row: the index is row × channelCount + channel, so row 1, channel 1
    // is cell 3.
    const PatternCell& noteCell = first.cells[1 * 2 + 1];
    EXPECT_EQ(noteCell.note, xm::noteNumber(4, 0));
    EXPECT_EQ(noteCell.instrument, 1);
    EXPECT_EQ(noteCell.volume, 0x30);
    EXPECT_EQ(noteCell.effect, xm::kSetSpeed);
    EXPECT_EQ(noteCell.param, 3);
    EXPECT_EQ(first.cells[3 * 2 + 0].note, kKeyOffNote);  // 97 in the file

    const Pattern& empty = module->patterns[1];
    ASSERT_EQ(empty.rowCount, 2);
    // The empty pattern has 2 rows × 2 channels = 4 cells, and every field of each one reads 0.
    for (int i = 0; i < 4; ++i) {
        const PatternCell& c = empty.cells[i];
        EXPECT_EQ(c.note | c.instrument | c.volume | c.effect | c.param, 0);
    }
}

// The order table names pattern 20 while the file holds only patterns 0 to 18. The loader sizes
// the patterns to the highest used number plus one and fills the gaps with empty 64-row patterns.
TEST(LoadModule, OrderTableNamesPatternsTheFileLacks) {
    xm::Module m;
    m.channelCount = 3;
    for (int p = 0; p < 19; ++p) m.addPattern(8);
    m.orders = {0, 20, 3};
    m.orders.resize(10, 0);
    std::vector<std::uint8_t> bytes = xm::writeModule(m);
    // The order table starts at byte 80, so this writes order slot 40. That slot lies past the
    // 10-entry song, so its 200 does not raise the used pattern count.
    bytes[80 + 40] = 200;  // beyond the song length: does not count
    auto module = std::make_unique<Module>();
    ASSERT_TRUE(loadBytes(bytes, *module).ok);
    EXPECT_EQ(module->usedPatternCount, 21);
    ASSERT_EQ(module->patternSlotCount, 21);
    ASSERT_EQ(module->patterns.size(), 21u);
    for (int p : {19, 20}) {
        const Pattern& missing = module->patterns[p];
        EXPECT_EQ(missing.rowCount, 64) << p;
        EXPECT_EQ(missing.channelCount, 3) << p;
        for (int i = 0; i < 64 * 3; ++i) ASSERT_EQ(missing.cells[i].note, 0) << p;
    }
    // Order 1 names the missing pattern 20, which reads as 64 rows.
    EXPECT_EQ(rowCountAtOrder(*module, 1), 64);
    // An order slot past the loaded patterns reads as 0 rows and an empty cell, with no
    // out-of-range access.
    EXPECT_EQ(rowCountAtOrder(*module, 40), 0);  // pattern 200 does not exist
    EXPECT_EQ(cellAt(*module, 40, 0, 0).note, 0);
}

// Cell bytes as the file holds them, and the one-channel rows they decode to.
struct CellCase {
    const char* name;
    std::vector<std::uint8_t> data;
    PatternCell expected[2];
};

// A byte with the high bit set is a packing mask: 0x83 means a note and an instrument follow, and
// 0x80 alone is an empty cell. A byte without the high bit starts an unpacked five-byte cell.
// Instrument 128 is kept, and anything above it reads as 0.
const CellCase kCellCases[] = {
    {"packed note and instrument", {0x83, 0x31, 0x02, 0x80}, {{0x31, 2, 0, 0, 0}, {}}},
    {"unpacked cell takes five bytes", {0x31, 1, 0x20, 0x0C, 0x40, 0x80}, {{0x31, 1, 0x20, 0x0C, 0x40}, {}}},
    {"packed effect and parameter only", {0x98, 0x0F, 0x06, 0x81, 0x05}, {{0, 0, 0, 0x0F, 0x06}, {5, 0, 0, 0, 0}}},
    {"packed volume, effect and parameter", {0x9C, 0x40, 0x0A, 0x12, 0x80}, {{0, 0, 0x40, 0x0A, 0x12}, {}}},
    {"key-off reads as 255", {0x81, 97, 0x80}, {{255, 0, 0, 0, 0}, {}}},
    {"instrument above 128 reads as none", {0x83, 0x10, 200, 0x82, 128}, {{0x10, 0, 0, 0, 0}, {0, 128, 0, 0, 0}}},
    {"notes 98 to 254 read as no note", {0x81, 98, 0x81, 254}, {{0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}}},
    {"note 255 stays a key-off", {0x81, 255, 0x81, 96}, {{255, 0, 0, 0, 0}, {96, 0, 0, 0, 0}}},
};

TEST(LoadModule, DecodesPackedAndUnpackedCells) {
    for (const CellCase& c : kCellCases) {
        xm::Module m;
        m.channelCount = 1;
        m.orders = {0};
        std::vector<std::uint8_t> bytes = xm::writeModule(m);
        // The writer's module has no patterns, so the pattern count is patched to 1. A hand-made
        // pattern is then appended after the written bytes.
        putU16(bytes, kPatternCountOffset, 1);
        // Pattern header: a 32-bit header length of 9, packing type 0, a 16-bit row count of 2,
        // then the 16-bit packed data size.
        const std::uint8_t header[9] = {9, 0, 0, 0, 0, 2, 0, static_cast<std::uint8_t>(c.data.size()), 0};
        bytes.insert(bytes.end(), header, header + 9);
        bytes.insert(bytes.end(), c.data.begin(), c.data.end());

        auto module = std::make_unique<Module>();
        const LoadResult result = loadBytes(bytes, *module);
        ASSERT_TRUE(result.ok) << c.name;
        EXPECT_EQ(result.consumed, bytes.size()) << c.name;
        for (int row = 0; row < 2; ++row) {
            EXPECT_EQ(std::memcmp(&module->patterns[0].cells[row], &c.expected[row], sizeof(PatternCell)), 0)
                << c.name << ", row " << row;
        }
    }
}

// Returns the sample in slot 0 of the given instrument, through its pointer.
const Sample& firstSample(const Module& module, int instrument = 0) {
    return *module.instruments[instrument].samples[0];
}

xm::Module oneSampleModule(const xm::Sample& sample) {
    xm::Module m;
    m.channelCount = 1;
    m.instruments.push_back(xm::singleSampleInstrument(sample));
    return m;
}

// Sample data is stored as deltas. An 8-bit sample is widened to 16 bits with its value shifted
// left by 8: 1 becomes 0x0100, and the third value, reached by adding 0xFE to 2, becomes 0.
TEST(LoadModule, DecodesDeltaSampleData) {
    xm::Sample eightBit;
    eightBit.data = {1, 2, 0};  // deltas 1, 1, 0xFE
    xm::Sample sixteenBit;
    sixteenBit.sixteenBit = true;
    sixteenBit.data = {-32768, 32767, 0, -1};
    xm::Module m;
    m.channelCount = 1;
    xm::Instrument both;
    both.samples = {eightBit, sixteenBit};
    m.instruments.push_back(both);
    auto module = std::make_unique<Module>();
    ASSERT_TRUE(loadBytes(xm::writeModule(m), *module).ok);

    const Instrument& ins = module->instruments[0];
    ASSERT_EQ(ins.sampleCount, 2);
    const Sample& a = *ins.samples[0];
    EXPECT_EQ(a.bits, 16);
    ASSERT_EQ(a.length, 3u);
    EXPECT_EQ(a.data[0], 0x0100);
    EXPECT_EQ(a.data[1], 0x0200);
    EXPECT_EQ(a.data[2], 0x0000);
    const Sample& b = *ins.samples[1];
    ASSERT_EQ(b.length, 4u);
    EXPECT_EQ(b.data[0], -32768);
    EXPECT_EQ(b.data[1], 32767);
    EXPECT_EQ(b.data[2], 0);
    EXPECT_EQ(b.data[3], -1);
    // Every slot past the loaded samples points at the instrument's own emptySample, so a slot is
    // never null.
    for (int s = 2; s < kMaxSamplesPerInstrument; ++s) EXPECT_EQ(ins.samples[s], &ins.emptySample);
}

// Values without a zero at the indices the guard copies from, within the range of the sample width.
std::vector<std::int16_t> ramp(int count, bool sixteenBit) {
    std::vector<std::int16_t> values;
    // Neither formula reaches zero at a whole i: 2i − 51 is always odd and 300 is no multiple of
    // 7. The 8-bit values stay between −51 and 47 for the counts used.
    for (int i = 0; i < count; ++i) values.push_back(static_cast<std::int16_t>(sixteenBit ? i * 7 - 300 : i * 2 - 51));
    return values;
}

// Sample headers as written (byte counts) and the sample the mixer gets.
struct SampleCase {
    // Fields, in order: case name, sample width, number of values, type byte, loop start and
    // length in bytes as written. Then the loaded length, loop start and loop length in samples,
    // the loop kind, and the index the guard value is copied from.
    const char* name;
    bool sixteenBit;
    int values;
    std::uint8_t type;  // the file's type byte, loop bits only
    std::uint32_t loopStartBytes, loopLengthBytes;
    std::uint32_t length, loopStart, loopLength;
    std::uint8_t loopKind;
    std::uint32_t guardCopiesIndex;
};

// The guard sample sits at loopStart + loopLength. With no loop it sits at the end and repeats the
// last value (index 49). A forward loop repeats the loop start, and ping-pong repeats the last
// value in the loop. In the 16-bit case, 200 and 400 bytes become 100 and 200 samples. A 40 + 30
// loop over 50 samples is cut to length 10.
const SampleCase kSampleCases[] = {
    {"no loop plays the whole sample", false, 50, 0, 10, 20, 50, 0, 50, kLoopNone, 49},
    {"forward loop", false, 50, 1, 10, 20, 50, 10, 20, kLoopForward, 10},
    {"both loop bits make ping-pong", false, 50, 3, 10, 20, 50, 10, 20, kLoopPingPong, 29},
    {"forward loop of length 0 does not loop", false, 50, 1, 10, 0, 50, 0, 50, kLoopNone, 49},
    {"16-bit forward loop in bytes", true, 500, 1, 200, 400, 500, 100, 200, kLoopForward, 100},
    {"loop reaching past the end is cut", false, 50, 1, 40, 30, 50, 40, 10, kLoopForward, 40},
    {"loop starting past the end is none", false, 50, 2, 60, 30, 50, 0, 50, kLoopNone, 49},
};

TEST(LoadModule, NormalisesLoopsAndWritesTheGuardSample) {
    for (const SampleCase& c : kSampleCases) {
        xm::Sample s;
        s.sixteenBit = c.sixteenBit;
        s.data = ramp(c.values, c.sixteenBit);
        std::vector<std::uint8_t> bytes = xm::writeModule(oneSampleModule(s));
        // This offset is the first sample header. Loop start is at +4, loop length at +8 and the
        // type byte at +14, where 0x10 marks 16-bit data.
        const std::size_t header = kFirstPatternOffset + kWrittenInstrumentHeaderSize;
        putU32(bytes, header + 4, c.loopStartBytes);
        putU32(bytes, header + 8, c.loopLengthBytes);
        bytes[header + 14] = static_cast<std::uint8_t>(c.type | (c.sixteenBit ? 0x10 : 0));

        auto module = std::make_unique<Module>();
        ASSERT_TRUE(loadBytes(bytes, *module).ok) << c.name;
        const Sample& loaded = firstSample(*module);
        EXPECT_EQ(loaded.length, c.length) << c.name;
        EXPECT_EQ(loaded.loopStart, c.loopStart) << c.name;
        EXPECT_EQ(loaded.loopLength, c.loopLength) << c.name;
        EXPECT_EQ(loaded.loopKind, c.loopKind) << c.name;
        const std::uint32_t guard = loaded.loopStart + loaded.loopLength;
        EXPECT_EQ(loaded.data[guard], loaded.data[c.guardCopiesIndex]) << c.name;
        // The guard value must be a copy of a real value and not left at zero.
        EXPECT_NE(loaded.data[guard], 0) << c.name;  // the ramp has no zero there: a copy was made
    }
}

// A 16-bit sample given as 7 bytes keeps 3 values and drops the extra byte. That byte must still
// be skipped, or the next instrument's 8-bit value 5 would not load as 5 × 256.
TEST(LoadModule, OddByteLengthOfSixteenBitDataDropsTheLastByte) {
    xm::Sample s;
    s.sixteenBit = true;
    s.data = {100, 200, 300};
    xm::Module m = oneSampleModule(s);
    xm::Sample next;
    next.data = {5};
    m.instruments.push_back(xm::singleSampleInstrument(next));
    std::vector<std::uint8_t> bytes = xm::writeModule(m);
    const std::size_t header = kFirstPatternOffset + kWrittenInstrumentHeaderSize;
    putU32(bytes, header, 7);
    // The inserted 0x55 is the odd seventh byte, placed after the sample's six data bytes.
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(header + kSampleHeaderSize + 6), 0x55);

    auto module = std::make_unique<Module>();
    ASSERT_TRUE(loadBytes(bytes, *module).ok);
    const Sample& loaded = firstSample(*module);
    ASSERT_EQ(loaded.length, 3u);
    EXPECT_EQ(loaded.data[2], 300);
    EXPECT_EQ(firstSample(*module, 1).data[0], 5 * 256);  // the next instrument starts where it should
}

// An instrument with sample count 0 has its later header fields ignored. All slots point to the
// empty sample, and the following instrument still loads from the right place.
TEST(LoadModule, InstrumentWithoutSamplesContinuesAfterItsHeader) {
    xm::Module m;
    m.channelCount = 1;
    xm::Instrument silent;
    silent.sampleMap.fill(3);
    silent.volumeEnvelope.points = {{0, 64}, {10, 0}};
    silent.volumeEnvelope.on = true;
    m.instruments.push_back(silent);
    xm::Sample s;
    s.data = {1, 2};
    m.instruments.push_back(xm::singleSampleInstrument(s));
    auto module = std::make_unique<Module>();
    ASSERT_TRUE(loadBytes(xm::writeModule(m), *module).ok);

    const Instrument& empty = module->instruments[0];
    EXPECT_EQ(empty.sampleCount, 0);
    for (const Sample* slot : empty.samples) EXPECT_EQ(slot, &empty.emptySample);
    // Nothing after the sample count is read: map and envelope read as zero.
    EXPECT_EQ(empty.sampleMap[0], 0);
    EXPECT_EQ(empty.volumeEnvelopeFlags, 0);
    EXPECT_EQ(empty.volumeEnvelope[0].y, 0);
    EXPECT_EQ(firstSample(*module, 1).data[1], 2 * 256);
}

// The one-point panning envelope loads with its flags cleared. The fadeout is stored doubled,
// 0x300 becoming 0x600.
TEST(LoadModule, CopiesEnvelopesVibratoAndFadeout) {
    xm::Sample s;
    s.data = {1};
    xm::Instrument ins = xm::singleSampleInstrument(s);
    ins.sampleMap[12] = 1;
    ins.volumeEnvelope.points = {{0, 64}, {4, 32}, {10, 0}};
    ins.volumeEnvelope.on = true;
    ins.volumeEnvelope.sustainOn = true;
    ins.volumeEnvelope.sustainPoint = 1;
    ins.volumeEnvelope.loopOn = true;
    ins.volumeEnvelope.loopStart = 0;
    ins.volumeEnvelope.loopEnd = 2;
    ins.panningEnvelope.points = {{0, 32}};  // one point: the envelope is off
    ins.panningEnvelope.on = true;
    ins.vibratoType = 2;
    ins.vibratoSweep = 3;
    ins.vibratoDepth = 4;
    ins.vibratoRate = 5;
    ins.fadeout = 0x300;
    xm::Module m;
    m.channelCount = 1;
    m.instruments.push_back(ins);
    auto module = std::make_unique<Module>();
    ASSERT_TRUE(loadBytes(xm::writeModule(m), *module).ok);

    const Instrument& loaded = module->instruments[0];
    EXPECT_EQ(loaded.sampleMap[12], 1);
    EXPECT_EQ(loaded.volumePointCount, 3);
    EXPECT_EQ(loaded.volumeEnvelope[1].x, 4);
    EXPECT_EQ(loaded.volumeEnvelope[1].y, 32);
    EXPECT_EQ(loaded.volumeEnvelopeFlags, kEnvelopeOn | kEnvelopeSustain | kEnvelopeLoop);
    EXPECT_EQ(loaded.volumeSustainPoint, 1);
    EXPECT_EQ(loaded.volumeLoopEnd, 2);
    EXPECT_EQ(loaded.panningEnvelopeFlags, 0);
    EXPECT_EQ(loaded.autoVibratoType, 2);
    EXPECT_EQ(loaded.autoVibratoSweep, 3);
    EXPECT_EQ(loaded.autoVibratoDepth, 4);
    EXPECT_EQ(loaded.autoVibratoRate, 5);
    EXPECT_EQ(loaded.fadeout, 0x600);
}

TEST(LoadModule, EnvelopesStayWithinTheLoadedPoints) {
    xm::Sample s;
    s.data = {1};
    xm::Instrument ins = xm::singleSampleInstrument(s);
    ins.volumeEnvelope.points = {{0, 64}, {4, 32}};
    ins.volumeEnvelope.on = true;
    ins.volumeEnvelope.loopOn = true;
    xm::Module m;
    m.channelCount = 1;
    m.instruments.push_back(ins);
    std::vector<std::uint8_t> bytes = xm::writeModule(m);
    // Byte 225 of the instrument header holds the volume point count. Three bytes later is the
    // volume loop start.
    const std::size_t counts = kFirstPatternOffset + 225;
    bytes[counts] = 200;      // volume points
    bytes[counts + 3] = 150;  // volume loop start
    auto module = std::make_unique<Module>();
    ASSERT_TRUE(loadBytes(bytes, *module).ok);
    const Instrument& loaded = module->instruments[0];
    // A count of 200 is clamped to 12 points. A loop start of 150 lies past them, so the loop flag
    // is dropped.
    EXPECT_EQ(loaded.volumePointCount, 12);
    EXPECT_EQ(loaded.volumeEnvelopeFlags, kEnvelopeOn);  // no loop from a point that is not there
}

// Ways a file fails to be a module this player can load.
struct FailureCase {
    const char* name;
    // Damages a copy of a valid file in place, in one way per case.
    void (*spoil)(std::vector<std::uint8_t>&);
};

// Byte 9 is inside the identification text, and byte 60 holds the 32-bit header size. The first
// pattern's row count is at offset 5 of its header. The last case claims 2 instruments where the
// file has 1.
const FailureCase kFailureCases[] = {
    {"identification differs", [](std::vector<std::uint8_t>& b) { b[9] = 'm'; }},
    {"more than 32 channels", [](std::vector<std::uint8_t>& b) { putU16(b, kChannelCountOffset, 33); }},
    {"song longer than 256", [](std::vector<std::uint8_t>& b) { putU16(b, kSongLengthOffset, 257); }},
    {"more than 256 patterns", [](std::vector<std::uint8_t>& b) { putU16(b, kPatternCountOffset, 257); }},
    {"more than 256 instruments", [](std::vector<std::uint8_t>& b) { putU16(b, kInstrumentCountOffset, 257); }},
    {"header size beyond the file", [](std::vector<std::uint8_t>& b) { putU32(b, 60, 0xFFFFFFF0u); }},
    {"more rows than the pattern data holds",
     [](std::vector<std::uint8_t>& b) { putU16(b, kFirstPatternOffset + 5, 1000); }},
    {"more instruments than the data holds",
     [](std::vector<std::uint8_t>& b) { putU16(b, kInstrumentCountOffset, 2); }},
};

TEST(LoadModule, RejectsWhatItCannotPlay) {
    const std::vector<std::uint8_t> good = xm::writeModule(twoChannelSong());
    for (const FailureCase& c : kFailureCases) {
        // Each case damages its own copy of the baseline, so every case has exactly one fault.
        std::vector<std::uint8_t> bytes = good;
        c.spoil(bytes);
        auto module = std::make_unique<Module>();
        EXPECT_FALSE(loadBytes(bytes, *module).ok) << c.name;
    }
}

TEST(LoadModule, EveryTruncationFails) {
    const std::vector<std::uint8_t> good = xm::writeModule(twoChannelSong());
    // Every prefix fails, from 0 bytes up to one byte short of the full file.
    for (std::size_t size = 0; size < good.size(); ++size) {
        std::vector<std::uint8_t> cut(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(size));
        auto module = std::make_unique<Module>();
        ASSERT_FALSE(loadBytes(cut, *module).ok) << "cut to " << size << " bytes";
    }
}

// 17 samples in one instrument must fail, while the same instrument cut to 16 samples loads.
TEST(LoadModule, InstrumentWithSeventeenSamplesFails) {
    xm::Sample s;
    s.data = {1};
    xm::Instrument many;
    many.samples.assign(17, s);
    xm::Module m;
    m.channelCount = 1;
    m.instruments.push_back(many);
    auto module = std::make_unique<Module>();
    EXPECT_FALSE(loadBytes(xm::writeModule(m), *module).ok);
    many.samples.resize(16);
    m.instruments[0] = many;
    auto sixteen = std::make_unique<Module>();
    EXPECT_TRUE(loadBytes(xm::writeModule(m), *sixteen).ok);
}

}  // namespace
