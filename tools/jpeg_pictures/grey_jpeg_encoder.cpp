/*
 * Encodes a greyscale picture as a baseline JPEG by producing its symbol stream twice. Every 8 x 8
 * block is first transformed and quantised into `blocks`; blockSymbols then runs once with
 * counting callbacks to gather DC and AC frequencies for buildHuffman, and once more with writing
 * callbacks that send codes and value bits through BitWriter. Both passes must predict the DC the
 * same way, from the previous block in the same MCU row, because each restart marker resets the
 * decoder's prediction. Markers and segments are appended straight to the same byte vector the
 * BitWriter fills, so it must be aligned before each marker.
 */
#include "grey_jpeg_encoder.h"

#include "image/jpeg_zigzag.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace {

// The usual luminance table at quality 50, row-major.
static constexpr uint8_t kBaseQuant[64] = {
    16, 11,  10,  16, 24, 40, 51, 61, 12,  12,  14,  19,  26, 58, 60, 55,  14,  13,  16,  24, 40, 57,
    69, 56,  14,  17, 22, 29, 51, 87, 80,  62,  18,  22,  37, 56, 68, 109, 103, 77,  24,  35, 55, 64,
    81, 104, 113, 92, 49, 64, 78, 87, 103, 121, 120, 101, 72, 92, 95, 98,  112, 100, 103, 99,
};

// 2^13 x c(u) / 2 x cos((2x + 1) u pi / 16), c(0) = 1 / sqrt(2), c(u) = 1 otherwise.
static constexpr int32_t kDctBasis[8][8] = {
    {2896, 2896, 2896, 2896, 2896, 2896, 2896, 2896},     {4017, 3406, 2276, 799, -799, -2276, -3406, -4017},
    {3784, 1567, -1567, -3784, -3784, -1567, 1567, 3784}, {3406, -799, -4017, -2276, 2276, 4017, 799, -3406},
    {2896, -2896, -2896, 2896, 2896, -2896, -2896, 2896}, {2276, -4017, 799, 3406, -3406, -799, 4017, -2276},
    {1567, -3784, 3784, -1567, -1567, 3784, -3784, 1567}, {799, -2276, 3406, -4017, 4017, -3406, 2276, -799},
};
// Each basis entry carries a factor of 2^13 and a coefficient multiplies two of them, so the sum
// is 2^26 times too large; the quantisation divisor removes this.
constexpr int kDctShift = 26;  // two factors of 2^13

// Run/size 0/0, the end-of-block symbol.
constexpr uint8_t kEndOfBlock = 0x00;
// Run/size 15/0, which stands for sixteen zero coefficients.
constexpr uint8_t kSixteenZeros = 0xF0;

using Block = std::array<int32_t, 64>;  // quantised coefficients in coded order

std::array<uint8_t, 64> scaledQuantTable(int quality) {
    quality = std::clamp(quality, 1, 100);
    const int scale = quality < 50 ? 5000 / quality : 200 - 2 * quality;
    std::array<uint8_t, 64> table{};
    for (int i = 0; i < 64; ++i)
        table[i] = static_cast<uint8_t>(std::clamp((kBaseQuant[i] * scale + 50) / 100, 1, 255));
    return table;
}

// The 8 x 8 block at (bx, by), edges repeated past the picture, transformed and quantised.
Block transformBlock(const GreyPicture& picture, int bx, int by, const std::array<uint8_t, 64>& quant) {
    // Coordinates past the right or bottom edge are clamped to the last column or row, so partial
    // blocks repeat the edge pixels; samples are shifted to -128..127.
    int32_t samples[8][8];
    for (int y = 0; y < 8; ++y) {
        const int py = std::min(by * 8 + y, picture.height - 1);
        for (int x = 0; x < 8; ++x) {
            const int px = std::min(bx * 8 + x, picture.width - 1);
            samples[y][x] = picture.pixels[static_cast<size_t>(py) * picture.width + px] - 128;
        }
    }
    Block block{};
    for (int k = 0; k < 64; ++k) {
        // kZigzag maps coded position k to a row-major index, so v is the vertical frequency and u
        // the horizontal one.
        const int v = kZigzag[k] / 8, u = kZigzag[k] % 8;
        int64_t sum = 0;
        for (int y = 0; y < 8; ++y) {
            int64_t row = 0;
            // The transform is separable: each row is first combined with the horizontal basis,
            // then the row sums with the vertical basis.
            for (int x = 0; x < 8; ++x) row += static_cast<int64_t>(kDctBasis[u][x]) * samples[y][x];
            sum += row * kDctBasis[v][y];
        }
        // The rounding works on the magnitude, so halves round away from zero: a sum of 2.5
        // divisors gives 3 and -2.5 divisors gives -3.
        const int64_t divisor = static_cast<int64_t>(quant[kZigzag[k]]) << kDctShift;
        const int64_t magnitude = (std::llabs(sum) + divisor / 2) / divisor;
        block[k] = static_cast<int32_t>(sum < 0 ? -magnitude : magnitude);
    }
    return block;
}

// Counts the bits of |v|: 0 gives 0, 1 gives 1, 5 gives 3 and -300 gives 9. This is the size that
// both the DC and the AC symbols carry.
int magnitudeCategory(int32_t v) {
    int size = 0;
    for (uint32_t a = static_cast<uint32_t>(std::abs(v)); a != 0; a >>= 1) ++size;
    return size;
}

// The symbols of one block, each handed with its value and size in bits to `emitDc` or `emitAc`.
template <typename EmitDc, typename EmitAc>
void blockSymbols(const Block& block, int32_t previousDc, EmitDc&& emitDc, EmitAc&& emitAc) {
    // The DC is coded as its difference from the predictor; a zero difference still emits symbol
    // 0, with no value bits.
    const int32_t diff = block[0] - previousDc;
    const int dcSize = magnitudeCategory(diff);
    emitDc(static_cast<uint8_t>(dcSize), diff, dcSize);
    int run = 0;
    for (int k = 1; k < 64; ++k) {
        if (block[k] == 0) {
            ++run;
            continue;
        }
        // A zero run is only written out when a non-zero value follows it. For example, 20 zeros
        // then a 5 give one 0xF0 and then symbol 0x43 (run 4, size 3).
        for (; run >= 16; run -= 16) emitAc(kSixteenZeros, 0, 0);
        const int size = magnitudeCategory(block[k]);
        emitAc(static_cast<uint8_t>(run << 4 | size), block[k], size);
        run = 0;
    }
    // When coefficient 63 is non-zero the block ends without an end-of-block symbol, as baseline
    // coding allows.
    if (run > 0) emitAc(kEndOfBlock, 0, 0);
}

// A Huffman table in the form of a DHT segment: code counts per length and the symbols.
struct HuffmanTable {
    // counts[i] is the number of codes i + 1 bits long.
    std::array<uint8_t, 16> counts{};
    // The symbols, in the order their codes are assigned.
    std::vector<uint8_t> symbols;
    // Indexed by symbol; a symbol that never occurred keeps code 0 and length 0.
    std::array<uint16_t, 256> code{};
    std::array<uint8_t, 256> length{};
};

// Optimal code lengths limited to 16 bits. A reserved extra symbol keeps the all-ones code
// unused. Ties go to the higher symbol number, so the result is deterministic.
HuffmanTable buildHuffman(const std::array<int64_t, 256>& frequency) {
    // Symbol 256 gets frequency 1. This also means at least two symbols always take part, so even
    // a table with a single used symbol gives it a code of at least one bit.
    constexpr int kReserved = 256;
    std::array<int64_t, 257> freq{};
    std::array<int, 257> codeSize{}, others{};
    for (int i = 0; i < 256; ++i) freq[i] = frequency[i];
    freq[kReserved] = 1;
    others.fill(-1);
    for (;;) {
        int c1 = -1, c2 = -1;
        // c1 becomes the least frequent live entry. Because the test is <=, a tie goes to the
        // later index.
        for (int i = 0; i <= kReserved; ++i) {
            if (freq[i] == 0) continue;
            if (c1 < 0 || freq[i] <= freq[c1]) c1 = i;
        }
        // c2 becomes the next least frequent entry, with ties handled the same way.
        for (int i = 0; i <= kReserved; ++i) {
            if (freq[i] == 0 || i == c1) continue;
            if (c2 < 0 || freq[i] <= freq[c2]) c2 = i;
        }
        // The loop stops when only one non-zero frequency is left, which is the merged root.
        if (c2 < 0) break;
        // Merges c2's group into c1's. Every symbol in both chains gets one more bit, and c2's
        // chain is linked onto the end of c1's through `others`.
        freq[c1] += freq[c2];
        freq[c2] = 0;
        for (++codeSize[c1]; others[c1] >= 0; ++codeSize[c1]) c1 = others[c1];
        others[c1] = c2;
        for (++codeSize[c2]; others[c2] >= 0; ++codeSize[c2]) c2 = others[c2];
    }
    // bits[n] counts the symbols with an n-bit code. Before limiting, lengths can exceed 16, which
    // is why the array reaches 32.
    std::array<int, 33> bits{};
    for (int i = 0; i <= kReserved; ++i) {
        if (codeSize[i]) ++bits[codeSize[i]];
    }
    for (int i = 32; i > 16; --i) {
        // A pair of sibling codes at length i is removed. One of them takes their parent's place
        // at i - 1, and a shorter code at length j is split into two of length j + 1 to take the
        // other. The Kraft sum stays unchanged, so the lengths still form a complete code.
        while (bits[i] > 0) {
            int j = i - 2;
            while (bits[j] == 0) --j;
            bits[i] -= 2;
            bits[i - 1] += 1;
            bits[j + 1] += 2;
            bits[j] -= 1;
        }
    }
    int longest = 16;
    while (bits[longest] == 0) --longest;
    // One code of the longest length remaining is removed, and the reserved symbol never enters
    // `symbols`.
    bits[longest] -= 1;  // drop the reserved symbol

    HuffmanTable huffman;
    for (int i = 1; i <= 16; ++i) huffman.counts[i - 1] = static_cast<uint8_t>(bits[i]);
    // Symbols are listed by their code size before limiting, while the counts come from after it,
    // so each symbol's final length depends only on its place in this list.
    for (int size = 1; size <= 32; ++size) {
        for (int i = 0; i < 256; ++i) {
            if (codeSize[i] == size) huffman.symbols.push_back(static_cast<uint8_t>(i));
        }
    }
    // Canonical codes in symbol order, shortest first.
    uint16_t code = 0;
    size_t next = 0;
    // For example, counts of 0, 1 and 2 at lengths 1, 2 and 3 give 00, then 010 and 011. The code
    // is shifted left each time the length grows.
    for (int len = 1; len <= 16; ++len) {
        for (int n = 0; n < huffman.counts[len - 1]; ++n, ++next) {
            huffman.code[huffman.symbols[next]] = code++;
            huffman.length[huffman.symbols[next]] = static_cast<uint8_t>(len);
        }
        code <<= 1;
    }
    return huffman;
}

// Writes bits most significant first into a vector that is also written to directly. The partial
// byte lives in byte_, so align must be called before anything else is appended.
class BitWriter {
public:
    explicit BitWriter(std::vector<uint8_t>& out) : out_(out) {}
    void put(uint32_t bits, int count) {
        for (int i = count - 1; i >= 0; --i) {
            // Only the low `count` bits of `bits` are sent.
            byte_ = static_cast<uint8_t>(byte_ << 1 | ((bits >> i) & 1));
            if (++filled_ == 8) flushByte();
        }
    }
    // Pads the last byte with 1-bits.
    void align() {
        while (filled_ != 0) put(1, 1);
    }

private:
    void flushByte() {
        out_.push_back(byte_);
        // A zero byte after each 0xFF in the entropy data keeps the decoder from reading it as a
        // marker.
        if (byte_ == 0xFF) out_.push_back(0x00);  // byte stuffing
        byte_ = 0;
        filled_ = 0;
    }
    std::vector<uint8_t>& out_;
    uint8_t byte_ = 0;
    int filled_ = 0;
};

void putMarker(std::vector<uint8_t>& out, uint8_t marker) {
    out.push_back(0xFF);
    out.push_back(marker);
}

// Big-endian, as all JPEG segment fields are.
void put16(std::vector<uint8_t>& out, int value) {
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

void putSegment(std::vector<uint8_t>& out, uint8_t marker, const std::vector<uint8_t>& payload) {
    putMarker(out, marker);
    // The segment length includes its own two bytes.
    put16(out, static_cast<int>(payload.size()) + 2);
    out.insert(out.end(), payload.begin(), payload.end());
}

// The high nibble of classAndId is the table class (0 for DC, 1 for AC) and the low nibble is the
// table id.
void appendTable(std::vector<uint8_t>& payload, uint8_t classAndId, const HuffmanTable& huffman) {
    payload.push_back(classAndId);
    payload.insert(payload.end(), huffman.counts.begin(), huffman.counts.end());
    payload.insert(payload.end(), huffman.symbols.begin(), huffman.symbols.end());
}

}  // namespace

std::vector<uint8_t> encodeGreyJpeg(const GreyPicture& picture, const std::string& comment, int quality) {
    const std::array<uint8_t, 64> quant = scaledQuantTable(quality);
    // Sides are rounded up to whole blocks, e.g. a width of 100 gives 13 blocks.
    const int blocksX = (picture.width + 7) / 8;
    const int blocksY = (picture.height + 7) / 8;
    // The blocks are stored in raster order, so index = by x blocksX + bx.
    std::vector<Block> blocks;
    for (int by = 0; by < blocksY; ++by) {
        for (int bx = 0; bx < blocksX; ++bx) blocks.push_back(transformBlock(picture, bx, by, quant));
    }

    // The DC prediction starts over with every MCU row, where each restart interval begins.
    auto previousDc = [&](size_t index) { return index % blocksX == 0 ? 0 : blocks[index - 1][0]; };

    std::array<int64_t, 256> dcFrequency{}, acFrequency{};
    // The first pass only counts symbols. The value and size are ignored, but the DC prediction
    // must match the writing pass.
    for (size_t i = 0; i < blocks.size(); ++i) {
        auto countDc = [&](uint8_t symbol, int32_t, int) { ++dcFrequency[symbol]; };
        auto countAc = [&](uint8_t symbol, int32_t, int) { ++acFrequency[symbol]; };
        blockSymbols(blocks[i], previousDc(i), countDc, countAc);
    }
    const HuffmanTable dcTable = buildHuffman(dcFrequency);
    const HuffmanTable acTable = buildHuffman(acFrequency);

    std::vector<uint8_t> out;
    putMarker(out, 0xD8);                                                         // SOI
    putSegment(out, 0xFE, std::vector<uint8_t>(comment.begin(), comment.end()));  // COM

    std::vector<uint8_t> dqt{0x00};  // 8-bit table 0
    // The table is written in coded (zigzag) order, which is how DQT stores it.
    for (int k = 0; k < 64; ++k) dqt.push_back(quant[kZigzag[k]]);
    putSegment(out, 0xDB, dqt);

    std::vector<uint8_t> sof{8};  // precision, height, width, one component 1 sampled 1 x 1 with table 0
    put16(sof, picture.height);
    put16(sof, picture.width);
    // One component, with id 1, 1 x 1 sampling and quantisation table 0.
    sof.insert(sof.end(), {1, 1, 0x11, 0});
    putSegment(out, 0xC0, sof);

    std::vector<uint8_t> dht;
    appendTable(dht, 0x00, dcTable);
    appendTable(dht, 0x10, acTable);
    putSegment(out, 0xC4, dht);

    std::vector<uint8_t> dri;
    // With a single component each MCU is one block, so an interval of blocksX MCUs is exactly one
    // block row.
    put16(dri, blocksX);  // one MCU row per restart interval
    putSegment(out, 0xDD, dri);

    // Component 1 uses DC table 0 and AC table 0, with spectral range 0..63 and no successive
    // approximation.
    putSegment(out, 0xDA, {1, 1, 0x00, 0, 63, 0});  // one component, tables 0 / 0, sequential

    BitWriter writer(out);
    for (size_t i = 0; i < blocks.size(); ++i) {
        if (i != 0 && i % blocksX == 0) {
            writer.align();
            // Each block row after the first starts with RSTn, counting 0..7 and wrapping: the
            // second row gets 0xD0, the ninth 0xD7 and the tenth 0xD0 again.
            putMarker(out, static_cast<uint8_t>(0xD0 + ((i / blocksX - 1) & 7)));
        }
        auto writeWith = [&](const HuffmanTable& table) {
            return [&writer, &table](uint8_t symbol, int32_t value, int size) {
                writer.put(table.code[symbol], table.length[symbol]);
                if (size == 0) return;
                // Negative values are sent as value - 1 in `size` bits (one's complement).
                const uint32_t bits = static_cast<uint32_t>(value < 0 ? value - 1 : value) & ((1u << size) - 1);
                writer.put(bits, size);
            };
        };
        blockSymbols(blocks[i], previousDc(i), writeWith(dcTable), writeWith(acTable));
    }
    // The last byte is padded before EOI so no partial byte is lost.
    writer.align();
    putMarker(out, 0xD9);  // EOI
    return out;
}
