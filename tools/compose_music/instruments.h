#pragma once
// The song's twenty synthesised instruments. Their numbers matter beyond the music: the show's
// lamps flash on particular instruments in particular channels, so the arrangement picks each
// sound's number with that in mind.

#include "xm_writer/xm_writer.h"

#include <cstdint>
#include <vector>

enum InstrumentId : std::uint8_t {
    kPad = 1,    // warm detuned string pad, the chords of the intro, break and loop
    kArp = 2,    // bright pluck for the arpeggios
    kSub = 3,    // sine sub bass
    kRiser = 4,  // filtered noise sweep for the builds
    kCrash = 5,  // crash cymbal
    kStab = 6,   // short detuned chord stab
    kReese = 7,  // detuned low bass for the build-up
    kBass = 8,   // punchy filtered bass
    kSnare = 9,
    kClap = 10,
    kRim = 11,
    kTom = 12,
    kShaker = 13,
    kKick = 14,
    kClosedHat = 15,
    kOpenHat = 16,
    kLead = 17,           // saw lead with vibrato
    kBell = 18,           // FM bell
    kPluck = 19,          // kalimba-like pluck carrying the hook
    kReverseCymbal = 20,  // swell into a downbeat, exactly one bar long
};

inline constexpr int kInstrumentCount = 20;

// All twenty instruments, in number order.
std::vector<xm::Instrument> buildInstruments();
