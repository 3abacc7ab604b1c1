/*
 * Opens one hidden SDL GL device for a whole test suite and keeps it in the static device_, so
 * every test of the suite draws on the same context. Message boxes go into messages_ instead of
 * onto the screen. If init fails, the device is deleted and left null, which makes each test's
 * SetUp fail its check.
 */
#include "support/gl_test_context.h"

#include "render/gl.h"

#include <cstdlib>

SdlGLDevice* GLTest::device_ = nullptr;
std::vector<RecordedMessage> GLTest::messages_;

void GLTest::SetUpTestSuite() {
    if (device_ != nullptr) return;
    if (std::getenv("DISPLAY") == nullptr) FAIL() << "GL tests need an X display (./test starts Xvfb)";
    device_ = new SdlGLDevice(SdlGLDevice::Visibility::Hidden);
    device_->messageBoxHandler = [](const char* caption, const char* text) { messages_.push_back({caption, text}); };
    if (!device_->init(kWidth, 0, false, 0.0f, 32, 0)) {
        delete device_;
        device_ = nullptr;
        FAIL() << "no GL context: " << SDL_GetError();
    }
}

void GLTest::TearDownTestSuite() {
    if (device_ == nullptr) return;
    device_->shutdown();
    delete device_;
    device_ = nullptr;
}

void GLTest::SetUp() {
    ASSERT_NE(device_, nullptr) << "no GL context";
    messages_.clear();
}

std::vector<unsigned char> GLTest::readPixels(int x, int y, int width, int height) {
    std::vector<unsigned char> pixels(static_cast<std::size_t>(width) * height * 4);
    // Alignment 1 keeps the rows unpadded, so they fill the vector exactly.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}
