#pragma once

// The configuration dialog's result, read by the entry point after Start.
struct DisplaySettings {
    int width = 640;  // pixels
    int height = 360;
    bool fullscreen = false;
    bool showText = true;
    int aspect = 0;        // width / height in 16.16 fixed point
    int colorBits = 32;    // bits per pixel
    int refreshRate = 60;  // Hz; the display mode is asked for with it, and without it if refused
    int samplesIndex = 0;  // "No", "2x", "4x": the render scale 1.0, 1.5, 2.0
};

inline constexpr int kAspectFractionBits = 16;
