#pragma once
#include "app/sync_state.h"

#include <cstdint>
#include <span>

struct Module;
struct PatternCell;

// What a cell must show, beyond its instrument, for a trigger to fire.
enum class CellTest : std::uint8_t {
    Any,
    NoteAtLeast54,  // a key-off (255) counts as high
    NoteBelow54,    // so does no note (0) as low
    VolumeEmpty,    // the volume-column byte is 0
};

inline constexpr int kAlternateLamps = -1;  // lamp 2 or 3 by pulseToggle, which then flips

// One rule of the light show: a matching cell on one of the channels, while the song position lies
// in the rule's range, sets a lamp's pulse (overwriting whatever it held).
struct PulseTrigger {
    int firstPosition, lastPosition;  // song positions, inclusive
    int firstChannel, lastChannel;    // channels, inclusive, tested in increasing order
    std::uint8_t instruments[3];      // any of these matches; 0 fills unused places
    CellTest test;
    int lamp;  // 0-3, or kAlternateLamps
    float pulse;
};

// The rules in the order they are tested.
std::span<const PulseTrigger> pulseTriggers();

// Whether `cell` satisfies `trigger` (its instrument and test; position and channel not considered).
bool cellMatches(const PulseTrigger& trigger, const PatternCell& cell);

// Sets the light pulses for `row` of the pattern now heard (sync.songPosition); called by the main
// loop whenever the row heard changes.
void musicSync(SyncState& sync, const Module& module, int row);
