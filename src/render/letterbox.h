#pragma once

class GLDevice;

// The finished 16:9 picture inside the window: bars top and bottom on narrower displays,
// left and right on wider ones.
struct Viewport {
    int x, y, width, height;
    bool operator==(const Viewport&) const = default;
};

inline constexpr float kShowAspect = 1.7777778f;         // 16 / 9
inline constexpr float kWindowedHeightFactor = 0.5625f;  // 9 / 16

Viewport letterboxViewport(int clientWidth, int clientHeight, float displayAspect);

// The client height of a windowed show `clientWidth` wide: always 16:9.
int windowedClientHeight(int clientWidth);

// Binds the framebuffer that stands for the window and sets the letterboxed viewport.
void applyLetterboxViewport(const GLDevice& device);
