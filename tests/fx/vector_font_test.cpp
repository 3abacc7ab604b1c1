/*
 * Checks how layoutFont decodes a glyph stream into the glyph table and rasterises each glyph's
 * strips into a one-channel atlas. BuiltInFont lays out the embedded font once and keeps both the
 * table and the atlas pixels for the whole suite, because the coverage test reads the raster. The
 * tests compare metrics against atlas units (kD) and design units, check where atlas rows wrap,
 * and check that coverage stays inside each glyph box. The FontLayout tests feed small hand-made
 * streams, including every truncated prefix of one.
 */
#include "fx/vector_font.h"

#include "embedded/data.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

// Equal to 3.6 / 2048.
constexpr float kD = 0.0017578125f;  // atlas texture units per design unit
// The characters of the built-in font in stream order.
const std::string kStreamOrder = "bdghjkptyliacefmnoqrsuvwxz0123456789?.,':!- _";

// The built-in font laid out once for the whole suite.
class BuiltInFont : public testing::Test {
protected:
    static void SetUpTestSuite() {
        atlasPixels_ = new std::vector<std::uint8_t>(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
        atlas_ = ImageBuffer{kAtlasSize, kAtlasSize, 1, atlasPixels_->data()};
        glyphs_ = new GlyphTable;
        records_ =
            layoutFont(embedded::font_vector_font_bin.bytes, embedded::font_vector_font_bin.size, *glyphs_, atlas_);
    }
    static void TearDownTestSuite() {
        delete glyphs_;
        delete atlasPixels_;
    }
    static const Glyph& glyph(char c) { return (*glyphs_)[static_cast<unsigned char>(c)]; }

    static std::vector<std::uint8_t>* atlasPixels_;
    static ImageBuffer atlas_;
    static GlyphTable* glyphs_;
    static int records_;
};

std::vector<std::uint8_t>* BuiltInFont::atlasPixels_ = nullptr;
ImageBuffer BuiltInFont::atlas_;
GlyphTable* BuiltInFont::glyphs_ = nullptr;
int BuiltInFont::records_ = 0;

TEST_F(BuiltInFont, StreamHoldsFortyFiveGlyphs) {
    EXPECT_EQ(embedded::font_vector_font_bin.size, 1209u);
    EXPECT_EQ(embedded::font_vector_font_bin.bytes[1208], 0);
    // 45 is the length of kStreamOrder, one record per character.
    EXPECT_EQ(records_, 45);
    for (int code = 0; code < kGlyphCount; ++code) {
        const Glyph& g = (*glyphs_)[code];
        // Codes missing from the order keep all-zero metrics. Space and underscore have records
        // but no strips, so only the other characters must have contours and an advance.
        const bool inFont = code != 0 && kStreamOrder.find(static_cast<char>(code)) != std::string::npos;
        if (!inFont) {
            EXPECT_TRUE(g.advance == 0 && g.width == 0 && g.height == 0 && g.uMax == 0 && g.contours.count == 0)
                << "code " << code << " has no record and keeps zero metrics";
        } else if (code != ' ' && code != '_') {
            EXPECT_GT(g.contours.count, 0) << static_cast<char>(code);
            EXPECT_GT(g.advance, 0) << static_cast<char>(code);
        }
    }
}

struct MetricsCase {
    char c;
    float uMin, vMin, uMax, vMax, width, height, xOffset, yOffset, advance;
};

TEST_F(BuiltInFont, GlyphMetrics) {
    const Glyph& space = glyph(' ');
    const Glyph& underscore = glyph('_');
    // b sits at cursor (1, 1), so uMin = vMin = kD. Its u extent of 83 equals its width, but its
    // height is its v extent times 1.7: 90 * 1.7 = 153. For j, 127 * 1.7 = 215.9 and -38 * 1.7 =
    // -64.6; for '-', 14 * 1.7 = 23.8 and 27 * 1.7 = 45.9. The space advances 96 with an empty
    // box, while the underscore advances 0, which is why it takes no room in a line.
    const MetricsCase cases[] = {
        {'b', kD, kD, 84 * kD, 91 * kD, 83, 153, 0, 0, 96},
        {'j', glyph('j').uMin, glyph('j').vMin, glyph('j').uMin + 44 * kD, glyph('j').vMin + 127 * kD, 44, 215.9f, 30,
         -64.6f, 27},
        {'-', glyph('-').uMin, glyph('-').vMin, glyph('-').uMin + 41 * kD, glyph('-').vMin + 14 * kD, 41, 23.8f, 0,
         45.9f, 58},
        {' ', space.uMin, space.vMin, space.uMin, space.vMin, 0, 0, 0, 0, 96},
        {'_', underscore.uMin, underscore.vMin, underscore.uMin, underscore.vMin, 0, 0, 0, 0, 0},
    };
    for (const MetricsCase& m : cases) {
        const Glyph& g = glyph(m.c);
        EXPECT_FLOAT_EQ(g.uMin, m.uMin) << m.c;
        EXPECT_FLOAT_EQ(g.vMin, m.vMin) << m.c;
        EXPECT_FLOAT_EQ(g.uMax, m.uMax) << m.c;
        EXPECT_FLOAT_EQ(g.vMax, m.vMax) << m.c;
        EXPECT_FLOAT_EQ(g.width, m.width) << m.c;
        EXPECT_FLOAT_EQ(g.height, m.height) << m.c;
        EXPECT_FLOAT_EQ(g.xOffset, m.xOffset) << m.c;
        EXPECT_FLOAT_EQ(g.yOffset, m.yOffset) << m.c;
        EXPECT_FLOAT_EQ(g.advance, m.advance) << m.c;
    }
    // The strips keep their decoded points: j's first strip runs (30, 127), (30, 113), (44, 127), (44, 113).
    const Strip& stem = *glyph('j').contours[0];
    ASSERT_EQ(stem.count, 4);
    // The strip's storage is sized to exactly its point count.
    EXPECT_EQ(stem.capacity, 4);
    const float expected[4][2] = {{30, 127}, {30, 113}, {44, 127}, {44, 113}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(stem[i].x, expected[i][0]) << i;
        EXPECT_EQ(stem[i].y, expected[i][1]) << i;
    }
}

TEST_F(BuiltInFont, AtlasRowsBeginWhereTheAdvanceNoLongerFits) {
    std::string rowStarts;
    float rowV = -1.0f;
    for (char c : kStreamOrder) {
        // A change of vMin marks the first glyph of a new atlas row, and every row starts at u =
        // kD.
        if (glyph(c).vMin != rowV) {
            rowV = glyph(c).vMin;
            rowStarts += c;
            EXPECT_FLOAT_EQ(glyph(c).uMin, kD) << c << " starts its row at x = 1";
        }
    }
    EXPECT_EQ(rowStarts, "bpfs06-");
}

// Every pixel the rasteriser set lies in the box of a glyph, the atlas holds only 0 and 255, and
// each glyph with strips has coverage in its box.
TEST_F(BuiltInFont, AtlasCoverageStaysInTheGlyphBoxes) {
    std::vector<std::uint8_t> inBox(atlasPixels_->size(), 0);
    for (char c : kStreamOrder) {
        const Glyph& g = glyph(c);
        // The floor and ceil widen each box to whole texels, so a partly covered edge texel still
        // counts as inside.
        const int x0 = static_cast<int>(std::floor(g.uMin * kAtlasSize));
        const int x1 = static_cast<int>(std::ceil(g.uMax * kAtlasSize));
        const int y0 = static_cast<int>(std::floor(g.vMin * kAtlasSize));
        const int y1 = static_cast<int>(std::ceil(g.vMax * kAtlasSize));
        int covered = 0;
        for (int y = y0; y < y1; ++y) {
            for (int x = x0; x < x1; ++x) {
                inBox[static_cast<std::size_t>(y) * kAtlasSize + x] = 1;
                covered += (*atlasPixels_)[static_cast<std::size_t>(y) * kAtlasSize + x] == 255;
            }
        }
        if (g.contours.count > 0) {
            EXPECT_GT(covered, 0) << c;
        }
    }
    std::size_t outside = 0;
    std::size_t grey = 0;
    for (std::size_t i = 0; i < inBox.size(); ++i) {
        const std::uint8_t value = (*atlasPixels_)[i];
        outside += value != 0 && inBox[i] == 0;
        // The rasteriser writes only 0 or 255; any value in between would be counted as grey.
        grey += value != 0 && value != 255;
    }
    EXPECT_EQ(outside, 0u);
    EXPECT_EQ(grey, 0u);
}

// A one-glyph stream: the strip (0, 0), (10, 0), (0, 10) at the atlas origin.
TEST(FontLayout, SingleTriangleStripAtTheCursor) {
    const std::uint8_t stream[] = {'a', 0, 0, 10, 3, 0, 0, 10, 0, 0, 10, 0, 0};
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
    ImageBuffer atlas{kAtlasSize, kAtlasSize, 1, pixels.data()};
    auto glyphs = std::make_unique<GlyphTable>();
    EXPECT_EQ(layoutFont(stream, sizeof stream, *glyphs, atlas), 1);

    // Rows 7.2 <= y < 79.2, from the left edge x = 7.2 to the hypotenuse x = 86.4 - y.
    std::size_t wrong = 0;
    std::size_t expectedSet = 0;
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            // The integer rows in [7.2, 79.2) are 8 to 79, and the hypotenuse bound keeps x < 86.4
            // - y. For example, row 8 runs from x 8 to 78.
            const bool inside = y >= 8 && y <= 79 && x >= 8 && x < std::ceil(86.4 - y);
            expectedSet += inside;
            wrong += (pixels[static_cast<std::size_t>(y) * kAtlasSize + x] == 255) != inside;
        }
    }
    EXPECT_EQ(wrong, 0u);
    std::size_t set = 0;
    // This counts any non-zero texel, so grey would fail the match as well.
    for (std::uint8_t p : pixels) set += p != 0;
    EXPECT_EQ(set, expectedSet) << "nothing outside the triangle";
    EXPECT_FLOAT_EQ((*glyphs)['a'].width, 10);
    // The height is 10 * 1.7, the same scaling as the built-in glyphs.
    EXPECT_FLOAT_EQ((*glyphs)['a'].height, 17);
}

// A stream cut short ends where the bytes end instead of reading past them.
TEST(FontLayout, TruncatedStreamEndsAtItsLastByte) {
    const std::uint8_t stream[] = {'a', 0, 0, 10, 3, 0, 0, 10, 0, 0, 10, 0, 0};
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kAtlasSize) * kAtlasSize, 0);
    ImageBuffer atlas{kAtlasSize, kAtlasSize, 1, pixels.data()};
    // Every prefix from one byte up to one byte short of the full stream still yields one record,
    // and the empty prefix yields none. The atlas is reused across lengths.
    for (std::size_t length = 0; length < sizeof stream; ++length) {
        auto glyphs = std::make_unique<GlyphTable>();
        const std::vector<std::uint8_t> cut(stream, stream + length);
        EXPECT_EQ(layoutFont(cut.data(), cut.size(), *glyphs, atlas), length == 0 ? 0 : 1) << length;
    }
}

}  // namespace
