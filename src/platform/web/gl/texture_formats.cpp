#include "platform/web/gl/texture_formats.h"

// GL 1.0's component counts name the unsized formats; WebGL 2 keeps LUMINANCE, ALPHA and their
// mix as unsized formats that read back as OpenGL's do. The float luminance the water uses is not
// renderable in WebGL 2: it becomes R16F, which EXT_color_buffer_float or
// EXT_color_buffer_half_float makes a render target and
// every WebGL 2 filters linearly (R32F needs OES_texture_float_linear, which many phones lack).
// Its green and blue read 0 where OpenGL's luminance repeats red; the water reads red only.
webgl::TextureUpload webgl::textureUpload(GLint internalFormat, GLenum format) {
    switch (internalFormat) {
        case 1: return {GL_LUMINANCE, format};
        case 2: return {GL_LUMINANCE_ALPHA, format};
        case 3: return {GL_RGB, format};
        case 4: return {GL_RGBA, format};
        case GL_LUMINANCE16F_ARB: return {GL_R16F, GL_RED};
        default: return {internalFormat, format};
    }
}
