#include "app/main_loop.h"

#include "render/gl.h"
#include "render/gl_device.h"
#include "render/letterbox.h"

void runMainLoop(GLDevice& device, ShowState& /*show*/) {
    while (!device.quitRequested) {
        applyLetterboxViewport(device);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        device.present();
    }
}
