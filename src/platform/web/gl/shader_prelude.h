#pragma once
// The show's shaders are GLSL 1.10 that read OpenGL's fixed-function built-ins. WebGL 2 compiles
// GLSL ES 3.00, which has none of them, so every shader is handed to it between a fixed prelude
// and epilogue: the prelude declares the attributes, uniforms and varyings that stand in for the
// built-ins and maps the old names onto them; the fragment epilogue runs the shader's own main and
// then the alpha test that OpenGL applies after every fragment shader. The shader's own text goes
// in unchanged, as a string of its own.
#include <string_view>
#include <vector>

namespace webgl {

enum class ShaderStage { Vertex, Fragment };

// Where immediate mode feeds each vertex attribute (layout locations in the prelude).
inline constexpr int kPositionAttribute = 0;
inline constexpr int kNormalAttribute = 1;
inline constexpr int kColorAttribute = 2;
inline constexpr int kTexCoordAttribute0 = 3;  // unit 1 follows
inline constexpr int kTextureUnits = 2;

// The uniforms the prelude declares; every draw sets those its program uses.
inline constexpr const char* kModelViewUniform = "velqorn_ModelViewMatrix";
inline constexpr const char* kProjectionUniform = "velqorn_ProjectionMatrix";
inline constexpr const char* kModelViewProjectionUniform = "velqorn_ModelViewProjectionMatrix";
inline constexpr const char* kNormalMatrixUniform = "velqorn_NormalMatrix";
// The alpha test: the comparison's GL enum (0 when the test is off) and its reference value.
inline constexpr const char* kAlphaFuncUniform = "velqorn_AlphaFunc";
inline constexpr const char* kAlphaRefUniform = "velqorn_AlphaRef";

std::string_view shaderPrelude(ShaderStage stage);
std::string_view shaderEpilogue(ShaderStage stage);

// The strings to compile for a shader whose own text is `parts`: prelude, parts, epilogue.
std::vector<std::string_view> wrapShaderSource(ShaderStage stage, const std::vector<std::string_view>& parts);

}  // namespace webgl
