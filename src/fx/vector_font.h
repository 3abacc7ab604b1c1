#pragma once
#include "base/array.h"
#include "fx/vec.h"
#include "image/image_buffer.h"

#include <cstddef>
#include <cstdint>

// The font is rasterised once into a square atlas at 7.2 pixels per design unit, glyph after glyph
// in rows with a gap of 8 units; the upload's first halving gives each texel 2 x 2 samples.
inline constexpr int kAtlasSize = 4096;
inline constexpr float kAtlasPixelsPerUnit = 7.2f;
inline constexpr float kAtlasTexelsPerUnit = kAtlasPixelsPerUnit / kAtlasSize;
inline constexpr float kAtlasGap = 8.0f;
// Letters are drawn 1.7 times as tall as their design grid; the atlas holds them unstretched.
inline constexpr float kGlyphStretch = 1.7f;
inline constexpr int kGlyphCount = 256;

using Strip = Array<Vec3>;

// Where a character sits in the atlas and how the text layout places it.
struct Glyph {
    float uMin = 0.0f;  // atlas coordinates of the box corner at the design origin
    float vMin = 0.0f;
    float uMax = 0.0f;  // ... and of the opposite corner (largest x, largest y)
    float vMax = 0.0f;
    float width = 0.0f;      // largest x of any point, design units
    float height = 0.0f;     // largest y of any point, stretched
    float xOffset = 0.0f;    // how far the box begins left of the pen
    float yOffset = 0.0f;    // the box's bottom relative to the baseline, stretched
    float advance = 0.0f;    // how far the pen moves after the glyph
    Array<Strip*> contours;  // the triangle strips in design units, owned by the glyph table
};

// The laid-out font, one glyph per unsigned character code. Frees the strips its glyphs hold.
struct GlyphTable {
    Glyph glyphs[kGlyphCount];

    GlyphTable() = default;
    GlyphTable(const GlyphTable&) = delete;
    GlyphTable& operator=(const GlyphTable&) = delete;
    ~GlyphTable();

    Glyph& operator[](int code) { return glyphs[code]; }
    const Glyph& operator[](int code) const { return glyphs[code]; }
};

// Decodes the font stream into `glyphs` and rasterises every glyph into `atlas`, a zero-filled
// kAtlasSize x kAtlasSize image. Returns the number of glyph records read.
int layoutFont(const std::uint8_t* stream, std::size_t size, GlyphTable& glyphs, ImageBuffer& atlas);

// Draws the glyph as one textured quad centred on the model-view origin in the plane z = 0,
// with the atlas `fontTexture` bound to the active texture unit. Wound clockwise as seen from +z.
void drawGlyphQuad(unsigned fontTexture, const Glyph& glyph);
