#pragma once
// The bit reader of the entropy-coded data and Huffman decoding through the direct tables, all of
// it defined here for the scan (jpeg_scan.cpp) to compile into its loop.
//
// Plain data bytes (and stuffed 0xFF 0x00 pairs) are taken several at a time into a 64-bit
// reservoir. Any other byte (a marker, or the end of the data) is taken one at a time and only
// when its bits are due, so markers, EOI and errors are met at exactly the point in the data
// where a byte-at-a-time reader would meet them.
#include "image/jpeg_decoder.h"
#include "image/jpeg_input.h"
#include "image/jpeg_result.h"

#include <cstdint>

// The unread bits sit at the top of the reservoir: the next code is then one constant shift
// away, and working out where it starts does not wait for the bit count.
struct BitState {
    uint64_t buffer;  // the unread bits are the top `count` bits, oldest first; the rest are 0
    int32_t count;
    const uint8_t* pos;  // the input cursor, kept here so it can live in registers
    int32_t remaining;
};

// The bytes after 0xFF that the entropy-coded data may hold.
namespace entropy_bytes {
inline constexpr uint8_t kMarkerPrefix = 0xFF;
inline constexpr uint8_t kStuffedZero = 0x00;
inline constexpr uint8_t kEndOfImage = 0xD9;
inline constexpr uint8_t kFirstRestart = 0xD0;
inline constexpr uint8_t kLastRestart = 0xD7;
}  // namespace entropy_bytes

// Takes bytes one at a time until `n` bits are buffered (markers, EOI, the end of the data).
// One byte as the data stream defines it: 0xFF 0x00 is one data byte 0xFF; EOI ends the data
// and 1-bits follow from there on; a restart marker goes into the reservoir whole so that the
// restart check can read it; anything else after 0xFF is a syntax error.
// Defined in the header, so that it is compiled with the scan's loop: compiled apart, the loop
// runs about 2% more instructions.
inline BitState refillExact(BitState bits, int32_t n, JpegResult& status) {
    auto shiftIn = [&bits](uint8_t byte) {
        bits.buffer |= uint64_t{byte} << (56 - bits.count);  // only called with fewer than 16 bits
        bits.count += 8;
    };
    auto take = [&bits] {
        --bits.remaining;
        return *bits.pos++;
    };
    auto fail = [&status] {
        if (status == JpegResult::Ok) status = JpegResult::SyntaxError;
    };
    while (bits.count < n) {
        if (bits.remaining <= 0) {
            shiftIn(0xFF);
            continue;
        }
        const uint8_t b = take();
        shiftIn(b);
        if (b != entropy_bytes::kMarkerPrefix) continue;
        if (bits.remaining <= 0) {
            fail();
            continue;
        }
        const uint8_t m = take();
        if (m == entropy_bytes::kStuffedZero) continue;
        if (m == entropy_bytes::kEndOfImage) {
            bits.remaining = 0;
        } else if (m >= entropy_bytes::kFirstRestart && m <= entropy_bytes::kLastRestart) {
            shiftIn(m);
        } else {
            fail();
        }
    }
    return bits;
}

// Most codes are short. Their entries, one per kShortCodeBits-bit prefix, fit a table small
// enough to stay in the first-level cache; a prefix that starts no short code reads 0 there and
// the full 16-bit table decides.
constexpr int32_t kShortCodeBits = 9;
constexpr int32_t kShortCodeEntries = 1 << kShortCodeBits;
// Built at the start of every scan.
inline void shortCodeTable(const HuffEntry* table, HuffEntry* shortCodes) {
    constexpr int32_t kSpan = 1 << (16 - kShortCodeBits);
    for (int32_t prefix = 0; prefix < kShortCodeEntries; ++prefix) {
        const HuffEntry e = table[prefix * kSpan];
        shortCodes[prefix] = e.length <= kShortCodeBits ? e : HuffEntry{0, 0};
    }
}

// A short code together with its value bits, when both fit the prefix (for size 1..15).
// `bits` comes first: the next lookup waits for it, and in the low byte it is read without a shift.
struct ShortValue {
    uint8_t bits;   // code length plus value size; 0 when this prefix holds no such pair
    uint8_t step;   // AC: run of zeros plus one, how far the coefficient position moves
    int16_t value;  // the coefficient, EXTEND applied
};
inline void shortValueTable(const HuffEntry* shortCodes, ShortValue* shortValues) {
    for (int32_t prefix = 0; prefix < kShortCodeEntries; ++prefix) {
        const HuffEntry e = shortCodes[prefix];
        const int32_t size = e.symbol & 15;
        shortValues[prefix] = ShortValue{0, 0, 0};
        if (e.length == 0 || size == 0 || e.length + size > kShortCodeBits) continue;
        const int32_t v = (prefix >> (kShortCodeBits - e.length - size)) & ((1 << size) - 1);
        const int32_t value = v < (1 << (size - 1)) ? v - (1 << size) + 1 : v;
        shortValues[prefix] = ShortValue{static_cast<uint8_t>(e.length + size),
                                         static_cast<uint8_t>((e.symbol >> 4) + 1), static_cast<int16_t>(value)};
    }
}

class EntropyReader {
public:
    EntropyReader(JpegInput& input, JpegResult& status)
        : input_(input), bits_{0, 0, input.pos, input.remaining}, status_(status) {}
    ~EntropyReader() {
        input_.pos = bits_.pos;
        input_.remaining = bits_.remaining;
    }

    uint32_t getBits(int32_t n) {
        ensure(n);
        const uint32_t v = peek(n);
        consume(n);
        return v;
    }
    // The next `n` bits (n <= 16) with at least 16 bits buffered, so that up to 16 of them can
    // then be consumed without another refill.
    uint32_t peekWithin16(int32_t n) {
        ensure(16);
        return peek(n);
    }
    void consume(int32_t n) {
        bits_.buffer <<= n;
        bits_.count -= n;
    }
    // Drops the rest of a partly read byte.
    void alignToByte() { consume(bits_.count & 7); }

    // One Huffman-coded value with the EXTEND step; the symbol goes to `symbol`. `shortCodes`
    // holds the entries of `table` for codes of up to kShortCodeBits bits (see shortCodeTable).
    int32_t decodeValue(const HuffEntry* shortCodes, const HuffEntry* table, int32_t& symbol) {
        ensure(16);
        HuffEntry e = shortCodes[peek(kShortCodeBits)];
        if (e.length == 0) e = table[peek(16)];
        if (e.length == 0) {
            fail(JpegResult::SyntaxError);
            symbol = 0;
            return 0;
        }
        consume(e.length);
        symbol = e.symbol;
        const int32_t size = e.symbol & 15;
        if (size == 0) return 0;
        // EXTEND: below half the range the bits stand for v - 2^size + 1. Written without a branch,
        // since the sign of a coefficient is as good as random.
        const int32_t v = static_cast<int32_t>(getBits(size));
        const int32_t negative = (v - (1 << (size - 1))) >> 31;  // all ones when v < 2^(size-1)
        return v + (negative & (1 - (1 << size)));
    }

    void fail(JpegResult result) {
        if (status_ == JpegResult::Ok) status_ = result;
    }
    bool ok() const { return status_ == JpegResult::Ok; }

private:
    static constexpr int32_t kRoomForAByte = 56;

    uint32_t peek(int32_t n) const { return static_cast<uint32_t>(bits_.buffer >> (64 - n)); }

    void ensure(int32_t n) {
        if (bits_.count >= n) return;
        takeDataBytes();
        if (bits_.count < n) bits_ = refillExact(bits_, n, status_);
    }

    void takeDataBytes() {
        while (bits_.count <= kRoomForAByte && bits_.remaining >= 2) {
            const uint8_t b = bits_.pos[0];
            if (b == 0xFF) {
                if (bits_.pos[1] != 0x00) return;
                ++bits_.pos;
                --bits_.remaining;
            }
            ++bits_.pos;
            --bits_.remaining;
            bits_.buffer |= uint64_t{b} << (kRoomForAByte - bits_.count);
            bits_.count += 8;
        }
    }

    JpegInput& input_;
    BitState bits_;
    JpegResult& status_;
};
