#pragma once
// Keeps a show's drawing buffers within what the browser's GPU can hold: the canvas and the render
// target (the canvas times the Samples scale) no wider or taller than the GPU's largest texture,
// renderbuffer and viewport, and no more pixels than a 4K screen.

struct DisplaySettings;

inline constexpr long long kMaxDrawingPixels = 3840LL * 2160LL;

// Shrinks settings.width x settings.height, keeping the shape, until the render target fits
// `maxSide` (0: not known) and kMaxDrawingPixels; sizes that fit are left as they are.
void keepWithinDrawingLimits(DisplaySettings& settings, int maxSide);
