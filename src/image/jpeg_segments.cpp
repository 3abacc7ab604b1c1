// The marker segments before the scan: frame header, tables, restart interval, scan header.
#include "image/jpeg_decoder.h"

#include <cstring>

namespace {

enum Marker : uint8_t {
    kBaselineFrame = 0xC0,    // SOF0
    kHuffmanTables = 0xC4,    // DHT
    kQuantTables = 0xDB,      // DQT
    kRestartInterval = 0xDD,  // DRI
    kStartOfScan = 0xDA,      // SOS
    kComment = 0xFE,          // COM
    kFirstApp = 0xE0,         // APP0
    kLastApp = 0xEF,          // APP15
};

bool isPowerOfTwo(int32_t v) { return (v & (v - 1)) == 0; }

// SOF0 payload as stored: precision, height, width, component count, then per component
// the three bytes of FrameComponentFields.
struct FrameHeader {
    uint8_t precision;       // bits per sample; only 8 is baseline
    uint16_t height;         // lines
    uint16_t width;          // samples per line
    uint8_t componentCount;  // 1 (grey) or 3 (Y, Cb, Cr)
};
constexpr int32_t kFrameHeaderBytes = 6;

struct FrameComponentFields {
    uint8_t id;          // component identifier, repeated by the scan header
    uint8_t sampling;    // horizontal factor in the high nibble, vertical in the low nibble
    uint8_t quantTable;  // quantisation table number
};
constexpr int32_t kFrameComponentBytes = 3;

// SOS payload: component count, per component a selector and table byte, then the spectral
// selection and successive approximation bytes.
struct ScanComponentFields {
    uint8_t selector;  // must name the frame component at this position
    uint8_t tables;    // DC table in the high nibble, AC table in the low nibble
};
constexpr int32_t kScanComponentBytes = 2;
struct ScanTail {
    uint8_t spectralStart;  // 0 for a sequential scan
    uint8_t spectralEnd;    // 63
    uint8_t approximation;  // 0: no successive approximation
};

constexpr int32_t kHuffmanCountsBytes = 17;  // class/identifier byte and 16 code counts
constexpr int32_t kQuantTableBytes = 65;     // precision/identifier byte and 64 values

}  // namespace

void JpegDecoder::readMarkerSegment(uint8_t marker) {
    switch (marker) {
        case kBaselineFrame: readFrameHeader(); return;
        case kHuffmanTables: readHuffmanTables(); return;
        case kQuantTables: readQuantTables(); return;
        case kRestartInterval: readRestartInterval(); return;
        case kStartOfScan: readScanHeader(); return;
        case kComment: skipSegment(); return;
        default:
            if (marker >= kFirstApp && marker <= kLastApp) {
                skipSegment();
                return;
            }
            fail(JpegResult::Unsupported);
    }
}

bool JpegDecoder::readSegmentLength() {
    JpegInput& in = s_.input;
    const int32_t length = in.remaining < 2 ? -1 : in.peek16();
    // The length counts its own two bytes, so anything under 2 is as wrong as one past the end.
    if (length < 2 || length > in.remaining) {
        fail(JpegResult::SyntaxError);
        return false;
    }
    in.skip(2);
    in.segmentRemaining = length - 2;
    return true;
}

void JpegDecoder::skipSegment() {
    if (readSegmentLength()) s_.input.skip(s_.input.segmentRemaining);
}

void JpegDecoder::readFrameHeader() {
    JpegInput& in = s_.input;
    if (!readSegmentLength()) return;
    if (in.segmentRemaining < 9) return fail(JpegResult::SyntaxError);
    const FrameHeader header{in.peek(0), in.peek16(1), in.peek16(3), in.peek(5)};
    if (header.precision != 8) return fail(JpegResult::Unsupported);
    in.skip(kFrameHeaderBytes);
    // A repeated frame header starts the frame over (its planes reuse the same memory).
    std::memset(s_.components, 0, sizeof s_.components);
    s_.rgb = nullptr;
    s_.imageHeight = header.height;
    s_.imageWidth = header.width;
    s_.componentCount = header.componentCount;
    if (s_.componentCount != 1 && s_.componentCount != 3) return fail(JpegResult::Unsupported);
    // Height 0 would mean "defined later by a DNL marker", which baseline files here never use;
    // an empty frame is refused before any block is decoded into it.
    if (s_.imageWidth == 0 || s_.imageHeight == 0) return fail(JpegResult::SyntaxError);
    if (in.segmentRemaining < kFrameComponentBytes * s_.componentCount) return fail(JpegResult::SyntaxError);

    int32_t maxX = 1, maxY = 1;
    for (int i = 0; i < s_.componentCount; ++i) {
        const FrameComponentFields fields{in.peek(0), in.peek(1), in.peek(2)};
        JpegComponent& c = s_.components[i];
        c.id = fields.id;
        c.samplingX = fields.sampling >> 4;
        c.samplingY = fields.sampling & 15;
        // The horizontal factor is judged completely before the vertical one.
        for (const int32_t factor : {c.samplingX, c.samplingY}) {
            if (factor == 0) return fail(JpegResult::SyntaxError);
            if (!isPowerOfTwo(factor)) return fail(JpegResult::Unsupported);
        }
        c.quantTable = fields.quantTable;
        if (c.quantTable > 3) return fail(JpegResult::SyntaxError);
        in.skip(kFrameComponentBytes);
        maxX = c.samplingX > maxX ? c.samplingX : maxX;
        maxY = c.samplingY > maxY ? c.samplingY : maxY;
    }
    // A lone component is coded one block per MCU whatever its factors say (a non-interleaved
    // scan), so its factors count as 1 x 1.
    if (s_.componentCount == 1) {
        s_.components[0].samplingX = s_.components[0].samplingY = 1;
        maxX = maxY = 1;
    }
    if (!allocateFrame(maxX, maxY)) return;
    in.skip(in.segmentRemaining);
}

bool JpegDecoder::allocateFrame(int32_t maxX, int32_t maxY) {
    s_.mcuWidth = 8 * maxX;
    s_.mcuHeight = 8 * maxY;
    s_.mcuCountX = (s_.imageWidth + s_.mcuWidth - 1) / s_.mcuWidth;
    s_.mcuCountY = (s_.imageHeight + s_.mcuHeight - 1) / s_.mcuHeight;
    for (int i = 0; i < s_.componentCount; ++i) {
        JpegComponent& c = s_.components[i];
        c.planeWidth = (s_.imageWidth * c.samplingX + maxX - 1) / maxX;
        c.planeHeight = (s_.imageHeight * c.samplingY + maxY - 1) / maxY;
        c.stride = s_.mcuCountX * c.samplingX * 8;
        // Chroma filters need three samples to work on.
        if ((c.planeWidth < 3 && c.samplingX != maxX) || (c.planeHeight < 3 && c.samplingY != maxY)) {
            fail(JpegResult::Unsupported);
            return false;
        }
        const int64_t rows = static_cast<int64_t>(s_.mcuCountY) * c.samplingY * 8;
        c.plane = storage_.planes[i].reserve(c.stride * rows);
        if (!c.plane) {
            fail(JpegResult::OutOfMemory);
            return false;
        }
    }
    if (s_.componentCount == 3) {
        s_.rgb = storage_.rgb.reserve(static_cast<int64_t>(s_.imageWidth) * s_.imageHeight * 3);
        if (!s_.rgb) {
            fail(JpegResult::OutOfMemory);
            return false;
        }
    }
    return true;
}

void JpegDecoder::readHuffmanTables() {
    JpegInput& in = s_.input;
    if (!readSegmentLength()) return;
    while (in.segmentRemaining >= kHuffmanCountsBytes) {
        const uint8_t classAndId = in.peek(0);
        if (classAndId & 0xEC) return fail(JpegResult::SyntaxError);
        if (classAndId & 0x02) return fail(JpegResult::Unsupported);
        // Class bit 4 lands on bit 1: DC 0/1 give tables 0/1, AC 0/1 give 2/3.
        HuffEntry* table = s_.huffTables[((classAndId >> 3) | classAndId) & 3];
        uint8_t counts[16];
        for (int i = 0; i < 16; ++i) counts[i] = in.peek(1 + i);
        in.skip(kHuffmanCountsBytes);

        // Canonical codes of one length are consecutive, so filling from entry 0 upward gives each
        // code the block of 16-bit indices that start with its bits.
        int32_t free = kHuffTableSize;
        HuffEntry* entry = table;
        for (int length = 1; length <= 16; ++length) {
            const int32_t n = counts[length - 1];
            if (n == 0) continue;
            if (n > in.segmentRemaining) return fail(JpegResult::SyntaxError);
            const int32_t span = 1 << (16 - length);
            free -= n * span;
            if (free < 0) return fail(JpegResult::SyntaxError);  // over-subscribed
            for (int32_t i = 0; i < n; ++i) {
                const HuffEntry value{static_cast<uint8_t>(length), in.peek(i)};
                for (int32_t k = 0; k < span; ++k) *entry++ = value;
            }
            in.skip(n);
        }
        for (int32_t k = 0; k < free; ++k) entry[k].length = 0;
    }
    if (in.segmentRemaining > 0) fail(JpegResult::SyntaxError);
}

void JpegDecoder::readQuantTables() {
    JpegInput& in = s_.input;
    if (!readSegmentLength()) return;
    while (in.segmentRemaining >= kQuantTableBytes) {
        // The high nibble is the precision: 16-bit tables are refused along with numbers over 3.
        const uint8_t precisionAndId = in.peek(0);
        if (precisionAndId & 0xFC) return fail(JpegResult::SyntaxError);
        for (int i = 0; i < 64; ++i) s_.quantTables[precisionAndId][i] = in.peek(1 + i);
        in.skip(kQuantTableBytes);
    }
    if (in.segmentRemaining > 0) fail(JpegResult::SyntaxError);
}

void JpegDecoder::readRestartInterval() {
    JpegInput& in = s_.input;
    if (!readSegmentLength()) return;
    if (in.segmentRemaining < 2) return fail(JpegResult::SyntaxError);
    s_.restartInterval = in.peek16();
    in.skip(in.segmentRemaining);
}

void JpegDecoder::readScanHeader() {
    JpegInput& in = s_.input;
    if (!readSegmentLength()) return;
    if (in.segmentRemaining < 4 + kScanComponentBytes * s_.componentCount) return fail(JpegResult::SyntaxError);
    if (in.peek() != s_.componentCount) return fail(JpegResult::Unsupported);
    // The scan decodes into the planes of the frame header: without one, its MCU count of zero
    // would never be reached.
    if (s_.componentCount == 0) return fail(JpegResult::SyntaxError);
    in.skip(1);
    for (int i = 0; i < s_.componentCount; ++i) {
        const ScanComponentFields fields{in.peek(0), in.peek(1)};
        JpegComponent& c = s_.components[i];
        if (fields.selector != c.id) return fail(JpegResult::SyntaxError);
        if (fields.tables & 0xEE) return fail(JpegResult::SyntaxError);
        c.dcTable = fields.tables >> 4;
        c.acTable = 2 + (fields.tables & 1);
        in.skip(kScanComponentBytes);
    }
    const ScanTail tail{in.peek(0), in.peek(1), in.peek(2)};
    if (tail.spectralStart != 0 || tail.spectralEnd != 63 || tail.approximation != 0) {
        return fail(JpegResult::Unsupported);
    }
    in.skip(in.segmentRemaining);
    decodeScan();
}
