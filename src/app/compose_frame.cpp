#include "app/compose_frame.h"

#include "app/main_loop.h"
#include "fx/text_scroller.h"
#include "render/gl.h"
#include "render/gl_device.h"
#include "render/gl_entry_points.h"
#include "render/letterbox.h"

namespace {

// With a 90-degree square frustum the quad at z = -1 from -1 to 1 fills the viewport exactly.
constexpr double kFieldOfView = 90.0;
constexpr double kFrameAspect = 1.0;
constexpr double kNear = 0.5;
constexpr double kFar = 2000.0;

struct QuadCorner {
    float s, t;
    float x, y, z;
};
constexpr QuadCorner kFullScreenQuad[4] = {
    {0, 0, -1, -1, -1},
    {1, 0, 1, -1, -1},
    {1, 1, 1, 1, -1},
    {0, 1, -1, 1, -1},
};

void loadFramePerspective() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(kFieldOfView, kFrameAspect, kNear, kFar);
}

void bindTexture(GLenum unit, unsigned texture) {
    ext::glActiveTextureARB(unit);
    glBindTexture(GL_TEXTURE_2D, texture);
}

// The scene's picture, each texel fetched from where the water's slope bends the view.
void drawThroughWater(GLDevice& device, ShowObjects& objects) {
    useProgram(device, objects.distortionProgram);
    ext::glUniform1iARB(ext::glGetUniformLocationARB(device.currentProgram, "background"), 0);
    ext::glUniform1iARB(ext::glGetUniformLocationARB(device.currentProgram, "height"), 1);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    bindTexture(GL_TEXTURE0_ARB, objects.glass.target.colourTexture);
    bindTexture(GL_TEXTURE1_ARB, latestHeightTexture(objects.ripple));
    glDisable(GL_DEPTH_TEST);
    glBegin(GL_QUADS);
    for (const QuadCorner& c : kFullScreenQuad) {
        glTexCoord2f(c.s, c.t);
        glVertex3f(c.x, c.y, c.z);
    }
    glEnd();
    bindTexture(GL_TEXTURE1_ARB, 0);
    bindTexture(GL_TEXTURE0_ARB, 0);
}

// The scene draws under the projection the previous frame left; the first frame gets the same.
void setFirstFramePerspective(ShowObjects& objects) {
    if (objects.framePerspectiveSet) return;
    loadFramePerspective();
    objects.framePerspectiveSet = true;
}

// The queued splashes into the height field, then one step of the water.
void advanceWater(GLDevice& device, ShowObjects& objects) {
    // The water's own matrix calls act on the projection, which stays current through its step.
    loadFramePerspective();
    splatDrops(objects.ripple, *objects.scroller);
    stepRipple(device, objects.ripple);
}

}  // namespace

void composeFrame(GLDevice& device, ShowState& show, float showTime, float frameDelta) {
    ShowObjects& objects = show.objects;
    setFirstFramePerspective(objects);
    renderGlassScene(device, objects.glass, show.sync, showTime, frameDelta);
    advanceWater(device, objects);

    applyLetterboxViewport(device);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    loadFramePerspective();
    drawThroughWater(device, objects);
    if (show.showText) drawText(device, *objects.scroller, objects.ripple.drops, showTime);
    glEnable(GL_DEPTH_TEST);
}

void skipFrame(GLDevice& device, ShowState& show, float showTime, float frameDelta, bool keepReflections) {
    ShowObjects& objects = show.objects;
    setFirstFramePerspective(objects);
    skipGlassScene(device, objects.glass, show.sync, showTime, frameDelta, keepReflections);
    advanceWater(device, objects);

    applyLetterboxViewport(device);
    loadFramePerspective();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    if (show.showText) animateText(*objects.scroller, objects.ripple.drops, showTime);
    glEnable(GL_DEPTH_TEST);
}
