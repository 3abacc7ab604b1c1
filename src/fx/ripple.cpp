/*
 * Runs the water height field on the GPU through a ring of three half-float textures. createRipple
 * makes them zero-filled, each with its own framebuffer, all sharing one depth buffer. Each frame,
 * splatDrops adds the queued glyphs into the texture at `current`, and stepRipple then reads
 * textures current and current + 1, writes current + 2 with the ripple program on a quad that
 * fills the viewport, and moves current on by one. So latestHeightTexture, which reads current +
 * 1, returns the field just written, and splatting must come before the step that should see it.
 */
#include "fx/ripple.h"

#include "embedded/data.h"
#include "fx/vector_font.h"
#include "render/gl.h"
#include "render/gl_entry_points.h"
#include "render/texture_unit.h"

#include <vector>

namespace {

// The index is never negative here, so a plain % wraps it; for example, current 2 plus 2 gives 4,
// which maps to 1.
int ringIndex(int index) { return index % RippleSim::kRingSize; }

void createHeightTexture(RippleSim& sim, int index, GLuint depthBuffer, const float* zeros) {
    glGenTextures(1, &sim.heightTextures[index]);
    glBindTexture(GL_TEXTURE_2D, sim.heightTextures[index]);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    // One half-float channel per cell. The zero data makes the water start flat.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_LUMINANCE16F_ARB, sim.width, sim.height, 0, GL_LUMINANCE, GL_FLOAT, zeros);

    ext::glGenFramebuffersEXT(1, &sim.framebuffers[index]);
    ext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sim.framebuffers[index]);
    ext::glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, depthBuffer);
    ext::glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, GL_COLOR_ATTACHMENT0_EXT, GL_TEXTURE_2D,
                                   sim.heightTextures[index], 0);
}

void setSampler(ShaderProgram program, const char* name, int unit) {
    // glUniform acts on the current program, so this must run after useProgram. A missing name
    // gives -1, and the call then does nothing.
    ext::glUniform1iARB(ext::glGetUniformLocationARB(program, name), unit);
}

// With identity matrices this quad covers the viewport exactly: one fragment per cell, sampled
// at the cell's centre.
void drawFieldQuad() {
    glBegin(GL_QUADS);
    ext::glMultiTexCoord2fARB(GL_TEXTURE0_ARB, 0.0f, 0.0f);
    glVertex3f(-1.0f, -1.0f, -1.0f);
    ext::glMultiTexCoord2fARB(GL_TEXTURE0_ARB, 1.0f, 0.0f);
    glVertex3f(1.0f, -1.0f, -1.0f);
    ext::glMultiTexCoord2fARB(GL_TEXTURE0_ARB, 1.0f, 1.0f);
    glVertex3f(1.0f, 1.0f, -1.0f);
    ext::glMultiTexCoord2fARB(GL_TEXTURE0_ARB, 0.0f, 1.0f);
    glVertex3f(-1.0f, 1.0f, -1.0f);
    glEnd();
}

}  // namespace

std::unique_ptr<RippleSim> createRipple(GLDevice& device) {
    auto owned = std::make_unique<RippleSim>();
    RippleSim& sim = *owned;

    GLuint depthBuffer = 0;
    ext::glGenRenderbuffersEXT(1, &depthBuffer);
    ext::glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, depthBuffer);
    // One depth buffer, sized like the field, shared by all three framebuffers.
    ext::glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT, sim.width, sim.height);

    // One float per cell, used for every texture's initial contents.
    const std::vector<float> zeros(static_cast<std::size_t>(sim.width) * sim.height, 0.0f);
    for (int i = 0; i < RippleSim::kRingSize; ++i) {
        createHeightTexture(sim, i, depthBuffer, zeros.data());
    }
    sim.rippleProgram = createShaderProgram(device, embedded::shaders_fullscreen_quad_vert.text(),
                                            embedded::shaders_ripple_frag.text());
    return owned;
}

void splatDrops(ProgramCache& programs, RippleSim& sim, unsigned fontTexture) {
    if (sim.drops.count < 1) {
        return;
    }
    // This is a fixed-function pass with no program. Both texture units are emptied before the
    // glyphs are drawn.
    useProgram(programs, 0);
    glDisable(GL_CULL_FACE);
    glEnable(GL_DEPTH_TEST);
    ext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sim.framebuffers[sim.current]);
    glViewport(0, 0, sim.width, sim.height);
    // Only depth is cleared, so the heights already in the texture stay and the glyphs add onto
    // them.
    glClear(GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    bindTextureOnUnit(GL_TEXTURE1_ARB, 0);
    bindTextureOnUnit(GL_TEXTURE0_ARB, 0);
    // Each glyph adds its coverage to the heights it covers.
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE);
    for (const RippleDrop& drop : sim.drops) {
        // The alpha is never read: the blend ignores it and the height texture has one channel.
        glColor4f(1.0f, 1.0f, 1.0f, 0.5f);
        glPushMatrix();
        glTranslatef(drop.x, drop.y, drop.z);
        drawGlyphQuad(fontTexture, *drop.glyph);
        glPopMatrix();
    }
    // The queue is emptied so each drop splashes only once.
    sim.drops.clear();
    glDisable(GL_BLEND);
    // Restores the culling that was switched off at the start.
    glEnable(GL_CULL_FACE);
}

void stepRipple(ProgramCache& programs, RippleSim& sim) {
    useProgram(programs, sim.rippleProgram);
    // "src1" is the present field, "src2" the previous one.
    setSampler(sim.rippleProgram, "src1", 1);
    setSampler(sim.rippleProgram, "src2", 0);
    // Unit 0 holds the previous field and unit 1 the present one, matching the samplers set above.
    bindTextureOnUnit(GL_TEXTURE0_ARB, sim.heightTextures[sim.current]);
    bindTextureOnUnit(GL_TEXTURE1_ARB, sim.heightTextures[ringIndex(sim.current + 1)]);
    // The step writes k + 2, which is never one of the two textures being read.
    ext::glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, sim.framebuffers[ringIndex(sim.current + 2)]);

    glViewport(0, 0, sim.width, sim.height);
    // Cleared first, although the quad covers every cell.
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glDisable(GL_BLEND);
    glCullFace(GL_BACK);  // the field quad faces the viewer; the text culls front faces
    drawFieldQuad();

    // The program is switched off through the cache only when one is current.
    if (programs.current != 0) {
        useProgram(programs, 0);
    }
    bindTextureOnUnit(GL_TEXTURE1_ARB, 0);
    bindTextureOnUnit(GL_TEXTURE0_ARB, 0);
    // For example, current 0 becomes 1: the old present field (texture 1) becomes the previous
    // one, and the field just written (texture 2) becomes the present one.
    sim.current = ringIndex(sim.current + 1);
}

unsigned latestHeightTexture(const RippleSim& sim) { return sim.heightTextures[ringIndex(sim.current + 1)]; }
