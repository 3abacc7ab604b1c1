#pragma once
// glBegin/glEnd and display lists: vertices gathered with the current attributes, drawn from a
// buffer at glEnd (immediate mode) or kept in a buffer of their own (display lists).
#include "platform/web/gl/webgl_headers.h"

namespace webgl::entry {

void glMultiTexCoord2fARB(GLenum target, GLfloat s, GLfloat t);
void glMultiTexCoord3fARB(GLenum target, GLfloat s, GLfloat t, GLfloat r);

}  // namespace webgl::entry
