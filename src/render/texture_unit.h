#pragma once
#include "render/gl.h"

// Makes `unit` the active texture unit, turns 2D texturing on there and binds `texture` (0 to
// unbind). The unit stays active.
void bindTextureOnUnit(GLenum unit, GLuint texture);
