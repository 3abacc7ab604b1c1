#include "platform/web/gl/context_state.h"

#include <emscripten.h>

namespace {

// clang-format off
// emscripten's GL keeps every object the program made, of any context, in tables by name, and never
// empties them when a context is destroyed. Each object holds its context, and the context its
// canvas: an ended showing's context and canvas would live as long as the page.
EM_JS(void, forgetEmscriptenObjectTables, (), {
    for (const table of [GL.buffers, GL.programs, GL.framebuffers, GL.renderbuffers, GL.textures, GL.shaders,
                         GL.vaos, GL.queries, GL.samplers, GL.transformFeedbacks, GL.syncs]) {
        table.length = 0;
    }
    GL.mappedBuffers = {};
});
// clang-format on

}  // namespace

void webgl::forgetContextState() {
    forgetErrors();
    forgetMatrices();
    forgetFixedFunctionState();
    forgetFixedFunctionProgram();
    forgetTextureUnits();
    forgetTextures();
    forgetImmediateMode();
    forgetVertexArrays();
    forgetShaderObjects();
    forgetEmscriptenObjectTables();
}
