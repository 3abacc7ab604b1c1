#pragma once
// The extension entry points, fetched once after the context is made current.
// One list, expanded into the pointer table, the loader and the check for missing entries.
#include "render/gl.h"

#include <string>

// X(return type, name, parameter list, called by the show)
// clang-format off
#define VELQORN_GL_ENTRY_POINTS(X)                                                                    \
    X(void, glClientActiveTextureARB, (GLenum texture), false)                                        \
    X(void, glActiveTextureARB, (GLenum texture), true)                                               \
    X(void, glMultiTexCoord3fARB, (GLenum target, GLfloat s, GLfloat t, GLfloat r), false)            \
    X(void, glMultiTexCoord2fARB, (GLenum target, GLfloat s, GLfloat t), true)                        \
    X(void, glGenBuffersARB, (GLsizei n, GLuint * buffers), false)                                    \
    X(void, glBindBufferARB, (GLenum target, GLuint buffer), false)                                   \
    X(void, glBufferDataARB, (GLenum target, std::ptrdiff_t size, const void* data, GLenum usage), false) \
    X(void, glDeleteBuffersARB, (GLsizei n, const GLuint* buffers), false)                            \
    X(void*, glMapBufferARB, (GLenum target, GLenum access), false)                                   \
    X(GLboolean, glUnmapBufferARB, (GLenum target), false)                                            \
    X(GLhandle, glCreateShaderObjectARB, (GLenum shaderType), true)                                   \
    X(void, glShaderSourceARB, (GLhandle shader, GLsizei count, const GLchar** string, const GLint* length), true) \
    X(void, glCompileShaderARB, (GLhandle shader), true)                                              \
    X(GLhandle, glCreateProgramObjectARB, (void), true)                                               \
    X(void, glAttachObjectARB, (GLhandle container, GLhandle object), true)                           \
    X(void, glLinkProgramARB, (GLhandle program), true)                                               \
    X(void, glUseProgramObjectARB, (GLhandle program), true)                                          \
    X(void, glGetObjectParameterfvARB, (GLhandle object, GLenum pname, GLfloat * params), false)      \
    X(void, glGetObjectParameterivARB, (GLhandle object, GLenum pname, GLint * params), true)         \
    X(GLint, glGetUniformLocationARB, (GLhandle program, const GLchar* name), true)                   \
    X(void, glUniform1iARB, (GLint location, GLint v0), true)                                         \
    X(void, glUniform1fARB, (GLint location, GLfloat v0), true)                                       \
    X(void, glUniform2fARB, (GLint location, GLfloat v0, GLfloat v1), false)                          \
    X(void, glUniform3fARB, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2), false)              \
    X(void, glUniform4fARB, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3), false)  \
    X(void, glUniform1fvARB, (GLint location, GLsizei count, const GLfloat* value), false)            \
    X(void, glUniform2fvARB, (GLint location, GLsizei count, const GLfloat* value), false)            \
    X(void, glUniform3fvARB, (GLint location, GLsizei count, const GLfloat* value), true)             \
    X(void, glUniform4fvARB, (GLint location, GLsizei count, const GLfloat* value), false)            \
    X(void, glGetInfoLogARB, (GLhandle object, GLsizei maxLength, GLsizei * length, GLchar * infoLog), true) \
    X(void, glGenFramebuffersEXT, (GLsizei n, GLuint * framebuffers), true)                           \
    X(void, glBindFramebufferEXT, (GLenum target, GLuint framebuffer), true)                          \
    X(void, glGenRenderbuffersEXT, (GLsizei n, GLuint * renderbuffers), true)                         \
    X(void, glRenderbufferStorageEXT, (GLenum target, GLenum internalformat, GLsizei width, GLsizei height), true) \
    X(void, glFramebufferRenderbufferEXT, (GLenum target, GLenum attachment, GLenum renderbuffertarget, GLuint renderbuffer), true) \
    X(void, glFramebufferTexture2DEXT, (GLenum target, GLenum attachment, GLenum textarget, GLuint texture, GLint level), true) \
    X(GLenum, glCheckFramebufferStatusEXT, (GLenum target), false)                                    \
    X(void, glBindRenderbufferEXT, (GLenum target, GLuint renderbuffer), true)                        \
    X(void, glRenderbufferStorageMultisampleEXT, (GLenum target, GLsizei samples, GLenum internalformat, GLsizei width, GLsizei height), false) \
    X(void, glBlitFramebuffer, (GLint srcX0, GLint srcY0, GLint srcX1, GLint srcY1, GLint dstX0, GLint dstY0, GLint dstX1, GLint dstY1, GLbitfield mask, GLenum filter), false)
// clang-format on

// The process-wide table. Calls read `ext::glActiveTextureARB(GL_TEXTURE1_ARB)`.
namespace ext {
#define VELQORN_DECLARE_ENTRY(ret, name, params, called) \
    using name##_t = ret(APIENTRY*) params; \
    extern name##_t name;
VELQORN_GL_ENTRY_POINTS(VELQORN_DECLARE_ENTRY)
#undef VELQORN_DECLARE_ENTRY
}  // namespace ext

class GLDevice;

// Fetches the forty entry points in table order through the device's loader; a name the
// driver does not know leaves a null pointer. Always returns true.
bool loadExtensions(GLDevice& device);

// The extensions that provide the entry points the show calls. Some drivers hand out an address
// for any name they are asked, so a missing extension shows only in the driver's extension list.
// clang-format off
inline constexpr const char* kRequiredExtensions[4] = {
    "GL_ARB_multitexture",
    "GL_ARB_shader_objects",
    "GL_EXT_framebuffer_object",
    "GL_ARB_texture_float",
};
// clang-format on

// The required extensions that `extensionList` (space separated, as glGetString gives it; null
// when the driver gave none) does not name, comma separated; empty when all are there.
std::string missingExtensions(const char* extensionList);

// The entry points the show calls that the driver did not provide, then the required extensions
// it does not list, comma separated; empty when all are there. Checked once at start-up, with the
// context current, so a poor driver ends with a message, not a crash.
std::string missingEntryPoints();
