/*
 * Builds the start-up dialog's child controls from the shared layout table, gives them one font
 * and keeps the handles of those it answers, then routes each WM_COMMAND through a fixed table to
 * a handler. Handlers pass a list's selection or a box's state to the ConfigDialogLogic base,
 * which fills the lists and decides each box's new state. Start and Cancel record the outcome in
 * cancelled and post the quit that ends Dialog::run's loop.
 */
#include "platform/win32/config_dialog.h"

#include "ui/dialog_layout.h"

#include <shellapi.h>

#include <iterator>

namespace {

constexpr int kFontHeight = 14;

struct ControlClass {
    const char* className;
    DWORD style;  // beside WS_CHILD | WS_VISIBLE
    DWORD exStyle;
};

// Maps a layout kind to the class and styles it is created with; LBS_NOTIFY makes a list box send
// the selection notifications that command listens for.
ControlClass classOf(ControlKind kind) {
    switch (kind) {
        case ControlKind::Label: return {"Static", 0, 0};
        case ControlKind::List: return {"ListBox", WS_BORDER | WS_VSCROLL | LBS_NOTIFY, WS_EX_CLIENTEDGE};
        case ControlKind::PushButton: return {"Button", WS_BORDER, 0};
        case ControlKind::CheckBox: return {"Button", BS_CHECKBOX, 0};  // plain: the dialog toggles it
    }
    // Reached only by a kind outside the four handled, which is then made a plain label.
    return {"Static", 0, 0};
}

HFONT createDialogFont() {
    return CreateFontA(kFontHeight, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                       CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, FF_SWISS, "Arial");
}

// The control table lets the Fullscreen box reach five pixels into the Show text box. Themed check
// boxes (Common Controls 6) paint their whole rectangle, through their parent's device context,
// so the one painted last (the one under the mouse) would cover the other's edge. A check box is
// made to end where a later one in the table begins; its text still fits.
void trimOverlappingCheckBoxes(const HWND* handles) {
    // handles is parallel to kDialogControls, filled in table order by createControls, so index i
    // names the window of entry i.
    const std::size_t count = std::size(kDialogControls);
    for (std::size_t i = 0; i < count; ++i) {
        const ControlLayout& control = kDialogControls[i];
        if (control.kind != ControlKind::CheckBox) continue;
        int width = control.width;
        for (std::size_t j = i + 1; j < count; ++j) {
            const ControlLayout& later = kDialogControls[j];
            // Vertical spans overlap: a box at y 100, height 20 and a later one at y 110, height
            // 20 share a row, since 110 < 120 and 100 < 130.
            const bool sameRow = later.y < control.y + control.height && control.y < later.y + later.height;
            // Only a later check box starting strictly inside the current width cuts it; as width
            // shrinks, the nearest such start wins. Example: x 10, width 100 and a later box at x
            // 80 give width 70.
            if (later.kind == ControlKind::CheckBox && sameRow && later.x > control.x && later.x < control.x + width) {
                width = later.x - control.x;
            }
        }
        if (width != control.width) {
            SetWindowPos(handles[i], nullptr, 0, 0, width, control.height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
}

bool isChecked(HWND window, int id) { return IsDlgButtonChecked(window, id) == BST_CHECKED; }

void setChecked(HWND window, int id, bool checked) {
    CheckDlgButton(window, id, checked ? BST_CHECKED : BST_UNCHECKED);
}

}  // namespace

void Win32ListBox::reset() { SendMessageA(handle, LB_RESETCONTENT, 0, 0); }

// Without LBS_SORT the string is appended, so item indices follow the order the strings were
// added.
void Win32ListBox::addText(const char* text) { SendMessageA(handle, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)); }

void Win32ListBox::select(int index) { SendMessageA(handle, LB_SETCURSEL, static_cast<WPARAM>(index), 0); }

int Win32ListBox::currentSelection() const { return static_cast<int>(SendMessageA(handle, LB_GETCURSEL, 0, 0)); }

// One route per control the dialog answers; labels have none, so their commands fall through. The
// refresh list reacts only to LBN_SELCHANGE, the resolution and colour lists also to
// LBN_SELCANCEL, and every other control to any notification it sends.
const ConfigDialog::CommandRoute ConfigDialog::kCommandRoutes[10] = {
    {kFullscreenId, Reacts::ToAnyNotification, &ConfigDialog::onFullscreen},
    {kStartId, Reacts::ToAnyNotification, &ConfigDialog::onStart},
    {kCancelId, Reacts::ToAnyNotification, &ConfigDialog::onCancel},
    {kResolutionListId, Reacts::ToSelectionChangeOrCancel, &ConfigDialog::onResolution},
    {kColorListId, Reacts::ToSelectionChangeOrCancel, &ConfigDialog::onColor},
    {kRefreshListId, Reacts::ToSelectionChangeOnly, &ConfigDialog::onRefresh},
    {kShowTextId, Reacts::ToAnyNotification, &ConfigDialog::onShowText},
    {kAspectListId, Reacts::ToAnyNotification, &ConfigDialog::onAspect},
    {kSamplesListId, Reacts::ToAnyNotification, &ConfigDialog::onSamples},
    {kVisitUsId, Reacts::ToAnyNotification, &ConfigDialog::onVisitUs},
};

ConfigDialog::ConfigDialog() { clientSize = {kDialogClientWidth, kDialogClientHeight}; }

void ConfigDialog::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM /*lParam*/) {
    switch (message) {
        // Order matters: the boxes and lists must exist before they are checked and filled, and
        // displayModes_ must know the window before it is handed to controlsCreated.
        case WM_CREATE:
            createControls(window);
            setChecked(window, kFullscreenId, true);
            setChecked(window, kShowTextId, true);
            displayModes_.window = window;
            controlsCreated(displayModes_, {&resolutionList, &colorList, &refreshList, &aspectList, &samplesList});
            break;
        // WM_CLOSE below destroys the window, and the WM_DESTROY that follows posts the quit that
        // ends Dialog::run's message loop.
        case WM_DESTROY: PostQuitMessage(0); break;
        case WM_CLOSE: DestroyWindow(window); break;
        case WM_COMMAND: command(window, LOWORD(wParam), HIWORD(wParam)); break;
        default: break;
    }
}

void ConfigDialog::createControls(HWND window) {
    font = createDialogFont();
    HINSTANCE instance = GetModuleHandleA(nullptr);
    // Handles in table order, labels included, for the check box trim.
    HWND handles[std::size(kDialogControls)] = {};
    HWND* next = handles;
    for (const ControlLayout& control : kDialogControls) {
        const ControlClass kind = classOf(control.kind);
        // The control id travels as the child window id, which WM_COMMAND reports back in the low
        // word of wParam.
        HWND handle = CreateWindowExA(kind.exStyle, kind.className, control.text, WS_CHILD | WS_VISIBLE | kind.style,
                                      control.x, control.y, control.width, control.height, window,
                                      reinterpret_cast<HMENU>(static_cast<INT_PTR>(control.id)), instance, nullptr);
        SendMessageA(handle, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (HWND* slot = handleSlot(control.id)) *slot = handle;
        *next++ = handle;
    }
    // Runs after all controls exist, since a box is trimmed against those after it in the table.
    trimOverlappingCheckBoxes(handles);
}

HWND* ConfigDialog::handleSlot(int id) {
    switch (id) {
        case kResolutionListId: return &resolutionList.handle;
        case kColorListId: return &colorList.handle;
        case kRefreshListId: return &refreshList.handle;
        case kAspectListId: return &aspectList.handle;
        case kSamplesListId: return &samplesList.handle;
        case kStartId: return &startButton;
        case kVisitUsId: return &visitUsButton;
        case kCancelId: return &cancelButton;
        case kFullscreenId: return &fullscreenBox;
        case kShowTextId: return &showTextBox;
        default: return nullptr;  // labels
    }
}

// The first route with this id decides and the loop stops there, so at most one action runs.
// Example: LBN_SELCANCEL from the refresh list is ignored, while the same code from the resolution
// list calls onResolution.
void ConfigDialog::command(HWND window, int id, int notification) {
    for (const CommandRoute& route : kCommandRoutes) {
        if (route.id != id) continue;
        const bool selectionChange = notification == LBN_SELCHANGE;
        const bool reacts =
            route.reacts == Reacts::ToAnyNotification ||
            (route.reacts == Reacts::ToSelectionChangeOrCancel && (selectionChange || notification == LBN_SELCANCEL)) ||
            (route.reacts == Reacts::ToSelectionChangeOnly && selectionChange);
        if (reacts) (this->*route.action)(window);
        return;
    }
}

void ConfigDialog::onFullscreen(HWND window) {
    // The box is plain, so its state changes only here: the logic gets the current state and
    // returns the one to show.
    setChecked(window, kFullscreenId, toggleFullscreen(isChecked(window, kFullscreenId)));
}

void ConfigDialog::onShowText(HWND window) {
    setChecked(window, kShowTextId, toggleShowText(isChecked(window, kShowTextId)));
}

void ConfigDialog::onStart(HWND /*window*/) {
    cancelled = false;
    PostQuitMessage(0);
}

void ConfigDialog::onCancel(HWND /*window*/) {
    cancelled = true;
    PostQuitMessage(0);
}

// Opening the browser may fail; the dialog stays open either way.
void ConfigDialog::onVisitUs(HWND /*window*/) {
    ShellExecuteA(nullptr, "open", kGroupWebAddress, nullptr, nullptr, SW_SHOWNORMAL);
}

// currentSelection gives -1 when nothing is selected, and that value is passed on as it is.
void ConfigDialog::onResolution(HWND /*window*/) { chooseResolution(resolutionList.currentSelection()); }

void ConfigDialog::onColor(HWND /*window*/) { chooseColor(colorList.currentSelection()); }

void ConfigDialog::onRefresh(HWND /*window*/) { chooseRefresh(refreshList.currentSelection()); }

void ConfigDialog::onAspect(HWND /*window*/) { chooseAspect(aspectList.currentSelection()); }

void ConfigDialog::onSamples(HWND /*window*/) { chooseSamples(samplesList.currentSelection()); }
