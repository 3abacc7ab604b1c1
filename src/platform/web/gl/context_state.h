#pragma once
// What this layer keeps beside a WebGL context (programs, vertex arrays, texture formats, display
// lists, matrices...) belongs to that context: a page that ends a show and starts the next one on a
// new context forgets it all, so nothing names an object of the old context, and nothing (emscripten's
// own tables of objects by name included) keeps the old context alive.

namespace webgl {

// Forgets every module's state; called when the context it was built in is destroyed.
void forgetContextState();

// Each module's part.
void forgetErrors();
void forgetMatrices();
void forgetFixedFunctionState();
void forgetFixedFunctionProgram();
void forgetTextureUnits();
void forgetTextures();
void forgetImmediateMode();
void forgetVertexArrays();
void forgetShaderObjects();

}  // namespace webgl
