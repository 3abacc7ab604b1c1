#include "platform/web/gl/context_state.h"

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
}
