#include "platform/web/gl/wrapped_shader.h"

namespace webgl {

DrawUniforms findDrawUniforms(GLuint program) {
    DrawUniforms u;
    // Locations come from a linked program. WebGL gives -1 for a name the program does not use,
    // which matches DrawUniforms' defaults, and uploaded keeps its never-uploaded starting values.
    u.modelView = emscripten_glGetUniformLocation(program, kModelViewUniform);
    u.projection = emscripten_glGetUniformLocation(program, kProjectionUniform);
    u.modelViewProjection = emscripten_glGetUniformLocation(program, kModelViewProjectionUniform);
    u.normalMatrix = emscripten_glGetUniformLocation(program, kNormalMatrixUniform);
    u.alphaFunc = emscripten_glGetUniformLocation(program, kAlphaFuncUniform);
    u.alphaRef = emscripten_glGetUniformLocation(program, kAlphaRefUniform);
    return u;
}

GLuint createWrappedShader(ShaderStage stage, const std::vector<std::string_view>& parts) {
    const GLuint shader =
        emscripten_glCreateShader(stage == ShaderStage::Vertex ? GL_VERTEX_SHADER : GL_FRAGMENT_SHADER);
    const std::vector<std::string_view> strings = wrapShaderSource(stage, parts);
    std::vector<const GLchar*> texts;
    std::vector<GLint> lengths;
    for (std::string_view s : strings) {
        texts.push_back(s.data());
        lengths.push_back(static_cast<GLint>(s.size()));
    }
    // Explicit lengths mean no string needs a terminating null; here the shader only receives its
    // source, and compiling is left to the caller.
    emscripten_glShaderSource(shader, static_cast<GLsizei>(texts.size()), texts.data(), lengths.data());
    return shader;
}

}  // namespace webgl
