/*
 * Sets the GL state the passes expect, enabling texturing on unit 1 before unit 0 so unit 0 ends
 * up active.
 */
#include "render/initial_gl_state.h"

#include "render/gl_entry_points.h"

void applyInitialGLState() {
    ext::glActiveTextureARB(GL_TEXTURE1_ARB);
    glEnable(GL_TEXTURE_2D);
    ext::glActiveTextureARB(GL_TEXTURE0_ARB);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.0f);
    glEnable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
}
