#pragma once
// Shaders compiled between the prelude and epilogue (shader_prelude.h), and the uniforms through
// which a program receives the fixed-function state: what the show's programs and the built-in
// fixed-function program are made with alike.
#include "platform/web/gl/shader_prelude.h"
#include "platform/web/gl/webgl_headers.h"

#include <array>
#include <limits>
#include <string_view>
#include <vector>

namespace webgl {

// What a program was last handed for each stand-in uniform. A program keeps its uniforms while
// others run, so a draw uploads only what changed since that program's last draw; most draws
// change only their matrices. NaN and kNeverUploaded equal nothing, so the first draw uploads all.
inline constexpr GLint kNeverUploaded = -2;
struct UploadedUniforms {
    static constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
    std::array<float, 16> modelView{kNaN};
    std::array<float, 16> projection{kNaN};
    std::array<float, 16> modelViewProjection{kNaN};
    std::array<float, 9> normalMatrix{kNaN};
    GLint alphaFunc = kNeverUploaded;
    float alphaRef = kNaN;
    std::array<GLint, kTextureUnits> textureKind{kNeverUploaded, kNeverUploaded};
};

// The locations of the uniforms that stand in for fixed-function state; -1 where a program does
// not use one.
struct DrawUniforms {
    GLint modelView = -1;
    GLint projection = -1;
    GLint modelViewProjection = -1;
    GLint normalMatrix = -1;
    GLint alphaFunc = -1;
    GLint alphaRef = -1;
    UploadedUniforms uploaded;
};

DrawUniforms findDrawUniforms(GLuint program);

// A WebGL shader of `stage` with its text wrapped; returns the WebGL name.
GLuint createWrappedShader(ShaderStage stage, const std::vector<std::string_view>& parts);

}  // namespace webgl
