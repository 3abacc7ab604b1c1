// Decoded samples, bit for bit: the inverse transform with and without AC terms, clamping, the
// restart predictor reset, row packing, one-block-per-MCU grey frames, colour conversion and the
// chroma filter.
#include "image/jpeg_decoder.h"
#include "image/jpeg_fixture.h"
#include "image/jpeg_idct.h"
#include "image/jpeg_upsample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <memory>
#include <vector>

namespace {

class JpegSamples : public testing::Test {
protected:
    static void SetUpTestSuite() { decoder_ = new JpegDecoder; }
    static void TearDownTestSuite() { delete decoder_; }

    JpegResult decode(const Bytes& bytes) { return decoder_->decode(bytes.data(), static_cast<int32_t>(bytes.size())); }
    std::vector<uint8_t> image() const {
        const JpegDecoder& d = *decoder_;
        const uint8_t* data = d.imageData();
        return std::vector<uint8_t>(data, data + d.imageWidth() * d.imageHeight() * d.componentCount());
    }
    static JpegDecoder* decoder_;
};
JpegDecoder* JpegSamples::decoder_ = nullptr;

TEST_F(JpegSamples, DcOnlyBlockIsFlat) {
    struct Case {
        int32_t dcValue;
        uint8_t quant;
        uint8_t sample;  // clamp(((8 d + 32) >> 6) + 128) with d = dcValue x quant
    };
    // clang-format off
    const Case cases[] = {
        {0, 1, 128},    {-1, 1, 128},  {-5, 1, 127},  {8, 1, 129},     {100, 1, 141},
        {4, 1, 129},    {3, 1, 128},   {-4, 1, 128},  // the rounding term sits exactly at 8d + 32
        {-100, 1, 116}, {1016, 1, 255}, {1024, 1, 255}, {-1020, 1, 1},  {-1024, 1, 0},
        {-2000, 1, 0},  {2000, 1, 255}, {500, 2, 253}, {-37, 3, 114},
    };
    // clang-format on
    for (const Case& c : cases) {
        ASSERT_EQ(decode(oneBlockGrey(c.dcValue, 0, 0, c.quant)), JpegResult::Ok) << c.dcValue;
        EXPECT_EQ(image(), std::vector<uint8_t>(64, c.sample)) << "DC " << c.dcValue << " x " << int(c.quant);
    }
}

TEST_F(JpegSamples, LargeCoefficientsClampInsteadOfWrapping) {
    // A strong first horizontal frequency: far above 255 on the left, far below 0 on the right.
    ASSERT_EQ(decode(oneBlockGrey(0, 1, 2000)), JpegResult::Ok);
    const std::vector<uint8_t> samples = image();
    for (int y = 0; y < 8; ++y) {
        EXPECT_EQ(samples[y * 8 + 0], 255) << y;
        EXPECT_EQ(samples[y * 8 + 7], 0) << y;
        EXPECT_GT(samples[y * 8 + 3], 128) << y;
        EXPECT_LT(samples[y * 8 + 3], 255) << y;
        EXPECT_LT(samples[y * 8 + 4], 128) << y;
        EXPECT_GT(samples[y * 8 + 4], 0) << y;
    }
}

// A grey frame with a flat quantisation table of 1 whose blocks code the DC differences `dcDiffs`
// in order; with restartEvery > 0, a restart interval of that many blocks and a marker between them.
struct GreyScan {
    int width;
    int height;
    FixtureComponent component;
    std::vector<int32_t> dcDiffs;
    int restartEvery = 0;
};

Bytes greyScanBytes(const GreyScan& scan) {
    JpegFixture f;
    f.soi().flatQuantTable(0, 1).frame(scan.width, scan.height, {scan.component});
    if (scan.restartEvery > 0) f.restartInterval(scan.restartEvery);
    f.standardTables().scanHeader(1);
    for (std::size_t i = 0; i < scan.dcDiffs.size(); ++i) {
        const int interval = scan.restartEvery;
        if (interval > 0 && i > 0 && i % static_cast<std::size_t>(interval) == 0)
            f.restartMarker(static_cast<int>(i / static_cast<std::size_t>(interval) - 1) % 8);
        f.block(scan.dcDiffs[i]);
    }
    return f.align().eoi().bytes();
}

TEST_F(JpegSamples, DcValuesLandInTheirBlocks) {
    struct Sample {
        int index;
        uint8_t value;
    };
    struct Case {
        const char* what;
        GreyScan scan;
        std::vector<Sample> samples;
    };
    const Case cases[] = {
        // Two blocks, each coding a DC difference of 8: without restarts the second block is 16.
        {"prediction runs across blocks", {16, 8, {}, {8, 8}}, {{0, 129}, {15, 130}}},
        {"a restart marker resets it", {16, 8, {}, {8, 8}, 1}, {{0, 129}, {15, 129}}},
        // 16 x 16 grey declared 2 x 2: four MCUs of one block each, in raster order.
        {"a lone component is one block per MCU whatever its sampling",
         {16, 16, {1, 0x22, 0}, {8, 8, -24, 16}},
         {{0, 129}, {8, 130}, {8 * 16, 127}, {8 * 16 + 8, 129}}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(decode(greyScanBytes(c.scan)), JpegResult::Ok) << c.what;
        const std::vector<uint8_t> samples = image();
        for (const Sample& s : c.samples) EXPECT_EQ(samples[s.index], s.value) << c.what << ", sample " << s.index;
    }
}

TEST_F(JpegSamples, GreyRowsArePackedToTheImageWidth) {
    // 13 x 5 is one MCU row of two blocks: 129 on the left, 130 on the right.
    ASSERT_EQ(decode(greyScanBytes({13, 5, {}, {8, 8}})), JpegResult::Ok);
    EXPECT_EQ(decoder_->component(0).stride, 13);
    std::vector<uint8_t> expected;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 13; ++x) expected.push_back(x < 8 ? 129 : 130);
    EXPECT_EQ(image(), expected);
}

TEST_F(JpegSamples, ShortAndLongCodesForTheSameCoefficientsDecodeAlike) {
    // The same block coded once with 2-bit AC codes and once with 12-bit ones: short codes are
    // looked up together with their value bits, long ones through the full table.
    struct Coefficient {
        int symbolIndex;  // into kSymbols
        int32_t value;
    };
    static constexpr uint8_t kSymbols[] = {0x00, 0x01, 0x12, 0x23};  // EOB; run/size 0/1, 1/2, 2/3
    const Coefficient coefficients[] = {{1, 1}, {2, -2}, {3, 5}, {1, -1}, {3, -7}, {2, 3}, {0, 0}};
    auto encode = [&](int codeLength) {
        Bytes dht(17, 0);
        dht[0] = 0x10;
        dht[codeLength] = 4;
        for (uint8_t symbol : kSymbols) dht.push_back(symbol);
        JpegFixture f;
        f.soi()
            .flatQuantTable(0, 3)
            .frame(8, 8, {FixtureComponent{}})
            .standardTables()
            .segment(0xC4, dht)
            .scanHeader(1);
        f.bits(0, 4);  // DC difference 0
        for (const Coefficient& c : coefficients) {
            f.bits(static_cast<uint32_t>(c.symbolIndex), codeLength);  // canonical codes 0..3
            const int size = kSymbols[c.symbolIndex] & 15;
            if (size) f.bits(static_cast<uint32_t>(c.value < 0 ? c.value - 1 : c.value) & ((1u << size) - 1), size);
        }
        return f.align().eoi().bytes();
    };
    ASSERT_EQ(decode(encode(2)), JpegResult::Ok);
    const std::vector<uint8_t> shortCoded = image();
    ASSERT_EQ(decode(encode(12)), JpegResult::Ok);
    EXPECT_EQ(image(), shortCoded);
    EXPECT_NE(*std::min_element(shortCoded.begin(), shortCoded.end()),
              *std::max_element(shortCoded.begin(), shortCoded.end()));
}

TEST(InverseDct, BlocksWithAcTermsComeOutBitExact) {
    // The expected samples were worked out apart from this code, step by step through the integer
    // arithmetic of the two passes (W1..W7, 181, the rounding terms, the shifts, the level shift).
    struct Case {
        const char* name;
        uint32_t rowsWithCoefficients;
        int32_t coefficients[64];  // dequantised, row-major
        uint8_t samples[64];
    };
    // clang-format off
    const Case cases[] = {
        {"only the first row: every column takes the flat short cut", 0x01,
         {
             -300, 120, -45, 30, 0, -12, 7, -3,
             0, 0, 0, 0, 0, 0, 0, 0,
             0, 0, 0, 0, 0, 0, 0, 0,
             0, 0, 0, 0, 0, 0, 0, 0,
             0, 0, 0, 0, 0, 0, 0, 0,
             0, 0, 0, 0, 0, 0, 0, 0,
             0, 0, 0, 0, 0, 0, 0, 0,
             0, 0, 0, 0, 0, 0, 0, 0,
         },
         {
             108, 105, 100, 97, 97, 89, 67, 60,
             108, 105, 100, 97, 97, 89, 67, 60,
             108, 105, 100, 97, 97, 89, 67, 60,
             108, 105, 100, 97, 97, 89, 67, 60,
             108, 105, 100, 97, 97, 89, 67, 60,
             108, 105, 100, 97, 97, 89, 67, 60,
             108, 105, 100, 97, 97, 89, 67, 60,
             108, 105, 100, 97, 97, 89, 67, 60,
         }},
        {"only the first column: every row takes the flat short cut", 0xFF,
         {
             100, 0, 0, 0, 0, 0, 0, 0,
             50, 0, 0, 0, 0, 0, 0, 0,
             -40, 0, 0, 0, 0, 0, 0, 0,
             30, 0, 0, 0, 0, 0, 0, 0,
             -20, 0, 0, 0, 0, 0, 0, 0,
             10, 0, 0, 0, 0, 0, 0, 0,
             -5, 0, 0, 0, 0, 0, 0, 0,
             2, 0, 0, 0, 0, 0, 0, 0,
         },
         {
             145, 145, 145, 145, 145, 145, 145, 145,
             145, 145, 145, 145, 145, 145, 145, 145,
             145, 145, 145, 145, 145, 145, 145, 145,
             145, 145, 145, 145, 145, 145, 145, 145,
             145, 145, 145, 145, 145, 145, 145, 145,
             145, 145, 145, 145, 145, 145, 145, 145,
             137, 137, 137, 137, 137, 137, 137, 137,
             117, 117, 117, 117, 117, 117, 117, 117,
         }},
        {"strong terms everywhere, clamping at both ends", 0xFF,
         {
             -109, -304, -376, 227, 28, -106, 79, -70,
             714, 267, -47, -160, -82, -32, -88, -10,
             215, -217, 82, 150, 87, 10, 40, -44,
             190, -190, 101, -33, -21, 3, -26, -14,
             -143, 98, 35, 86, 49, 22, -22, 19,
             -33, 56, -15, -17, -27, 0, -6, 12,
             66, 31, -32, -15, -8, 17, 10, -7,
             10, -44, -7, 9, -23, 1, -4, 8,
         },
         {
             218, 255, 198, 255, 255, 255, 255, 255,
             127, 217, 206, 255, 255, 255, 201, 231,
             52, 188, 252, 254, 255, 227, 71, 26,
             36, 102, 123, 124, 153, 70, 0, 0,
             0, 5, 22, 67, 149, 146, 70, 34,
             0, 0, 30, 101, 161, 238, 130, 161,
             0, 0, 0, 0, 145, 245, 92, 118,
             0, 0, 0, 0, 146, 220, 0, 7,
         }},
        {"moderate terms everywhere", 0xFF,
         {
             153, 130, -130, -18, 55, 49, 14, 1,
             188, 33, 148, -20, 54, -20, -1, -10,
             -102, -22, 61, -38, 2, -25, -14, 3,
             91, 68, -50, 8, 18, 2, -5, 8,
             47, 38, 29, -4, -15, 17, -9, -7,
             27, -37, 26, 3, -3, 1, -7, -2,
             35, -9, -3, -9, 8, 5, -6, -6,
             3, 14, 13, -6, 0, 1, -5, 2,
         },
         {
             255, 222, 193, 204, 162, 117, 148, 199,
             187, 154, 161, 165, 151, 114, 102, 151,
             176, 145, 157, 180, 153, 141, 142, 171,
             189, 153, 179, 201, 168, 171, 155, 131,
             197, 165, 214, 235, 192, 155, 114, 59,
             131, 119, 188, 232, 212, 158, 102, 55,
             77, 85, 137, 153, 150, 120, 95, 56,
             56, 80, 124, 132, 100, 93, 87, 49,
         }},
    };
    // clang-format on
    for (const Case& c : cases) {
        int32_t block[64];
        std::copy(std::begin(c.coefficients), std::end(c.coefficients), block);
        uint8_t plane[8 * 11];  // rows 11 bytes apart: the stride is honoured
        std::fill(std::begin(plane), std::end(plane), 0xEE);
        inverseTransformBlock(block, plane, 11, c.rowsWithCoefficients);
        std::vector<uint8_t> samples;
        for (int y = 0; y < 8; ++y) samples.insert(samples.end(), plane + 11 * y, plane + 11 * y + 8);
        EXPECT_EQ(samples, std::vector<uint8_t>(std::begin(c.samples), std::end(c.samples))) << c.name;
        EXPECT_EQ(plane[8], 0xEE) << c.name << ": wrote past the block's row";
    }
}

// The DC value whose flat block decodes to `sample`.
constexpr int32_t dcFor(int sample) { return 8 * (sample - 128); }

TEST_F(JpegSamples, ColourConversion) {
    struct Case {
        int32_t y, cb, cr;  // DC values giving the samples below (quantisation steps of 1)
        uint8_t r, g, b;
    };
    // DC 1016 gives sample 255, -1024 gives 0, 0 gives 128.
    // clang-format off
    const Case cases[] = {
        {1016, 0, 0, 255, 255, 255},  // Y 255, Cb Cr 128
        {-1024, 0, 0, 0, 0, 0},       // Y 0
        {0, 0, 1016, 255, 37, 128},   // Cr 255
        {0, 1016, 0, 128, 84, 255},   // Cb 255
        // Levels in between: each coefficient and each rounding term, moved by one, changes at
        // least one of these pixels.
        {dcFor(187), dcFor(152), dcFor(43), 68, 240, 230},
        {dcFor(151), dcFor(170), dcFor(54), 47, 189, 225},
        {dcFor(111), dcFor(192), dcFor(0), 0, 181, 225},
        {dcFor(72), dcFor(104), dcFor(169), 129, 51, 29},
        {dcFor(200), dcFor(138), dcFor(0), 21, 255, 218},
        {dcFor(94), dcFor(87), dcFor(175), 160, 74, 21},
    };
    // clang-format on
    for (const Case& c : cases) {
        Bytes bytes = JpegFixture()
                          .soi()
                          .flatQuantTable(0, 1)
                          .frame(8, 8, {{1, 0x11, 0}, {2, 0x11, 0}, {3, 0x11, 0}})
                          .standardTables()
                          .scanHeader(3)
                          .block(c.y)
                          .block(c.cb)
                          .block(c.cr)
                          .align()
                          .eoi()
                          .bytes();
        ASSERT_EQ(decode(bytes), JpegResult::Ok);
        std::vector<uint8_t> expected;
        for (int i = 0; i < 64; ++i) expected.insert(expected.end(), {c.r, c.g, c.b});
        EXPECT_EQ(image(), expected) << c.y << " " << c.cb << " " << c.cr;
    }
}

TEST_F(JpegSamples, SubsampledChromaIsFilteredUpToFullSize) {
    // 4:2:0, 16 x 16: four luma blocks, then one Cb and one Cr block. Flat chroma stays flat
    // through both passes of the filter, so every pixel comes out the same.
    JpegFixture f;
    f.soi()
        .flatQuantTable(0, 1)
        .frame(16, 16, {{1, 0x22, 0}, {2, 0x11, 0}, {3, 0x11, 0}})
        .standardTables()
        .scanHeader(3);
    f.block(0).block(0).block(0).block(0).block(0).block(1016);
    ASSERT_EQ(decode(f.align().eoi().bytes()), JpegResult::Ok);
    EXPECT_EQ(decoder_->component(1).planeWidth, 16);
    EXPECT_EQ(decoder_->component(1).planeHeight, 16);
    std::vector<uint8_t> expected;
    for (int i = 0; i < 256; ++i) expected.insert(expected.end(), {255, 37, 128});
    EXPECT_EQ(image(), expected);
}

TEST(ChromaFilter, TapsAtTheEndsAndInTheMiddle) {
    struct Case {
        std::vector<uint8_t> in, out;
    };
    // clang-format off
    const Case cases[] = {
        {{90, 90, 90, 90}, {90, 90, 90, 90, 90, 90, 90, 90}},
        // Ends: 139 s0 - 11 s1 | 104 s0 + 27 s1 - 3 s2 | 28 s0 + 109 s1 - 9 s2, mirrored.
        {{0, 0, 255}, {0, 0, 0, 56, 207, 255}},
        // One inner pair: -9 s0 + 111 s1 + 29 s2 - 3 s3, then -3 s0 + 29 s1 + 111 s2 - 9 s3.
        {{0, 128, 0, 0}, {0, 27, 109, 111, 29, 0, 0, 0}},
    };
    // clang-format on
    for (const Case& c : cases) {
        std::vector<uint8_t> out(c.out.size(), 0xEE);
        upsampleRun(c.in.data(), 1, static_cast<int32_t>(c.in.size()), out.data(), 1);
        EXPECT_EQ(out, c.out);
    }
}

TEST(ChromaFilter, RowColumnAndCombinedFormsAgreeWithOneRunAtATime) {
    struct Size {
        int width, height, stride;
    };
    for (const Size size : {Size{3, 3, 8}, Size{5, 7, 5}, Size{9, 4, 16}, Size{4, 11, 4}}) {
        std::vector<uint8_t> plane(static_cast<size_t>(size.stride) * size.height);
        uint32_t seed = 99;
        for (uint8_t& v : plane) v = static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 24);
        const int w2 = 2 * size.width, h2 = 2 * size.height;

        // One run at a time: every row, then every column of the result.
        std::vector<uint8_t> wide(static_cast<size_t>(w2) * size.height), expected(static_cast<size_t>(w2) * h2);
        for (int y = 0; y < size.height; ++y) upsampleRun(&plane[y * size.stride], 1, size.width, &wide[y * w2], 1);
        for (int x = 0; x < w2; ++x) upsampleRun(&wide[x], w2, size.height, &expected[x], w2);

        std::vector<uint8_t> rows(wide.size()), both(expected.size()), twoSteps(expected.size()), ring(4 * w2);
        upsampleRows(plane.data(), size.stride, size.width, size.height, rows.data());
        EXPECT_EQ(rows, wide) << size.width << "x" << size.height;
        upsampleColumns(rows.data(), w2, w2, size.height, twoSteps.data());
        EXPECT_EQ(twoSteps, expected) << size.width << "x" << size.height;
        upsampleBoth(plane.data(), size.stride, size.width, size.height, both.data(), ring.data());
        EXPECT_EQ(both, expected) << size.width << "x" << size.height;
    }
}

}  // namespace
