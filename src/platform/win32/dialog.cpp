#include "platform/win32/dialog.h"

#include "ui/dialog_layout.h"

Dialog* activeDialog = nullptr;

namespace {

constexpr const char* kClassName = "configWindowClass";
// A fixed-size window with a close box and no minimise or maximise box.
constexpr DWORD kWindowStyle = WS_CAPTION | WS_SYSMENU;

// Every message goes to the open dialog first, then always to the default handling.
LRESULT CALLBACK dialogWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (activeDialog != nullptr) activeDialog->handleMessage(window, message, wParam, lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

bool registerWindowClass(HINSTANCE instance) {
    WNDCLASSA windowClass = {};
    windowClass.style = 0;
    windowClass.lpfnWndProc = dialogWindowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconA(nullptr, IDI_QUESTION);
    windowClass.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = kClassName;
    return RegisterClassA(&windowClass) != 0;
}

}  // namespace

bool Dialog::run() {
    activeDialog = this;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    if (!registerWindowClass(instance)) return false;

    RECT frame = {0, 0, clientSize.cx, clientSize.cy};
    AdjustWindowRect(&frame, kWindowStyle, FALSE);
    // WM_CREATE arrives before CreateWindowExA returns and builds the controls and lists.
    dialogWindow =
        CreateWindowExA(0, kClassName, kConfigDialogTitle, kWindowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                        frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    if (dialogWindow == nullptr) return false;
    ShowWindow(dialogWindow, SW_SHOW);
    UpdateWindow(dialogWindow);

    // No dialog keyboard handling: Tab, Enter and Escape do nothing special.
    MSG message;
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    // Start and Cancel leave the window standing; the close box has already destroyed it.
    SendMessageA(dialogWindow, WM_CLOSE, 0, 0);
    return !cancelled;
}
