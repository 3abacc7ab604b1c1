/*
 * Looks up patterns and cells by order position, with every out-of-range input turned into a null
 * pattern, zero rows or an empty cell rather than an invalid read. It also deletes a loaded song
 * and copies its header values into SongFacts.
 */
#include "music/module.h"

const Pattern* patternAtOrder(const Module& module, int orderIndex) {
    if (orderIndex < 0 || orderIndex >= kOrderTableSize) return nullptr;
    // Order table entries are bytes, so the index is 0-255 and only the upper bound needs a check.
    const int index = module.orderTable[orderIndex];
    if (index >= static_cast<int>(module.patterns.size())) return nullptr;
    return &module.patterns[static_cast<std::size_t>(index)];
}

int rowCountAtOrder(const Module& module, int orderIndex) {
    const Pattern* pattern = patternAtOrder(module, orderIndex);
    return pattern ? pattern->rowCount : 0;
}

const PatternCell& cellAt(const Module& module, int orderIndex, int row, int channel) {
    static constexpr PatternCell kEmptyCell{};
    const Pattern* pattern = patternAtOrder(module, orderIndex);
    // A missing pattern, absent cells, or a row or channel out of range all return the static zero
    // cell, so callers always get a valid reference.
    if (pattern == nullptr || pattern->cells == nullptr || row < 0 || row >= pattern->rowCount || channel < 0 ||
        channel >= pattern->channelCount)
        return kEmptyCell;
    // Row-major layout: with 8 channels, row 2 channel 3 is cells[19].
    return pattern->cells[row * pattern->channelCount + channel];
}

void ReleaseSong::operator()(Module* song) const { delete song; }

SongFacts songFacts(const Module& song) {
    return {.channels = song.channelCount,
            .patterns = song.patternSlotCount,
            .instruments = song.instrumentCount,
            .songLength = song.songLength,
            .restartPosition = song.restartPosition,
            .speed = song.defaultSpeed,
            .tempo = song.defaultBpm,
            .linearFrequencies = (song.flags & kLinearFrequencyTable) != 0};
}
