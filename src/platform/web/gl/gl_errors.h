#pragma once
#include "platform/web/gl/webgl_headers.h"

namespace webgl {

// Records an error of this layer for glGetError; the first one stays until it is read, as in GL.
void recordError(GLenum error);

}  // namespace webgl
