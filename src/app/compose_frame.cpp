#include "app/compose_frame.h"

#include "app/show_state.h"
#include "fx/text_scroller.h"
#include "fx/water_view.h"
#include "render/gl.h"
#include "render/gl_device.h"
#include "render/letterbox.h"

namespace {

// The frame is a 90-degree square frustum: the distortion quad at z = -1 fills the viewport.
constexpr double kFieldOfView = 90.0;
constexpr double kFrameAspect = 1.0;
constexpr double kNear = 0.5;
constexpr double kFar = 2000.0;

// Leaves the projection the current matrix.
void loadFramePerspective() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(kFieldOfView, kFrameAspect, kNear, kFar);
}

// The queued splashes into the height field, then one step of the water.
void advanceWater(ProgramCache& programs, ShowObjects& objects) {
    // The splashes are placed in the frame perspective.
    loadFramePerspective();
    splatDrops(programs, *objects.ripple, objects.scroller->fontTexture);
    stepRipple(programs, *objects.ripple);
}

}  // namespace

void composeFrame(GLDevice& device, ShowState& show, float showTime, float frameDelta) {
    ShowObjects& objects = show.objects;
    loadFramePerspective();
    renderGlassScene(device.programs, *objects.glass, show.sync, showTime, frameDelta);
    advanceWater(device.programs, objects);

    applyLetterboxViewport(device);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    loadFramePerspective();
    drawThroughWater(device.programs, objects.distortionProgram, objects.glass->target.colourTexture, *objects.ripple);
    if (show.showText) drawText(device.programs, *objects.scroller, objects.ripple->drops, showTime);
}

void skipFrame(GLDevice& device, ShowState& show, float showTime, float frameDelta, bool keepReflections) {
    ShowObjects& objects = show.objects;
    skipGlassScene(device.programs, *objects.glass, show.sync, showTime, frameDelta, keepReflections);
    advanceWater(device.programs, objects);
    if (show.showText) animateText(*objects.scroller, objects.ripple->drops, showTime);
}
