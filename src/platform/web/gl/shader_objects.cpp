/*
 * Provides the ARB shader-object calls on top of WebGL shaders and programs. Each object gets a
 * handle that indexes the objects vector and records its WebGL name, whether it is a program, and
 * a shader's stage; handles start at 1 and are not reused until forgetShaderObjects clears them.
 * Linking stores the program's DrawUniforms under its handle, and currentDrawUniforms returns them
 * for the current handle to applyDrawState. Handle 0 stands for the fixed-function pipeline, whose
 * built-in program is bound either lazily by bindProgramForDraw at the first draw or at once by
 * glUseProgramObjectARB(0).
 */
#include "platform/web/gl/shader_objects.h"

#include "platform/web/gl/context_state.h"
#include "platform/web/gl/fixed_function_program.h"
#include "platform/web/gl/gl_errors.h"

#include <cstring>
#include <map>
#include <string_view>
#include <vector>

namespace webgl {
namespace {

constexpr GLenum kObjectTypeArb = 0x8B4E;
constexpr GLenum kObjectSubtypeArb = 0x8B4F;
constexpr GLint kProgramObjectArb = 0x8B40;
constexpr GLint kShaderObjectArb = 0x8B48;

struct Object {
    bool isProgram;
    GLuint name;  // the WebGL shader or program
    GLenum type;  // a shader's stage, as GL names it
};

std::vector<Object> objects;            // handle h is objects[h - 1]
std::map<GLuint, DrawUniforms> linked;  // by handle, set at each link
GLuint currentHandle = 0;               // 0: the fixed-function pipeline
// After a reset this is false while WebGL still has program 0 bound, which the first draw must
// replace.
bool webglProgramSet = false;           // WebGL runs the program currentHandle names

Object* objectFor(GLuint handle) {
    // A handle of 0, or one past the end of the table, records GL_INVALID_VALUE, and each caller
    // returns early on nullptr.
    if (handle == 0 || handle > objects.size()) {
        recordError(GL_INVALID_VALUE);
        return nullptr;
    }
    // The pointer is valid only until newHandle grows the vector.
    return &objects[handle - 1];
}

GLuint newHandle(const Object& object) {
    objects.push_back(object);
    return static_cast<GLuint>(objects.size());
}

// Any type other than GL_VERTEX_SHADER counts as fragment; glCreateShaderObjectARB has already
// rejected any type that is neither.
ShaderStage stageOf(GLenum type) { return type == GL_VERTEX_SHADER ? ShaderStage::Vertex : ShaderStage::Fragment; }

}  // namespace

void forgetShaderObjects() {
    objects.clear();
    linked.clear();
    currentHandle = 0;
    webglProgramSet = false;
}

DrawUniforms& currentDrawUniforms() {
    if (currentHandle == 0) return fixedFunctionProgram().uniforms;
    // A handle that was never linked falls back to one shared static DrawUniforms, so callers
    // always get a reference.
    static DrawUniforms none;
    const auto found = linked.find(currentHandle);
    return found != linked.end() ? found->second : none;
}

bool fixedFunctionIsCurrent() { return currentHandle == 0; }

void bindProgramForDraw() {
    // A context starts with OpenGL's fixed function, but WebGL's program 0 draws nothing.
    if (webglProgramSet) return;
    emscripten_glUseProgram(fixedFunctionProgram().name);
    // Once set, later draws skip the bind entirely.
    webglProgramSet = true;
}

}  // namespace webgl

namespace webgl::entry {

GLuint glCreateShaderObjectARB(GLenum shaderType) {
    if (shaderType != GL_VERTEX_SHADER && shaderType != GL_FRAGMENT_SHADER) {
        recordError(GL_INVALID_ENUM);
        return 0;
    }
    // The WebGL shader is made when its source arrives, already wrapped.
    return newHandle({false, 0, shaderType});
}

void glShaderSourceARB(GLuint shader, GLsizei count, const GLchar** string, const GLint* length) {
    Object* object = objectFor(shader);
    if (object == nullptr || object->isProgram) return;
    std::vector<std::string_view> parts;
    for (GLsizei i = 0; i < count; ++i) {
        // A null length array, or a negative entry, means that string is NUL-terminated; otherwise
        // exactly length[i] characters are taken, so length 4 of "main()" gives "main".
        const bool terminated = length == nullptr || length[i] < 0;
        parts.emplace_back(string[i], terminated ? std::strlen(string[i]) : static_cast<std::size_t>(length[i]));
    }
    // Setting the source again deletes the earlier WebGL shader and replaces it with a freshly
    // wrapped one.
    if (object->name != 0) emscripten_glDeleteShader(object->name);
    object->name = createWrappedShader(stageOf(object->type), parts);
}

void glCompileShaderARB(GLuint shader) {
    if (const Object* object = objectFor(shader)) emscripten_glCompileShader(object->name);
}

GLuint glCreateProgramObjectARB() { return newHandle({true, emscripten_glCreateProgram(), 0}); }

void glAttachObjectARB(GLuint container, GLuint object) {
    const Object* program = objectFor(container);
    const Object* shader = objectFor(object);
    if (program == nullptr || shader == nullptr) return;
    emscripten_glAttachShader(program->name, shader->name);
}

void glLinkProgramARB(GLuint program) {
    const Object* object = objectFor(program);
    if (object == nullptr || !object->isProgram) return;
    emscripten_glLinkProgram(object->name);
    // Locations are looked up again after each link, replacing this handle's entry, because a
    // relink may place uniforms differently.
    linked[program] = findDrawUniforms(object->name);
}

void glUseProgramObjectARB(GLuint program) {
    if (program == 0) {
        currentHandle = 0;
        // Binding the built-in program here and marking it set keeps bindProgramForDraw from
        // binding it again.
        emscripten_glUseProgram(fixedFunctionProgram().name);
        webglProgramSet = true;
        return;
    }
    const Object* object = objectFor(program);
    // A shader or unknown handle leaves the current program unchanged.
    if (object == nullptr || !object->isProgram) return;
    currentHandle = program;
    emscripten_glUseProgram(object->name);
    webglProgramSet = true;
}

void glGetObjectParameterivARB(GLuint handle, GLenum pname, GLint* params) {
    const Object* object = objectFor(handle);
    if (object == nullptr) return;
    // The type and subtype come from the handle table, and a program's subtype is 0. Every other
    // pname is forwarded to WebGL for the program or the shader.
    if (pname == kObjectTypeArb) {
        *params = object->isProgram ? kProgramObjectArb : kShaderObjectArb;
    } else if (pname == kObjectSubtypeArb) {
        *params = static_cast<GLint>(object->type);
    } else if (object->isProgram) {
        emscripten_glGetProgramiv(object->name, pname, params);
    } else {
        emscripten_glGetShaderiv(object->name, pname, params);
    }
}

void glGetObjectParameterfvARB(GLuint handle, GLenum pname, GLfloat* params) {
    // Reads through the integer query and converts the result; value stays 0 if the handle is
    // rejected.
    GLint value = 0;
    glGetObjectParameterivARB(handle, pname, &value);
    *params = static_cast<GLfloat>(value);
}

void glGetInfoLogARB(GLuint handle, GLsizei maxLength, GLsizei* length, GLchar* infoLog) {
    const Object* object = objectFor(handle);
    if (object == nullptr) return;
    if (object->isProgram) {
        emscripten_glGetProgramInfoLog(object->name, maxLength, length, infoLog);
    } else {
        emscripten_glGetShaderInfoLog(object->name, maxLength, length, infoLog);
    }
}

GLint glGetUniformLocationARB(GLuint program, const GLchar* name) {
    const Object* object = objectFor(program);
    // Shaders and rejected handles give -1, the same value GL gives for an absent uniform.
    if (object == nullptr || !object->isProgram) return -1;
    return emscripten_glGetUniformLocation(object->name, name);
}

}  // namespace webgl::entry
