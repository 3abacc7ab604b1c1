#pragma once

#include <windows.h>

// A modal window built by hand from plain controls: it owns the window class, the window and the
// message loop; the concrete dialog builds the controls and answers their messages.
class Dialog {
public:
    bool cancelled = true;  // true unless Start ended the dialog
    HWND dialogWindow = nullptr;
    SIZE clientSize = {0, 0};

    // Runs the dialog until Start, Cancel or the close box; true only for Start.
    virtual bool run();
    virtual void handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) = 0;

protected:
    Dialog() = default;
    ~Dialog() = default;
};

// The dialog whose window is being created or is open. Written by Dialog::run on the main thread
// before the window is created, since WM_CREATE already needs it; read by the window procedure on
// the same thread; never cleared.
extern Dialog* activeDialog;
