/*
 * Decodes a font stream glyph by glyph, filling each glyph's triangle strips into one shared atlas
 * image while recording its metrics and atlas coordinates, and draws a glyph as one textured quad.
 * layoutFont reads each record and hands it to layoutGlyph, which places the glyph at an
 * AtlasCursor moving left to right in rows. readStrip keeps the decoded points in strips owned by
 * the glyph table. The cursor is the only state carried from glyph to glyph, so placement follows
 * stream order.
 */
#include "fx/vector_font.h"

#include "fx/font_stream.h"
#include "fx/rasterize_triangle.h"
#include "render/gl.h"

#include <algorithm>

namespace {

// The pen of the atlas layout, in design units.
struct AtlasCursor {
    // Starts one unit in from the atlas edge; the cursor stays in design units and becomes pixels
    // only in atlasPosition.
    float x = 1.0f;
    float y = 1.0f;
    // The largest maxY in the current row, in unstretched design units.
    int rowHeight = 0;
};

// Example: point (2, 3) at cursor (1, 1) lands on pixel (21.6, 28.8).
Vec3 atlasPosition(const Vec3& point, const AtlasCursor& cursor) {
    return {(point.x + cursor.x) * kAtlasPixelsPerUnit, (point.y + cursor.y) * kAtlasPixelsPerUnit, 0.0f};
}

// Reads one strip, keeps its points and fills its triangles. Every triangle is passed with the
// newest point first and the older two in the order that keeps the strip's winding.
Strip* readStrip(FontStreamCursor& stream, int length, const AtlasCursor& cursor, ImageBuffer& atlas, int& maxX,
                 int& maxY) {
    Strip* strip = new Strip(length);
    StripDecoder decoder;
    for (int i = 0; i < length; ++i) {
        const StripDecoder::Point p = decoder.next(stream);
        strip->append({static_cast<float>(p.x), static_cast<float>(p.y), 0.0f});
        // The largest coordinates over all strips of the glyph become its width and height.
        maxX = std::max(maxX, p.x);
        maxY = std::max(maxY, p.y);
        // Even i gives triangle (i, i-2, i-1), odd i gives (i, i-1, i-2); for example, i = 3 gives
        // 3, 2, 1 and i = 4 gives 4, 2, 3.
        if (i >= 2) {
            const Vec3* points = strip->items;
            const Vec3& second = points[i % 2 == 0 ? i - 2 : i - 1];
            const Vec3& third = points[i % 2 == 0 ? i - 1 : i - 2];
            rasterizeTriangle(atlasPosition(points[i], cursor), atlasPosition(second, cursor),
                              atlasPosition(third, cursor), atlas);
        }
    }
    return strip;
}

void layoutGlyph(FontStreamCursor& stream, const GlyphRecord& record, Glyph& glyph, AtlasCursor& cursor,
                 ImageBuffer& atlas) {
    glyph.xOffset = record.xOffset;
    glyph.yOffset = record.yOffset * kGlyphStretch;
    glyph.advance = record.advance;
    // The row break looks at the advance, not the width the glyph turns out to have.
    if ((glyph.advance + cursor.x) * kAtlasPixelsPerUnit >= kAtlasSize) {
        cursor.x = 1.0f;
        cursor.y += cursor.rowHeight + kAtlasGap;
        cursor.rowHeight = 0;
    }
    int maxX = 0;
    int maxY = 0;
    // A strip length of zero ends the glyph.
    while (const int length = stream.readStripLength()) {
        glyph.contours.append(readStrip(stream, length, cursor, atlas, maxX, maxY));
    }
    glyph.width = static_cast<float>(maxX);
    // The height is stretched, but the v coordinates below use the unstretched maxY that the atlas
    // holds.
    glyph.height = maxY * kGlyphStretch;
    glyph.uMin = cursor.x * kAtlasTexelsPerUnit;
    glyph.vMin = cursor.y * kAtlasTexelsPerUnit;
    glyph.uMax = (cursor.x + maxX) * kAtlasTexelsPerUnit;
    glyph.vMax = (cursor.y + maxY) * kAtlasTexelsPerUnit;
    // The cursor moves by the measured width, not the advance.
    cursor.x += maxX + kAtlasGap;
    cursor.rowHeight = std::max(cursor.rowHeight, maxY);
}

}  // namespace

GlyphTable::~GlyphTable() {
    for (Glyph& glyph : glyphs) {
        for (Strip* strip : glyph.contours) {
            delete strip;
        }
    }
}

int layoutFont(const std::uint8_t* stream, std::size_t size, GlyphTable& glyphs, ImageBuffer& atlas) {
    FontStreamCursor cursor(stream, size);
    AtlasCursor pen;
    GlyphRecord record;
    int records = 0;
    while (cursor.readGlyphRecord(record)) {
        // A repeated code overwrites the metrics, appends to the earlier contours and takes new
        // atlas space.
        layoutGlyph(cursor, record, glyphs[record.code], pen, atlas);
        ++records;
    }
    return records;
}

void drawGlyphQuad(unsigned fontTexture, const Glyph& glyph) {
    const float halfWidth = glyph.width / 2.0f;
    const float halfHeight = glyph.height / 2.0f;
    glBindTexture(GL_TEXTURE_2D, fontTexture);
    glBegin(GL_QUADS);
    // The top edge (+halfHeight) takes vMax and the bottom takes vMin, matching the atlas's
    // largest-y corner.
    glTexCoord2f(glyph.uMin, glyph.vMax);
    glVertex3f(-halfWidth, halfHeight, 0.0f);
    glTexCoord2f(glyph.uMax, glyph.vMax);
    glVertex3f(halfWidth, halfHeight, 0.0f);
    glTexCoord2f(glyph.uMax, glyph.vMin);
    glVertex3f(halfWidth, -halfHeight, 0.0f);
    glTexCoord2f(glyph.uMin, glyph.vMin);
    glVertex3f(-halfWidth, -halfHeight, 0.0f);
    glEnd();
}
