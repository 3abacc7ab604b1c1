#pragma once
#include "platform/web/gl/webgl_headers.h"

namespace webgl {

// The format a texture's level 0 was given in WebGL (GL_ALPHA, GL_LUMINANCE, GL_R16F, ...);
// 0 for a texture without one.
GLint textureBaseFormat(GLuint texture);

}  // namespace webgl
