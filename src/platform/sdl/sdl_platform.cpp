#include "platform/sdl/sdl_platform.h"

#include "platform/gtk/gtk_config_dialog.h"
#include "platform/sdl/sdl_audio_stream.h"
#include "platform/sdl/sdl_display_modes.h"
#include "platform/sdl/sdl_gl_device.h"
#include "platform/sdl/sdl_show_signals.h"
#include "ui/display_settings.h"

bool SdlPlatform::runConfigDialog(DisplaySettings& settings) {
    const SdlDisplayModes displayModes;
    return runGtkConfigDialog(displayModes, settings);
}

GLDevice* SdlPlatform::createDevice() {
    // From the show's window on, Ctrl-C and SIGTERM end the show through its teardown; during
    // the dialog they end the process as usual, with nothing to restore.
    installShowSignalHandlers();
    return new SdlGLDevice();
}

void SdlPlatform::destroyDevice(GLDevice* device) { delete static_cast<SdlGLDevice*>(device); }

AudioStream* SdlPlatform::createAudioStream() { return new SdlAudioStream(); }

void SdlPlatform::destroyAudioStream(AudioStream* stream) { delete static_cast<SdlAudioStream*>(stream); }
