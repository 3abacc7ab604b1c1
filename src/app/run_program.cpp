/*
 * Runs the program from dialog to exit: startShow builds the device, checks the driver's entry
 * points, sets up the show at the scaled render size and starts the music, and tearDownShow undoes
 * this in a fixed order. A failure part way shuts the device down and returns null with the exit
 * code set.
 */
#include "app/run_program.h"

#include "app/main_loop.h"
#include "app/platform.h"
#include "app/render_size.h"
#include "app/show_music.h"
#include "app/show_setup.h"
#include "app/show_state.h"
#include "render/gl_device.h"
#include "render/gl_entry_points.h"
#include "render/window_title.h"
#include "ui/display_settings.h"

#include <memory>
#include <string>
#include <utility>

namespace {

// A driver without the extensions the show draws with ends the program with a word, not a crash.
bool driverHasEntryPoints(GLDevice& device) {
    // Empty means every entry point was found.
    const std::string missing = missingEntryPoints();
    if (missing.empty()) return true;
    const std::string text = "This OpenGL driver lacks what the show needs to draw:\n" + missing;
    device.showMessageBox(kWindowTitle, text.c_str());
    return false;
}

}  // namespace

int runProgram(Platform& platform) {
    DisplaySettings settings;
    // Cancel ends the program before any device or music exists.
    if (!platform.runConfigDialog(settings)) return kExitNormal;

    ShowState show;
    int exitCode = kExitNormal;
    std::unique_ptr<GLDevice> device = startShow(platform, settings, show, exitCode);
    if (!device) return exitCode;

    runMainLoop(*device, show);
    tearDownShow(platform, std::move(device), show);
    return kExitNormal;
}

std::unique_ptr<GLDevice> startShow(Platform& platform, const DisplaySettings& settings, ShowState& show,
                                    int& exitCode) {
    exitCode = kExitNormal;
    show.showText = settings.showText;

    std::unique_ptr<GLDevice> device = platform.createDevice();
    // A failed init leaves exitCode at normal and does not call shutdown.
    if (!device->init(settings.width, settings.height, settings.fullscreen, aspectFromFixed(settings.aspect),
                      settings.colorBits, settings.refreshRate)) {
        return nullptr;
    }
    if (!driverHasEntryPoints(*device)) {
        device->shutdown();
        return nullptr;
    }
    // The scene target is scaled from the dialog's resolution by its samples setting.
    show.renderSize = renderSizeFor(settings);
    setUpShow(*device, show, show.renderSize.width, show.renderSize.height);

    if (!startShowMusic(platform, show.music)) {
        exitCode = kExitAudioFailed;
        device->shutdown();  // a fullscreen start gives the desktop its mode back
        return nullptr;
    }
    return device;
}

void tearDownShow(Platform& platform, std::unique_ptr<GLDevice> device, ShowState& show) {
    device->shutdown();
    releaseShow(show);
    device.reset();
    stopShowMusic(platform, show.music);
}
