#pragma once
// A hidden window with a GL context through the SDL backend, shared by the tests of one suite.
// Message boxes are recorded instead of shown.
#include "platform/sdl/sdl_gl_device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

struct RecordedMessage {
    std::string caption, text;
};

class GLTest : public testing::Test {
protected:
    static constexpr int kWidth = 640;  // windowed: a 640 x 360 client area

    static void SetUpTestSuite();
    static void TearDownTestSuite();
    void SetUp() override;

    static SdlGLDevice& device() { return *device_; }
    static std::vector<RecordedMessage>& messages() { return messages_; }

    // Reads back the bound framebuffer, bottom row first, RGBA.
    static std::vector<unsigned char> readPixels(int x, int y, int width, int height);

private:
    static SdlGLDevice* device_;
    static std::vector<RecordedMessage> messages_;
};
