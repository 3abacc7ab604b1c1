// The entropy reader's slow refill and the tables that let it decode most codes in one lookup.
#include "image/jpeg_entropy_reader.h"

namespace {

constexpr uint8_t kMarkerPrefix = 0xFF;
constexpr uint8_t kStuffedZero = 0x00;
constexpr uint8_t kEndOfImage = 0xD9;
constexpr uint8_t kFirstRestart = 0xD0;
constexpr uint8_t kLastRestart = 0xD7;

}  // namespace

// One byte as the data stream defines it: 0xFF 0x00 is one data byte 0xFF; EOI ends the data
// and 1-bits follow from there on; a restart marker goes into the reservoir whole so that the
// restart check can read it; anything else after 0xFF is a syntax error.
BitState refillExact(BitState bits, int32_t n, JpegResult& status) {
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
        if (b != kMarkerPrefix) continue;
        if (bits.remaining <= 0) {
            fail();
            continue;
        }
        const uint8_t m = take();
        if (m == kStuffedZero) continue;
        if (m == kEndOfImage) {
            bits.remaining = 0;
        } else if (m >= kFirstRestart && m <= kLastRestart) {
            shiftIn(m);
        } else {
            fail();
        }
    }
    return bits;
}

void shortCodeTable(const HuffEntry* table, HuffEntry* shortCodes) {
    constexpr int32_t kSpan = 1 << (16 - kShortCodeBits);
    for (int32_t prefix = 0; prefix < kShortCodeEntries; ++prefix) {
        const HuffEntry e = table[prefix * kSpan];
        shortCodes[prefix] = e.length <= kShortCodeBits ? e : HuffEntry{0, 0};
    }
}

void shortValueTable(const HuffEntry* shortCodes, ShortValue* shortValues) {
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
