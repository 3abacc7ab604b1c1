#pragma once
// The fixed-function matrices of OpenGL 1.1, computed on the CPU for a GL that has none:
// column-major 4x4 floats as glLoadMatrixf takes them, the stacks glPushMatrix and glPopMatrix
// work on, and the products the shaders read as uniforms.
#include <array>
#include <vector>

namespace webgl {

// m[column * 4 + row], as OpenGL stores matrices.
struct Matrix4 {
    std::array<float, 16> m;
};

// The upper left 3x3 of a matrix's inverse transpose: what turns normals into eye space.
struct Matrix3 {
    std::array<float, 9> m;
};

Matrix4 identityMatrix();
Matrix4 multiply(const Matrix4& a, const Matrix4& b);  // a * b: b applies first
Matrix4 translationMatrix(float x, float y, float z);
Matrix4 scalingMatrix(float x, float y, float z);
// A rotation by `degrees` about the axis (x, y, z), counter-clockwise looking down the axis.
Matrix4 rotationMatrix(float degrees, float x, float y, float z);
Matrix4 frustumMatrix(double left, double right, double bottom, double top, double zNear, double zFar);
Matrix4 perspectiveMatrix(double fovyDegrees, double aspect, double zNear, double zFar);
Matrix3 normalMatrix(const Matrix4& modelView);

// One matrix stack. The top is the current matrix; push copies it, pop drops it.
class MatrixStack {
public:
    explicit MatrixStack(int maxDepth);

    const Matrix4& top() const { return stack_.back(); }
    void load(const Matrix4& matrix) { stack_.back() = matrix; }
    // The current matrix times `matrix`, as every glTranslatef, glRotatef and glMultMatrixf does.
    void multiplyBy(const Matrix4& matrix) { stack_.back() = multiply(stack_.back(), matrix); }
    // False, leaving the stack as it was, when it is full or holds only the current matrix:
    // GL_STACK_OVERFLOW and GL_STACK_UNDERFLOW.
    bool push();
    bool pop();

private:
    std::vector<Matrix4> stack_;
    int maxDepth_;
};

}  // namespace webgl
