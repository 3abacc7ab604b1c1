#pragma once

// A GL program object handle; 0 stands for the fixed-function pipeline.
using ShaderProgram = unsigned;

// The program made current last, remembered so that making it current again costs no GL call.
// Every pass draws with the program it makes current itself; the cache only saves the switch
// (useProgram in render/shader_program.h).
struct ProgramCache {
    ShaderProgram current = 0;
};
