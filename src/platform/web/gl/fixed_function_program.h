#pragma once
// The program that stands in for OpenGL's fixed-function pipeline when the show draws with
// program 0: vertex colour times the enabled textures of units 0 and 1 (GL_MODULATE), then the
// alpha test.
#include "platform/web/gl/wrapped_shader.h"

namespace webgl {

struct FixedFunctionProgram {
    GLuint name = 0;
    DrawUniforms uniforms;
    GLint textureKind[kTextureUnits] = {-1, -1};
};

// Built on first use, with the context current.
FixedFunctionProgram& fixedFunctionProgram();

// What a unit contributes: nothing, the texel (colour and alpha), only its alpha (GL_ALPHA
// textures), or its red repeated (float luminance kept as R16F).
enum class TextureKind : GLint { Off = 0, Modulate = 1, AlphaOnly = 2, RedLuminance = 3 };

}  // namespace webgl
