// The Win32 device on the system's WGL (under Wine: Mesa through the X server). One device per
// process: its window class is registered once, so the suite shares one window and context.
#include "platform/win32/wgl_device.h"

#include "render/gl.h"
#include "render/gl_entry_points.h"
#include "render/letterbox.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The fixture owns one Win32GLDevice for the whole suite. SetUpTestSuite creates and initialises
// it once. Each test's SetUp checks initialised_ and clears quitRequested. TearDownTestSuite calls
// shutdown only if init succeeded, then deletes the device.
class WglDeviceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The device lives on the heap behind a static pointer, so every test in the suite reaches
        // the same window and context.
        device_ = new Win32GLDevice();
        // A windowed request is always 16:9: the height asked for is not used.
        initialised_ = device_->init(1024, 768, false, 4.0f / 3.0f, 32, 60);
    }
    static void TearDownTestSuite() {
        // shutdown runs only after a successful init. The delete runs either way, and resetting
        // the pointer leaves no dangling static behind.
        if (initialised_) device_->shutdown();
        delete device_;
        device_ = nullptr;
    }
    void SetUp() override {
        // Asserting here fails each test with this one reason when init failed, instead of letting
        // it touch a device that has no window.
        ASSERT_TRUE(initialised_) << "no window and context (an X display and Wine's OpenGL are needed)";
        // The Escape tests leave quitRequested set. Clearing it keeps one test's outcome from
        // leaking into the next.
        device_->quitRequested = false;
    }

    static std::string windowTitle() {
        // GetWindowTextA truncates a longer title to fit the 64 chars and zero-terminates it.
        char title[64] = "";
        GetWindowTextA(device_->window, title, sizeof title);
        return title;
    }

    static Win32GLDevice* device_;
    static bool initialised_;
};

Win32GLDevice* WglDeviceTest::device_ = nullptr;
bool WglDeviceTest::initialised_ = false;

// The request was 1024 x 768, but the client area comes out 1024 x 576, which is 1024 * 9 / 16.
TEST_F(WglDeviceTest, WindowedOpensASixteenByNineClientAreaWithTheShowsTitle) {
    RECT client{};
    GetClientRect(device_->window, &client);
    EXPECT_EQ(client.right - client.left, 1024);
    EXPECT_EQ(client.bottom - client.top, 576);
    EXPECT_EQ(device_->clientWidth, 1024);
    EXPECT_EQ(device_->clientHeight, 576);
    EXPECT_EQ(device_->aspect, kShowAspect) << "windowed letterboxing ignores the aspect asked for";
    EXPECT_FALSE(device_->fullscreenActive);
    EXPECT_TRUE(IsWindowVisible(device_->window));
    char className[64] = "";
    GetClassNameA(device_->window, className, sizeof className);
    EXPECT_STREQ(className, "Velqorn BBQ 2010");
}

// glIsEnabled(GL_TEXTURE_2D) reads the state of the active texture unit, so the last check
// confirms that this state was read on unit 0.
TEST_F(WglDeviceTest, ContextIsCurrentWithEverythingTheShowCallsAndItsInitialState) {
    EXPECT_EQ(wglGetCurrentContext(), device_->renderContext);
    EXPECT_EQ(missingEntryPoints(), "");
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D)) << "on unit 0, which stays active";
    GLint activeUnit = 0;
    glGetIntegerv(0x84E0 /* GL_ACTIVE_TEXTURE */, &activeUnit);
    EXPECT_EQ(activeUnit, GL_TEXTURE0_ARB);
}

// SendMessageA runs the window procedure on this thread and returns only after it, so the flag is
// read after the message was handled. Each case clears the flag first, so a false expectation
// can't pass or fail on the previous case's value.
TEST_F(WglDeviceTest, WindowProcedureTurnsEscapeOnlyIntoAQuitRequest) {
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        bool quits;
    };
    const Case cases[] = {
        {"Escape", WM_KEYDOWN, VK_ESCAPE, true},
        {"another key", WM_KEYDOWN, 'Q', false},
        {"Escape released", WM_KEYUP, VK_ESCAPE, false},
        {"Return", WM_KEYDOWN, VK_RETURN, false},
    };
    for (const Case& c : cases) {
        device_->quitRequested = false;
        SendMessageA(device_->window, c.message, c.wParam, 0);
        EXPECT_EQ(device_->quitRequested, c.quits) << c.name;
    }
}

// The default window procedure reports every system command it is about to carry out to the CBT
// hook; a command the device's procedure refuses never gets there.
std::vector<WPARAM> gSystemCommandsCarriedOut;

// Returning 1 for HCBT_SYSCOMMAND prevents the command. Every other hook code is passed on down
// the chain unchanged.
LRESULT CALLBACK recordSystemCommand(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_SYSCOMMAND) {
        gSystemCommandsCarriedOut.push_back(wParam);
        return 1;  // and stop it: the test window stays as it is
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// A refused command must not reach the hook, and its SendMessageA result must be 0. The minimize
// case is only checked for reaching the hook, because the hook stops it there. The hook covers
// this thread only, which is enough because SendMessageA from this thread runs the procedure
// synchronously.
TEST_F(WglDeviceTest, WindowProcedureRefusesTheScreenSaverAndMonitorPowerOff) {
    struct Case {
        const char* name;
        WPARAM command;
        LPARAM lParam;
        bool carriedOut;
    };
    const Case cases[] = {
        {"screen saver", SC_SCREENSAVE, 0, false},
        {"monitor power-off", SC_MONITORPOWER, 2, false},
        {"another command goes on to the default procedure", SC_MINIMIZE, 0, true},
    };
    HHOOK hook = SetWindowsHookExA(WH_CBT, recordSystemCommand, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    for (const Case& c : cases) {
        gSystemCommandsCarriedOut.clear();
        const LRESULT result = SendMessageA(device_->window, WM_SYSCOMMAND, c.command, c.lParam);
        EXPECT_EQ(!gSystemCommandsCarriedOut.empty(), c.carriedOut) << c.name;
        if (!c.carriedOut) {
            EXPECT_EQ(result, 0) << c.name;
        }
    }
    // Always reached once the hook is installed, because the loop uses only EXPECT.
    UnhookWindowsHookEx(hook);
}

TEST_F(WglDeviceTest, ResizeKeepsTheClientSizeAndSetsTheViewport) {
    SendMessageA(device_->window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(800, 450));
    EXPECT_EQ(device_->clientWidth, 800);
    EXPECT_EQ(device_->clientHeight, 450);
    GLint viewport[4] = {};
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 800);
    EXPECT_EQ(viewport[3], 450);
    // Restores 1024 x 576 for the later tests that share the window. Sending WM_SIZE only informs
    // the procedure; it does not resize the window itself.
    SendMessageA(device_->window, WM_SIZE, SIZE_RESTORED, MAKELPARAM(1024, 576));
}

TEST_F(WglDeviceTest, PresentTitlesTheFrameRateAndPumpsTheWindowsMessages) {
    // The interval began at 0, the system's start: the first frame already closes it.
    device_->fpsStartMs = 0;
    device_->present();
    // rfind with position 0 searches only at the start, so this is a starts-with test.
    EXPECT_EQ(windowTitle().rfind("Velqorn BBQ 2010 [", 0), 0u) << windowTitle();
    EXPECT_EQ(windowTitle().back(), ']');

    // PostMessageA only queues the message. The check in between shows it is handled by present
    // pumping the queue, not on posting.
    PostMessageA(device_->window, WM_KEYDOWN, VK_ESCAPE, 0);
    EXPECT_FALSE(device_->quitRequested);
    device_->present();
    EXPECT_TRUE(device_->quitRequested) << "a posted Escape reaches the window within present";
}

}  // namespace
