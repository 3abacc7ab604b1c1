#pragma once

// One display mode as the system reports it.
struct DisplayMode {
    int width = 0;  // pixels
    int height = 0;
    int bitsPerPixel = 0;
    int frequency = 0;  // Hz; 0 when the system does not know
};

// The display modes a backend offers, by mode number (0, 1, 2, ...), and the desktop's current mode.
class DisplayModeSource {
public:
    // False when the system does not accept `number`; numbering ends at the first refusal.
    virtual bool mode(int number, DisplayMode& result) const = 0;
    virtual DisplayMode desktopMode() const = 0;

protected:
    DisplayModeSource() = default;
    ~DisplayModeSource() = default;
};
