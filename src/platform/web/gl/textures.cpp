// Texture objects: OpenGL 1.1's formats and parameters in the form WebGL 2 takes them.
#include "platform/web/gl/textures.h"

#include "platform/web/gl/context_state.h"
#include "platform/web/gl/texture_units.h"
#include "render/gl.h"  // the extension constants the core uses

#include <map>
#include <set>

namespace {

struct Upload {
    GLint internalFormat;
    GLenum format;
};

// GL 1.0's component counts name the unsized formats; WebGL 2 keeps LUMINANCE, ALPHA and their
// mix as unsized formats that read back as OpenGL's do. The float luminance the water uses is not
// renderable in WebGL 2: it becomes R16F, which EXT_color_buffer_float or
// EXT_color_buffer_half_float makes a render target.
// Its green and blue read 0 where OpenGL's luminance repeats red; the water reads red only.
Upload webglUpload(GLint internalFormat, GLenum format) {
    switch (internalFormat) {
        case 1: return {GL_LUMINANCE, format};
        case 2: return {GL_LUMINANCE_ALPHA, format};
        case 3: return {GL_RGB, format};
        case 4: return {GL_RGBA, format};
        case GL_LUMINANCE16F_ARB: return {GL_R16F, GL_RED};
        default: return {internalFormat, format};
    }
}

// Textures asked to rebuild their mipmaps whenever level 0 changes.
std::set<GLuint> generatingMipmaps;
std::map<GLuint, GLint> baseFormats;

}  // namespace

void webgl::forgetTextures() {
    generatingMipmaps.clear();
    baseFormats.clear();
}

GLint webgl::textureBaseFormat(GLuint texture) {
    const auto found = baseFormats.find(texture);
    return found != baseFormats.end() ? found->second : 0;
}

extern "C" {

void glGenTextures(GLsizei n, GLuint* textures) { emscripten_glGenTextures(n, textures); }

void glTexImage2D(GLenum target, GLint level, GLint internalFormat, GLsizei width, GLsizei height, GLint border,
                  GLenum format, GLenum type, const void* pixels) {
    const Upload upload = webglUpload(internalFormat, format);
    emscripten_glTexImage2D(target, level, upload.internalFormat, width, height, border, upload.format, type, pixels);
    if (level == 0) baseFormats[webgl::boundTexture(target)] = upload.internalFormat;
    if (level != 0 || generatingMipmaps.count(webgl::boundTexture(target)) == 0) return;
    // A cube map can be reduced once its last face is there.
    if (target == GL_TEXTURE_2D) emscripten_glGenerateMipmap(GL_TEXTURE_2D);
    if (target == GL_TEXTURE_CUBE_MAP_NEGATIVE_Z) emscripten_glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
}

void glTexParameteri(GLenum target, GLenum name, GLint value) {
    if (name == GL_GENERATE_MIPMAP) {
        const GLuint texture = webgl::boundTexture(target);
        if (value != 0) {
            generatingMipmaps.insert(texture);
        } else {
            generatingMipmaps.erase(texture);
        }
        return;
    }
    // WebGL has no border colour to clamp towards: the nearest it has is the edge texel.
    if ((name == GL_TEXTURE_WRAP_S || name == GL_TEXTURE_WRAP_T) && value == GL_CLAMP) value = GL_CLAMP_TO_EDGE;
    emscripten_glTexParameteri(target, name, value);
}

void glPixelStorei(GLenum name, GLint value) { emscripten_glPixelStorei(name, value); }

}  // extern "C"
