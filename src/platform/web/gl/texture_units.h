#pragma once
// What OpenGL 1.1 keeps per texture unit and WebGL 2 does not: whether fixed-function texturing
// is on for each target, and which texture each target has bound (for the built-in program and
// for the texture parameters WebGL lacks).
#include "platform/web/gl/webgl_headers.h"

namespace webgl {

struct TextureUnit {
    bool texture2DEnabled = false;
    bool cubeMapEnabled = false;
    GLuint bound2D = 0;
    GLuint boundCubeMap = 0;
};

inline constexpr int kTrackedTextureUnits = 8;

TextureUnit& textureUnit(int unit);
TextureUnit& activeTextureUnit();
// The texture bound to `target` on the active unit; a cube-map face names the cube map.
GLuint boundTexture(GLenum target);

}  // namespace webgl

namespace webgl::entry {

void glActiveTextureARB(GLenum texture);
void glClientActiveTextureARB(GLenum texture);

}  // namespace webgl::entry
