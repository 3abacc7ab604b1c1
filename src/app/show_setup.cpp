#include "app/show_setup.h"

#include "app/message.h"
#include "app/show_state.h"
#include "base/random_source.h"
#include "embedded/data.h"
#include "fx/text_scroller.h"
#include "image/jpeg_decoder.h"

#include <cstdlib>
#include <memory>

void setUpShow(GLDevice& device, ShowState& show, int renderWidth, int renderHeight) {
    std::srand(kShowRandomSeed);
    ShowObjects& objects = show.objects;
    objects.scroller = createTextScroller(device);
    objects.ripple = createRipple(device);
    // Decodes the scene's two pictures, too big for the stack; not needed once they are textures.
    const auto pictures = std::make_unique<JpegDecoder>();
    objects.glass = createGlassScene(device, show.sync, renderWidth, renderHeight, *pictures);
    objects.distortionProgram = createShaderProgram(device, embedded::shaders_fullscreen_quad_vert.text(),
                                                    embedded::shaders_distortion_frag.text());
    RuntimeRandom random;
    addMessage(*objects.scroller, random);
}

void resizeSceneTarget(ShowState& show, int renderWidth, int renderHeight) {
    show.objects.glass->target = createRenderTarget(renderWidth, renderHeight);
    show.renderSize = {renderWidth, renderHeight};
}

void releaseShow(ShowState& show) { show.objects.scroller.reset(); }
