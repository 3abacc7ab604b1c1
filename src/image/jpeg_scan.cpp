// The entropy-coded scan: blocks, MCUs and restart markers.
#include "image/jpeg_decoder.h"
#include "image/jpeg_entropy_reader.h"
#include "image/jpeg_idct.h"
#include "image/jpeg_zigzag.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace {

// Bit r set when one of the coefficients 0..k in coded order lies in row r.
constexpr auto kRowsUpTo = [] {
    std::array<uint8_t, 64> rows{};
    uint8_t seen = 0;
    for (int k = 0; k < 64; ++k) rows[k] = seen |= static_cast<uint8_t>(1u << (kZigzag[k] >> 3));
    return rows;
}();

constexpr uint32_t kRestartCode = 0xFFD0;
constexpr int32_t kEndOfBlock = 0x00;
constexpr int32_t kSixteenZeros = 0xF0;

// The tables one component's blocks are decoded with: its DC and AC Huffman tables, each as the
// one-lookup short values, the short codes and the full table, and its quantisation table.
struct ComponentTables {
    const ShortValue* dcValues;
    const HuffEntry* dcShort;
    const HuffEntry* dc;
    const HuffEntry* acShort;
    const ShortValue* acValues;
    const HuffEntry* ac;
    const uint8_t* quant;
};

// Decodes one block of component `c` and writes its samples to `dest`.
// `block` is all zero on entry and is left so. The rows that can hold coefficients follow from
// the last position decoded, so only those are transformed as rows and cleared afterwards,
// without bookkeeping per coefficient.
void decodeBlock(EntropyReader& reader, const ComponentTables& t, JpegComponent& c, int32_t* block, uint8_t* dest) {
    int32_t symbol = 0;

    // A DC difference is one value of the DC table, taken in one lookup when code and value bits
    // are short. The predictor and the products wrap like the 32-bit integers they are.
    const ShortValue shortDc = t.dcValues[reader.peekWithin16(kShortCodeBits)];
    int32_t difference = shortDc.value;
    if (shortDc.bits != 0) {
        reader.consume(shortDc.bits);
    } else {
        difference = reader.decodeValue(t.dcShort, t.dc, symbol);
    }
    const uint32_t dc = static_cast<uint32_t>(c.dcPredictor) + static_cast<uint32_t>(difference);
    c.dcPredictor = static_cast<int32_t>(dc);
    block[0] = static_cast<int32_t>(dc * t.quant[0]);

    int32_t k = 0;
    while (k < 63) {
        // Most coefficients are a short code with a short value: both from one small lookup.
        const ShortValue shortValue = t.acValues[reader.peekWithin16(kShortCodeBits)];
        if (shortValue.bits != 0) {
            reader.consume(shortValue.bits);
            k += shortValue.step;
            if (k > 63) return reader.fail(JpegResult::SyntaxError);
            const int position = kZigzag[k];
            block[position] = static_cast<int32_t>(static_cast<uint32_t>(int32_t{shortValue.value}) * t.quant[k]);
            continue;
        }
        const int32_t v = reader.decodeValue(t.acShort, t.ac, symbol);
        if (symbol == kEndOfBlock) break;
        if ((symbol & 15) == 0 && symbol != kSixteenZeros) return reader.fail(JpegResult::SyntaxError);
        k += (symbol >> 4) + 1;
        if (k > 63) return reader.fail(JpegResult::SyntaxError);
        const int position = kZigzag[k];
        block[position] = static_cast<int32_t>(static_cast<uint32_t>(v) * t.quant[k]);
    }
    const uint32_t rowsWithCoefficients = kRowsUpTo[k];
    inverseTransformBlock(block, dest, c.stride, rowsWithCoefficients);
    for (int row = 0; row < 8; ++row) {
        if (rowsWithCoefficients & (1u << row)) std::memset(block + 8 * row, 0, 8 * sizeof(int32_t));
    }
}

}  // namespace

void JpegDecoder::decodeScan() {
    HuffEntry shortCodes[kHuffTableCount][kShortCodeEntries];
    for (int t = 0; t < kHuffTableCount; ++t) shortCodeTable(s_.huffTables[t], shortCodes[t]);
    ShortValue shortValues[kHuffTableCount][kShortCodeEntries];
    for (int t = 0; t < kHuffTableCount; ++t) shortValueTable(shortCodes[t], shortValues[t]);
    ComponentTables tables[kMaxComponents];
    for (int i = 0; i < s_.componentCount; ++i) {
        const JpegComponent& c = s_.components[i];
        tables[i] = {shortValues[c.dcTable],      shortCodes[c.dcTable],  s_.huffTables[c.dcTable],
                     shortCodes[c.acTable],       shortValues[c.acTable], s_.huffTables[c.acTable],
                     s_.quantTables[c.quantTable]};
    }

    EntropyReader reader(s_.input, s_.status);
    int32_t block[64] = {};
    int32_t mcuX = 0, mcuY = 0;
    int32_t countdown = s_.restartInterval;
    int32_t expectedRestart = 0;
    for (;;) {
        for (int i = 0; i < s_.componentCount; ++i) {
            JpegComponent& c = s_.components[i];
            for (int32_t by = 0; by < c.samplingY; ++by) {
                uint8_t* row = c.plane + static_cast<std::ptrdiff_t>((mcuY * c.samplingY + by) * 8) * c.stride;
                for (int32_t bx = 0; bx < c.samplingX; ++bx) {
                    decodeBlock(reader, tables[i], c, block, row + (mcuX * c.samplingX + bx) * 8);
                    if (!reader.ok()) return;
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
            // The rest of the partly read byte is padding; the marker follows.
            reader.alignToByte();
            if (reader.getBits(16) != kRestartCode + static_cast<uint32_t>(expectedRestart)) {
                return reader.fail(JpegResult::SyntaxError);
            }
            expectedRestart = (expectedRestart + 1) & 7;
            countdown = s_.restartInterval;
            for (JpegComponent& c : s_.components) c.dcPredictor = 0;
        }
    }
}
