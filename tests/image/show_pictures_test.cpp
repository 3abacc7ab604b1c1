// The two pictures built into the show: how they decode, how they are coded, and that the
// generator in tools/ still makes them byte for byte.
#include "show_pictures.h"
#include "embedded/data.h"
#include "image/jpeg_decoder.h"
#include "support/byte_digest.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// One row per built-in picture: its embedded bytes, the function that makes them again, its
// expected size and restart interval, and a digest of its decoded samples.
struct PictureCase {
    const char* name;
    const embedded::Blob* blob;
    std::vector<uint8_t> (*generate)();
    int width, height, restartInterval;
    uint64_t decodedDigest;  // of the decoded samples, every bit of the transform in them
};

const PictureCase kPictures[] = {
    {"emission", &embedded::images_emission_jpg, emissionJpeg, 256, 256, 32, 0x6CB28BC980F7D586ull},
    {"symcubemap", &embedded::images_symcubemap_jpg, patternJpeg, 128, 256, 16, 0xDE191D9A1AE35107ull},
};

// What the stream holds, walked segment by segment.
struct StreamLayout {
    std::vector<std::vector<uint8_t>> huffmanSegments;
    std::vector<uint8_t> comment;
    int restartMarkers = 0;
    bool endsWithEoi = false;
};

// Starts two bytes in, past the start-of-image marker, and reads marker segments until the
// start-of-scan marker. Each segment's two-byte big-endian length counts itself, so the payload
// runs from p+4 to p+2+length and the next marker is 2+length further on.
StreamLayout walk(const embedded::Blob& blob) {
    StreamLayout layout;
    const uint8_t* p = blob.bytes + 2;
    const uint8_t* end = blob.bytes + blob.size;
    while (p + 4 <= end && p[1] != 0xDA) {
        const size_t length = static_cast<size_t>(p[2] << 8 | p[3]);
        std::vector<uint8_t> payload(p + 4, p + 2 + length);
        if (p[1] == 0xC4) layout.huffmanSegments.push_back(payload);
        if (p[1] == 0xFE) layout.comment = payload;
        p += 2 + length;
    }
    // Everything from the start of scan to the end is scanned byte by byte for the restart markers
    // FFD0 to FFD7.
    for (; p + 1 < end; ++p) {
        if (p[0] == 0xFF && p[1] >= 0xD0 && p[1] <= 0xD7) ++layout.restartMarkers;
    }
    layout.endsWithEoi = blob.size >= 2 && end[-2] == 0xFF && end[-1] == 0xD9;
    return layout;
}

TEST(ShowPictures, DecodeAsGreyWithPackedRows) {
    auto decoder = std::make_unique<JpegDecoder>();
    for (const PictureCase& c : kPictures) {
        ASSERT_EQ(decoder->decode(c.blob->bytes, static_cast<int32_t>(c.blob->size)), JpegResult::Ok) << c.name;
        EXPECT_EQ(decoder->imageWidth(), c.width) << c.name;
        EXPECT_EQ(decoder->imageHeight(), c.height) << c.name;
        EXPECT_EQ(decoder->componentCount(), 1) << c.name;
        EXPECT_EQ(decoder->component(0).stride, c.width) << c.name;
        EXPECT_EQ(decoder->restartInterval(), c.restartInterval) << c.name;
        // Hashes width*height bytes, which covers every sample only because the stride check above
        // holds.
        EXPECT_EQ(fnv1a64(decoder->imageData(), static_cast<size_t>(c.width) * c.height), c.decodedDigest) << c.name;
    }
}

TEST(ShowPictures, CodedWithRowRestartsAndOneHuffmanSegment) {
    for (const PictureCase& c : kPictures) {
        const StreamLayout layout = walk(*c.blob);
        // One restart per row of 8-line blocks: a height of 256 gives 32 block rows, and the
        // intervals 32 and 16 equal 256/8 and 128/8 blocks across. So there are 32 intervals and
        // 31 markers between them.
        EXPECT_EQ(layout.restartMarkers, 31) << c.name;
        ASSERT_EQ(layout.huffmanSegments.size(), 1u) << c.name;
        // DC table 0 first; its symbols follow the 16 counts, then AC table 0.
        const std::vector<uint8_t>& dht = layout.huffmanSegments[0];
        ASSERT_GT(dht.size(), 17u);
        // Byte 0 of a DHT table packs its class and id, 0x00 for DC table 0 and 0x10 for AC table
        // 0. For example, if the 16 counts sum to 12, the AC header sits at index 29.
        EXPECT_EQ(dht[0], 0x00) << c.name;
        size_t dcSymbols = 0;
        for (int i = 1; i <= 16; ++i) dcSymbols += dht[i];
        ASSERT_GT(dht.size(), 17 + dcSymbols);
        EXPECT_EQ(dht[17 + dcSymbols], 0x10) << c.name;
        // Each stream's comment segment holds the picture's name.
        EXPECT_EQ(std::string(layout.comment.begin(), layout.comment.end()), c.name);
        EXPECT_TRUE(layout.endsWithEoi) << c.name;
    }
}

TEST(ShowPictures, GeneratorMakesTheEmbeddedFilesByteForByte) {
    for (const PictureCase& c : kPictures) {
        const std::vector<uint8_t> embedded(c.blob->bytes, c.blob->bytes + c.blob->size);
        EXPECT_TRUE(c.generate() == embedded) << c.name << " differs from data/images; rerun make_show_pictures";
    }
}

TEST(ShowPictures, EmissionIsALitCornerOnBlack) {
    auto decoder = std::make_unique<JpegDecoder>();
    const embedded::Blob& blob = embedded::images_emission_jpg;
    ASSERT_EQ(decoder->decode(blob.bytes, static_cast<int32_t>(blob.size)), JpegResult::Ok);
    const uint8_t* p = decoder->imageData();
    // Indexes rows by the width 256, which the packed-row test above checks as the stride.
    auto at = [&](int x, int y) { return p[y * 256 + x]; };
    EXPECT_GT(at(64, 20), 220);          // the footprint's vertical edge
    EXPECT_GT(at(20, 64), 220);          // and its horizontal edge
    EXPECT_LT(at(20, 20), 40);           // dark inside
    EXPECT_LT(at(255, 255), 4);          // black far from the lamp
    EXPECT_GT(at(80, 20), at(120, 20));  // fading outwards
}

}  // namespace
