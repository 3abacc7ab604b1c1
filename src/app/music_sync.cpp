/*
 * Turns the pattern row now heard into lamp pulses: a fixed table of rules, each limited to a
 * range of song positions and channels, is tested against the module's cells, and each match
 * writes its pulse into the sync state. Rules run in table order and channels in increasing order,
 * so when several matches reach one lamp in a row the last one wins; alternating rules flip the
 * shared toggle once per match.
 */
#include "app/music_sync.h"

#include "music/music.h"

#include <algorithm>

namespace {

// Upper end of the loop rules' range; positions above it match no rule.
constexpr int kLastSongPosition = 255;
constexpr std::uint8_t kHighNoteFrom = 54;

constexpr float kFaint = 1.1f;
constexpr float kSoft = 1.2f;
constexpr float kBright = 1.3f;
constexpr float kFlare = 1.5f;

// The intro answers the chords and the arpeggios, the main part the drums, the break the chords,
// the hook and the bell, the loop the drums, the hook, the bell and the bass.
constexpr PulseTrigger kPulseTriggers[] = {
    // Song positions 0 to 3.
    {0, 3, 4, 6, {1, 0, 0}, CellTest::NoteAtLeast54, 0, kBright},
    {0, 3, 4, 6, {1, 0, 0}, CellTest::NoteBelow54, 1, kSoft},
    {0, 3, 7, 15, {2, 0, 0}, CellTest::Any, kAlternateLamps, kBright},
    // Song positions 4 to 15.
    {4, 15, 7, 15, {2, 0, 0}, CellTest::Any, 3, kBright},
    {4, 15, 2, 2, {14, 0, 0}, CellTest::Any, 2, kFlare},
    {4, 15, 2, 2, {11, 13, 0}, CellTest::Any, 0, kFaint},
    {4, 15, 2, 2, {9, 10, 12}, CellTest::Any, 1, kBright},
    // Song positions 16 to 19.
    {16, 19, 4, 6, {1, 0, 0}, CellTest::Any, 3, kBright},
    {16, 19, 2, 2, {14, 0, 0}, CellTest::Any, 2, kBright},
    {16, 19, 14, 14, {19, 0, 0}, CellTest::VolumeEmpty, 0, kFlare},
    {16, 19, 12, 12, {18, 0, 0}, CellTest::Any, 1, kFaint},
    // Song positions 20 and above: the loop.
    {20, kLastSongPosition, 2, 2, {14, 0, 0}, CellTest::Any, 2, kBright},
    {20, kLastSongPosition, 14, 14, {19, 0, 0}, CellTest::VolumeEmpty, 0, kFlare},
    {20, kLastSongPosition, 12, 12, {18, 0, 0}, CellTest::Any, 1, kFaint},
    {20, kLastSongPosition, 0, 0, {8, 0, 0}, CellTest::Any, 3, kFaint},
};

bool passes(CellTest test, const PatternCell& cell) {
    switch (test) {
        case CellTest::Any: return true;
        case CellTest::NoteAtLeast54: return cell.note >= kHighNoteFrom;
        case CellTest::NoteBelow54: return cell.note < kHighNoteFrom;
        case CellTest::VolumeEmpty: return cell.volume == 0;
    }
    // Reached only for a value outside the enum's four tests.
    return false;
}

void firePulse(SyncState& sync, const PulseTrigger& trigger) {
    if (trigger.lamp != kAlternateLamps) {
        sync.lightPulse[trigger.lamp] = trigger.pulse;
        return;
    }
    // With pulseToggle at 0 this writes lamp 2 and sets the toggle to 1, so the next alternating
    // match writes lamp 3; the toggle must stay 0 or 1, or the index leaves lamps 2 and 3.
    sync.lightPulse[2 + sync.pulseToggle] = trigger.pulse;
    sync.pulseToggle = 1 - sync.pulseToggle;
}

}  // namespace

std::span<const PulseTrigger> pulseTriggers() { return kPulseTriggers; }

bool cellMatches(const PulseTrigger& trigger, const PatternCell& cell) {
    // Rejected first, since 0 also fills unused instrument places and would otherwise match them.
    if (cell.instrument == 0) return false;
    const bool listed = std::find(std::begin(trigger.instruments), std::end(trigger.instruments), cell.instrument) !=
                        std::end(trigger.instruments);
    return listed && passes(trigger.test, cell);
}

void musicSync(SyncState& sync, const Module& module, int row) {
    const int position = sync.songPosition;
    for (const PulseTrigger& trigger : kPulseTriggers) {
        if (position < trigger.firstPosition || position > trigger.lastPosition) continue;
        for (int channel = trigger.firstChannel; channel <= trigger.lastChannel; ++channel)
            if (cellMatches(trigger, cellAt(module, position, row, channel))) firePulse(sync, trigger);
    }
}
