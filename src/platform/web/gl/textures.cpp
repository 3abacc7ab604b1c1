// Texture objects: OpenGL 1.1's formats and parameters in the form WebGL 2 takes them.
#include "platform/web/gl/textures.h"

#include "platform/web/gl/context_state.h"
#include "platform/web/gl/texture_formats.h"
#include "platform/web/gl/texture_units.h"
#include "render/gl.h"  // the extension constants the core uses

#include <map>
#include <set>

namespace {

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
    const webgl::TextureUpload upload = webgl::textureUpload(internalFormat, format);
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
