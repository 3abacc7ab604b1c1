// glMatrixMode and the calls that change the current matrix, on CPU-side stacks.
#include "platform/web/gl/fixed_function_matrices.h"

#include "platform/web/gl/context_state.h"
#include "platform/web/gl/gl_errors.h"

namespace webgl {
namespace {

// The depths desktop drivers give; the show nests two deep.
constexpr int kModelViewDepth = 32;
constexpr int kProjectionDepth = 4;

MatrixStack modelViewStack{kModelViewDepth};
MatrixStack projectionStack{kProjectionDepth};
MatrixStack* currentStack = &modelViewStack;

void multiplyCurrent(const Matrix4& matrix) { currentStack->multiplyBy(matrix); }

}  // namespace

void forgetMatrices() {
    modelViewStack = MatrixStack{kModelViewDepth};
    projectionStack = MatrixStack{kProjectionDepth};
    currentStack = &modelViewStack;
}

const Matrix4& currentModelView() { return modelViewStack.top(); }
const Matrix4& currentProjection() { return projectionStack.top(); }

}  // namespace webgl

using namespace webgl;

extern "C" {

void glMatrixMode(GLenum mode) {
    if (mode == GL_MODELVIEW) {
        currentStack = &modelViewStack;
    } else if (mode == GL_PROJECTION) {
        currentStack = &projectionStack;
    } else {
        recordError(GL_INVALID_ENUM);
    }
}

void glLoadIdentity() { currentStack->load(identityMatrix()); }

void glLoadMatrixf(const GLfloat* m) {
    Matrix4 matrix;
    for (int i = 0; i < 16; ++i) matrix.m[i] = m[i];
    currentStack->load(matrix);
}

void glMultMatrixf(const GLfloat* m) {
    Matrix4 matrix;
    for (int i = 0; i < 16; ++i) matrix.m[i] = m[i];
    multiplyCurrent(matrix);
}

void glPushMatrix() {
    if (!currentStack->push()) recordError(GL_STACK_OVERFLOW);
}

void glPopMatrix() {
    if (!currentStack->pop()) recordError(GL_STACK_UNDERFLOW);
}

void glTranslatef(GLfloat x, GLfloat y, GLfloat z) { multiplyCurrent(translationMatrix(x, y, z)); }
void glScalef(GLfloat x, GLfloat y, GLfloat z) { multiplyCurrent(scalingMatrix(x, y, z)); }
void glRotatef(GLfloat degrees, GLfloat x, GLfloat y, GLfloat z) { multiplyCurrent(rotationMatrix(degrees, x, y, z)); }

void glFrustum(GLdouble left, GLdouble right, GLdouble bottom, GLdouble top, GLdouble zNear, GLdouble zFar) {
    if (zNear <= 0.0 || zFar <= 0.0 || left == right || bottom == top || zNear == zFar) {
        recordError(GL_INVALID_VALUE);
        return;
    }
    multiplyCurrent(frustumMatrix(left, right, bottom, top, zNear, zFar));
}

void gluPerspective(GLdouble fovy, GLdouble aspect, GLdouble zNear, GLdouble zFar) {
    multiplyCurrent(perspectiveMatrix(fovy, aspect, zNear, zFar));
}

}  // extern "C"
