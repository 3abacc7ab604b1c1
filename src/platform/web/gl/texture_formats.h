#pragma once
// OpenGL 1.1's texture formats in the form WebGL 2 takes them. Plain constants, free of the
// browser, so the linux preset builds it too and its test runs natively.
#include "render/gl.h"

namespace webgl {

struct TextureUpload {
    GLint internalFormat;
    GLenum format;
};

// What glTexImage2D's internal format and format become for WebGL 2.
TextureUpload textureUpload(GLint internalFormat, GLenum format);

}  // namespace webgl
