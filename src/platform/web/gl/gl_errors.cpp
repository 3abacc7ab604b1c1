/*
 * Holds a single pending error for this layer: recordError keeps only the first one until it is
 * read, and glGetError returns and clears it before asking WebGL.
 */
#include "platform/web/gl/gl_errors.h"

#include "platform/web/gl/context_state.h"

namespace webgl {
namespace {

GLenum pendingError = GL_NO_ERROR;

}  // namespace

void forgetErrors() { pendingError = GL_NO_ERROR; }

void recordError(GLenum error) {
    if (pendingError == GL_NO_ERROR) pendingError = error;
}

}  // namespace webgl

// This layer's own errors first, then WebGL's.
extern "C" GLenum glGetError() {
    const GLenum error = webgl::pendingError;
    if (error != GL_NO_ERROR) {
        webgl::pendingError = GL_NO_ERROR;
        return error;
    }
    return emscripten_glGetError();
}
