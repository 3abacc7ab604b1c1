/*
 * Forwards the ARB uniform and buffer calls to their WebGL 2 equivalents one to one, keeping no
 * state of its own; only the mapping pair differs, and both calls fail at once.
 */
#include "platform/web/gl/uniforms_and_buffers.h"

#include "platform/web/gl/gl_errors.h"

namespace webgl::entry {

// Each uniform call acts on the program WebGL has bound, so the location must come from that
// program.
void glUniform1iARB(GLint location, GLint v0) { emscripten_glUniform1i(location, v0); }
void glUniform1fARB(GLint location, GLfloat v0) { emscripten_glUniform1f(location, v0); }
void glUniform2fARB(GLint location, GLfloat v0, GLfloat v1) { emscripten_glUniform2f(location, v0, v1); }
void glUniform3fARB(GLint location, GLfloat v0, GLfloat v1, GLfloat v2) {
    emscripten_glUniform3f(location, v0, v1, v2);
}
void glUniform4fARB(GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3) {
    emscripten_glUniform4f(location, v0, v1, v2, v3);
}
void glUniform1fvARB(GLint location, GLsizei count, const GLfloat* value) {
    emscripten_glUniform1fv(location, count, value);
}
void glUniform2fvARB(GLint location, GLsizei count, const GLfloat* value) {
    emscripten_glUniform2fv(location, count, value);
}
void glUniform3fvARB(GLint location, GLsizei count, const GLfloat* value) {
    emscripten_glUniform3fv(location, count, value);
}
void glUniform4fvARB(GLint location, GLsizei count, const GLfloat* value) {
    emscripten_glUniform4fv(location, count, value);
}

void glGenBuffersARB(GLsizei n, GLuint* buffers) { emscripten_glGenBuffers(n, buffers); }
void glBindBufferARB(GLenum target, GLuint buffer) { emscripten_glBindBuffer(target, buffer); }
void glBufferDataARB(GLenum target, std::ptrdiff_t size, const void* data, GLenum usage) {
    emscripten_glBufferData(target, size, data, usage);
}
void glDeleteBuffersARB(GLsizei n, const GLuint* buffers) { emscripten_glDeleteBuffers(n, buffers); }

// WebGL cannot map a buffer into memory.
void* glMapBufferARB(GLenum, GLenum) {
    // A mapping request records GL_INVALID_OPERATION and yields null, so here a buffer can only be
    // filled through glBufferDataARB.
    recordError(GL_INVALID_OPERATION);
    return nullptr;
}

GLboolean glUnmapBufferARB(GLenum) {
    // Since nothing is ever mapped, unmapping fails the same way and reports GL_FALSE.
    recordError(GL_INVALID_OPERATION);
    return GL_FALSE;
}

}  // namespace webgl::entry
