/*
 * Serialises a Module into XM bytes in memory: the song header with its 256-entry order table,
 * then each pattern with packed cells, then each instrument with its header, sample headers and
 * delta-coded sample data. ByteWriter collects every byte little-endian, and saveModule writes the
 * finished vector to disk in one go. The header sizes stored in the file are constants, and the
 * instrument header is padded to match its own.
 */
#include "xm_writer.h"

#include <algorithm>
#include <fstream>

namespace xm {
namespace {

constexpr char kIdText[] = "Extended Module: ";
constexpr std::uint32_t kSongHeaderSize = 276;  // from offset 60: 20 bytes of fields + 256 orders
constexpr std::uint32_t kPatternHeaderSize = 9;
constexpr std::uint32_t kInstrumentHeaderSize = 263;  // 241 bytes of fields + 22 reserved
constexpr std::uint32_t kSampleHeaderSize = 40;
constexpr std::size_t kEnvelopePoints = 12;

// Little-endian output; every multi-byte value in the file goes through here.
class ByteWriter {
public:
    void u8(std::uint8_t v) { bytes_.push_back(v); }
    void u16(std::uint16_t v) {
        u8(static_cast<std::uint8_t>(v));
        u8(static_cast<std::uint8_t>(v >> 8));
    }
    void u32(std::uint32_t v) {
        u16(static_cast<std::uint16_t>(v));
        u16(static_cast<std::uint16_t>(v >> 16));
    }
    // Text cut or padded with zeros to exactly `size` bytes.
    void text(const std::string& s, std::size_t size) {
        // Longer text is cut with no terminating zero; "ab" in 4 bytes becomes a, b, 0, 0.
        for (std::size_t i = 0; i < size; ++i) u8(i < s.size() ? static_cast<std::uint8_t>(s[i]) : 0);
    }
    void zeros(std::size_t count) { bytes_.insert(bytes_.end(), count, 0); }
    void append(const std::vector<std::uint8_t>& more) { bytes_.insert(bytes_.end(), more.begin(), more.end()); }
    std::size_t size() const { return bytes_.size(); }
    // Moves the bytes out; call it once, when the output is complete.
    std::vector<std::uint8_t> take() { return std::move(bytes_); }

private:
    std::vector<std::uint8_t> bytes_;
};

// The ID text, name, 0x1A byte, tracker name and version fill 60 bytes, where the header size
// field starts.
void writeSongHeader(ByteWriter& out, const Module& m) {
    out.text(kIdText, 17);
    out.text(m.name, 20);
    out.u8(0x1A);
    out.text(m.trackerName, 20);
    out.u16(m.version);
    out.u32(kSongHeaderSize);
    out.u16(static_cast<std::uint16_t>(m.orders.size()));
    out.u16(m.restartPosition);
    out.u16(static_cast<std::uint16_t>(m.channelCount));
    out.u16(static_cast<std::uint16_t>(m.patterns.size()));
    out.u16(static_cast<std::uint16_t>(m.instruments.size()));
    out.u16(m.linearFrequencies ? 1 : 0);
    out.u16(m.defaultSpeed);
    out.u16(m.defaultBpm);
    // Unused order entries are zero: orders {0, 1} give 0, 1 and 254 zeros.
    for (std::size_t i = 0; i < 256; ++i) out.u8(i < m.orders.size() ? m.orders[i] : 0);
}

// A cell with every field present is stored as its five bytes; any other cell as a mask byte
// (bit 7 set) followed by the fields it names.
void packCell(ByteWriter& out, const Cell& c) {
    const std::uint8_t fields[5] = {c.note, c.instrument, c.volume, c.effect, c.param};
    // Bit i is set for each nonzero field: note 49 with instrument 1 and nothing else gives mask
    // 0x03, stored as 0x83, 49, 1.
    std::uint8_t mask = 0;
    for (int i = 0; i < 5; ++i)
        if (fields[i] != 0) mask |= static_cast<std::uint8_t>(1 << i);
    // A raw first byte of 0x80 or more would be read back as a mask, so such a note always takes
    // the masked form.
    if (mask == 0x1F && c.note < 0x80) {
        for (std::uint8_t f : fields) out.u8(f);
        return;
    }
    out.u8(static_cast<std::uint8_t>(0x80 | mask));
    for (int i = 0; i < 5; ++i)
        if (mask & (1 << i)) out.u8(fields[i]);
}

void writePattern(ByteWriter& out, const Pattern& p) {
    ByteWriter packed;
    // An all-empty pattern stores no cell data; otherwise every cell is packed, an empty one as
    // the single byte 0x80.
    const bool empty = std::all_of(p.cells.begin(), p.cells.end(), [](const Cell& c) { return c.empty(); });
    if (!empty)
        for (const Cell& c : p.cells) packCell(packed, c);
    out.u32(kPatternHeaderSize);
    out.u8(0);  // packing type
    out.u16(static_cast<std::uint16_t>(p.rowCount));
    out.u16(static_cast<std::uint16_t>(packed.size()));  // 0 marks an empty pattern
    out.append(packed.take());
}

// Always twelve points, 48 bytes: missing points are written as zeros and any beyond twelve are
// dropped.
void writeEnvelopePoints(ByteWriter& out, const Envelope& e) {
    for (std::size_t i = 0; i < kEnvelopePoints; ++i) {
        const EnvelopePoint p = i < e.points.size() ? e.points[i] : EnvelopePoint{};
        out.u16(p.x);
        out.u16(p.y);
    }
}

// Bit 0 on, bit 1 sustain, bit 2 loop.
std::uint8_t envelopeFlags(const Envelope& e) {
    return static_cast<std::uint8_t>((e.on ? 1 : 0) | (e.sustainOn ? 2 : 0) | (e.loopOn ? 4 : 0));
}

std::uint8_t pointCount(const Envelope& e) {
    return static_cast<std::uint8_t>(std::min(e.points.size(), kEnvelopePoints));
}

std::uint32_t bytesPerSample(const Sample& s) { return s.sixteenBit ? 2 : 1; }

// The loop type in the low bits and 0x10 for 16-bit: a 16-bit ping-pong sample gives 0x12.
std::uint8_t sampleType(const Sample& s) {
    return static_cast<std::uint8_t>(static_cast<std::uint8_t>(s.loop) | (s.sixteenBit ? 0x10 : 0));
}

void writeSampleHeader(ByteWriter& out, const Sample& s) {
    const std::uint32_t width = bytesPerSample(s);
    // Lengths and loop points are stored in bytes: 1000 16-bit samples with loopStart 100 give
    // 2000 and 200.
    out.u32(static_cast<std::uint32_t>(s.data.size()) * width);
    out.u32(s.loopStart * width);
    out.u32(s.loopLength * width);
    out.u8(s.volume);
    out.u8(static_cast<std::uint8_t>(s.finetune));
    out.u8(sampleType(s));
    out.u8(s.panning);
    out.u8(static_cast<std::uint8_t>(s.relativeNote));
    out.u8(0);  // reserved
    out.text(s.name, 22);
}

// Sample data are stored as differences from the previous value, wrapping at the sample width.
void writeSampleData(ByteWriter& out, const Sample& s) {
    // Values 10, 5 give deltas 10 and -5; an 8-bit sample stores -5 as its low byte, 251.
    std::int16_t previous = 0;
    for (std::int16_t v : s.data) {
        const auto delta = static_cast<std::uint16_t>(v - previous);
        if (s.sixteenBit) out.u16(delta);
        else out.u8(static_cast<std::uint8_t>(delta));
        previous = v;
    }
}

void writeInstrument(ByteWriter& out, const Instrument& ins) {
    const std::size_t start = out.size();
    out.u32(kInstrumentHeaderSize);
    out.text(ins.name, 22);
    out.u8(0);  // type
    out.u16(static_cast<std::uint16_t>(ins.samples.size()));
    out.u32(kSampleHeaderSize);
    for (std::uint8_t n : ins.sampleMap) out.u8(n);
    writeEnvelopePoints(out, ins.volumeEnvelope);
    writeEnvelopePoints(out, ins.panningEnvelope);
    const Envelope& v = ins.volumeEnvelope;
    const Envelope& p = ins.panningEnvelope;
    for (std::uint8_t b :
         {pointCount(v), pointCount(p), v.sustainPoint, v.loopStart, v.loopEnd, p.sustainPoint, p.loopStart, p.loopEnd,
          envelopeFlags(v), envelopeFlags(p), ins.vibratoType, ins.vibratoSweep, ins.vibratoDepth, ins.vibratoRate})
        out.u8(b);
    out.u16(ins.fadeout);
    // Pads up to kInstrumentHeaderSize counted from this instrument's own size field, recorded in
    // start.
    out.zeros(kInstrumentHeaderSize - (out.size() - start));
    // All sample headers come first, then all sample data in the same order.
    for (const Sample& s : ins.samples) writeSampleHeader(out, s);
    for (const Sample& s : ins.samples) writeSampleData(out, s);
}

}  // namespace

// The pattern takes the module's channelCount now; changing it later leaves this pattern as it is.
// The returned reference is invalidated by the next addPattern, which may reallocate the vector.
Pattern& Module::addPattern(int rowCount) {
    patterns.emplace_back(rowCount, channelCount);
    return patterns.back();
}

// The sample map stays all zero, so every note plays this one sample.
Instrument singleSampleInstrument(Sample sample, std::string name) {
    Instrument ins;
    ins.name = std::move(name);
    ins.samples.push_back(std::move(sample));
    return ins;
}

// Patterns and instruments follow the header in vector order, which is how order entries and
// instrument numbers refer to them.
std::vector<std::uint8_t> writeModule(const Module& module) {
    ByteWriter out;
    writeSongHeader(out, module);
    for (const Pattern& p : module.patterns) writePattern(out, p);
    for (const Instrument& ins : module.instruments) writeInstrument(out, ins);
    return out.take();
}

// An existing file is truncated; false when the file cannot be opened or fully written.
bool saveModule(const Module& module, const std::string& path) {
    const std::vector<std::uint8_t> bytes = writeModule(module);
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

}  // namespace xm
