// Decoded samples, bit for bit: the DC path of the transform, clamping, the restart predictor
// reset, row packing, one-block-per-MCU grey frames, colour conversion and the chroma filter.
#include "image/jpeg_decoder.h"
#include "image/jpeg_fixture.h"
#include "image/jpeg_upsample.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

class JpegSamples : public testing::Test {
protected:
    static void SetUpTestSuite() { decoder_ = new JpegDecoder; }
    static void TearDownTestSuite() { delete decoder_; }

    JpegResult decode(const Bytes& bytes) {
        return decoder_->decode(bytes.data(), static_cast<int32_t>(bytes.size()));
    }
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
    const Case cases[] = {
        {0, 1, 128},    {-1, 1, 128},  {-5, 1, 127},  {8, 1, 129},     {100, 1, 141},
        {4, 1, 129},    {3, 1, 128},   {-4, 1, 128},  // the rounding term sits exactly at 8d + 32
        {-100, 1, 116}, {1016, 1, 255}, {1024, 1, 255}, {-1020, 1, 1},  {-1024, 1, 0},
        {-2000, 1, 0},  {2000, 1, 255}, {500, 2, 253}, {-37, 3, 114},
    };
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

TEST_F(JpegSamples, DcPredictionRunsAcrossBlocksAndRestartsAtMarkers) {
    // Two blocks, each coding a DC difference of 8: without restarts the second block is 16.
    Bytes plain = JpegFixture()
                      .soi()
                      .flatQuantTable(0, 1)
                      .frame(16, 8, {FixtureComponent{}})
                      .standardTables()
                      .scanHeader(1)
                      .block(8)
                      .block(8)
                      .align()
                      .eoi()
                      .bytes();
    ASSERT_EQ(decode(plain), JpegResult::Ok);
    std::vector<uint8_t> samples = image();
    EXPECT_EQ(samples[0], 129);
    EXPECT_EQ(samples[15], 130);

    Bytes restarted = JpegFixture()
                          .soi()
                          .flatQuantTable(0, 1)
                          .frame(16, 8, {FixtureComponent{}})
                          .restartInterval(1)
                          .standardTables()
                          .scanHeader(1)
                          .block(8)
                          .restartMarker(0)
                          .block(8)
                          .align()
                          .eoi()
                          .bytes();
    ASSERT_EQ(decode(restarted), JpegResult::Ok);
    samples = image();
    EXPECT_EQ(samples[0], 129);
    EXPECT_EQ(samples[15], 129);
}

TEST_F(JpegSamples, GreyRowsArePackedToTheImageWidth) {
    // 13 x 5 is one MCU row of two blocks: 129 on the left, 130 on the right.
    Bytes bytes = JpegFixture()
                      .soi()
                      .flatQuantTable(0, 1)
                      .frame(13, 5, {FixtureComponent{}})
                      .standardTables()
                      .scanHeader(1)
                      .block(8)
                      .block(8)
                      .align()
                      .eoi()
                      .bytes();
    ASSERT_EQ(decode(bytes), JpegResult::Ok);
    EXPECT_EQ(decoder_->component(0).stride, 13);
    std::vector<uint8_t> expected;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 13; ++x) expected.push_back(x < 8 ? 129 : 130);
    EXPECT_EQ(image(), expected);
}

TEST_F(JpegSamples, LoneComponentIsOneBlockPerMcuWhateverItsSampling) {
    // 16 x 16 grey declared 2 x 2: four MCUs of one block each, in raster order.
    Bytes bytes = JpegFixture()
                      .soi()
                      .flatQuantTable(0, 1)
                      .frame(16, 16, {{1, 0x22, 0}})
                      .standardTables()
                      .scanHeader(1)
                      .block(8)     // 129
                      .block(8)     // 130
                      .block(-24)   // 127
                      .block(16)    // 129
                      .align()
                      .eoi()
                      .bytes();
    ASSERT_EQ(decode(bytes), JpegResult::Ok);
    const std::vector<uint8_t> samples = image();
    EXPECT_EQ(samples[0], 129);
    EXPECT_EQ(samples[8], 130);
    EXPECT_EQ(samples[8 * 16], 127);
    EXPECT_EQ(samples[8 * 16 + 8], 129);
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
        f.soi().flatQuantTable(0, 3).frame(8, 8, {FixtureComponent{}}).standardTables().segment(0xC4, dht).scanHeader(1);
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

TEST_F(JpegSamples, ColourConversion) {
    struct Case {
        int32_t y, cb, cr;  // DC values giving the samples below (quantisation steps of 1)
        uint8_t r, g, b;
    };
    // DC 1016 gives sample 255, -1024 gives 0, 0 gives 128.
    const Case cases[] = {
        {1016, 0, 0, 255, 255, 255},  // Y 255, Cb Cr 128
        {-1024, 0, 0, 0, 0, 0},       // Y 0
        {0, 0, 1016, 255, 37, 128},   // Cr 255
        {0, 1016, 0, 128, 84, 255},   // Cb 255
    };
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
    f.soi().flatQuantTable(0, 1).frame(16, 16, {{1, 0x22, 0}, {2, 0x11, 0}, {3, 0x11, 0}}).standardTables().scanHeader(3);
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
    const Case cases[] = {
        {{90, 90, 90, 90}, {90, 90, 90, 90, 90, 90, 90, 90}},
        // Ends: 139 s0 - 11 s1 | 104 s0 + 27 s1 - 3 s2 | 28 s0 + 109 s1 - 9 s2, mirrored.
        {{0, 0, 255}, {0, 0, 0, 56, 207, 255}},
        // One inner pair: -9 s0 + 111 s1 + 29 s2 - 3 s3, then -3 s0 + 29 s1 + 111 s2 - 9 s3.
        {{0, 128, 0, 0}, {0, 27, 109, 111, 29, 0, 0, 0}},
    };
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
