#pragma once
#include <cstdint>

// The presentation device as the show sees it: a clock, a window with its GL context, and
// the presentation of finished frames.
class RenderDevice {
public:
    virtual ~RenderDevice() = default;

    virtual std::uint32_t currentTimeMs() = 0;
    // A fullscreen window takes the display mode width x height at colorBits and refreshRate, and
    // without the rate when the display refuses it; a backend that cannot change the display's mode
    // ignores the three.
    virtual bool init(int width, int height, bool fullscreen, float aspect, int colorBits, int refreshRate) = 0;
    virtual void shutdown() = 0;
    virtual void present() = 0;

protected:
    RenderDevice() = default;
};
