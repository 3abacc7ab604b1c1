// Result codes of the decoder for malformed and borderline streams, each built byte by byte.
#include "image/jpeg_decoder.h"
#include "image/jpeg_fixture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// One decoder, made on the first call, serves every case, so each case also runs after whatever
// the previous input left in it.
JpegResult decodeBytes(const Bytes& bytes) {
    static auto decoder = std::make_unique<JpegDecoder>();
    return decoder->decode(bytes.data(), static_cast<int32_t>(bytes.size()));
}

// SOI, quantisation table 0 of ones, an 8 x 8 grey frame: the usual start of a fixture.
JpegFixture greyStart(int width = 8, int height = 8) {
    // Returned by value, so each caller gets its own builder to extend.
    JpegFixture f;
    // The frame is 8-bit baseline with one component: id 1, sampling 0x11, quantisation table 0.
    // Callers add the Huffman tables and the scan.
    f.soi().flatQuantTable(0, 1).frame(width, height, {FixtureComponent{}});
    return f;
}

// A one-block grey image whose frame header is `frameFix`'s business.
Bytes withFrame(const std::function<void(JpegFixture&)>& frameFix) {
    JpegFixture f;
    f.soi().flatQuantTable(0, 1);
    // frameFix writes whatever frame header the case needs, between the quantisation table and the
    // Huffman tables.
    frameFix(f);
    // The rest is a normal one-block scan coding DC difference 0, so only the frame header differs
    // from a valid stream.
    return f.standardTables().scanHeader(1).block(0).align().eoi().bytes();
}

// A one-block grey image with `tables` in place of the standard Huffman tables.
Bytes withTables(const Bytes& dhtPayload, uint32_t scanBits, int bitCount) {
    // The scan bits are written exactly as given, with no block structure from the fixture, then
    // padded with 1-bits.
    return greyStart().segment(0xC4, dhtPayload).scanHeader(1).bits(scanBits, bitCount).align().eoi().bytes();
}

Bytes dhtCounts(uint8_t classAndId, std::initializer_list<uint8_t> counts, const Bytes& symbols) {
    // Seventeen zero bytes hold the class/identifier byte and sixteen code counts, one for each
    // code length 1..16; lengths the caller leaves out keep count 0.
    Bytes payload(17, 0);
    payload[0] = classAndId;
    int length = 1;
    // counts fills lengths from 1 upwards, so {0, 0, 0, 16} means sixteen codes of length 4.
    for (uint8_t count : counts) payload[length++] = count;
    // Symbols follow the counts as given, and nothing here checks that their number matches the
    // counts, which lets cases build tables that are too long or too short.
    payload.insert(payload.end(), symbols.begin(), symbols.end());
    return payload;
}

Bytes withScanHeader(const Bytes& sosPayload) {
    // Only the SOS payload comes from the caller; the segment length is still computed from it, so
    // a short payload gives a segment that is short but consistent.
    return greyStart().standardTables().segment(0xDA, sosPayload).block(0).align().eoi().bytes();
}

// a is taken by value and extended, so the caller's first vector is left as it was.
Bytes concat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Two 8 x 8 blocks side by side with a restart interval of one MCU between them.
Bytes twoBlocksWithRestart(const std::function<void(JpegFixture&)>& between) {
    // Width 16 at one block per MCU gives two MCUs, and restart interval 1 expects a marker
    // between them.
    JpegFixture f = greyStart(16, 8);
    // Both blocks code DC difference 8; between() decides what, if anything, separates them in the
    // stream.
    f.restartInterval(1).standardTables().scanHeader(1).block(8);
    between(f);
    // The second block follows whatever between() wrote; align() pads only when a partial byte is
    // pending.
    return f.block(8).align().eoi().bytes();
}

// DC: sixteen 4-bit codes (symbols 1..15, then 0 on 1111); AC: "0" is size-1 run 0, "1" end of
// block. Every bit pattern is a code, so 1-bits after EOI decode as empty blocks.
Bytes exactCoverTables() {
    // Sixteen codes of length 4 use all 2^4 code values, so 1111 is a real code here: it stands
    // for symbol 0, a DC difference of 0.
    Bytes payload = dhtCounts(0x00, {0, 0, 0, 16}, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 0});
    // Two codes of length 1 also fill the AC code space: 0 for symbol 0x01 and 1 for 0x00, end of
    // block.
    const Bytes ac = dhtCounts(0x10, {2}, {0x01, 0x00});
    return concat(payload, ac);
}

// One table row holds a label printed on failure, the stream, and the result code the decoder must
// return.
struct ResultCase {
    const char* name;
    Bytes input;
    JpegResult expected;
};

std::vector<ResultCase> resultCases() {
    // valid is a complete one-block grey image; the cases below cut off its first two bytes, the
    // SOI, so that other bytes or segments can be put in front of the rest.
    const Bytes valid = oneBlockGrey(0);
    // clang-format off
    return {
        // Framing.
        {"empty input", {}, JpegResult::NotJpeg},
        {"one byte", {0xFF}, JpegResult::NotJpeg},
        {"no SOI", {0x89, 'P', 'N', 'G', 0x0D, 0x0A}, JpegResult::NotJpeg},
        {"SOI only", {0xFF, 0xD8}, JpegResult::SyntaxError},
        {"no 0xFF before a marker", {0xFF, 0xD8, 0x00, 0xDB, 0x00, 0x43}, JpegResult::SyntaxError},
        {"fill byte between segments", concat({0xFF, 0xD8, 0xFF}, Bytes(valid.begin() + 2, valid.end())),
         JpegResult::Unsupported},
        {"EOI before any frame", {0xFF, 0xD8, 0xFF, 0xD9}, JpegResult::Unsupported},
        {"stray restart marker between segments", {0xFF, 0xD8, 0xFF, 0xD0}, JpegResult::Unsupported},
        {"DAC segment", JpegFixture().soi().segment(0xCC, {0x00, 0x11}).bytes(), JpegResult::Unsupported},
        {"segment length past the end", {0xFF, 0xD8, 0xFF, 0xFE, 0x00, 0x10, 'x'}, JpegResult::SyntaxError},
        {"segment length below 2", {0xFF, 0xD8, 0xFF, 0xFE, 0x00, 0x01, 0xFF, 0xD9}, JpegResult::SyntaxError},
        {"segment length byte missing", {0xFF, 0xD8, 0xFF, 0xFE, 0x00}, JpegResult::SyntaxError},
        {"application and comment segments are skipped unread",
         concat(JpegFixture()
                    .soi()
                    .segment(0xE0, {'J', 'F', 'I', 'F', 0})
                    .segment(0xE1, {'E', 'x', 'i', 'f', 0, 0, 0xFF, 0xD8, 0xFF, 0xD9})
                    .segment(0xED, {0xFF, 0xFF, 0xFF})
                    .segment(0xFE, {'h', 'i'})
                    .bytes(),
                Bytes(valid.begin() + 2, valid.end())),
         JpegResult::Ok},
        {"trailing bytes after EOI are not read", concat(valid, {0x00, 0xFF, 0xFF, 0x12}), JpegResult::Ok},

        // Frame header.
        {"progressive frame", withFrame([](JpegFixture& f) { f.frame(8, 8, {FixtureComponent{}}, 0xC2); }),
         JpegResult::Unsupported},
        {"arithmetic-coded frame", withFrame([](JpegFixture& f) { f.frame(8, 8, {FixtureComponent{}}, 0xC9); }),
         JpegResult::Unsupported},
        {"extended sequential frame", withFrame([](JpegFixture& f) { f.frame(8, 8, {FixtureComponent{}}, 0xC1); }),
         JpegResult::Unsupported},
        {"12-bit samples", withFrame([](JpegFixture& f) { f.frame(8, 8, {FixtureComponent{}}, 0xC0, 12); }),
         JpegResult::Unsupported},
        {"two components", withFrame([](JpegFixture& f) { f.frame(8, 8, {{1, 0x11, 0}, {2, 0x11, 0}}); }),
         JpegResult::Unsupported},
        {"four components",
         withFrame([](JpegFixture& f) { f.frame(8, 8, {{1, 0x11, 0}, {2, 0x11, 0}, {3, 0x11, 0}, {4, 0x11, 0}}); }),
         JpegResult::Unsupported},
        {"zero width", withFrame([](JpegFixture& f) { f.frame(0, 8, {FixtureComponent{}}); }), JpegResult::SyntaxError},
        {"zero height", withFrame([](JpegFixture& f) { f.frame(8, 0, {FixtureComponent{}}); }), JpegResult::SyntaxError},
        {"zero sampling factor", withFrame([](JpegFixture& f) { f.frame(8, 8, {{1, 0x10, 0}}); }),
         JpegResult::SyntaxError},
        {"sampling factor 3", withFrame([](JpegFixture& f) { f.frame(8, 8, {{1, 0x31, 0}}); }),
         JpegResult::Unsupported},
        // The horizontal factor is judged before the vertical one is looked at.
        {"horizontal factor 3, vertical 0", withFrame([](JpegFixture& f) { f.frame(8, 8, {{1, 0x30, 0}}); }),
         JpegResult::Unsupported},
        {"horizontal factor 0, vertical 3", withFrame([](JpegFixture& f) { f.frame(8, 8, {{1, 0x03, 0}}); }),
         JpegResult::SyntaxError},
        {"frame names quantisation table 4", withFrame([](JpegFixture& f) { f.frame(8, 8, {{1, 0x11, 4}}); }),
         JpegResult::SyntaxError},
        {"frame header under 9 bytes", withFrame([](JpegFixture& f) { f.segment(0xC0, {8, 0, 8, 0, 8, 1, 1, 0x11}); }),
         JpegResult::SyntaxError},
        {"frame header too short for its components",
         withFrame([](JpegFixture& f) { f.segment(0xC0, {8, 0, 8, 0, 8, 3, 1, 0x11, 0, 2, 0x11}); }),
         JpegResult::SyntaxError},
        {"subsampled chroma narrower than 3 samples",
         withFrame([](JpegFixture& f) { f.frame(4, 16, {{1, 0x22, 0}, {2, 0x11, 0}, {3, 0x11, 0}}); }),
         JpegResult::Unsupported},
        {"frame too large to allocate", withFrame([](JpegFixture& f) { f.frame(65535, 65535, {FixtureComponent{}}); }),
         JpegResult::OutOfMemory},
        {"colour frame too large to allocate",
         withFrame([](JpegFixture& f) { f.frame(30000, 30000, {{1, 0x11, 0}, {2, 0x11, 0}, {3, 0x11, 0}}); }),
         JpegResult::OutOfMemory},

        // Quantisation, Huffman and restart segments.
        {"16-bit quantisation table", [] {
             Bytes payload(129, 1);
             // Precision nibble 1 with 128 further bytes makes a complete 16-bit table by size,
             // which this case expects to be rejected as a syntax error rather than reported as
             // unsupported.
             payload[0] = 0x10;
             return JpegFixture().soi().segment(0xDB, payload).bytes();
         }(),
         JpegResult::SyntaxError},
        {"quantisation table 4", JpegFixture().soi().flatQuantTable(4, 1).bytes(), JpegResult::SyntaxError},
        {"bytes left over after a quantisation table", [] {
             Bytes payload(68, 1);
             // An 8-bit table takes 65 bytes, which leaves 3, too few for a second table.
             payload[0] = 0x00;
             return JpegFixture().soi().segment(0xDB, payload).bytes();
         }(),
         JpegResult::SyntaxError},
        {"Huffman class bits outside 0x13", JpegFixture().soi().segment(0xC4, dhtCounts(0x20, {1}, {0})).bytes(),
         JpegResult::SyntaxError},
        {"Huffman table identifier 2", JpegFixture().soi().segment(0xC4, dhtCounts(0x02, {1}, {0})).bytes(),
         JpegResult::Unsupported},
        {"Huffman codes over-subscribe the code space",
         JpegFixture().soi().segment(0xC4, dhtCounts(0x00, {2, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}, {0, 1, 2})).bytes(),
         JpegResult::SyntaxError},
        {"Huffman counts longer than the segment",
         JpegFixture().soi().segment(0xC4, dhtCounts(0x00, {0, 0, 0, 12}, {0, 1, 2, 3, 4})).bytes(),
         JpegResult::SyntaxError},
        {"bytes left over after a Huffman table",
         JpegFixture().soi().segment(0xC4, concat(dhtCounts(0x00, {1}, {0}), {1, 2, 3, 4, 5})).bytes(),
         JpegResult::SyntaxError},
        {"Huffman codes that fill the code space exactly", withTables(exactCoverTables(), 0b1111'1, 5), JpegResult::Ok},
        {"restart interval under 2 bytes", JpegFixture().soi().segment(0xDD, {0}).bytes(), JpegResult::SyntaxError},

        // Scan header.
        // Without a frame the component count is 0, which a scan of one component does not match.
        {"scan before any frame", JpegFixture().soi().standardTables().scanHeader(1).block(0).align().eoi().bytes(),
         JpegResult::Unsupported},
        {"scan of no components before any frame",
         JpegFixture().soi().standardTables().segment(0xDA, {0, 0, 63, 0}).bits(0, 8).eoi().bytes(),
         JpegResult::SyntaxError},
        {"scan with a different component count", withScanHeader({3, 1, 0, 2, 0, 3, 0, 0, 63, 0}),
         JpegResult::Unsupported},
        {"scan header too short", withScanHeader({1, 1, 0, 0}), JpegResult::SyntaxError},
        {"scan selector not in frame order", withScanHeader({1, 2, 0x00, 0, 63, 0}), JpegResult::SyntaxError},
        {"scan table selector bits outside 0x11", withScanHeader({1, 1, 0x20, 0, 63, 0}), JpegResult::SyntaxError},
        {"spectral selection other than 0..63", withScanHeader({1, 1, 0x00, 1, 63, 0}), JpegResult::Unsupported},
        {"successive approximation", withScanHeader({1, 1, 0x00, 0, 63, 0x10}), JpegResult::Unsupported},

        // Entropy-coded data.
        {"missing Huffman table", greyStart().scanHeader(1).bits(0, 8).eoi().bytes(), JpegResult::SyntaxError},
        {"bit pattern with no code", greyStart().standardTables().scanHeader(1).bits(0b1100, 4).align().eoi().bytes(),
         JpegResult::SyntaxError},
        {"run past coefficient 63",
         greyStart().standardTables().scanHeader(1).bits(0, 4).bits(0b110'110'110'110, 12).align().eoi().bytes(),
         JpegResult::SyntaxError},
        {"size-0 symbol other than end of block and sixteen zeros",
         withTables(concat(dhtCounts(0x00, {1}, {0}), dhtCounts(0x10, {2}, {0x00, 0x20})), 0b0'1, 2),
         JpegResult::SyntaxError},
        {"0xFF 0xFF inside the scan", concat(greyStart().standardTables().scanHeader(1).bytes(), {0xFF, 0xFF, 0xFF, 0xD9}),
         JpegResult::SyntaxError},
        {"other marker inside the scan", concat(greyStart().standardTables().scanHeader(1).bytes(), {0xFF, 0xC4, 0x00}),
         JpegResult::SyntaxError},
        {"0xFF as the last byte", concat(greyStart().standardTables().scanHeader(1).bytes(), {0x0F, 0xFF}),
         JpegResult::SyntaxError},
        {"scan cut short", greyStart(16, 8).standardTables().scanHeader(1).block(0).align().bytes(),
         JpegResult::SyntaxError},
        {"EOI inside the scan, then 1-bits that are no code",
         greyStart(16, 8).standardTables().scanHeader(1).block(0).align().eoi().bytes(), JpegResult::SyntaxError},
        {"EOI inside the scan, then 1-bits that decode",
         greyStart(16, 16).segment(0xC4, exactCoverTables()).scanHeader(1).bits(0b1111'1, 5).align().eoi().bytes(),
         JpegResult::Ok},
        {"restart markers in sequence", twoBlocksWithRestart([](JpegFixture& f) { f.restartMarker(0); }), JpegResult::Ok},
        {"restart marker out of sequence", twoBlocksWithRestart([](JpegFixture& f) { f.restartMarker(1); }),
         JpegResult::SyntaxError},
        {"restart marker missing", twoBlocksWithRestart([](JpegFixture& f) { f.align(); }), JpegResult::SyntaxError},
        {"restart markers wrap from 7 back to 0", [] {
             // Width 80 gives ten one-block MCUs, so with interval 1 there are nine restart
             // markers.
             JpegFixture f = greyStart(80, 8);
             f.restartInterval(1).standardTables().scanHeader(1);
             for (int i = 0; i < 10; ++i) {
                 // Markers come before blocks 1..9 and are numbered (i - 1) & 7: RST0 to RST7,
                 // then RST0 again before the tenth block.
                 if (i > 0) f.restartMarker((i - 1) & 7);
                 // Each block codes DC difference 0, so the samples do not depend on predictor
                 // resets; only the marker sequence is tested.
                 f.block(0);
             }
             // Padding and EOI follow the tenth block, with no marker after it.
             return f.align().eoi().bytes();
         }(),
         JpegResult::Ok},
    };
    // clang-format on
}

// Every case goes through the same shared decoder, in table order.
TEST(JpegResultCodes, MalformedAndBorderlineStreams) {
    for (const ResultCase& c : resultCases()) {
        // Comparing names rather than enum values makes a mismatch print readable result names,
        // tagged with the case label.
        EXPECT_STREQ(jpegResultName(decodeBytes(c.input)), jpegResultName(c.expected)) << c.name;
    }
}

TEST(JpegResultCodes, OnlyTheLow31BitsOfTheCountAreUsed) {
    const Bytes valid = oneBlockGrey(0);
    // A fresh decoder, separate from the one that decodeBytes shares.
    auto decoder = std::make_unique<JpegDecoder>();
    // Setting bit 31 makes the int32_t count negative; the expected Ok shows that the decoder uses
    // only the low 31 bits, which here hold the true size.
    const int32_t count = static_cast<int32_t>(static_cast<uint32_t>(valid.size()) | 0x80000000u);
    EXPECT_EQ(decoder->decode(valid.data(), count), JpegResult::Ok);
}

TEST(JpegResultCodes, NamesForTheTool) {
    // Each result code maps to the name of its own enumerator.
    EXPECT_STREQ(jpegResultName(JpegResult::Ok), "Ok");
    EXPECT_STREQ(jpegResultName(JpegResult::NotJpeg), "NotJpeg");
    EXPECT_STREQ(jpegResultName(JpegResult::Unsupported), "Unsupported");
    EXPECT_STREQ(jpegResultName(JpegResult::OutOfMemory), "OutOfMemory");
    EXPECT_STREQ(jpegResultName(JpegResult::SyntaxError), "SyntaxError");
    EXPECT_EQ(static_cast<int>(JpegResult::SyntaxError), 5);
}

}  // namespace
