#pragma once
// Builds Extended Module (XM) files from plain structs: the music generator writes the show's
// module with it, and the music tests build their small modules with it.
//
// Every field holds the value as it goes into the file (a key-off note is 97, instruments count
// from 1), so a test can also write values a loader must cope with.

#include "music/xm_effects.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace xm {

inline constexpr std::uint8_t kKeyOff = 97;  // the note byte of a key-off in the file

// Note number in the file: 1 = C-0 ... 96 = B-7.
constexpr std::uint8_t noteNumber(int octave, int semitone) {
    return static_cast<std::uint8_t>(octave * 12 + semitone + 1);
}

// The effect numbers, as the player names them: xm::kTonePorta, xm::kNoteDelay and so on.
using namespace xm_effect;

// The parameter byte of Exy.
constexpr std::uint8_t extended(ExtendedCommand command, int value) {
    return static_cast<std::uint8_t>(command << 4 | (value & 0x0F));
}

inline constexpr std::uint8_t kVolumeColumnSet = 0x10;  // volume byte 0x10 + v sets volume v (0-64)

struct Cell {
    std::uint8_t note = 0;        // 0 none, 1-96 a note, 97 key-off
    std::uint8_t instrument = 0;  // 0 none, else 1-based
    std::uint8_t volume = 0;      // the volume-column byte
    std::uint8_t effect = 0;
    std::uint8_t param = 0;
    bool empty() const { return (note | instrument | volume | effect | param) == 0; }
};

struct Pattern {
    Pattern(int rowCount, int channelCount)
        : rowCount(rowCount), channelCount(channelCount), cells(static_cast<std::size_t>(rowCount * channelCount)) {}
    // Bounds-checked: a row or channel outside the pattern throws std::out_of_range.
    Cell& at(int row, int channel) { return cells.at(index(row, channel)); }
    const Cell& at(int row, int channel) const { return cells.at(index(row, channel)); }

    int rowCount;
    int channelCount;
    std::vector<Cell> cells;  // row by row, channels in order within a row

private:
    std::size_t index(int row, int channel) const {
        const bool inside = row >= 0 && row < rowCount && channel >= 0 && channel < channelCount;
        return inside ? static_cast<std::size_t>(row * channelCount + channel) : cells.size();
    }
};

enum class LoopType : std::uint8_t { None = 0, Forward = 1, PingPong = 2 };

struct Sample {
    std::string name;
    bool sixteenBit = false;
    std::vector<std::int16_t> data;  // the sample values; -128..127 for 8-bit samples
    LoopType loop = LoopType::None;
    std::uint32_t loopStart = 0;   // in samples
    std::uint32_t loopLength = 0;  // in samples
    std::uint8_t volume = 64;
    std::int8_t finetune = 0;
    std::uint8_t panning = 128;
    std::int8_t relativeNote = 0;
};

struct EnvelopePoint {
    std::uint16_t x = 0;  // tick
    std::uint16_t y = 0;  // value 0-64
};

struct Envelope {
    std::vector<EnvelopePoint> points;  // at most 12 are written
    bool on = false;
    bool sustainOn = false;
    bool loopOn = false;
    std::uint8_t sustainPoint = 0;
    std::uint8_t loopStart = 0;
    std::uint8_t loopEnd = 0;
};

struct Instrument {
    std::string name;
    std::vector<Sample> samples;               // usually one; written as many as given
    std::array<std::uint8_t, 96> sampleMap{};  // sample number per note; all 0 = first sample
    Envelope volumeEnvelope;
    Envelope panningEnvelope;
    std::uint8_t vibratoType = 0;
    std::uint8_t vibratoSweep = 0;
    std::uint8_t vibratoDepth = 0;
    std::uint8_t vibratoRate = 0;
    std::uint16_t fadeout = 0;  // as stored in the file
};

struct Module {
    std::string name;
    std::string trackerName = "velqorn xm writer";
    std::uint16_t version = 0x0104;
    int channelCount = 4;
    std::uint16_t restartPosition = 0;
    bool linearFrequencies = true;
    std::uint16_t defaultSpeed = 6;  // ticks per row
    std::uint16_t defaultBpm = 125;
    std::vector<std::uint8_t> orders;  // the song: pattern number per position (at most 256)
    std::vector<Pattern> patterns;
    std::vector<Instrument> instruments;

    // A new empty pattern as wide as the module; returns it for filling.
    Pattern& addPattern(int rowCount = 64);
};

// The instrument with one sample that most tests need.
Instrument singleSampleInstrument(Sample sample, std::string name = {});

// The complete file.
std::vector<std::uint8_t> writeModule(const Module& module);

// Writes the file to `path`; false when it cannot be written.
bool saveModule(const Module& module, const std::string& path);

}  // namespace xm
