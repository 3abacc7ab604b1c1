#pragma once
// "Glasshouse": the show's music. A-minor drum and bass at 187.5 beats per minute (four rows a
// beat at speed 4 and 125 BPM), in four sections: an intro that builds, the main part, a break
// and a loop that repeats for as long as the show runs.
//
// The show's lamps answer particular instruments on particular channels, section by section, so
// the channel layout below is part of the design:
//   0 bass           4-6 chords        12 bell
//   1 cymbals/FX     7-11 arpeggios    13 lead
//   2 drums          (round robin)     14 hook pluck (echoes carry a volume, the notes none)
//   3 hats/shaker                      15 extra drums and effects

#include "xm_writer/xm_writer.h"

inline constexpr int kSongChannels = 16;
inline constexpr int kSongRows = 64;
inline constexpr int kSongLength = 24;
inline constexpr int kSongRestart = 20;

xm::Module composeSong();
