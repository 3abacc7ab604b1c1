// The show's window on the SDL backend, on the test's X screen: where a windowed show opens, and
// the modes a fullscreen one asks for.
#include "platform/sdl/sdl_gl_device.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct WindowCase {
    const char* name;
    bool fullscreen;
    bool modeRefused;
};

// Asked for 1024 x 768, a show in a window opens 1024 x 576 in the middle of the screen, whether
// it was asked for a window or for a fullscreen mode the system refused.
const WindowCase kWindowedCases[] = {
    {"windowed", false, false},
    {"fullscreen, the mode refused", true, true},
};

TEST(SdlGLDeviceWindow, AWindowedShowIsCentredAtSixteenByNine) {
    for (const WindowCase& c : kWindowedCases) {
        SCOPED_TRACE(c.name);
        SdlGLDevice device(SdlGLDevice::Visibility::Hidden);
        if (c.modeRefused) device.changeDisplayMode = [](SDL_Window*, const SDL_DisplayMode&) { return false; };
        ASSERT_TRUE(device.init(1024, 768, c.fullscreen, 4.0f / 3.0f, 32, 60)) << SDL_GetError();
        EXPECT_FALSE(device.fullscreenActive);
        SDL_Rect screen{};
        ASSERT_EQ(SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(device.window()), &screen), 0) << SDL_GetError();
        int x = 0, y = 0, width = 0, height = 0;
        SDL_GetWindowSize(device.window(), &width, &height);
        SDL_GetWindowPosition(device.window(), &x, &y);
        EXPECT_EQ(width, 1024);
        EXPECT_EQ(height, 576);
        EXPECT_EQ(x, screen.x + (screen.w - width) / 2);
        EXPECT_EQ(y, screen.y + (screen.h - height) / 2);
        device.shutdown();
    }
}

// A display without the asked refresh rate is asked for the size and depth alone, at a rate of
// its own: the show still goes fullscreen, rather than into a window.
TEST(SdlGLDeviceWindow, AModeWithoutTheAskedRateIsTakenAtTheDisplaysOwn) {
    SdlGLDevice device(SdlGLDevice::Visibility::Hidden);
    std::vector<int> ratesAsked;
    device.changeDisplayMode = [&ratesAsked](SDL_Window*, const SDL_DisplayMode& mode) {
        ratesAsked.push_back(mode.refresh_rate);
        return mode.refresh_rate == 0;
    };
    ASSERT_TRUE(device.init(1024, 768, true, 4.0f / 3.0f, 32, 75)) << SDL_GetError();
    EXPECT_TRUE(device.fullscreenActive);
    EXPECT_EQ(ratesAsked, (std::vector<int>{75, 0}));
    device.shutdown();
}

}  // namespace
