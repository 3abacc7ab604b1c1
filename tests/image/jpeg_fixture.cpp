/*
 * Appends JPEG markers, marker segments and bit-packed entropy-coded data to one growing byte
 * vector, and every builder returns *this so that calls chain. All segment writers go through
 * segment(), which adds the marker and a big-endian length. All scan writers go through bits(),
 * which packs bits most significant first into byte_ and hands each full byte to flushByte for
 * stuffing. A partial byte lives only in byte_ and filled_, so align() must run before raw marker
 * bytes are added or bytes() is read, or the pending bits are lost; restartMarker calls it itself.
 */
#include "image/jpeg_fixture.h"

#include <cstdlib>

JpegFixture& JpegFixture::soi() { return raw({0xFF, 0xD8}); }
JpegFixture& JpegFixture::eoi() { return raw({0xFF, 0xD9}); }

JpegFixture& JpegFixture::raw(std::initializer_list<uint8_t> bytes) {
    for (uint8_t b : bytes) bytes_.push_back(b);
    return *this;
}

JpegFixture& JpegFixture::raw(const Bytes& bytes) {
    for (uint8_t b : bytes) bytes_.push_back(b);
    return *this;
}

JpegFixture& JpegFixture::segment(uint8_t marker, const Bytes& payload) {
    // The length counts its own two bytes: a 65-byte table payload gives 67, written 0x00 0x43,
    // and only the low 16 bits are kept.
    const size_t length = payload.size() + 2;
    raw({0xFF, marker, static_cast<uint8_t>(length >> 8), static_cast<uint8_t>(length)});
    return raw(payload);
}

JpegFixture& JpegFixture::flatQuantTable(uint8_t id, uint8_t value) {
    // Byte 0 is the precision/identifier byte, which for an id below 16 means 8-bit precision; the
    // other 64 bytes are the entries.
    Bytes payload(65, value);
    payload[0] = id;
    return segment(0xDB, payload);
}

JpegFixture& JpegFixture::frame(int width, int height, std::initializer_list<FixtureComponent> components,
                                uint8_t marker, uint8_t precision) {
    Bytes payload{precision,
                  static_cast<uint8_t>(height >> 8),
                  static_cast<uint8_t>(height),
                  static_cast<uint8_t>(width >> 8),
                  static_cast<uint8_t>(width),
                  static_cast<uint8_t>(components.size())};
    for (const FixtureComponent& c : components) payload.insert(payload.end(), {c.id, c.sampling, c.quantTable});
    return segment(marker, payload);
}

JpegFixture& JpegFixture::restartInterval(int mcus) {
    return segment(0xDD, {static_cast<uint8_t>(mcus >> 8), static_cast<uint8_t>(mcus)});
}

JpegFixture& JpegFixture::standardTables() {
    // DC class 0, id 0: twelve codes of length 4 for symbols 0..11, so the canonical codes run
    // 0000..1011.
    Bytes payload{0x00, 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    for (uint8_t s = 0; s < 12; ++s) payload.push_back(s);
    // AC class 1, id 0: one code each of lengths 1, 2 and 3, giving 0, 10 and 110 for symbols
    // 0x00, 0x0B and 0xF0.
    payload.insert(payload.end(), {0x10, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x0B, 0xF0});
    return segment(0xC4, payload);
}

JpegFixture& JpegFixture::scanHeader(int count) {
    Bytes payload{static_cast<uint8_t>(count)};
    for (int i = 1; i <= count; ++i) payload.insert(payload.end(), {static_cast<uint8_t>(i), 0x00});
    payload.insert(payload.end(), {0, 63, 0});
    return segment(0xDA, payload);
}

JpegFixture& JpegFixture::bits(uint32_t value, int count) {
    for (int i = count - 1; i >= 0; --i) {
        byte_ = static_cast<uint8_t>(byte_ << 1 | ((value >> i) & 1));
        if (++filled_ == 8) flushByte();
    }
    return *this;
}

void JpegFixture::flushByte() {
    bytes_.push_back(byte_);
    // A data byte of 0xFF is followed by a stuffed 0x00 so that it is not read as a marker.
    if (byte_ == 0xFF) bytes_.push_back(0x00);
    byte_ = 0;
    filled_ = 0;
}

namespace {

int sizeOf(int32_t v) {
    int size = 0;
    for (uint32_t a = static_cast<uint32_t>(std::abs(v)); a; a >>= 1) ++size;
    return size;
}

// Negative values are written as v - 1 in size bits: -5 with size 3 gives -6 & 7, which is 010.
uint32_t valueBits(int32_t v, int size) { return static_cast<uint32_t>(v < 0 ? v - 1 : v) & ((1u << size) - 1); }

}  // namespace

JpegFixture& JpegFixture::block(int32_t dc, int acPosition, int32_t ac) {
    const int dcSize = sizeOf(dc);
    bits(static_cast<uint32_t>(dcSize), 4);
    bits(valueBits(dc, dcSize), dcSize);
    if (acPosition > 0) {
        // Each 110 skips sixteen zeros: position 33 leaves zeros at 32, then 16, then 0, so two of
        // them come before the 10 code.
        for (int zeros = acPosition - 1; zeros >= 16; zeros -= 16) bits(0b110, 3);
        // Runs below 16 are not in the table; positions used by the tests are 1, 17, 33, ...
        bits(0b10, 2);
        bits(valueBits(ac, 11), 11);
    }
    // A block whose AC value sits at position 63 is already full and takes no end-of-block code.
    if (acPosition < 63) bits(0, 1);
    return *this;
}

JpegFixture& JpegFixture::align() {
    while (filled_ != 0) bits(1, 1);
    return *this;
}

JpegFixture& JpegFixture::restartMarker(int number) {
    align();
    return raw({0xFF, static_cast<uint8_t>(0xD0 + number)});
}

Bytes oneBlockGrey(int32_t dc, int acPosition, int32_t ac, uint8_t quant) {
    return JpegFixture()
        .soi()
        .flatQuantTable(0, quant)
        .frame(8, 8, {FixtureComponent{}})
        .standardTables()
        .scanHeader(1)
        .block(dc, acPosition, ac)
        .align()
        .eoi()
        .bytes();
}
