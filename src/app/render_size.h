#pragma once

struct DisplaySettings;

// The off-screen scene target: the screen resolution times the "Samples" render scale.
struct RenderSize {
    int width, height;
    bool operator==(const RenderSize&) const = default;
};

RenderSize renderSizeFor(const DisplaySettings& settings);

// The display aspect the device letterboxes with, from the dialog's 16.16 value.
float aspectFromFixed(int aspect16);
