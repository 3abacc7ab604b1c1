/*
 * Builds the text that surrounds each shader for WebGL 2: a prelude per stage and an epilogue. The
 * prelude is the shared definitions followed by that stage's declarations. wrapShaderSource puts
 * the prelude first, the shader's own strings next and the epilogue last. That order lets the
 * prelude's macros rename the built-ins before the shader's text is read, and lets the fragment
 * epilogue wrap the renamed main.
 */
#include "platform/web/gl/shader_prelude.h"

#include <string>

namespace webgl {
namespace {

// Shared by both stages. ES forbids redefining a built-in function, and the glass shader
// defines its own `length` and `reflect`: their names are moved aside, definitions and calls alike.
constexpr std::string_view kCommonDefinitions = R"(#version 300 es
precision highp float;
precision highp int;
#define texture2D texture
#define textureCube texture
#define length velqorn_length
#define reflect velqorn_reflect
#define gl_TexCoord velqorn_TexCoord
)";

// These attribute locations must match the k*Attribute constants in shader_prelude.h, which
// vertex_draw.cpp points its buffer at. velqorn_Color and velqorn_TexCoord are the outputs the
// fragment prelude reads back under the same names.
constexpr std::string_view kVertexPrelude = R"(layout(location = 0) in vec4 velqorn_Vertex;
layout(location = 1) in vec3 velqorn_Normal;
layout(location = 2) in vec4 velqorn_VertexColor;
layout(location = 3) in vec4 velqorn_MultiTexCoord0;
layout(location = 4) in vec4 velqorn_MultiTexCoord1;
uniform mat4 velqorn_ModelViewMatrix;
uniform mat4 velqorn_ProjectionMatrix;
uniform mat4 velqorn_ModelViewProjectionMatrix;
uniform mat3 velqorn_NormalMatrix;
out vec4 velqorn_Color;
out vec4 velqorn_TexCoord[2];
#define attribute in
#define varying out
#define gl_Vertex velqorn_Vertex
#define gl_Normal velqorn_Normal
#define gl_Color velqorn_VertexColor
#define gl_MultiTexCoord0 velqorn_MultiTexCoord0
#define gl_MultiTexCoord1 velqorn_MultiTexCoord1
#define gl_ModelViewMatrix velqorn_ModelViewMatrix
#define gl_ProjectionMatrix velqorn_ProjectionMatrix
#define gl_ModelViewProjectionMatrix velqorn_ModelViewProjectionMatrix
#define gl_NormalMatrix velqorn_NormalMatrix
#define gl_FrontColor velqorn_Color
#define ftransform() (velqorn_ModelViewProjectionMatrix * velqorn_Vertex)
)";

// Renaming main frees the name for the epilogue's real entry point, and gl_FragColor becomes the
// stage's single output, whose alpha the test reads.
constexpr std::string_view kFragmentPrelude = R"(in vec4 velqorn_Color;
in vec4 velqorn_TexCoord[2];
out vec4 velqorn_FragColor;
uniform int velqorn_AlphaFunc;
uniform float velqorn_AlphaRef;
#define varying in
#define gl_Color velqorn_Color
#define gl_FragColor velqorn_FragColor
#define main velqorn_main
)";

// A new line first: the shader's last line may lack one. The comparisons are GL's enums.
constexpr std::string_view kFragmentEpilogue = R"(
#undef main
bool velqorn_alphaPasses(float a) {
    if (velqorn_AlphaFunc == 0x0200) return false;
    if (velqorn_AlphaFunc == 0x0201) return a < velqorn_AlphaRef;
    if (velqorn_AlphaFunc == 0x0202) return a == velqorn_AlphaRef;
    if (velqorn_AlphaFunc == 0x0203) return a <= velqorn_AlphaRef;
    if (velqorn_AlphaFunc == 0x0204) return a > velqorn_AlphaRef;
    if (velqorn_AlphaFunc == 0x0205) return a != velqorn_AlphaRef;
    if (velqorn_AlphaFunc == 0x0206) return a >= velqorn_AlphaRef;
    return true;
}
void main() {
    velqorn_main();
    if (!velqorn_alphaPasses(velqorn_FragColor.a)) discard;
}
)";

// The vertex stage runs nothing after its main, so its epilogue only ends a last line that may
// lack a new line.
constexpr std::string_view kVertexEpilogue = "\n";

}  // namespace

std::string_view shaderPrelude(ShaderStage stage) {
    // Built on the first call and kept for the program's life, so the returned view stays valid
    // after the call; the #version line must lead the whole text, which is why the common part
    // comes first.
    static const std::string vertex = std::string(kCommonDefinitions) + std::string(kVertexPrelude);
    static const std::string fragment = std::string(kCommonDefinitions) + std::string(kFragmentPrelude);
    return stage == ShaderStage::Vertex ? vertex : fragment;
}

std::string_view shaderEpilogue(ShaderStage stage) {
    return stage == ShaderStage::Vertex ? kVertexEpilogue : kFragmentEpilogue;
}

std::vector<std::string_view> wrapShaderSource(ShaderStage stage, const std::vector<std::string_view>& parts) {
    std::vector<std::string_view> strings;
    strings.reserve(parts.size() + 2);
    strings.push_back(shaderPrelude(stage));
    strings.insert(strings.end(), parts.begin(), parts.end());
    strings.push_back(shaderEpilogue(stage));
    return strings;
}

}  // namespace webgl
