#include "platform/web/web_platform.h"

#include "platform/web/web_audio_stream.h"
#include "platform/web/web_gl_device.h"

bool WebPlatform::runConfigDialog(DisplaySettings& settings) {
    settings = chosen_;
    return true;
}

GLDevice* WebPlatform::createDevice() { return new WebGLDevice(); }

void WebPlatform::destroyDevice(GLDevice* device) { delete static_cast<WebGLDevice*>(device); }

AudioStream* WebPlatform::createAudioStream() { return new WebAudioStream(); }

void WebPlatform::destroyAudioStream(AudioStream* stream) { delete static_cast<WebAudioStream*>(stream); }
