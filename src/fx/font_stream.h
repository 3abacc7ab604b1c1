#pragma once
#include <cstddef>
#include <cstdint>

// The built-in vector font is a stream of signed bytes:
//   glyph record: code, xOffset, yOffset, advance          (a code of 0 ends the stream)
//   strips:       point count n, then n (dx, dy) pairs      (a count of 0 ends the glyph)
// Inside a strip every point is stored relative to the point two places before it, the previous
// point on the same side of the strip; the first two are relative to the first.

// One glyph record as stored.
struct GlyphRecord {
    std::uint8_t code = 0;    // the character; indexes the glyph table unsigned
    std::int8_t xOffset = 0;  // how far the glyph box begins left of the pen, design units
    std::int8_t yOffset = 0;  // the box's bottom above the baseline, design units
    std::int8_t advance = 0;  // how far the pen moves after the glyph
};

// Reads the stream; every read past its end gives 0, which ends whatever was being read.
class FontStreamCursor {
public:
    FontStreamCursor(const std::uint8_t* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

    std::int8_t readSigned() { return position_ < size_ ? static_cast<std::int8_t>(bytes_[position_++]) : 0; }

    // The next glyph record; false at the stream's terminator.
    bool readGlyphRecord(GlyphRecord& record);

    // The next strip's point count; 0 when the glyph has no more strips.
    int readStripLength();

private:
    const std::uint8_t* bytes_;
    std::size_t size_;
    std::size_t position_ = 0;
};

// Turns the stored (dx, dy) pairs of one strip back into points.
class StripDecoder {
public:
    struct Point {
        int x = 0;
        int y = 0;
    };

    Point next(FontStreamCursor& cursor);

private:
    Point recent_[2];  // the two points before the next one, oldest first
    int decoded_ = 0;
};
