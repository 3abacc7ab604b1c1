/*
 * Decodes the vector font stream into glyph records, strip lengths, and strip points rebuilt from
 * their stored deltas.
 */
#include "fx/font_stream.h"

bool FontStreamCursor::readGlyphRecord(GlyphRecord& record) {
    // Read back unsigned, so codes above 127 stay non-zero and only a 0 byte ends the stream.
    record.code = static_cast<std::uint8_t>(readSigned());
    if (record.code == 0) {
        return false;
    }
    record.xOffset = readSigned();
    record.yOffset = readSigned();
    record.advance = readSigned();
    return true;
}

int FontStreamCursor::readStripLength() {
    // Counts run 1..127; a stray negative count is taken as the end of the glyph.
    const int length = readSigned();
    return length > 0 ? length : 0;
}

StripDecoder::Point StripDecoder::next(FontStreamCursor& cursor) {
    const int dx = cursor.readSigned();
    const int dy = cursor.readSigned();
    Point point{dx, dy};
    if (decoded_ == 1) {
        point = {recent_[1].x + dx, recent_[1].y + dy};
    } else if (decoded_ >= 2) {
        point = {recent_[0].x + dx, recent_[0].y + dy};
    }
    // Shifting after each point keeps recent_[0] two places back for the next call.
    recent_[0] = recent_[1];
    recent_[1] = point;
    ++decoded_;
    return point;
}
