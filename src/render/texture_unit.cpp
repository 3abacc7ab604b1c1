/*
 * Binds a 2D texture on a chosen unit after enabling texturing there.
 */
#include "render/texture_unit.h"

#include "render/gl_entry_points.h"

void bindTextureOnUnit(GLenum unit, GLuint texture) {
    ext::glActiveTextureARB(unit);
    glEnable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, texture);
}
