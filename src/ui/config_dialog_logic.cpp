/*
 * Turns the backend's display modes into the dialog's option lists and keeps the settings equal to
 * the selections. initLists groups mode numbers by size and selects the desktop mode.
 * selectResolution rebuilds the colour depths and then the refresh rates for a size, asking the
 * mode source again for each mode number. The choose methods ignore -1 and out-of-range
 * selections. initLists must run before any resolution is chosen so that the mode source and views
 * are stored.
 */
#include "ui/config_dialog_logic.h"

#include "ui/display_modes.h"
#include "ui/list_view.h"
#include "ui/option_lists.h"

#include <cstdio>
#include <iterator>

namespace {

// Modes of 8 bits per pixel or fewer are palette modes the show cannot draw in.
constexpr int kMaxPaletteBits = 8;

bool contains(const Array<int>& list, int value) {
    for (int item : list) {
        if (item == value) return true;
    }
    return false;
}

bool isValidSelection(int selection, int count) { return selection >= 0 && selection < count; }

}  // namespace

void ConfigDialogLogic::controlsCreated(const DisplayModeSource& modeSource, const ConfigListViews& views) {
    settings.fullscreen = true;
    settings.showText = true;
    initLists(modeSource, views);
}

void ConfigDialogLogic::initLists(const DisplayModeSource& modeSource, const ConfigListViews& views) {
    modeSource_ = &modeSource;
    views_ = views;

    // The desktop mode seeds the settings so the lists start on it; if its size is not listed, no
    // resolution is selected and the colour and refresh lists stay empty.
    const DisplayMode desktop = modeSource.desktopMode();
    settings.width = desktop.width;
    settings.height = desktop.height;
    settings.refreshRate = desktop.frequency;
    settings.colorBits = desktop.bitsPerPixel;

    DisplayMode mode;
    // Mode numbers run from 0 until the source first refuses one.
    for (int number = 0; modeSource.mode(number, mode); ++number) {
        if (mode.bitsPerPixel > kMaxPaletteBits) addMode(mode.width, mode.height, number);
    }

    char text[32];
    for (int j = 0; j < resolutions.count; ++j) {
        const ResolutionEntry& entry = resolutions[j];
        std::snprintf(text, sizeof text, kResolutionFormat, entry.width, entry.height);
        views.resolution->addText(text);
        // Selecting on the view notifies no one, so selectResolution is called directly to fill
        // the dependent lists.
        if (entry.width == settings.width && entry.height == settings.height) {
            views.resolution->select(j);
            selectResolution(j);
        }
    }

    for (const AspectRatio& ratio : kAspectRatios) {
        std::snprintf(text, sizeof text, kAspectFormat, ratio.numerator, ratio.denominator);
        views.aspect->addText(text);
        aspects.append(aspectValue(ratio.numerator, ratio.denominator));
    }
    // This guards the division in aspectValue. 1920x1080 gives 116508, exactly 16:9 at index 0;
    // 1280x1024 gives 81920, exactly 5:4.
    if (settings.height > 0) {
        const int index = nearestIndex(aspects, aspectValue(settings.width, settings.height));
        if (index >= 0) {
            views.aspect->select(index);
            settings.aspect = aspects[index];
        }
    }

    for (const char* samples : kSampleTexts) views.samples->addText(samples);
    views.samples->select(settings.samplesIndex);
}

void ConfigDialogLogic::selectResolution(int index) {
    const ResolutionEntry& entry = resolutions[index];
    settings.width = entry.width;
    settings.height = entry.height;
    // The colour depths are filled, and settings.colorBits is snapped to one of them, before the
    // refresh rates are rebuilt, because that rebuild filters by settings.colorBits. With depths
    // 16 and 32 and a wanted 24, the tie goes to the earlier entry, so only 16-bit rates are
    // offered.
    rebuildColorDepths(entry);
    fillListBox(*views_.color, colorDepths, settings.colorBits);
    rebuildRefreshRates(entry);
    fillListBox(*views_.refresh, refreshRates, settings.refreshRate, kUnknownRefreshText);
}

// A mode the system no longer accepts is skipped.
void ConfigDialogLogic::rebuildColorDepths(const ResolutionEntry& entry) {
    colorDepths.clear();
    DisplayMode mode;
    for (int number : entry.modes) {
        if (!modeSource_->mode(number, mode)) continue;
        // contains keeps each depth once, and insertSorted keeps the list ascending.
        if (!contains(colorDepths, mode.bitsPerPixel)) colorDepths.insertSorted(mode.bitsPerPixel);
    }
}

// Only the modes of the colour depth just chosen offer their refresh rates.
void ConfigDialogLogic::rebuildRefreshRates(const ResolutionEntry& entry) {
    refreshRates.clear();
    DisplayMode mode;
    for (int number : entry.modes) {
        if (!modeSource_->mode(number, mode) || mode.bitsPerPixel != settings.colorBits) continue;
        if (!contains(refreshRates, mode.frequency)) refreshRates.insertSorted(mode.frequency);
    }
}

int ConfigDialogLogic::addMode(int width, int height, int modeNumber) {
    // An existing size only gains the mode number, so one entry collects every depth and rate of
    // that size.
    for (int i = 0; i < resolutions.count; ++i) {
        if (resolutions[i].width == width && resolutions[i].height == height) {
            resolutions[i].modes.append(modeNumber);
            return i;
        }
    }
    int index = 0;
    while (index < resolutions.count) {
        const ResolutionEntry& other = resolutions[index];
        // Stops at the first entry larger by width, then by height: adding 1024x600 to 800x600 and
        // 1024x768 gives index 1. An equal size cannot reach this point, because it returned
        // above.
        if (other.width > width || (other.width == width && other.height >= height)) break;
        ++index;
    }
    ResolutionEntry entry;
    entry.width = width;
    entry.height = height;
    entry.modes.append(modeNumber);
    resolutions.insertAt(index, entry);
    return index;
}

// A list that notifies while nothing is selected changes nothing.
void ConfigDialogLogic::chooseResolution(int selection) {
    if (isValidSelection(selection, resolutions.count)) selectResolution(selection);
}

// A new colour depth does not rebuild the refresh list; only a new resolution does.
void ConfigDialogLogic::chooseColor(int selection) {
    if (isValidSelection(selection, colorDepths.count)) settings.colorBits = colorDepths[selection];
}

void ConfigDialogLogic::chooseRefresh(int selection) {
    if (isValidSelection(selection, refreshRates.count)) settings.refreshRate = refreshRates[selection];
}

void ConfigDialogLogic::chooseAspect(int selection) {
    if (isValidSelection(selection, aspects.count)) settings.aspect = aspects[selection];
}

void ConfigDialogLogic::chooseSamples(int selection) {
    // The samples list has a fixed length, so the count comes from the text table.
    if (isValidSelection(selection, static_cast<int>(std::size(kSampleTexts)))) settings.samplesIndex = selection;
}

bool ConfigDialogLogic::toggleFullscreen(bool wasChecked) {
    settings.fullscreen = !wasChecked;
    return settings.fullscreen;
}

bool ConfigDialogLogic::toggleShowText(bool wasChecked) {
    settings.showText = !wasChecked;
    return settings.showText;
}
