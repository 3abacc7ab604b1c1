/*
 * Builds, once per context, a GLSL program that imitates fixed-function drawing. The vertex shader
 * passes colour and two texture coordinates through, and the fragment shader folds each unit's
 * texel into the vertex colour according to an integer kind uniform. Both stages go through
 * createWrappedShader, as shaders set through glShaderSourceARB do, so they share its prelude and
 * the DrawUniforms that findDrawUniforms locates. fixedFunctionProgram builds on its first call
 * and then returns the cached result; forgetFixedFunctionProgram drops the cache so the next call
 * builds again.
 */
#include "platform/web/gl/fixed_function_program.h"

#include "platform/web/gl/context_state.h"

#include <optional>

namespace webgl {
namespace {

// Written in the show's own GLSL 1.10, so it goes through the same prelude as the show's shaders.
constexpr std::string_view kVertexText = R"(
void main() {
    gl_Position = ftransform();
    gl_FrontColor = gl_Color;
    gl_TexCoord[0] = gl_MultiTexCoord0;
    gl_TexCoord[1] = gl_MultiTexCoord1;
}
)";

// The kind uniforms take the TextureKind values: 1 multiplies the colour by the texel, 2
// multiplies only alpha by texel alpha, and 3 multiplies rgb by texel red; any other value, 0
// included, leaves the colour as it is. For example, colour alpha 0.5 with kind 2 and texel alpha
// 0.4 gives alpha 0.2.
constexpr std::string_view kFragmentText = R"(
uniform sampler2D velqorn_Texture0;
uniform sampler2D velqorn_Texture1;
uniform int velqorn_TextureKind0;
uniform int velqorn_TextureKind1;
vec4 velqorn_modulate(vec4 colour, int kind, vec4 texel) {
    if (kind == 1) return colour * texel;
    if (kind == 2) return vec4(colour.rgb, colour.a * texel.a);
    if (kind == 3) return vec4(colour.rgb * texel.r, colour.a);
    return colour;
}
void main() {
    vec4 colour = gl_Color;
    colour = velqorn_modulate(colour, velqorn_TextureKind0, texture2D(velqorn_Texture0, gl_TexCoord[0].st));
    colour = velqorn_modulate(colour, velqorn_TextureKind1, texture2D(velqorn_Texture1, gl_TexCoord[1].st));
    gl_FragColor = colour;
}
)";

std::optional<FixedFunctionProgram> program;  // built on first use in each context

FixedFunctionProgram build() {
    FixedFunctionProgram p;
    p.name = emscripten_glCreateProgram();
    const GLuint vertex = createWrappedShader(ShaderStage::Vertex, {kVertexText});
    const GLuint fragment = createWrappedShader(ShaderStage::Fragment, {kFragmentText});
    emscripten_glCompileShader(vertex);
    emscripten_glCompileShader(fragment);
    emscripten_glAttachShader(p.name, vertex);
    emscripten_glAttachShader(p.name, fragment);
    emscripten_glLinkProgram(p.name);
    p.uniforms = findDrawUniforms(p.name);
    // Each location is -1 if the linked program has no such uniform, and uploadInt then skips it.
    p.textureKind[0] = emscripten_glGetUniformLocation(p.name, "velqorn_TextureKind0");
    p.textureKind[1] = emscripten_glGetUniformLocation(p.name, "velqorn_TextureKind1");
    // The samplers stay on units 0 and 1; the caller makes the program current.
    GLint previous = 0;
    // The build makes this program current only long enough to set the sampler units, then rebinds
    // whatever program was current before, so the caller's binding is left unchanged.
    emscripten_glGetIntegerv(GL_CURRENT_PROGRAM, &previous);
    emscripten_glUseProgram(p.name);
    emscripten_glUniform1i(emscripten_glGetUniformLocation(p.name, "velqorn_Texture0"), 0);
    emscripten_glUniform1i(emscripten_glGetUniformLocation(p.name, "velqorn_Texture1"), 1);
    emscripten_glUseProgram(static_cast<GLuint>(previous));
    return p;
}

}  // namespace

FixedFunctionProgram& fixedFunctionProgram() {
    if (!program) program = build();
    return *program;
}

void forgetFixedFunctionProgram() { program.reset(); }

}  // namespace webgl
