#pragma once

inline constexpr int kLampCount = 4;

// What the glass scene follows of the music. The show fills it each frame before the scene is
// drawn; the scene clears the pulses when it is built and fades them after each frame.
struct SceneCues {
    int songPosition = 0;               // order-table position now heard; the lamps wobble from 8 on
    int sceneType = 0;                  // which camera path, 0 to 5
    float sceneTime = 0.0f;             // seconds since the scene type last changed
    float lightPulse[kLampCount] = {};  // each lamp's flash, 0 when idle, never above 1.5
};

// Lowers each pulse by frameDelta, stopping at exactly 0, so a flash of 1.3 lasts 1.3 s of audio.
void decayPulses(SceneCues& cues, float frameDelta);

// The song position from which the lamps wobble with their flashes.
inline constexpr int kWobbleFromSongPosition = 8;

// How far a flashing lamp squashes at `showTime`: pulse^3 * sin(showTime * 50/3) * 0.03 from
// song position 8 on, else 0.
float lampWobble(float pulse, float showTime, int songPosition);
