/*
 * Checks the bytes xm::writeModule lays out for an Extended Module file by reading fields back at
 * fixed offsets in little-endian order. oneRowModule builds a one-channel song with one order and
 * a one-row pattern, so the first pattern header sits right after the 60-byte preamble and the
 * 276-byte song header. InstrumentLayout then fixes where one instrument's header, sample header
 * and sample data land after that pattern.
 */
#include "xm_writer/xm_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

std::uint32_t readU16(const Bytes& b, std::size_t at) { return b[at] | (b[at + 1] << 8); }
std::uint32_t readU32(const Bytes& b, std::size_t at) { return readU16(b, at) | (readU16(b, at + 2) << 16); }

// The header size stored at offset 60 is counted from offset 60 itself, so the first pattern
// starts at 60 + 276 = 336.
constexpr std::size_t kFirstPattern = 60 + 276;

xm::Module oneRowModule(xm::Cell cell) {
    xm::Module m;
    m.channelCount = 1;
    m.orders = {0};
    m.addPattern(1).at(0, 0) = cell;
    return m;
}

TEST(XmWriter, SongHeaderFieldsSitAtTheirOffsets) {
    xm::Module m;
    m.channelCount = 16;
    m.restartPosition = 2;
    m.defaultSpeed = 4;
    m.defaultBpm = 130;
    m.orders = {0, 1, 1, 0};
    m.addPattern();
    m.addPattern();
    m.instruments.push_back(xm::singleSampleInstrument({}));
    const Bytes b = xm::writeModule(m);

    EXPECT_EQ(std::string(b.begin(), b.begin() + 17), "Extended Module: ");
    EXPECT_EQ(b[37], 0x1A);
    EXPECT_EQ(readU16(b, 58), 0x0104u);
    EXPECT_EQ(readU32(b, 60), 276u);
    const std::uint32_t expected[] = {4, 2, 16, 2, 1, 1, 4, 130};  // offsets 64 to 78
    for (int i = 0; i < 8; ++i) EXPECT_EQ(readU16(b, 64 + 2 * i), expected[i]) << "field at " << 64 + 2 * i;
    // The order table starts at offset 80 and is padded with zeros past the song's four orders.
    EXPECT_EQ(b[80 + 1], 1);
    EXPECT_EQ(b[80 + 4], 0);
}

TEST(XmWriter, PacksCells) {
    struct Case {
        xm::Cell cell;
        Bytes packed;
    };
    // The first byte has 0x80 set and flags which fields follow: 0x83 is note and instrument, 0x94
    // is volume and effect parameter with the zero effect type left out, and 0x81 is a lone note.
    // A cell with all five fields is written as five plain bytes.
    const Case cases[] = {
        {{0x31, 2, 0, 0, 0}, {0x83, 0x31, 0x02}},
        {{0x31, 2, 0x50, 0x0E, 0xC2}, {0x31, 0x02, 0x50, 0x0E, 0xC2}},  // all fields: five plain bytes
        {{0, 0, 0x40, 0, 0x12}, {0x94, 0x40, 0x12}},
        {{xm::kKeyOff, 0, 0, 0, 0}, {0x81, 97}},
    };
    for (const Case& c : cases) {
        const Bytes b = xm::writeModule(oneRowModule(c.cell));
        // Packed data follows the 9-byte pattern header, whose last two bytes hold the packed
        // size.
        const std::size_t data = kFirstPattern + 9;
        ASSERT_EQ(readU16(b, kFirstPattern + 7), c.packed.size());
        EXPECT_EQ(Bytes(b.begin() + data, b.begin() + data + c.packed.size()), c.packed);
    }
}

TEST(XmWriter, EmptyPatternHasNoPackedData) {
    const Bytes b = xm::writeModule(oneRowModule({}));
    EXPECT_EQ(readU32(b, kFirstPattern), 9u);
    EXPECT_EQ(readU16(b, kFirstPattern + 5), 1u);
    EXPECT_EQ(readU16(b, kFirstPattern + 7), 0u);
    // With no instruments, the file ends at the empty pattern's header.
    EXPECT_EQ(b.size(), kFirstPattern + 9);
}

// One instrument right after a one-row empty pattern.
struct InstrumentLayout {
    Bytes b;
    static constexpr std::size_t kStart = kFirstPattern + 9;
    // The sample header follows the 263-byte instrument header, and the sample data follows the
    // 40-byte sample header.
    static constexpr std::size_t kSampleHeader = kStart + 263;
    static constexpr std::size_t kSampleData = kSampleHeader + 40;
};

InstrumentLayout writeInstrument(const xm::Instrument& ins) {
    xm::Module m = oneRowModule({});
    m.instruments.push_back(ins);
    return {xm::writeModule(m)};
}

TEST(XmWriter, EightBitSampleIsDeltaEncoded) {
    xm::Sample s;
    s.data = {1, 2, 0, -128, 127};
    s.loop = xm::LoopType::PingPong;
    s.loopStart = 1;
    s.loopLength = 3;
    s.relativeNote = -12;
    const InstrumentLayout l = writeInstrument(xm::singleSampleInstrument(s));
    EXPECT_EQ(readU16(l.b, l.kStart + 27), 1u);
    EXPECT_EQ(readU32(l.b, l.kSampleHeader), 5u);
    EXPECT_EQ(readU32(l.b, l.kSampleHeader + 4), 1u);
    EXPECT_EQ(readU32(l.b, l.kSampleHeader + 8), 3u);
    // Loop type 2 marks ping-pong, and relative note -12 is stored as the byte 0xF4.
    EXPECT_EQ(l.b[l.kSampleHeader + 14], 0x02);
    EXPECT_EQ(l.b[l.kSampleHeader + 16], 0xF4);
    // Each byte is the difference from the previous sample, wrapping in 8 bits: 2 - 1 = 1, 0 - 2 =
    // 0xFE, -128 - 0 = 0x80, and 127 - (-128) = 255 = 0xFF.
    EXPECT_EQ(Bytes(l.b.begin() + l.kSampleData, l.b.end()), (Bytes{0x01, 0x01, 0xFE, 0x80, 0xFF}));
}

TEST(XmWriter, SixteenBitSampleCountsBytes) {
    xm::Sample s;
    s.sixteenBit = true;
    s.data = {0x100, -1};
    s.loop = xm::LoopType::Forward;
    s.loopStart = 1;
    s.loopLength = 1;
    const InstrumentLayout l = writeInstrument(xm::singleSampleInstrument(s));
    // Length and loop values count bytes, two per sample, and the type byte adds 0x10 to the
    // forward loop's 1.
    EXPECT_EQ(readU32(l.b, l.kSampleHeader), 4u);
    EXPECT_EQ(readU32(l.b, l.kSampleHeader + 4), 2u);
    EXPECT_EQ(readU32(l.b, l.kSampleHeader + 8), 2u);
    EXPECT_EQ(l.b[l.kSampleHeader + 14], 0x11);
    // The deltas are stored as little-endian 16-bit words: 0x100 - 0 gives 00 01, and -1 - 0x100 =
    // -257 gives 0xFEFF, stored as FF FE.
    EXPECT_EQ(Bytes(l.b.begin() + l.kSampleData, l.b.end()), (Bytes{0x00, 0x01, 0xFF, 0xFE}));
}

TEST(XmWriter, InstrumentEnvelopeAndVibrato) {
    xm::Instrument ins = xm::singleSampleInstrument({});
    ins.volumeEnvelope.points = {{0, 64}, {10, 32}, {40, 0}};
    ins.volumeEnvelope.on = true;
    ins.volumeEnvelope.sustainOn = true;
    ins.volumeEnvelope.sustainPoint = 1;
    ins.vibratoDepth = 3;
    ins.fadeout = 0x200;
    const InstrumentLayout l = writeInstrument(ins);
    EXPECT_EQ(readU32(l.b, l.kStart), 263u);
    EXPECT_EQ(readU16(l.b, l.kStart + 129 + 4), 10u);  // second point's x
    EXPECT_EQ(readU16(l.b, l.kStart + 129 + 6), 32u);
    EXPECT_EQ(l.b[l.kStart + 225], 3);  // volume points
    EXPECT_EQ(l.b[l.kStart + 227], 1);  // sustain point
    EXPECT_EQ(l.b[l.kStart + 233], 3);  // volume type: on + sustain
    EXPECT_EQ(l.b[l.kStart + 237], 3);  // vibrato depth
    EXPECT_EQ(readU16(l.b, l.kStart + 239), 0x200u);
}

}  // namespace
