#include "app/platform.h"
#include "platform/web/web_audio_stream.h"
#include "platform/web/web_gl_device.h"
#include "platform/web/web_thread_service.h"

// The show's services in a browser.
SystemPlatform::SystemPlatform() : threads_(std::make_unique<WebThreadService>()) {}

SystemPlatform::~SystemPlatform() = default;

// The page is the dialog: its choices arrive with Start and are handed to the show as they are.
bool SystemPlatform::runConfigDialog(DisplaySettings&) { return true; }

std::unique_ptr<GLDevice> SystemPlatform::createDevice() { return std::make_unique<WebGLDevice>(); }

std::unique_ptr<AudioStream> SystemPlatform::createAudioStream() { return std::make_unique<WebAudioStream>(); }
