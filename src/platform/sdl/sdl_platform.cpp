#include "app/platform.h"
#include "platform/gtk/gtk_config_dialog.h"
#include "platform/sdl/display_session.h"
#include "platform/sdl/pulse_audio_stream.h"
#include "platform/sdl/sdl_audio_stream.h"
#include "platform/sdl/sdl_display_modes.h"
#include "platform/sdl/sdl_gl_device.h"
#include "platform/sdl/sdl_show_counters.h"
#include "platform/sdl/sdl_show_signals.h"
#include "platform/sdl/sdl_thread_service.h"
#include "ui/display_settings.h"

// The show's services on Linux: SDL2 for the window, context and sound, GTK 3 for the dialog.
SystemPlatform::SystemPlatform() : threads_(std::make_unique<SdlThreadService>()) {}

SystemPlatform::~SystemPlatform() = default;

// Where the windows go is settled before GTK or SDL opens anything: SDL's Wayland driver crashes
// on a compositor without a seat, and a session with no display must not pass for a Cancel.
bool SystemPlatform::runConfigDialog(DisplaySettings& settings) {
    const DisplaySession session = probeDisplaySession();
    const DisplayKind display = chooseDisplay(session);
    if (display == DisplayKind::Absent) endWithoutDisplay(whyNoDisplay(session));
    useDisplay(display);
    const SdlDisplayModes displayModes;
    // Wayland lets no program change the screen's mode: fullscreen keeps the output's own.
    const char* notice = display == DisplayKind::Wayland
                             ? "On Wayland the screen keeps its own mode and refresh rate:\n"
                               "a fullscreen show is scaled to fill it, keeping its aspect."
                             : nullptr;
    const DialogOutcome outcome = runGtkConfigDialog(displayModes, settings, notice);
    if (outcome == DialogOutcome::NoWindow) endWithoutDisplay("GTK cannot open a window on it");
    return outcome == DialogOutcome::Start;
}

std::unique_ptr<GLDevice> SystemPlatform::createDevice() {
    // From the show's window on, Ctrl-C and SIGTERM end the show through its teardown; during
    // the dialog they end the process as usual, with nothing to restore.
    installShowSignalHandlers();
    return std::make_unique<SdlGLDevice>();
}

// The sound server's own client knows when what it was given is heard; SDL's output, which does
// not, plays only when no server answers.
std::unique_ptr<AudioStream> SystemPlatform::createAudioStream() {
    auto server = std::make_unique<PulseAudioStream>();
    if (server->connect()) {
        showCounters().soundServer.store(true, std::memory_order_relaxed);
        return server;
    }
    return std::make_unique<SdlAudioStream>();
}
