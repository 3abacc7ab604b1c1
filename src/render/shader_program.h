#pragma once

class GLDevice;

// A GL program object handle; 0 stands for the fixed-function pipeline.
using ShaderProgram = unsigned;

// Builds a program from two zero-terminated sources and leaves it current. A shader that does
// not compile shows its information log in the "shader compile error" box and yields 0; a vertex
// failure skips the fragment shader. The link status is not read.
ShaderProgram createShaderProgram(GLDevice& device, const char* vertexSource, const char* fragmentSource);

// Makes `program` current; calls GL only when it differs from the device's current program.
void useProgram(GLDevice& device, ShaderProgram program);
