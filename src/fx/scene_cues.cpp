/*
 * Fades the lamps' flashes each frame, and from song position 8 on turns a flash into a squash
 * that oscillates over time.
 */
#include "fx/scene_cues.h"

#include <cmath>

namespace {
// One full swing takes 2π / (50/3) ≈ 0.377 s.
constexpr float kWobbleRate = 50.0f / 3.0f;  // radians per second of show time
constexpr float kWobbleSize = 0.03f;
}  // namespace

void decayPulses(SceneCues& cues, float frameDelta) {
    for (float& pulse : cues.lightPulse) pulse = pulse > frameDelta ? pulse - frameDelta : 0.0f;
}

float lampWobble(float pulse, float showTime, int songPosition) {
    if (songPosition < kWobbleFromSongPosition) return 0.0f;
    // Cubing the pulse damps small flashes; a pulse of 0.5 gives 0.125 of the full 0.03 swing.
    return pulse * pulse * pulse * std::sin(showTime * kWobbleRate) * kWobbleSize;
}
