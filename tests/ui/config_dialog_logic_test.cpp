/*
 * Drives ConfigDialogLogic through fakes of its display-mode source and its five list controls,
 * then checks the texts and selections it puts in the lists and the DisplaySettings it holds.
 * OpenedDialog builds the fakes and calls controlsCreated, which fills every list from the
 * enumerated modes and selects what matches the desktop mode. The choose and toggle calls then
 * change the settings and refill the lists that depend on them. The cases cover nearestIndex's tie
 * rule, how modes group into resolution entries, the selections on opening, how a kept depth and
 * refresh rate snap to what a new size offers, and modes refused after enumeration.
 */
#include "ui/config_dialog_logic.h"
#include "ui/display_modes.h"
#include "ui/list_view.h"
#include "ui/option_lists.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

namespace {

// Display modes by number, as a system would enumerate them; numbers from `refusedFrom` on are
// refused once the lists are built, as if the display had changed meanwhile.
class FakeModes final : public DisplayModeSource {
public:
    FakeModes(DisplayMode desktop, std::vector<DisplayMode> modes) : desktop_(desktop), modes_(std::move(modes)) {}

    bool mode(int number, DisplayMode& result) const override {
        // Refuses numbers out of range and, as after a display change, every number from
        // refusedFrom on.
        if (number < 0 || number >= static_cast<int>(modes_.size()) || number >= refusedFrom) return false;
        result = modes_[number];
        return true;
    }
    DisplayMode desktopMode() const override { return desktop_; }

    // The default is so large that no enumerated mode is refused.
    int refusedFrom = 1 << 30;

private:
    DisplayMode desktop_;
    std::vector<DisplayMode> modes_;
};

class FakeList final : public ListView {
public:
    // Each refill starts from an empty list with nothing selected, so each check sees only the
    // latest fill.
    void reset() override {
        texts.clear();
        selected = -1;
    }
    void addText(const char* text) override { texts.emplace_back(text); }
    void select(int index) override { selected = index; }

    std::vector<std::string> texts;
    int selected = -1;
};

using Texts = std::vector<std::string>;

// A dialog whose controls exist, opened on a desktop with the given modes.
struct OpenedDialog {
    OpenedDialog(DisplayMode desktop, std::vector<DisplayMode> modes) : source(desktop, std::move(modes)) {
        // Runs once the source, the lists and the logic exist; the lists are passed in the order
        // resolution, color, refresh, aspect, samples.
        logic.controlsCreated(source, {&resolution, &color, &refresh, &aspect, &samples});
    }

    std::vector<int> modesOf(int entry) const {
        // Holds numbers into the source's modes, one list per resolution entry.
        const Array<int>& modes = logic.resolutions[entry].modes;
        return {modes.begin(), modes.end()};
    }

    FakeModes source;
    FakeList resolution, color, refresh, aspect, samples;
    ConfigDialogLogic logic;
};

// Ties go to the earlier entry: 70 is 10 away from both 60 and 80, so index 0 wins. A value of 0
// and an empty list both give -1, and the aspect table is searched in its own unsorted order.
TEST(NearestIndex, PicksTheClosestEntryWithTiesToTheEarlierOne) {
    struct Case {
        const char* name;
        std::vector<int> list;
        int value;
        int expected;
    };
    // clang-format off
    const Case cases[] = {
        {"tie between 60 and 80", {60, 80}, 70, 0},
        {"exact match", {60, 75, 85}, 75, 1},
        {"above every entry", {60, 75, 85}, 200, 2},
        {"below every entry", {60, 75, 85}, 1, 0},
        {"unknown refresh rate 0 finds nothing", {60, 75}, 0, -1},
        {"empty list", {}, 60, -1},
        {"unsorted aspect table, 5:4 desktop", {116508, 104857, 81920, 87381}, 81920, 2},
        {"unsorted aspect table, 1366x768 desktop", {116508, 104857, 81920, 87381}, aspectValue(1366, 768), 0},
    };
    // clang-format on
    for (const Case& c : cases) {
        IDList list;
        for (int v : c.list) list.append(v);
        EXPECT_EQ(nearestIndex(list, c.value), c.expected) << c.name;
    }
}

// Modes of 8 bits or fewer, including a 4-bit one, are dropped before grouping. The remaining
// modes of one size share an entry, so 1280x720 holds modes 2 and 5, at 32 and 16 bits.
TEST(ResolutionList, GroupsModesBySizeInWidthThenHeightOrder) {
    struct Case {
        const char* name;
        std::vector<DisplayMode> modes;
        Texts expectedTexts;
        std::vector<std::vector<int>> expectedModes;  // per entry, in list order
    };
    // clang-format off
    const Case cases[] = {
        {"two modes of one size make one entry",
         {{800, 600, 16, 60}, {800, 600, 32, 75}},
         {"800x600"},
         {{0, 1}}},
        {"a size offered only in 8-bit modes is left out",
         {{640, 480, 8, 60}, {800, 600, 32, 60}, {640, 480, 4, 60}},
         {"800x600"},
         {{1}}},
        {"8-bit modes of an offered size are not among its modes",
         {{800, 600, 8, 60}, {800, 600, 32, 60}},
         {"800x600"},
         {{1}}},
        {"ascending by width, then by height",
         {{1280, 1024, 32, 60}, {800, 600, 32, 60}, {1280, 720, 32, 60}, {640, 480, 32, 60}, {1024, 768, 32, 60},
          {1280, 720, 16, 60}},
         {"640x480", "800x600", "1024x768", "1280x720", "1280x1024"},
         {{3}, {1}, {4}, {2, 5}, {0}}},
    };
    // clang-format on
    for (const Case& c : cases) {
        // None of these cases lists the desktop size among its modes, so only the grouping is
        // under test.
        OpenedDialog dialog({1920, 1080, 32, 60}, c.modes);
        EXPECT_EQ(dialog.resolution.texts, c.expectedTexts) << c.name;
        ASSERT_EQ(dialog.logic.resolutions.count, static_cast<int>(c.expectedModes.size())) << c.name;
        for (int i = 0; i < dialog.logic.resolutions.count; ++i) {
            EXPECT_EQ(dialog.modesOf(i), c.expectedModes[i]) << c.name << ", entry " << i;
        }
    }
}

// What the dialog shows and holds right after it opened on a desktop.
struct OpeningCase {
    const char* name;
    DisplayMode desktop;
    std::vector<DisplayMode> modes;
    // A selected index is -1 where the list has no selection.
    int resolutionSelected;
    Texts colorTexts;
    int colorSelected;
    Texts refreshTexts;
    int refreshSelected;
    int aspectSelected;
    DisplaySettings expected;
};

// Builds the settings expected on opening: fullscreen and text on, and the first samples entry.
DisplaySettings settingsOf(int width, int height, int colorBits, int refreshRate, int aspect) {
    DisplaySettings s;
    s.width = width;
    s.height = height;
    s.fullscreen = true;
    s.showText = true;
    s.aspect = aspect;
    s.colorBits = colorBits;
    s.refreshRate = refreshRate;
    s.samplesIndex = 0;
    return s;
}

void expectSettings(const DisplaySettings& actual, const DisplaySettings& expected, const char* name) {
    EXPECT_EQ(actual.width, expected.width) << name;
    EXPECT_EQ(actual.height, expected.height) << name;
    EXPECT_EQ(actual.fullscreen, expected.fullscreen) << name;
    EXPECT_EQ(actual.showText, expected.showText) << name;
    EXPECT_EQ(actual.aspect, expected.aspect) << name;
    EXPECT_EQ(actual.colorBits, expected.colorBits) << name;
    EXPECT_EQ(actual.refreshRate, expected.refreshRate) << name;
    EXPECT_EQ(actual.samplesIndex, expected.samplesIndex) << name;
}

// clang-format off
const std::vector<DisplayMode> kTypicalModes = {
    {640, 480, 16, 60},   {640, 480, 32, 60},   {1280, 1024, 32, 60}, {1280, 1024, 32, 75},
    {1920, 1080, 16, 60}, {1920, 1080, 32, 50}, {1920, 1080, 32, 60}, {1920, 1080, 32, 60},
};
// clang-format on

TEST(OpeningSelections, StartUntouchedGivesTheDesktopMode) {
    // clang-format off
    const OpeningCase cases[] = {
        {"16:9 desktop", {1920, 1080, 32, 60}, kTypicalModes,
         2, {"16", "32"}, 1, {"50", "60"}, 1, 0, settingsOf(1920, 1080, 32, 60, 116508)},
        {"5:4 desktop", {1280, 1024, 32, 75}, kTypicalModes,
         1, {"32"}, 0, {"60", "75"}, 1, 2, settingsOf(1280, 1024, 32, 75, 81920)},
        {"4:3 desktop", {640, 480, 32, 60}, kTypicalModes,
         0, {"16", "32"}, 1, {"60"}, 0, 3, settingsOf(640, 480, 32, 60, 87381)},
        {"refresh rate reported as 0", {1920, 1080, 32, 0}, kTypicalModes,
         2, {"16", "32"}, 1, {"50", "60"}, -1, 0, settingsOf(1920, 1080, 32, 0, 116508)},
        {"modes without a known rate", {1920, 1080, 32, 0}, {{1920, 1080, 32, 0}},
         0, {"32"}, 0, {"default"}, -1, 0, settingsOf(1920, 1080, 32, 0, 116508)},
        {"desktop depth not offered snaps to the nearest", {1280, 1024, 24, 60}, kTypicalModes,
         1, {"32"}, 0, {"60", "75"}, 0, 2, settingsOf(1280, 1024, 32, 60, 81920)},
        {"desktop size not offered selects no resolution", {1680, 1050, 32, 60}, kTypicalModes,
         -1, {}, -1, {}, -1, 1, settingsOf(1680, 1050, 32, 60, 104857)},
    };
    // clang-format on
    for (const OpeningCase& c : cases) {
        // kTypicalModes makes three resolution entries, 640x480, 1280x1024 and 1920x1080, so a
        // 1920x1080 desktop selects entry 2. A rate of 0 matches no refresh entry and leaves the
        // selection at -1 while the settings keep 0. An unoffered desktop size leaves the color
        // and refresh lists empty and keeps the desktop's values.
        OpenedDialog dialog(c.desktop, c.modes);
        EXPECT_EQ(dialog.resolution.selected, c.resolutionSelected) << c.name;
        EXPECT_EQ(dialog.color.texts, c.colorTexts) << c.name;
        EXPECT_EQ(dialog.color.selected, c.colorSelected) << c.name;
        EXPECT_EQ(dialog.refresh.texts, c.refreshTexts) << c.name;
        // The refresh list holds only the selected depth's rates, each once and in ascending
        // order: 1920x1080 at 32 bits has 50, 60 and a repeated 60, so it lists 50 and 60.
        EXPECT_EQ(dialog.refresh.selected, c.refreshSelected) << c.name;
        EXPECT_EQ(dialog.aspect.selected, c.aspectSelected) << c.name;
        expectSettings(dialog.logic.settings, c.expected, c.name);
    }
}

TEST(OpeningSelections, FixedListsHaveTheirTexts) {
    OpenedDialog dialog({1920, 1080, 32, 60}, kTypicalModes);
    EXPECT_EQ(dialog.aspect.texts, (Texts{"16:9", "16:10", "5:4", "4:3"}));
    EXPECT_EQ(dialog.samples.texts, (Texts{"No", "2x", "4x"}));
    EXPECT_EQ(dialog.samples.selected, 0);
    const int expectedAspects[] = {116508, 104857, 81920, 87381};
    ASSERT_EQ(dialog.logic.aspects.count, 4);
    // The aspect values sit in the same order as their texts, which is why the 16:9 desktop
    // selects aspect 0 and the 4:3 desktop aspect 3.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(dialog.logic.aspects[i], expectedAspects[i]) << i;
}

TEST(ChoosingResolution, KeptDepthAndRefreshSnapToWhatTheNewSizeOffers) {
    struct Case {
        const char* name;
        int chosenEntry;
        Texts colorTexts;
        int expectedColorBits;
        Texts refreshTexts;
        int expectedRefreshRate;
    };
    // The desktop runs 1024x768 in 16 bits at 70 Hz.
    // clang-format off
    const std::vector<DisplayMode> modes = {
        {1024, 768, 16, 70}, {800, 600, 16, 60}, {800, 600, 32, 85}, {800, 600, 16, 80}, {1280, 1024, 32, 75},
        {1280, 1024, 32, 60},
    };
    // clang-format on
    // clang-format off
    const Case cases[] = {
        {"16 stays when 16 and 32 are offered; 70 Hz ties to 60", 0, {"16", "32"}, 16, {"60", "80"}, 60},
        {"only 32 offered: snaps to 32", 2, {"32"}, 32, {"60", "75"}, 75},
    };
    // clang-format on
    for (const Case& c : cases) {
        OpenedDialog dialog({1024, 768, 16, 70}, modes);
        ASSERT_EQ(dialog.resolution.texts, (Texts{"800x600", "1024x768", "1280x1024"}));
        // Choosing 1280x1024 replaces 16 bits with 32, the only depth offered. The 70 Hz desktop
        // rate snaps to 75, which is 5 away against 60's 10, and the list still reads 60, 75 in
        // ascending order although the modes give 75 first.
        dialog.logic.chooseResolution(c.chosenEntry);
        EXPECT_EQ(dialog.color.texts, c.colorTexts) << c.name;
        EXPECT_EQ(dialog.logic.settings.colorBits, c.expectedColorBits) << c.name;
        // 800x600 at 16 bits lists 60 and 80 but not 85, which only its 32-bit mode has.
        EXPECT_EQ(dialog.refresh.texts, c.refreshTexts) << c.name;
        EXPECT_EQ(dialog.logic.settings.refreshRate, c.expectedRefreshRate) << c.name;
    }
}

TEST(ChoosingResolution, ModesRefusedSinceEnumerationAreSkipped) {
    OpenedDialog dialog({1920, 1080, 32, 60}, kTypicalModes);
    dialog.source.refusedFrom = 5;  // 1920x1080 keeps only mode 4: 16 bits at 60 Hz
    // The refused modes drop out of the lists although the entry was built with them, so choosing
    // a resolution asks the source for each mode again.
    dialog.logic.chooseResolution(2);
    EXPECT_EQ(dialog.color.texts, (Texts{"16"}));
    EXPECT_EQ(dialog.logic.settings.colorBits, 16);
    // Only the 60 Hz rate of the single remaining 16-bit mode is listed.
    EXPECT_EQ(dialog.refresh.texts, (Texts{"60"}));
}

TEST(UserChoices, SettingsFollowTheSelections) {
    OpenedDialog dialog({1920, 1080, 32, 60}, kTypicalModes);
    ConfigDialogLogic& logic = dialog.logic;

    logic.chooseColor(0);
    EXPECT_EQ(logic.settings.colorBits, 16);
    EXPECT_EQ(dialog.refresh.texts, (Texts{"50", "60"})) << "a new depth leaves the refresh list alone";
    logic.chooseRefresh(0);
    EXPECT_EQ(logic.settings.refreshRate, 50);
    // Index 3 is the 4:3 entry of the fixed aspect list.
    logic.chooseAspect(3);
    EXPECT_EQ(logic.settings.aspect, 87381);
    logic.chooseSamples(1);
    EXPECT_EQ(logic.settings.samplesIndex, 1);
    logic.chooseResolution(0);
    EXPECT_EQ(logic.settings.width, 640);
    EXPECT_EQ(logic.settings.height, 480);

    const DisplaySettings before = logic.settings;
    for (int none : {-1, 99}) {  // a list notifying without a selection changes nothing
        logic.chooseResolution(none);
        logic.chooseColor(none);
        logic.chooseRefresh(none);
        logic.chooseAspect(none);
        logic.chooseSamples(none);
    }
    expectSettings(logic.settings, before, "no selection");
}

TEST(UserChoices, CheckBoxesToggleTheirFields) {
    OpenedDialog dialog({1920, 1080, 32, 60}, kTypicalModes);
    ConfigDialogLogic& logic = dialog.logic;
    // The toggle takes the box's current state, then stores and returns its opposite.
    EXPECT_FALSE(logic.toggleFullscreen(true));
    EXPECT_FALSE(logic.settings.fullscreen);
    EXPECT_TRUE(logic.toggleFullscreen(false));
    EXPECT_TRUE(logic.settings.fullscreen);
    EXPECT_FALSE(logic.toggleShowText(true));
    EXPECT_FALSE(logic.settings.showText);
    EXPECT_TRUE(logic.settings.fullscreen) << "one box does not touch the other's field";
}

}  // namespace
