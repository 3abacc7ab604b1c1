#pragma once
#include "platform/web/gl/matrix_stack.h"

namespace webgl {

// The current model-view and projection matrices, which every draw hands its program.
const Matrix4& currentModelView();
const Matrix4& currentProjection();

}  // namespace webgl
