#pragma once

// The configuration dialog's window and controls, shared by every backend so the dialog looks
// the same everywhere: one fixed layout in client pixels.

inline constexpr const char* kConfigDialogTitle = "velqorn bbq 2010";
inline constexpr const char* kGroupWebAddress = "https://velqorn.example.org/";
inline constexpr int kDialogClientWidth = 410;
inline constexpr int kDialogClientHeight = 175;

// Control ids; 102 is not used.
enum ControlId : int {
    kNoId = 0,  // labels
    kFullscreenId = 101,
    kStartId = 103,
    kCancelId = 104,
    kResolutionListId = 105,
    kColorListId = 106,
    kRefreshListId = 107,
    kShowTextId = 108,
    kAspectListId = 109,
    kSamplesListId = 110,
    kVisitUsId = 111,
};

enum class ControlKind { Label, List, PushButton, CheckBox };

struct ControlLayout {
    ControlKind kind;
    const char* text;  // a list carries its label's text as its window text
    int x, y, width, height;
    int id;
};

// In creation order. Each label stands 2 pixels right of its list and takes the list's width.
inline constexpr ControlLayout kDialogControls[15] = {
    {ControlKind::Label, "Resolution", 7, 5, 100, 15, kNoId},
    {ControlKind::List, "Resolution", 5, 18, 100, 142, kResolutionListId},
    {ControlKind::Label, "Color", 112, 5, 50, 15, kNoId},
    {ControlKind::List, "Color", 110, 18, 50, 142, kColorListId},
    {ControlKind::Label, "Refresh", 167, 5, 50, 15, kNoId},
    {ControlKind::List, "Refresh", 165, 18, 50, 142, kRefreshListId},
    {ControlKind::Label, "Aspect", 222, 5, 50, 15, kNoId},
    {ControlKind::List, "Aspect", 220, 18, 50, 142, kAspectListId},
    {ControlKind::Label, "Samples", 277, 5, 50, 15, kNoId},
    {ControlKind::List, "Samples", 275, 18, 50, 142, kSamplesListId},
    {ControlKind::PushButton, "Start", 330, 18, 75, 22, kStartId},
    {ControlKind::PushButton, "Visit Us", 330, 50, 75, 22, kVisitUsId},
    {ControlKind::PushButton, "Cancel", 330, 128, 75, 22, kCancelId},
    {ControlKind::CheckBox, "Fullscreen", 5, 152, 100, 20, kFullscreenId},
    {ControlKind::CheckBox, "Show text", 100, 152, 100, 20, kShowTextId},
};
