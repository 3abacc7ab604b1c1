// The entropy-coded scan: bit reader, Huffman decoding, blocks, MCUs and restart markers.
#include "image/jpeg_decoder.h"
#include "image/jpeg_idct.h"

#include <cstddef>
#include <cstring>

namespace {

// Row-major position of the k-th coefficient in coded order.
static constexpr uint8_t kZigzag[64] = {
    0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
    12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
    35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
    58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63,
};

constexpr uint8_t kMarkerPrefix = 0xFF;
constexpr uint8_t kStuffedZero = 0x00;
constexpr uint8_t kEndOfImage = 0xD9;
constexpr uint8_t kFirstRestart = 0xD0;
constexpr uint8_t kLastRestart = 0xD7;
constexpr uint32_t kRestartCode = 0xFFD0;
constexpr int32_t kEndOfBlock = 0x00;
constexpr int32_t kSixteenZeros = 0xF0;

}  // namespace

// Refills a byte at a time. Stuffing and markers are handled here: 0xFF 0x00 is one data byte,
// EOI ends the data (1-bits from there on), a restart marker goes into the buffer whole so the
// restart check can read it, anything else is a syntax error.
uint32_t JpegDecoder::showBits(int32_t n) {
    JpegInput& in = s_.input;
    while (s_.bitCount < n) {
        if (in.remaining <= 0) {
            s_.bitBuffer = s_.bitBuffer << 8 | 0xFF;
            s_.bitCount += 8;
            continue;
        }
        const uint8_t b = in.take();
        s_.bitBuffer = s_.bitBuffer << 8 | b;
        s_.bitCount += 8;
        if (b != kMarkerPrefix) continue;
        if (in.remaining <= 0) {
            fail(JpegResult::SyntaxError);
            continue;
        }
        const uint8_t m = in.take();
        if (m == kStuffedZero) continue;
        if (m == kEndOfImage) {
            in.remaining = 0;
        } else if (m >= kFirstRestart && m <= kLastRestart) {
            s_.bitBuffer = s_.bitBuffer << 8 | m;
            s_.bitCount += 8;
        } else {
            fail(JpegResult::SyntaxError);
        }
    }
    return (s_.bitBuffer >> (s_.bitCount - n)) & ((1u << n) - 1);
}

// One Huffman-coded value with its EXTEND step; the symbol goes to `symbol` when asked for.
int32_t JpegDecoder::decodeValue(const HuffEntry* table, int32_t* symbol) {
    const HuffEntry e = table[showBits(16)];
    if (e.length == 0) {
        fail(JpegResult::SyntaxError);
        if (symbol) *symbol = kEndOfBlock;
        return 0;
    }
    s_.bitCount -= e.length;
    if (symbol) *symbol = e.symbol;
    const int32_t size = e.symbol & 15;
    if (size == 0) return 0;
    const int32_t v = static_cast<int32_t>(getBits(size));
    return v < (1 << (size - 1)) ? v - (1 << size) + 1 : v;
}

void JpegDecoder::decodeBlock(JpegComponent& c, uint8_t* dest) {
    int32_t* block = s_.block;
    const uint8_t* quant = s_.quantTables[c.quantTable];
    std::memset(block, 0, sizeof s_.block);

    // The predictor and the products wrap like the 32-bit integers they are.
    const uint32_t dc = static_cast<uint32_t>(c.dcPredictor) + static_cast<uint32_t>(decodeValue(s_.huffTables[c.dcTable], nullptr));
    c.dcPredictor = static_cast<int32_t>(dc);
    block[0] = static_cast<int32_t>(dc * quant[0]);

    const HuffEntry* acTable = s_.huffTables[c.acTable];
    int32_t k = 0;
    while (k < 63) {
        int32_t symbol = 0;
        const int32_t v = decodeValue(acTable, &symbol);
        if (symbol == kEndOfBlock) break;
        if ((symbol & 15) == 0 && symbol != kSixteenZeros) return fail(JpegResult::SyntaxError);
        k += (symbol >> 4) + 1;
        if (k > 63) return fail(JpegResult::SyntaxError);
        block[kZigzag[k]] = static_cast<int32_t>(static_cast<uint32_t>(v) * quant[k]);
    }
    inverseTransformBlock(block, dest, c.stride);
}

bool JpegDecoder::readRestartMarker(int32_t expected) {
    s_.bitCount &= ~7;  // the rest of the partly read byte is padding
    if (getBits(16) != kRestartCode + static_cast<uint32_t>(expected)) {
        fail(JpegResult::SyntaxError);
        return false;
    }
    return true;
}

void JpegDecoder::decodeScan() {
    int32_t mcuX = 0, mcuY = 0;
    int32_t countdown = s_.restartInterval;
    int32_t expectedRestart = 0;
    for (;;) {
        for (int i = 0; i < s_.componentCount; ++i) {
            JpegComponent& c = s_.components[i];
            for (int32_t by = 0; by < c.samplingY; ++by) {
                for (int32_t bx = 0; bx < c.samplingX; ++bx) {
                    const int32_t row = (mcuY * c.samplingY + by) * 8;
                    const int32_t column = (mcuX * c.samplingX + bx) * 8;
                    decodeBlock(c, c.plane + static_cast<std::ptrdiff_t>(row) * c.stride + column);
                    if (!ok()) return;
                }
            }
        }
        if (++mcuX == s_.mcuCountX) {
            mcuX = 0;
            if (++mcuY == s_.mcuCountY) {
                s_.status = JpegResult::Finished;
                return;
            }
        }
        if (s_.restartInterval != 0 && --countdown == 0) {
            if (!readRestartMarker(expectedRestart)) return;
            expectedRestart = (expectedRestart + 1) & 7;
            countdown = s_.restartInterval;
            for (JpegComponent& c : s_.components) c.dcPredictor = 0;
        }
    }
}
