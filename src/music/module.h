#pragma once
#include "music/channel.h"
#include "music/instrument.h"
#include "music/music.h"

#include <cstdint>
#include <memory>
#include <vector>

inline constexpr int kMaxChannels = 32;
inline constexpr int kOrderTableSize = 256;
inline constexpr int kMaxPatterns = 256;
inline constexpr int kMaxInstruments = 256;
inline constexpr int kMissingPatternRows = 64;  // rows of a pattern the order table names but the file lacks

// Note values of a pattern cell.
inline constexpr std::uint8_t kNoNote = 0;
inline constexpr std::uint8_t kLastNote = 96;  // B-7
inline constexpr std::uint8_t kKeyOffNote = 255;

// rowCount x channelCount cells; the cell of row r, channel c is cells[r * channelCount + c].
struct Pattern {
    std::uint16_t rowCount = 0;
    std::int16_t channelCount = 0;       // the module's channel count
    const PatternCell* cells = nullptr;  // into `storage`, or into the module's shared empty cells
    std::unique_ptr<PatternCell[]> storage;
};

// The loaded song and the sequencer's playback position. The song part is filled by the loader
// and never written afterwards (the show reads the order table and cells from another thread),
// with one exception: E5y rewrites a sample's finetune in place, so every later note of that
// sample uses it, across loops of the song, for as long as the module lives. Samples are read
// only by the player (sequencer and mixer), so the other thread never sees the change.
// The playback part is set by the sequencer start and advanced by playTick.
struct Module {
    std::vector<Pattern> patterns;              // patternSlotCount records
    std::unique_ptr<Instrument[]> instruments;  // instrumentCount records, never moved
    std::int32_t tickSamplesLeft = 0;           // frames to render before the next tick
    std::int16_t songLength = 0;                // order positions in the song, 0-256
    std::int16_t restartPosition = 0;           // order position the song continues at after its end
    std::int16_t channelCount = 0;              // 0-32
    std::int32_t usedPatternCount = 0;          // 1 + highest pattern among the first songLength orders
    std::int32_t patternSlotCount = 0;          // max(usedPatternCount, patterns in the file)
    std::int16_t instrumentCount = 0;
    std::uint16_t flags = 0;        // bit 0: linear frequency table
    std::int16_t defaultSpeed = 0;  // ticks per row
    std::int16_t defaultBpm = 0;
    std::uint8_t orderTable[kOrderTableSize] = {};
    std::uint8_t initialGlobalVolume = 0;  // 64

    // Playback.
    std::int32_t globalVolume = 0;             // 0-64
    std::uint8_t globalVolumeSlideMemory = 0;  // last non-zero Hxy
    std::int32_t tick = 0;                     // tick within the row, 0 = row tick
    std::int32_t speed = 0;                    // ticks per row
    std::int32_t bpm = 0;
    std::int32_t row = 0;
    std::int32_t orderIndex = 0;
    std::int32_t patternDelayTicks = 0;  // extra ticks of the current row (EEy)
    std::int32_t nextRow = -1;           // row to enter at the next row tick, -1 none
    std::int32_t nextOrder = -1;         // order position to enter at the next row tick, -1 none
    std::int32_t songMillis = 0;         // milliseconds of music rendered

    Channel channels[kMaxChannels] = {};

    // Zero cells shared by every pattern without data of its own.
    std::unique_ptr<PatternCell[]> emptyCells;
};

inline constexpr std::uint16_t kLinearFrequencyTable = 1;

// The pattern that order position `orderIndex` names, or null when the order table names a
// pattern the module does not have (possible beyond the song length or with a bad restart position).
const Pattern* patternAtOrder(const Module& module, int orderIndex);

// Rows of the pattern at `orderIndex`; 0 when there is no such pattern.
int rowCountAtOrder(const Module& module, int orderIndex);
