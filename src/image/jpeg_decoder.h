#pragma once
#include "image/jpeg_input.h"
#include "image/jpeg_result.h"
#include "image/jpeg_storage.h"

#include <cstdint>

// One entry of a direct Huffman lookup table, indexed by the next 16 bits of the stream.
struct HuffEntry {
    uint8_t length;  // code length in bits; 0 = no code starts with these 16 bits
    uint8_t symbol;  // the decoded symbol
};

// One component of the frame, in frame order.
struct JpegComponent {
    int32_t id;           // component identifier from the frame header
    int32_t samplingX;    // horizontal sampling factor: 1, 2, 4 or 8
    int32_t samplingY;    // vertical sampling factor
    int32_t planeWidth;   // samples per row that belong to the image
    int32_t planeHeight;  // rows that belong to the image
    int32_t stride;       // bytes from one plane row to the next
    int32_t quantTable;   // quantisation table 0..3
    int32_t acTable;      // index into the Huffman tables: 2 or 3
    int32_t dcTable;      // index into the Huffman tables: 0 or 1
    int32_t dcPredictor;  // running DC value
    uint8_t* plane;       // stride x whole block rows of samples, owned by the decoder
};

// Decodes baseline sequential JPEG (Huffman coding, 8-bit samples, one scan holding every
// component) with one or three components into 8-bit samples. Integer only and bit-exact.
// Keeps its state and the decoded image between calls; not re-entrant. The state holds 512 KiB
// of Huffman tables, so keep instances off the stack.
class JpegDecoder {
public:
    JpegDecoder();
    ~JpegDecoder();
    JpegDecoder(const JpegDecoder&) = delete;
    JpegDecoder& operator=(const JpegDecoder&) = delete;

    // Decodes one image; only the low 31 bits of `count` are used. On Ok the image stays
    // readable through the accessors below until the next decode. The memory of the planes is
    // kept for the next decode, which allocates only where its frame needs more.
    JpegResult decode(const uint8_t* data, int32_t count);

    // Frees every plane and the RGB buffer, then clears the whole state to zero.
    void release();

    int32_t imageWidth() const { return s_.imageWidth; }
    int32_t imageHeight() const { return s_.imageHeight; }
    int32_t componentCount() const { return s_.componentCount; }
    const JpegComponent& component(int index) const { return s_.components[index]; }
    int32_t restartInterval() const { return s_.restartInterval; }
    // Greyscale: the packed plane of the one component. Colour: packed R, G, B triples.
    const uint8_t* imageData() const { return s_.componentCount == 3 ? s_.rgb : s_.components[0].plane; }

private:
    static constexpr int kMaxComponents = 3;
    static constexpr int kHuffTableCount = 4;  // DC 0, DC 1, AC 0, AC 1
    static constexpr int kHuffTableSize = 65536;

    // The whole decoder state. Plain data, cleared with one memset.
    struct State {
        JpegResult status;  // Ok while decoding, the first error met, or Finished
        JpegInput input;
        int32_t imageWidth, imageHeight;
        int32_t mcuCountX, mcuCountY;  // MCUs per MCU row, MCU rows
        int32_t mcuWidth, mcuHeight;   // MCU size in pixels
        int32_t componentCount;        // 1 or 3 once a frame header was read
        JpegComponent components[kMaxComponents];
        uint8_t quantTables[4][64];  // in coded (zig-zag) order, as stored in the DQT
        HuffEntry huffTables[kHuffTableCount][kHuffTableSize];
        // The bit reservoir and the block being decoded live in the scan (jpeg_scan.cpp), where
        // the compiler can keep them in registers.
        int32_t restartInterval;  // MCUs per restart interval; 0 = no restart markers
        uint8_t* rgb;             // interleaved RGB of a 3-component image
    };

    // The memory behind the planes and the RGB buffer. Unlike the state it outlives a decode;
    // only `release` frees it.
    struct Storage {
        ReusableBuffer planes[kMaxComponents];  // what each component's `plane` points into
        ReusableBuffer spares[kMaxComponents];  // an upsampling step writes here, then the two swap
        ReusableBuffer ring;                    // scratch rows of an upsampling step in both directions
        ReusableBuffer rgb;                     // what `rgb` points into
    };

    void fail(JpegResult result) {
        if (s_.status == JpegResult::Ok) s_.status = result;
    }
    bool ok() const { return s_.status == JpegResult::Ok; }

    // Marker segments (jpeg_segments.cpp).
    void readMarkerSegment(uint8_t marker);
    bool readSegmentLength();
    void skipSegment();
    void readFrameHeader();
    bool allocateFrame(int32_t maxX, int32_t maxY);
    void readHuffmanTables();
    void readQuantTables();
    void readRestartInterval();
    void readScanHeader();

    // Entropy-coded data (jpeg_scan.cpp).
    void decodeScan();

    // After the scan (jpeg_output.cpp).
    void convertOutput();
    bool upsample(int index);
    void convertToRgb();
    void packRows(JpegComponent& c);

    State s_;
    Storage storage_;
};
