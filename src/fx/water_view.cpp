/*
 * Draws the scene texture over the whole viewport through the distortion program, with the water's
 * latest height texture on unit 1. The program is bound before its sampler uniforms are set.
 */
#include "fx/water_view.h"

#include "fx/ripple.h"
#include "render/gl.h"
#include "render/gl_entry_points.h"
#include "render/texture_unit.h"

namespace {

// With a 90-degree square frustum the quad at z = -1 from -1 to 1 fills the viewport exactly.
struct QuadCorner {
    float s, t;
    float x, y, z;
};
// s and t run from 0 to 1, so the whole scene texture spans the quad.
constexpr QuadCorner kFullScreenQuad[4] = {
    {0, 0, -1, -1, -1},
    {1, 0, 1, -1, -1},
    {1, 1, 1, 1, -1},
    {0, 1, -1, 1, -1},
};

}  // namespace

void drawThroughWater(ProgramCache& programs, ShaderProgram distortion, unsigned sceneTexture, const RippleSim& water) {
    useProgram(programs, distortion);
    ext::glUniform1iARB(ext::glGetUniformLocationARB(distortion, "background"), 0);
    ext::glUniform1iARB(ext::glGetUniformLocationARB(distortion, "height"), 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    bindTextureOnUnit(GL_TEXTURE0_ARB, sceneTexture);
    bindTextureOnUnit(GL_TEXTURE1_ARB, latestHeightTexture(water));
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_BLEND);
    // The corners run counterclockwise seen from +z, so the camera looking down -z sees their
    // front face.
    glCullFace(GL_BACK);
    glBegin(GL_QUADS);
    for (const QuadCorner& c : kFullScreenQuad) {
        glTexCoord2f(c.s, c.t);
        glVertex3f(c.x, c.y, c.z);
    }
    glEnd();
    // Unit 1 is cleared first, so unit 0 is the one left active.
    bindTextureOnUnit(GL_TEXTURE1_ARB, 0);
    bindTextureOnUnit(GL_TEXTURE0_ARB, 0);
}
