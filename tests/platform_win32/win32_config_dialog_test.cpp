// The Win32 dialog's answers to its controls' notifications, with the controls built on a plain
// window so the test drives the dialog without its modal loop.
#include "platform/win32/config_dialog.h"
#include "ui/dialog_layout.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace {

// A hidden popup Static window stands in for the dialog's frame, and sending it WM_CREATE through
// handleMessage builds the controls on it. notify sends WM_COMMAND as a control would, with the id
// in the low word and the notification in the high word.
class Win32ConfigDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        host = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, kDialogClientWidth, kDialogClientHeight, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
        // When GTEST_SKIP fires in SetUp, the test body is skipped but TearDown still runs, which
        // is why TearDown checks host for null.
        if (host == nullptr) GTEST_SKIP() << "no window can be created here (no display?)";
        dialog.handleMessage(host, WM_CREATE, 0, 0);
    }
    void TearDown() override {
        if (host != nullptr) DestroyWindow(host);
        // Drains this thread's queue, so a WM_QUIT posted by Start or Cancel cannot reach the next
        // test.
        MSG message;
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        }
    }

    void notify(int id, int notification) { dialog.handleMessage(host, WM_COMMAND, MAKEWPARAM(id, notification), 0); }
    // Reads the check state from the control on the host window rather than from dialog.settings,
    // so tests can compare the two.
    bool checked(int id) const { return IsDlgButtonChecked(host, id) == BST_CHECKED; }

    HWND host = nullptr;
    ConfigDialog dialog;
};

// Every window created while WM_CREATE is handled, as asked of CreateWindowExA: the system later
// adjusts some (a list box drops a scroll bar it does not need and shortens itself to whole lines).
struct CreatedControl {
    std::string className, text;
    int x, y, width, height;
    DWORD style, exStyle;
    // Taken from hMenu, which carries a child window's control id. Labels are created with 0 and
    // read back as 0.
    int id;
};
// Cleared just before the hook is set and filled in creation order, so it holds only the windows
// of one WM_CREATE.
std::vector<CreatedControl> gCreated;

// lpszClass may be an atom rather than a string (IS_INTRESOURCE). Then it can't be read as text
// and is recorded as "#atom", and a null name is recorded as "". The CallNextHookEx result is
// returned, so every creation goes ahead.
LRESULT CALLBACK recordCreation(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
        const CREATESTRUCTA& cs = *reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs;
        const bool namedClass = !IS_INTRESOURCE(cs.lpszClass);
        gCreated.push_back({namedClass ? cs.lpszClass : "#atom", cs.lpszName != nullptr ? cs.lpszName : "", cs.x, cs.y,
                            cs.cx, cs.cy, static_cast<DWORD>(cs.style), cs.dwExStyle,
                            static_cast<int>(reinterpret_cast<UINT_PTR>(cs.hMenu))});
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The controls are built on a second window with a fresh dialog, because the fixture's dialog
// already built its own in SetUp, before any hook existed. The comparison goes entry by entry, so
// a control created out of order fails even if its rectangle and id are right.
TEST_F(Win32ConfigDialogTest, ControlsAreCreatedAsTheTableSays) {
    constexpr DWORD kChild = WS_CHILD | WS_VISIBLE;
    constexpr DWORD kList = kChild | WS_BORDER | WS_VSCROLL | LBS_NOTIFY;
    const CreatedControl expected[] = {
        {"Static", "Resolution", 7, 5, 100, 15, kChild, 0, 0},
        {"ListBox", "Resolution", 5, 18, 100, 142, kList, WS_EX_CLIENTEDGE, 105},
        {"Static", "Color", 112, 5, 50, 15, kChild, 0, 0},
        {"ListBox", "Color", 110, 18, 50, 142, kList, WS_EX_CLIENTEDGE, 106},
        {"Static", "Refresh", 167, 5, 50, 15, kChild, 0, 0},
        {"ListBox", "Refresh", 165, 18, 50, 142, kList, WS_EX_CLIENTEDGE, 107},
        {"Static", "Aspect", 222, 5, 50, 15, kChild, 0, 0},
        {"ListBox", "Aspect", 220, 18, 50, 142, kList, WS_EX_CLIENTEDGE, 109},
        {"Static", "Samples", 277, 5, 50, 15, kChild, 0, 0},
        {"ListBox", "Samples", 275, 18, 50, 142, kList, WS_EX_CLIENTEDGE, 110},
        {"Button", "Start", 330, 18, 75, 22, kChild | WS_BORDER, 0, 103},
        {"Button", "Visit Us", 330, 50, 75, 22, kChild | WS_BORDER, 0, 111},
        {"Button", "Cancel", 330, 128, 75, 22, kChild | WS_BORDER, 0, 104},
        {"Button", "Fullscreen", 5, 152, 100, 20, kChild | BS_CHECKBOX, 0, 101},
        {"Button", "Show text", 100, 152, 100, 20, kChild | BS_CHECKBOX, 0, 108},
    };
    HWND other = CreateWindowExA(0, "Static", "", WS_POPUP, 0, 0, kDialogClientWidth, kDialogClientHeight, nullptr,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(other, nullptr);
    gCreated.clear();
    // The hook is thread-local, so only windows created on this thread are recorded.
    HHOOK hook = SetWindowsHookExA(WH_CBT, recordCreation, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    ConfigDialog fresh;
    fresh.handleMessage(other, WM_CREATE, 0, 0);
    UnhookWindowsHookEx(hook);
    // Destroying the parent also destroys the child controls just recorded.
    DestroyWindow(other);

    // The count is asserted first, so the loop never reads expected past its end.
    ASSERT_EQ(gCreated.size(), std::size(expected));
    for (std::size_t i = 0; i < gCreated.size(); ++i) {
        const CreatedControl& got = gCreated[i];
        const CreatedControl& want = expected[i];
        EXPECT_EQ(got.className, want.className) << i;
        EXPECT_EQ(got.text, want.text) << i;
        EXPECT_EQ(got.x, want.x) << want.text;
        EXPECT_EQ(got.y, want.y) << want.text;
        EXPECT_EQ(got.width, want.width) << want.text;
        EXPECT_EQ(got.height, want.height) << want.text;
        // On failure the style is printed in hex, so the differing bits can be read off.
        EXPECT_EQ(got.style, want.style) << want.text << std::hex << ": style " << got.style;
        EXPECT_EQ(got.exStyle, want.exStyle) << want.text;
        EXPECT_EQ(got.id, want.id) << want.text;
    }
}

// Each case writes kUnlisted into one settings field through a pointer-to-member, sends the
// notification, and checks whether the value was replaced. The table shows how the lists differ:
// Refresh answers only LBN_SELCHANGE, Color also answers LBN_SELCANCEL, and Aspect and Samples
// answer even LBN_DBLCLK and LBN_SETFOCUS.
TEST_F(Win32ConfigDialogTest, ListsAnswerOnlyTheirNotifications) {
    struct Case {
        const char* name;
        int id;
        int notification;
        // A pointer to an int member of DisplaySettings, so one loop can set and read refreshRate,
        // colorBits, width, aspect or samplesIndex.
        int DisplaySettings::*field;
        bool reacts;
    };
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
        dialog.settings.*c.field = kUnlisted;
        notify(c.id, c.notification);
        EXPECT_EQ(dialog.settings.*c.field != kUnlisted, c.reacts) << c.name;
    }
}

// The fields start true along with the boxes. A click flips the check and its own field together
// and leaves the other field alone, as the final fullscreen check shows.
TEST_F(Win32ConfigDialogTest, CheckBoxesStartCheckedAndToggleWithTheirFields) {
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

// Each button posts WM_QUIT to this thread. PeekMessageA with WM_QUIT as both filter bounds
// removes just that message, so the second peek shows that Cancel posted one of its own.
TEST_F(Win32ConfigDialogTest, StartAndCancelSetTheOutcomeAndEndTheLoop) {
    MSG message;
    notify(kStartId, BN_CLICKED);
    EXPECT_FALSE(dialog.cancelled);
    EXPECT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    notify(kCancelId, BN_CLICKED);
    EXPECT_TRUE(dialog.cancelled);
    EXPECT_TRUE(PeekMessageA(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

}  // namespace
