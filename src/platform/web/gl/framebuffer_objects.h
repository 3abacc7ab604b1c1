/*
 * Declares, in webgl::entry, the EXT framebuffer and renderbuffer calls plus glBlitFramebuffer,
 * each with the argument list of its desktop GL counterpart.
 */
#pragma once
// EXT framebuffer objects: WebGL 2's framebuffers under the EXT names.
#include "platform/web/gl/webgl_headers.h"

namespace webgl::entry {

void glGenFramebuffersEXT(GLsizei n, GLuint* framebuffers);
void glBindFramebufferEXT(GLenum target, GLuint framebuffer);
void glGenRenderbuffersEXT(GLsizei n, GLuint* renderbuffers);
void glBindRenderbufferEXT(GLenum target, GLuint renderbuffer);
// internalformat may be the unsized GL_DEPTH_COMPONENT; the definition widens it to a 24-bit sized
// format before WebGL sees it.
void glRenderbufferStorageEXT(GLenum target, GLenum internalformat, GLsizei width, GLsizei height);
void glRenderbufferStorageMultisampleEXT(GLenum target, GLsizei samples, GLenum internalformat, GLsizei width,
                                         GLsizei height);
void glFramebufferRenderbufferEXT(GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer);
void glFramebufferTexture2DEXT(GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level);
GLenum glCheckFramebufferStatusEXT(GLenum target);
void glBlitFramebuffer(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1,
                       GLint dstY1, GLbitfield mask, GLenum filter);

}  // namespace webgl::entry
