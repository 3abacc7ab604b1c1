#pragma once
// OpenGL 1.1 and GLU as emscripten's headers declare them (this layer defines them), beside the
// WebGL 2 calls under their emscripten_gl* names, which do not clash with the GL 1.1 names.
#include <GL/gl.h>
#include <GL/glu.h>
#include <webgl/webgl1.h>
#include <webgl/webgl2.h>
