#pragma once
#include "render/program_cache.h"

class GLDevice;

// Builds a program from two zero-terminated sources and leaves it current, recorded in the device's program cache. A
// shader that does not compile shows its information log in the "shader compile error" box and yields 0; a vertex
// failure skips the fragment shader. The link status is not read.
ShaderProgram createShaderProgram(GLDevice& device, const char* vertexSource, const char* fragmentSource);

// Makes `program` current; calls GL only when it differs from the cached one.
void useProgram(ProgramCache& programs, ShaderProgram program);
