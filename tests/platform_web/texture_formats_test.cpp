// OpenGL 1.1's texture formats as the web GL layer hands them to WebGL 2.
#include "platform/web/gl/texture_formats.h"

#include <gtest/gtest.h>

namespace {

TEST(TextureFormats, EachFormatBecomesOneWebGL2TakesAndFilters) {
    const struct {
        const char* what;
        GLint internalFormat;
        GLenum format;
        webgl::TextureUpload expected;
    } cases[] = {
        {"one component: luminance", 1, GL_LUMINANCE, {GL_LUMINANCE, GL_LUMINANCE}},
        {"two: luminance and alpha", 2, GL_LUMINANCE_ALPHA, {GL_LUMINANCE_ALPHA, GL_LUMINANCE_ALPHA}},
        {"three: RGB", 3, GL_RGB, {GL_RGB, GL_RGB}},
        {"four: RGBA", 4, GL_RGBA, {GL_RGBA, GL_RGBA}},
        {"an unsized format as it is", GL_ALPHA, GL_ALPHA, {GL_ALPHA, GL_ALPHA}},
        // The water's heights: a float format that every WebGL 2 filters linearly and that
        // EXT_color_buffer_float lets it draw into (32-bit floats filter only with an extension).
        {"float luminance: 16-bit float red", GL_LUMINANCE16F_ARB, GL_LUMINANCE, {GL_R16F, GL_RED}},
    };
    for (const auto& c : cases) {
        const webgl::TextureUpload got = webgl::textureUpload(c.internalFormat, c.format);
        EXPECT_EQ(got.internalFormat, c.expected.internalFormat) << c.what;
        EXPECT_EQ(got.format, c.expected.format) << c.what;
    }
}

}  // namespace
