/*
 * Maps the EXT framebuffer-object entry points one to one onto WebGL 2 calls, passing every
 * argument through unchanged except renderbuffer formats. Both storage calls route the format
 * through sizedRenderbufferFormat, which turns the unsized GL_DEPTH_COMPONENT into
 * GL_DEPTH_COMPONENT24 and leaves every other value as it is. Names, statuses and errors come
 * straight from WebGL, and the file keeps no state of its own.
 */
#include "platform/web/gl/framebuffer_objects.h"

namespace webgl {
namespace {

// WebGL 2 takes sized renderbuffer formats only; the desktop's unsized depth is 24-bit.
GLenum sizedRenderbufferFormat(GLenum format) { return format == GL_DEPTH_COMPONENT ? GL_DEPTH_COMPONENT24 : format; }

}  // namespace
}  // namespace webgl

namespace webgl::entry {

void glGenFramebuffersEXT(GLsizei n, GLuint* framebuffers) { emscripten_glGenFramebuffers(n, framebuffers); }
void glBindFramebufferEXT(GLenum target, GLuint framebuffer) { emscripten_glBindFramebuffer(target, framebuffer); }
void glGenRenderbuffersEXT(GLsizei n, GLuint* renderbuffers) { emscripten_glGenRenderbuffers(n, renderbuffers); }

void glBindRenderbufferEXT(GLenum target, GLuint renderbuffer) { emscripten_glBindRenderbuffer(target, renderbuffer); }

void glRenderbufferStorageEXT(GLenum target, GLenum internalformat, GLsizei width, GLsizei height) {
    emscripten_glRenderbufferStorage(target, sizedRenderbufferFormat(internalformat), width, height);
}

void glRenderbufferStorageMultisampleEXT(GLenum target, GLsizei samples, GLenum internalformat, GLsizei width,
                                         GLsizei height) {
    // The multisampled storage gets the same format mapping as the single-sampled call, so
    // GL_DEPTH_COMPONENT becomes 24-bit in both.
    emscripten_glRenderbufferStorageMultisample(target, samples, sizedRenderbufferFormat(internalformat), width,
                                                height);
}

void glFramebufferRenderbufferEXT(GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer) {
    emscripten_glFramebufferRenderbuffer(target, attachment, renderbuffertarget, renderbuffer);
}

void glFramebufferTexture2DEXT(GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level) {
    emscripten_glFramebufferTexture2D(target, attachment, textarget, texture, level);
}

// The status is returned exactly as WebGL gives it.
GLenum glCheckFramebufferStatusEXT(GLenum target) { return emscripten_glCheckFramebufferStatus(target); }

// This one keeps its core name rather than an EXT suffix and forwards all ten arguments as given.
void glBlitFramebuffer(GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1,
                       GLint dstY1, GLbitfield mask, GLenum filter) {
    emscripten_glBlitFramebuffer(srcX0, srcY0, srcX1, srcY1, dstX0, dstY0, dstX1, dstY1, mask, filter);
}

}  // namespace webgl::entry
