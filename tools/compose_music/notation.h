#pragma once
// A small text notation for writing the song's patterns by hand: one token per row.

#include "xm_writer/xm_writer.h"

#include <cstdint>
#include <span>
#include <string_view>

namespace score {

// The volume-column byte that sets volume v (0-64), at the song's master level.
std::uint8_t volume(int v);

// File note number of a name such as "A4", "C#5" or "G#3" (letter, optional sharp, octave).
// Returns 0 for anything that is not a note name.
std::uint8_t note(std::string_view name);

// Writes a line of space-separated tokens into `channel`, one token per row from `firstRow`:
//   "A4"   starts the note with `instrument` (and `volumeByte` when it is not 0)
//   "A4~"  glides to the note (tone portamento) without restarting it
//   "="    releases the note (key-off)
//   "^"    cuts the note one tick into the row
//   "."    leaves the row as it is
//   "|"    a bar line, for the eye only: it takes no row
void line(xm::Pattern& p, int channel, std::uint8_t instrument, int firstRow, std::string_view tokens,
          std::uint8_t volumeByte = 0);

// The cell that cuts a note one tick into its row (ECx with x = 1).
xm::Cell noteCut();

// One character per row; each character names a hit of the kit, '.' is no hit.
struct Hit {
    char symbol;
    std::uint8_t instrument;
    std::uint8_t note;
    int volume;  // 0-64, or -1 for the sample's own volume (no volume byte)
    std::uint8_t effect = 0;
    std::uint8_t param = 0;
};

// Scales every hit's volume from `from` to `to` percent across the line (a crescendo or fade);
// a hit without a volume of its own ramps from full volume.
struct Ramp {
    int from = 100;
    int to = 100;
};

void drums(xm::Pattern& p, int channel, int firstRow, std::string_view hits, std::span<const Hit> kit, Ramp ramp = {});

}  // namespace score
