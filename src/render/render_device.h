#pragma once
#include <cstdint>

// The presentation device as the show sees it: a clock, a window with its GL context, and
// the presentation of finished frames. Always destroyed through its concrete type.
class RenderDevice {
public:
    virtual std::uint32_t currentTimeMs() = 0;
    // refreshRate and reserved are accepted and not used: the display's own rate stays in force.
    virtual bool init(int width, int height, bool fullscreen, float aspect, int colorBits, int refreshRate,
                      int reserved) = 0;
    virtual void shutdown() = 0;
    virtual void present() = 0;

protected:
    RenderDevice() = default;
    ~RenderDevice() = default;
};
