/*
 * Builds mipmapped textures from grey images under a GL context and reads back what GL reports:
 * the chain of level widths and the bytes of a small level. Level 0 is expected at half the input
 * size, halving down to 1 x 1. The ImageBuffer passed in is expected to end at 1 x 1.
 */
#include "image/mipmapped_texture.h"
#include "support/gl_test_context.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class TextureLevelsTest : public GLTest {};

// The sizes GL reports for each level of the texture bound to `target`, until one is missing.
std::vector<int> levelWidths(GLenum target) {
    std::vector<int> widths;
    for (GLint level = 0; level < 16; ++level) {
        GLint width = 0;
        glGetTexLevelParameteriv(target, level, GL_TEXTURE_WIDTH, &width);
        // GL reports width 0 for a level that does not exist, which ends the chain; 16 levels
        // bound the walk.
        if (width == 0) break;
        widths.push_back(width);
    }
    return widths;
}

std::vector<int> halvingChain(int from) {
    std::vector<int> chain;
    // From 1024 this gives 1024, 512 and so on down to 1: eleven widths.
    for (int w = from; w >= 1; w /= 2) chain.push_back(w);
    return chain;
}

TEST_F(TextureLevelsTest, MipmappedTextureStartsAtHalfTheInput) {
    struct Case {
        int size;
        std::vector<int> expectedWidths;
    };
    const Case cases[] = {
        {2, {1}},
        {2048, halvingChain(1024)},   // levels 0..10
        {4096, halvingChain(2048)},   // levels 0..11
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> pixels(static_cast<size_t>(c.size) * c.size, 77);
        ImageBuffer image{c.size, c.size, 1, pixels.data()};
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
    // Rows of level 0 are two bytes. With the default pack alignment of 4, each row would be
    // padded to four, and the second row would land past the end of level0.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, level0);
    EXPECT_EQ(level0[0], 0);
    EXPECT_EQ(level0[1], 255);
    EXPECT_EQ(level0[2], 0);
    EXPECT_EQ(level0[3], 255);
}

}  // namespace
