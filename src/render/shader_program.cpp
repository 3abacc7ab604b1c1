/*
 * Builds GL programs from ARB shader objects and switches between them through the device's
 * program cache. createShaderProgram creates the program, compiles and attaches the vertex shader
 * and then the fragment shader, links the program and makes it current. useProgram later skips the
 * GL call when the wanted handle is already the recorded one. A compile failure shows the shader's
 * information log in a message box through the device.
 */
#include "render/shader_program.h"

#include "render/gl_device.h"
#include "render/gl_entry_points.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* kCompileErrorCaption = "shader compile error";

void reportCompileFailure(GLDevice& device, GLhandle shader) {
    GLint logLength = 0;
    ext::glGetObjectParameterivARB(shader, GL_OBJECT_INFO_LOG_LENGTH_ARB, &logLength);
    // A shader that failed without a log shows no box.
    if (logLength <= 0) return;
    // One extra zeroed byte keeps the text terminated even when the driver fills all logLength
    // bytes.
    char* log = static_cast<char*>(std::calloc(static_cast<std::size_t>(logLength) + 1, 1));
    if (log == nullptr) return;
    ext::glGetInfoLogARB(shader, logLength, nullptr, log);
    device.showMessageBox(kCompileErrorCaption, log);
    std::free(log);
}

// Compiles one shader; on failure reports it and returns 0.
GLhandle compileShader(GLDevice& device, GLenum type, const char* source) {
    const GLhandle shader = ext::glCreateShaderObjectARB(type);
    const GLint length = static_cast<GLint>(std::strlen(source));
    ext::glShaderSourceARB(shader, 1, &source, &length);
    ext::glCompileShaderARB(shader);
    GLint status = 0;
    ext::glGetObjectParameterivARB(shader, GL_OBJECT_COMPILE_STATUS_ARB, &status);
    // Any status other than 1 counts as a failure; the shader handle is then dropped and the
    // caller sees only 0.
    if (status != 1) {
        reportCompileFailure(device, shader);
        return 0;
    }
    return shader;
}

}  // namespace

ShaderProgram createShaderProgram(GLDevice& device, const char* vertexSource, const char* fragmentSource) {
    const GLhandle program = ext::glCreateProgramObjectARB();
    // Recorded at once: after a failed compile the unfinished program stays recorded, so the
    // next switch to any other handle goes through.
    device.programs.current = program;
    const GLhandle vertexShader = compileShader(device, GL_VERTEX_SHADER_ARB, vertexSource);
    if (vertexShader == 0) return 0;
    ext::glAttachObjectARB(program, vertexShader);
    const GLhandle fragmentShader = compileShader(device, GL_FRAGMENT_SHADER_ARB, fragmentSource);
    if (fragmentShader == 0) return 0;
    ext::glAttachObjectARB(program, fragmentShader);
    ext::glLinkProgramARB(program);
    // Making the program current here agrees with the handle recorded in the cache above, so a
    // later useProgram with the same handle costs no GL call.
    ext::glUseProgramObjectARB(program);
    return program;
}

void useProgram(ProgramCache& programs, ShaderProgram program) {
    // Handle 0 is cached like any other handle, so repeated switches back to fixed function are
    // skipped too.
    if (program == programs.current) return;
    programs.current = program;
    ext::glUseProgramObjectARB(program);
}
