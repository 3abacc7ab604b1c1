#include "platform/win32/win32_platform.h"

#include "platform/win32/config_dialog.h"
#include "platform/win32/waveout_stream.h"
#include "platform/win32/wgl_device.h"
#include "ui/display_settings.h"

bool Win32Platform::runConfigDialog(DisplaySettings& settings) {
    ConfigDialog dialog;
    if (!dialog.run()) return false;
    settings = dialog.settings;
    return true;
}

GLDevice* Win32Platform::createDevice() { return new Win32GLDevice(); }

void Win32Platform::destroyDevice(GLDevice* device) { delete static_cast<Win32GLDevice*>(device); }

AudioStream* Win32Platform::createAudioStream() { return new WaveOutStream(); }

void Win32Platform::destroyAudioStream(AudioStream* stream) { delete static_cast<WaveOutStream*>(stream); }
