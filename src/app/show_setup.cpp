#include "app/show_setup.h"

#include "app/message.h"
#include "app/show_state.h"
#include "embedded/data.h"
#include "fx/random_source.h"
#include "fx/text_scroller.h"

void setUpShow(GLDevice& device, ShowState& show, int renderWidth, int renderHeight) {
    ShowObjects& objects = show.objects;
    objects.scroller = createTextScroller(device);
    createRipple(device, objects.ripple);
    createGlassScene(device, objects.glass, show.sync, renderWidth, renderHeight);
    objects.distortionProgram = createShaderProgram(device, embedded::shaders_fullscreen_quad_vert.text(),
                                                    embedded::shaders_distortion_frag.text());
    RuntimeRandom random;
    addMessage(*objects.scroller, random);
}

void releaseShow(ShowState& show) {
    delete show.objects.scroller;
    show.objects.scroller = nullptr;
}
