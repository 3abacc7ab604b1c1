/*
 * Builds the Windows pieces the show runs on: the configuration dialog, a WGL device and a waveOut
 * stream, each handed to the caller as its sole owner, with the audio threads coming from one
 * Win32ThreadService made with the platform.
 */
#include "app/platform.h"
#include "platform/win32/config_dialog.h"
#include "platform/win32/waveout_stream.h"
#include "platform/win32/wgl_device.h"
#include "platform/win32/win32_thread_service.h"
#include "ui/display_settings.h"

// The show's services on 32-bit Windows: Win32 windows and WGL, waveOut, the Win32 dialog.
SystemPlatform::SystemPlatform() : threads_(std::make_unique<Win32ThreadService>()) {}

SystemPlatform::~SystemPlatform() = default;

bool SystemPlatform::runConfigDialog(DisplaySettings& settings) {
    ConfigDialog dialog;
    // A dialog that returns false leaves the caller's settings untouched.
    if (!dialog.run()) return false;
    settings = dialog.settings;
    return true;
}

std::unique_ptr<GLDevice> SystemPlatform::createDevice() { return std::make_unique<Win32GLDevice>(); }

std::unique_ptr<AudioStream> SystemPlatform::createAudioStream() { return std::make_unique<WaveOutStream>(); }
