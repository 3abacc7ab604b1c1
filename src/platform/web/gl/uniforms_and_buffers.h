#pragma once
// The remaining ARB entry points: uniforms, which WebGL 2 takes as they are, and buffer objects,
// which it has without mapping.
#include "platform/web/gl/webgl_headers.h"

#include <cstddef>

namespace webgl::entry {

void glUniform1iARB(GLint location, GLint v0);
void glUniform1fARB(GLint location, GLfloat v0);
void glUniform2fARB(GLint location, GLfloat v0, GLfloat v1);
void glUniform3fARB(GLint location, GLfloat v0, GLfloat v1, GLfloat v2);
void glUniform4fARB(GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3);
void glUniform1fvARB(GLint location, GLsizei count, const GLfloat* value);
void glUniform2fvARB(GLint location, GLsizei count, const GLfloat* value);
void glUniform3fvARB(GLint location, GLsizei count, const GLfloat* value);
void glUniform4fvARB(GLint location, GLsizei count, const GLfloat* value);

void glGenBuffersARB(GLsizei n, GLuint* buffers);
void glBindBufferARB(GLenum target, GLuint buffer);
void glBufferDataARB(GLenum target, std::ptrdiff_t size, const void* data, GLenum usage);
void glDeleteBuffersARB(GLsizei n, const GLuint* buffers);
void* glMapBufferARB(GLenum target, GLenum access);
GLboolean glUnmapBufferARB(GLenum target);

}  // namespace webgl::entry
