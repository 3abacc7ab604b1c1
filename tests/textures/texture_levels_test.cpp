// The textures as GL holds them, read back on the test context.
#include "base/random_source.h"
#include "embedded/data.h"
#include "image/jpeg_decoder.h"
#include "image/noise.h"
#include "support/gl_test_context.h"
#include "textures/mipmapped_texture.h"
#include "textures/texture_builders.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

class TextureLevelsTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // Drains errors left on the shared context by earlier tests, so the glGetError checks
        // below see only this test's errors.
        while (glGetError() != GL_NO_ERROR) {
        }
        // Rows are read back unpadded. Level 0 of a 4 x 4 input is 2 bytes wide, and with the
        // default alignment of 4 its two rows would need 6 bytes, more than the 4-byte buffer the
        // test reads into.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
    }
};

// The widths GL reports for each level of the texture bound to `target`, until one is missing.
std::vector<int> levelWidths(GLenum target) {
    std::vector<int> widths;
    for (GLint level = 0; level < 16; ++level) {
        GLint width = 0;
        glGetTexLevelParameteriv(target, level, GL_TEXTURE_WIDTH, &width);
        if (width == 0) break;
        widths.push_back(width);
    }
    return widths;
}

// Widths are halved with integer division down to 1; for example, halvingChain(1024) is 1024, 512,
// ..., 1, which is eleven widths.
std::vector<int> halvingChain(int from) {
    std::vector<int> chain;
    for (int w = from; w >= 1; w /= 2) chain.push_back(w);
    return chain;
}

// Each case expects level 0 at half the input size and expects the build to leave the image struct
// at 1 x 1, so a 2 x 2 input yields a single 1 x 1 level.
TEST_F(TextureLevelsTest, MipmappedTextureStartsAtHalfTheInput) {
    struct Case {
        int size;
        bool noise;
        std::vector<int> expectedWidths;
    };
    const Case cases[] = {
        {2, false, {1}},
        {2048, true, halvingChain(1024)},   // the noise texture: levels 0..10
        {4096, false, halvingChain(2048)},  // the font atlas: levels 0..11
    };
    for (const Case& c : cases) {
        // Every byte starts at 77; in the noise case, fillNoise then overwrites the picture.
        std::vector<uint8_t> pixels(static_cast<size_t>(c.size) * c.size, 77);
        ImageBuffer image{c.size, c.size, 1, pixels.data()};
        RuntimeRandom random;
        if (c.noise) fillNoise(image, random);
        const GLuint name = buildMipmappedTexture(image);
        ASSERT_NE(name, 0u);
        EXPECT_EQ(levelWidths(GL_TEXTURE_2D), c.expectedWidths) << c.size;
        EXPECT_EQ(image.width, 1) << c.size;
        EXPECT_EQ(image.height, 1) << c.size;
        EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
    }
}

TEST_F(TextureLevelsTest, SmallLevelsKeepTheirOwnRows) {
    // A 4 x 4 image with a dark left half: level 0 is 2 x 2 and both of its rows read 0, 255.
    uint8_t pixels[16];
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) pixels[y * 4 + x] = x < 2 ? 0 : 255;
    ImageBuffer image{4, 4, 1, pixels};
    buildMipmappedTexture(image);
    uint8_t level0[4] = {};
    glGetTexImage(GL_TEXTURE_2D, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, level0);
    EXPECT_EQ(level0[0], 0);
    EXPECT_EQ(level0[1], 255);
    EXPECT_EQ(level0[2], 0);
    EXPECT_EQ(level0[3], 255);
}

TEST_F(TextureLevelsTest, EmissionTextureIsOneAlphaLevelOfThePicture) {
    auto decoder = std::make_unique<JpegDecoder>();
    testing::internal::CaptureStdout();
    const GLuint name = buildEmissionTexture(*decoder);
    // An empty capture means the builder's error check printed nothing.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_NE(name, 0u);
    EXPECT_EQ(levelWidths(GL_TEXTURE_2D), std::vector<int>{256});
    GLint height = 0;
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    EXPECT_EQ(height, 256);
    std::vector<uint8_t> alpha(256 * 256);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_ALPHA, GL_UNSIGNED_BYTE, alpha.data());
    // The decoder still holds the picture after the build, and the single alpha level must match
    // its first 256 * 256 bytes exactly.
    EXPECT_TRUE(alpha == std::vector<uint8_t>(decoder->imageData(), decoder->imageData() + 256 * 256));
}

TEST_F(TextureLevelsTest, EmissionTextureReportsAPendingGLError) {
    glEnable(0xFFFF);  // leaves GL_INVALID_ENUM (0x500) for the builder's check to find
    auto decoder = std::make_unique<JpegDecoder>();
    testing::internal::CaptureStdout();
    const GLuint name = buildEmissionTexture(*decoder);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "fail: 500 \n");
    // The error is only reported; a texture name is still returned.
    EXPECT_NE(name, 0u);
}

TEST_F(TextureLevelsTest, PatternCubeMapFacesAreTheMirroredPictureDownTo1x1) {
    auto decoder = std::make_unique<JpegDecoder>();
    const GLuint name = buildPatternCubeMap(*decoder);
    ASSERT_NE(name, 0u);
    ASSERT_EQ(decoder->imageWidth(), 128);
    const uint8_t* picture = decoder->imageData();
    for (int face = 0; face < 6; ++face) {
        const GLenum target = GL_TEXTURE_CUBE_MAP_POSITIVE_X + face;
        // The picture is 128 wide and the faces are 256 wide, each face with a full chain of nine
        // levels from 256 down to 1.
        EXPECT_EQ(levelWidths(target), halvingChain(256)) << "face " << face;  // levels 0..8
        std::vector<uint8_t> level0(256 * 256);
        glGetTexImage(target, 0, GL_ALPHA, GL_UNSIGNED_BYTE, level0.data());
        int mismatches = 0;
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 128; ++x) {
                const uint8_t expected = picture[y * 128 + x];
                // Column x of the face and its mirror column 255 - x must both hold the picture's
                // pixel, so the right half is the left half flipped.
                mismatches += level0[y * 256 + x] != expected;
                mismatches += level0[y * 256 + 255 - x] != expected;
            }
        }
        EXPECT_EQ(mismatches, 0) << "face " << face;
        // The 2 x 2 level is the 2 x 2 average of the face, mirrored too.
        uint8_t level7[4] = {};
        glGetTexImage(target, 7, GL_ALPHA, GL_UNSIGNED_BYTE, level7);
        // The left and right texels of each row average mirror-image halves, so they must be
        // equal.
        EXPECT_EQ(level7[0], level7[1]) << "face " << face;
        EXPECT_EQ(level7[2], level7[3]) << "face " << face;
    }
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

}  // namespace
