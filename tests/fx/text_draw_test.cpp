#include "base/random_source.h"
#include "fx/ripple.h"
#include "fx/scroller_fixture.h"
#include "fx/text_scroller.h"
#include "fx/vector_font.h"
#include "render/gl.h"
#include "render/gl_entry_points.h"
#include "render/shader_program.h"
#include "support/gl_test_context.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using TextDrawTest = WithTextScroller<GLTest>;

TEST_F(TextDrawTest, AtlasTextureAndProgramExist) {
    EXPECT_NE(scroller_->textProgram, 0u);
    EXPECT_TRUE(messages().empty());
    glBindTexture(GL_TEXTURE_2D, scroller_->fontTexture);
    GLint size[2] = {};
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &size[0]);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 11, GL_TEXTURE_WIDTH, &size[1]);
    EXPECT_EQ(size[0], 2048);
    EXPECT_EQ(size[1], 1) << "twelve levels down to 1 x 1";
    // The glyph b sits at the atlas origin, so the level-0 texels under its stem are lit.
    std::vector<unsigned char> level0(2048 * 2048);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_LUMINANCE, GL_UNSIGNED_BYTE, level0.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    // b's stem: design x 0..13, y 0..90 from cursor (1, 1), at 3.6 texels per unit.
    EXPECT_EQ(level0[static_cast<std::size_t>(100) * 2048 + 20], 255);
    EXPECT_EQ(level0[static_cast<std::size_t>(2) * 2048 + 2], 0) << "the gap before the first glyph";
}

// Where a resting letter's quad lands on a square viewport of `size` pixels.
struct PixelBox {
    int x0, y0, x1, y1;  // inclusive
};

PixelBox projectedBox(const TextGlyph& letter, int size) {
    const float depth = -letter.target.z;
    const float half = size / 2.0f;
    const auto toPixel = [&](float units) { return half + half * units / depth; };
    const Glyph& g = *letter.glyph;
    return {static_cast<int>(std::floor(toPixel(letter.target.x - g.width / 2))),
            static_cast<int>(std::floor(toPixel(letter.target.y - g.height / 2))),
            static_cast<int>(std::ceil(toPixel(letter.target.x + g.width / 2))),
            static_cast<int>(std::ceil(toPixel(letter.target.y + g.height / 2)))};
}

TEST_F(TextDrawTest, RestingLettersShowWhereTheLineLaysThemOut) {
    constexpr int kSize = 360;
    RuntimeRandom random;
    addTextLine(*scroller_, random, "ab j", -60.0f, 0.0f, 10.0f, 300.0f);
    ASSERT_EQ(scroller_->letters.count, 4);

    ext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
    glViewport(0, 0, kSize, kSize);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(90.0, 1.0, 0.5, 2000.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_DEPTH_TEST);
    Array<RippleDrop> drops;
    drawText(device().programs, *scroller_, drops, 5.0f);  // every letter rests, its tilt gone
    glEnable(GL_DEPTH_TEST);
    glCullFace(GL_BACK);
    EXPECT_EQ(device().programs.current, 0u);
    EXPECT_EQ(drops.count, 0) << "no frame fell into a landing window";

    const std::vector<unsigned char> pixels = readPixels(0, 0, kSize, kSize);
    const auto red = [&](int x, int y) { return pixels[(static_cast<std::size_t>(y) * kSize + x) * 4]; };
    std::vector<PixelBox> boxes;
    for (const TextGlyph* letter : scroller_->letters) {
        if (letter->glyph->width == 0) continue;  // the space
        const PixelBox box = projectedBox(*letter, kSize);
        boxes.push_back(box);
        int brightest = 0;
        for (int y = box.y0; y <= box.y1; ++y)
            for (int x = box.x0; x <= box.x1; ++x) brightest = std::max<int>(brightest, red(x, y));
        // Half of the white coverage is added to the black frame.
        EXPECT_NEAR(brightest, 128, 8) << "letter at x " << letter->target.x;
    }
    ASSERT_EQ(boxes.size(), 3u);
    int strayPixels = 0;
    for (int y = 0; y < kSize; ++y) {
        for (int x = 0; x < kSize; ++x) {
            const bool inBox = std::any_of(boxes.begin(), boxes.end(), [&](const PixelBox& b) {
                return x >= b.x0 - 1 && x <= b.x1 + 1 && y >= b.y0 - 1 && y <= b.y1 + 1;
            });
            strayPixels += !inBox && red(x, y) != 0;
        }
    }
    EXPECT_EQ(strayPixels, 0);

    // The letters stand upright: b's stem rises to the top of its box on the left; its bowl
    // leaves the top right empty.
    const PixelBox& b = boxes[1];
    const int top = b.y1 - 3;
    EXPECT_GT(red(b.x0 + 3, top), 60) << "stem";
    EXPECT_EQ(red(b.x1 - 4, top), 0) << "above the bowl";

    for (TextGlyph* letter : scroller_->letters) delete letter;
    scroller_->letters.clear();
}

}  // namespace
