/*
 * Keeps the OpenGL 1.1 state that WebGL 2 lacks and hands it to shaders at draw time. glEnable and
 * glDisable first offer a capability to setFixedFunctionCapability, which stores the alpha test
 * and per-unit texture switches, and pass anything it declines on to WebGL. applyDrawState runs
 * before each draw: it binds a program and then uploads the current matrices, their derived
 * products and the alpha-test settings to that program's uniforms. Each last sent value is cached,
 * so unchanged values cost no GL call, and for the built-in program each unit's TextureKind is
 * uploaded as well. glGetString answers GL_EXTENSIONS from a list built once per context.
 */
#include "platform/web/gl/fixed_function_state.h"

#include "platform/web/gl/context_state.h"
#include "platform/web/gl/fixed_function_matrices.h"
#include "platform/web/gl/fixed_function_program.h"
#include "platform/web/gl/float_targets.h"
#include "platform/web/gl/shader_objects.h"
#include "platform/web/gl/texture_units.h"
#include "platform/web/gl/textures.h"

#include <emscripten/html5.h>

#include <array>
#include <cstddef>
#include <string>

namespace webgl {
namespace {

// Function and reference are kept while the test is disabled, so enabling it again brings back the
// last glAlphaFunc settings.
struct AlphaTest {
    bool enabled = false;
    GLenum function = GL_ALWAYS;
    GLfloat reference = 0.0f;
};
AlphaTest alphaTest;

// GL 1.1 capabilities WebGL does not have; they live here and reach the shaders as uniforms.
bool setFixedFunctionCapability(GLenum cap, bool enabled) {
    // True means the capability is handled here and WebGL never sees it. The texture switches
    // apply only to the unit activeTextureUnit returns, so unit 1 must be made active before it is
    // switched.
    switch (cap) {
        case GL_ALPHA_TEST: alphaTest.enabled = enabled; return true;
        case GL_TEXTURE_2D: activeTextureUnit().texture2DEnabled = enabled; return true;
        case GL_TEXTURE_CUBE_MAP: activeTextureUnit().cubeMapEnabled = enabled; return true;
        default: return false;
    }
}

// A unit contributes when 2D texturing is on and its texture has an image, as in OpenGL, where
// a unit whose texture is incomplete is as if disabled.
TextureKind textureKindOf(const TextureUnit& unit) {
    if (!unit.texture2DEnabled || unit.bound2D == 0) return TextureKind::Off;
    // A base format of 0 is taken as a texture with no image yet. Any format not listed, such as
    // GL_RGBA, falls to Modulate (1), while GL_ALPHA gives AlphaOnly (2).
    switch (textureBaseFormat(unit.bound2D)) {
        case 0: return TextureKind::Off;
        case GL_ALPHA: return TextureKind::AlphaOnly;
        case GL_R16F: return TextureKind::RedLuminance;
        default: return TextureKind::Modulate;
    }
}

// Each upload only when the value differs from what the program last received.
template <std::size_t N>
void uploadMatrix(GLint location, std::array<float, N>& uploaded, const std::array<float, N>& m) {
    // uploaded holds what this program last received; comparing whole arrays skips the GL call
    // when nothing changed. A location of -1 skips both the call and the cache update. GL_FALSE
    // means no transpose, since m is already column-major.
    if (location < 0 || m == uploaded) return;
    uploaded = m;
    if constexpr (N == 16) {
        emscripten_glUniformMatrix4fv(location, 1, GL_FALSE, m.data());
    } else {
        emscripten_glUniformMatrix3fv(location, 1, GL_FALSE, m.data());
    }
}

void uploadInt(GLint location, GLint& uploaded, GLint value) {
    if (location < 0 || value == uploaded) return;
    uploaded = value;
    emscripten_glUniform1i(location, value);
}

void uploadFloat(GLint location, float& uploaded, float value) {
    if (location < 0 || value == uploaded) return;
    uploaded = value;
    emscripten_glUniform1f(location, value);
}

// The four ARB/EXT extensions the show asks for are WebGL 2 itself, except float render targets
// (float_targets.h).
const char* extensionList() {
    // Building the list also enables a float-target extension, so it is rebuilt only when the
    // current context handle differs from the one it was made for.
    static std::string list;
    static EMSCRIPTEN_WEBGL_CONTEXT_HANDLE listedFor = 0;
    const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = emscripten_webgl_get_current_context();
    if (context != listedFor) {
        listedFor = context;
        list = "GL_ARB_multitexture GL_ARB_shader_objects GL_EXT_framebuffer_object";
        if (enableFloatTarget(context)) list += " GL_ARB_texture_float";
    }
    return list.c_str();
}

}  // namespace

void forgetFixedFunctionState() { alphaTest = {}; }

void applyDrawState() {
    bindProgramForDraw();
    DrawUniforms& u = currentDrawUniforms();
    UploadedUniforms& uploaded = u.uploaded;
    const Matrix4& modelView = currentModelView();
    const Matrix4& projection = currentProjection();
    uploadMatrix(u.modelView, uploaded.modelView, modelView.m);
    uploadMatrix(u.projection, uploaded.projection, projection.m);
    // The products are computed only when the program declares them, because multiply and
    // normalMatrix run on the CPU at every draw even when the cached upload ends up skipped.
    if (u.modelViewProjection >= 0) {
        uploadMatrix(u.modelViewProjection, uploaded.modelViewProjection, multiply(projection, modelView).m);
    }
    if (u.normalMatrix >= 0) uploadMatrix(u.normalMatrix, uploaded.normalMatrix, normalMatrix(modelView).m);
    // A disabled test is sent as 0, which no GL comparison function uses, so the shader can tell
    // that the test is off from this single uniform.
    uploadInt(u.alphaFunc, uploaded.alphaFunc, alphaTest.enabled ? GLint(alphaTest.function) : 0);
    uploadFloat(u.alphaRef, uploaded.alphaRef, alphaTest.reference);
    // Only the built-in program receives texture kinds; programs bound through
    // glUseProgramObjectARB get matrices and the alpha test only.
    if (fixedFunctionIsCurrent()) {
        FixedFunctionProgram& program = fixedFunctionProgram();
        for (int unit = 0; unit < kTextureUnits; ++unit) {
            uploadInt(program.textureKind[unit], program.uniforms.uploaded.textureKind[unit],
                      GLint(textureKindOf(textureUnit(unit))));
        }
    }
}

}  // namespace webgl

using namespace webgl;

extern "C" {

void glEnable(GLenum cap) {
    if (!setFixedFunctionCapability(cap, true)) emscripten_glEnable(cap);
}

void glDisable(GLenum cap) {
    if (!setFixedFunctionCapability(cap, false)) emscripten_glDisable(cap);
}

void glAlphaFunc(GLenum func, GLclampf ref) {
    alphaTest.function = func;
    // OpenGL clamps the reference to [0, 1].
    alphaTest.reference = ref < 0.0f ? 0.0f : (ref > 1.0f ? 1.0f : ref);
}

void glBlendFunc(GLenum sfactor, GLenum dfactor) { emscripten_glBlendFunc(sfactor, dfactor); }
void glCullFace(GLenum mode) { emscripten_glCullFace(mode); }
void glDepthMask(GLboolean flag) { emscripten_glDepthMask(flag); }
void glClear(GLbitfield mask) { emscripten_glClear(mask); }
void glViewport(GLint x, GLint y, GLsizei width, GLsizei height) { emscripten_glViewport(x, y, width, height); }
void glGetIntegerv(GLenum name, GLint* params) { emscripten_glGetIntegerv(name, params); }

const GLubyte* glGetString(GLenum name) {
    // The pointer points into a static string, which extensionList rebuilds when the current
    // context changes.
    if (name == GL_EXTENSIONS) return reinterpret_cast<const GLubyte*>(extensionList());
    return emscripten_glGetString(name);
}

}  // extern "C"
