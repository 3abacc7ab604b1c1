#pragma once

#include "base/array.h"
#include "ui/display_settings.h"

class DisplayModeSource;
class ListView;

// One screen size with the numbers of every display mode of that size, in enumeration order.
struct ResolutionEntry {
    int width = 0;
    int height = 0;
    Array<int> modes;
};

// The dialog's five lists as the backend shows them.
struct ConfigListViews {
    ListView* resolution;
    ListView* color;
    ListView* refresh;
    ListView* aspect;
    ListView* samples;
};

// What the configuration dialog knows and decides, apart from its window: the option lists built
// from the display modes, the selections and the settings kept equal to them. A backend builds the
// controls, calls controlsCreated once they exist and passes each user action on.
class ConfigDialogLogic {
public:
    Array<ResolutionEntry> resolutions;  // every distinct size, ascending by width, then height
    IDList refreshRates;                 // for the chosen size and colour depth, ascending
    IDList colorDepths;                  // for the chosen size, ascending
    IDList aspects;                      // the aspect table's values in 16.16, in table order
    DisplaySettings settings;

    // The check boxes start checked (fullscreen and text on) and the lists are filled.
    void controlsCreated(const DisplayModeSource& modeSource, const ConfigListViews& views);

    // Fills all five lists and selects the desktop's mode.
    void initLists(const DisplayModeSource& modeSource, const ConfigListViews& views);
    // Applies resolution entry `index`: rebuilds the colour and refresh lists around it.
    void selectResolution(int index);
    // The index of the size's entry in `resolutions`, added in order when it is new.
    int addMode(int width, int height, int modeNumber);

    // The user's actions; `selection` is the list's current selection, -1 for none.
    void chooseResolution(int selection);
    void chooseColor(int selection);
    void chooseRefresh(int selection);
    void chooseAspect(int selection);
    void chooseSamples(int selection);
    // Each takes the box's state before the click and returns its new state.
    bool toggleFullscreen(bool wasChecked);
    bool toggleShowText(bool wasChecked);

private:
    void rebuildColorDepths(const ResolutionEntry& entry);
    void rebuildRefreshRates(const ResolutionEntry& entry);

    const DisplayModeSource* modeSource_ = nullptr;
    ConfigListViews views_{};
};
