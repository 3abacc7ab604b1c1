#pragma once
// ARB shader objects on WebGL 2. The ARB calls take shaders and programs as one kind of handle,
// while WebGL numbers them apart; each handle the show sees names one WebGL object of either kind.
// Every shader is compiled between the prelude and epilogue (shader_prelude.h).
#include "platform/web/gl/wrapped_shader.h"

namespace webgl {

// The uniforms of the program a draw runs now: the show's, or the built-in fixed-function one.
DrawUniforms& currentDrawUniforms();
bool fixedFunctionIsCurrent();
// Makes WebGL run the current program; before the show chooses one, the built-in.
void bindProgramForDraw();

}  // namespace webgl

namespace webgl::entry {

GLuint glCreateShaderObjectARB(GLenum shaderType);
void glShaderSourceARB(GLuint shader, GLsizei count, const GLchar** string, const GLint* length);
void glCompileShaderARB(GLuint shader);
GLuint glCreateProgramObjectARB();
void glAttachObjectARB(GLuint container, GLuint object);
void glLinkProgramARB(GLuint program);
void glUseProgramObjectARB(GLuint program);
void glGetObjectParameterfvARB(GLuint object, GLenum pname, GLfloat* params);
void glGetObjectParameterivARB(GLuint object, GLenum pname, GLint* params);
void glGetInfoLogARB(GLuint object, GLsizei maxLength, GLsizei* length, GLchar* infoLog);
GLint glGetUniformLocationARB(GLuint program, const GLchar* name);

}  // namespace webgl::entry
