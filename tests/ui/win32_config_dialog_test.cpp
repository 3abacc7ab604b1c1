// The Win32 dialog's answers to its controls' notifications, with the controls built on a plain
// window so the test drives the dialog without its modal loop.
#include "platform/win32/config_dialog.h"
#include "ui/dialog_layout.h"

#include <gtest/gtest.h>

namespace {

class Win32ConfigDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A plain popup window sized to the dialog's client area, never shown, becomes the
        // controls' parent.
        host = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, kDialogClientWidth, kDialogClientHeight, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
        if (host == nullptr) GTEST_SKIP() << "no window can be created here (no display?)";
        // Sending WM_CREATE directly builds the controls on it, with no modal loop running.
        dialog.handleMessage(host, WM_CREATE, 0, 0);
    }
    void TearDown() override {
        if (host != nullptr) DestroyWindow(host);
        MSG message;
        // Drains the thread's queue, including any WM_QUIT the Start and Cancel buttons posted, so
        // nothing carries over into the next test.
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    void notify(int id, int notification) {
        // Puts the control id in the low word and the notification code in the high word, as a
        // control's WM_COMMAND carries them.
        dialog.handleMessage(host, WM_COMMAND, MAKEWPARAM(id, notification), 0);
    }
    // Asks the real check box rather than the settings, so the two can be compared.
    bool checked(int id) const { return IsDlgButtonChecked(host, id) == BST_CHECKED; }

    HWND host = nullptr;
    ConfigDialog dialog;
};

TEST_F(Win32ConfigDialogTest, ListsAnswerOnlyTheirNotifications) {
    struct Case {
        const char* name;
        int id;
        int notification;
        int DisplaySettings::*field;
        bool reacts;
    };
    // Refresh reacts only to a selection change. Color and Resolution also react to a cancelled
    // selection but not to a double click, and Aspect and Samples react to any notification.
    const Case cases[] = {
        {"Refresh on a selection change", kRefreshListId, LBN_SELCHANGE, &DisplaySettings::refreshRate, true},
        {"Refresh ignores a cancelled selection", kRefreshListId, LBN_SELCANCEL, &DisplaySettings::refreshRate, false},
        {"Refresh ignores a double click", kRefreshListId, LBN_DBLCLK, &DisplaySettings::refreshRate, false},
        {"Color on a selection change", kColorListId, LBN_SELCHANGE, &DisplaySettings::colorBits, true},
        {"Color on a cancelled selection", kColorListId, LBN_SELCANCEL, &DisplaySettings::colorBits, true},
        {"Color ignores a double click", kColorListId, LBN_DBLCLK, &DisplaySettings::colorBits, false},
        {"Resolution on a cancelled selection", kResolutionListId, LBN_SELCANCEL, &DisplaySettings::width, true},
        {"Resolution ignores a double click", kResolutionListId, LBN_DBLCLK, &DisplaySettings::width, false},
        {"Aspect on any notification", kAspectListId, LBN_DBLCLK, &DisplaySettings::aspect, true},
        {"Samples on any notification", kSamplesListId, LBN_SETFOCUS, &DisplaySettings::samplesIndex, true},
    };
    for (const Case& c : cases) {
        // A value no list holds: any answer replaces it with the selected entry's.
        constexpr int kUnlisted = 12345;
        // The member pointer lets one loop set and check whichever setting the case's list drives.
        dialog.settings.*c.field = kUnlisted;
        notify(c.id, c.notification);
        // Reacting means reading the list's selection into the field, so the field no longer holds
        // kUnlisted.
        EXPECT_EQ(dialog.settings.*c.field != kUnlisted, c.reacts) << c.name;
    }
}

TEST_F(Win32ConfigDialogTest, CheckBoxesStartCheckedAndToggleWithTheirFields) {
    // Both boxes start checked, and fullscreen matches its setting.
    EXPECT_TRUE(checked(kFullscreenId));
    EXPECT_TRUE(checked(kShowTextId));
    EXPECT_TRUE(dialog.settings.fullscreen);

    notify(kFullscreenId, BN_CLICKED);
    EXPECT_FALSE(checked(kFullscreenId));
    EXPECT_FALSE(dialog.settings.fullscreen);
    notify(kFullscreenId, BN_CLICKED);
    EXPECT_TRUE(checked(kFullscreenId));
    EXPECT_TRUE(dialog.settings.fullscreen);

    notify(kShowTextId, BN_CLICKED);
    EXPECT_FALSE(checked(kShowTextId));
    EXPECT_FALSE(dialog.settings.showText);
    EXPECT_TRUE(dialog.settings.fullscreen);
}

TEST_F(Win32ConfigDialogTest, StartAndCancelSetTheOutcomeAndEndTheLoop) {
    MSG message;
    notify(kStartId, BN_CLICKED);
    EXPECT_FALSE(dialog.cancelled);
    // Start leaves cancelled false and posts a quit to end the loop. PM_REMOVE takes that message
    // off the queue, so the check after Cancel finds Cancel's own quit.
    EXPECT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    notify(kCancelId, BN_CLICKED);
    EXPECT_TRUE(dialog.cancelled);
    EXPECT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

}  // namespace
