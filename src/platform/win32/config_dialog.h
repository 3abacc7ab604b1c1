/*
 * Declares the window-specific half of the start-up dialog: ConfigDialog joins Dialog's window and
 * message loop to ConfigDialogLogic's choices, and Win32ListBox lets that logic fill and select
 * list box controls through ListView.
 */
#pragma once

#include "platform/win32/dialog.h"
#include "platform/win32/win32_display_modes.h"
#include "ui/config_dialog_logic.h"
#include "ui/list_view.h"

// A "ListBox" control seen as a list view; selecting from code sends no notification.
struct Win32ListBox final : ListView {
    // Set during WM_CREATE by createControls; null before.
    HWND handle = nullptr;

    void reset() override;
    void addText(const char* text) override;
    void select(int index) override;
    int currentSelection() const;  // -1 when nothing is selected
};

// The start-up dialog: resolution, colour depth, refresh rate, aspect, samples, fullscreen and text.
class ConfigDialog final : public Dialog, public ConfigDialogLogic {
public:
    ConfigDialog();

    void handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) override;

    Win32ListBox refreshList, resolutionList, colorList, aspectList, samplesList;
    HWND startButton = nullptr, visitUsButton = nullptr, cancelButton = nullptr;
    HWND fullscreenBox = nullptr, showTextBox = nullptr;
    HFONT font = nullptr;

private:
    enum class Reacts { ToAnyNotification, ToSelectionChangeOrCancel, ToSelectionChangeOnly };
    // Pairs a control id with the notifications it answers and the handler called for them.
    struct CommandRoute {
        int id;
        Reacts reacts;
        void (ConfigDialog::*action)(HWND window);
    };
    // Searched in order by command; the first entry with a matching id decides.
    static const CommandRoute kCommandRoutes[10];

    void createControls(HWND window);
    HWND* handleSlot(int id);
    void command(HWND window, int id, int notification);

    void onFullscreen(HWND window);
    void onShowText(HWND window);
    void onStart(HWND window);
    void onCancel(HWND window);
    void onVisitUs(HWND window);
    void onResolution(HWND window);
    void onColor(HWND window);
    void onRefresh(HWND window);
    void onAspect(HWND window);
    void onSamples(HWND window);

    // Given the window on WM_CREATE, then handed to controlsCreated along with the five lists.
    Win32DisplayModes displayModes_;
};
