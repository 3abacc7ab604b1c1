#pragma once
// Builds small JPEG streams byte by byte for the decoder tests: segments with chosen fields and
// scans written bit by bit with byte stuffing, so each test shows exactly the bytes it is about.
#include <cstdint>
#include <initializer_list>
#include <vector>

using Bytes = std::vector<uint8_t>;

struct FixtureComponent {
    uint8_t id = 1;
    uint8_t sampling = 0x11;
    uint8_t quantTable = 0;
};

class JpegFixture {
public:
    JpegFixture& soi();
    JpegFixture& eoi();
    JpegFixture& raw(std::initializer_list<uint8_t> bytes);
    JpegFixture& raw(const Bytes& bytes);
    // A marker segment: 0xFF, marker, length (payload + 2), payload.
    JpegFixture& segment(uint8_t marker, const Bytes& payload);
    // 8-bit quantisation table `id` with every entry `value`.
    JpegFixture& flatQuantTable(uint8_t id, uint8_t value);
    JpegFixture& frame(int width, int height, std::initializer_list<FixtureComponent> components, uint8_t marker = 0xC0,
                       uint8_t precision = 8);
    JpegFixture& restartInterval(int mcus);
    // The tables the scans below are written with (one DHT segment, DC 0 and AC 0):
    // DC: symbol s (size 0..11) is the 4-bit code s, 1100..1111 are no code.
    // AC: "0" is end of block, "10" is run 0 size 11, "110" is sixteen zeros.
    JpegFixture& standardTables();
    // SOS naming components 1..count with tables 0/0.
    JpegFixture& scanHeader(int count);

    // Scan bits.
    JpegFixture& bits(uint32_t value, int count);
    // One block of the standard tables: DC difference `dc`, optionally an AC value of size 11
    // (magnitude 1024..2047) at coded position `acPosition` (1, 17, 33 or 49), then end of block.
    JpegFixture& block(int32_t dc, int acPosition = 0, int32_t ac = 0);
    // Pads the partial byte with 1-bits.
    JpegFixture& align();
    JpegFixture& restartMarker(int number);

    Bytes bytes() const { return bytes_; }

private:
    void flushByte();
    Bytes bytes_;
    uint8_t byte_ = 0;
    int filled_ = 0;
};

// An 8 x 8 greyscale image of one block: standard tables, every quantisation step `quant`.
Bytes oneBlockGrey(int32_t dc, int acPosition = 0, int32_t ac = 0, uint8_t quant = 1);
