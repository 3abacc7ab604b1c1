/*
 * Implements the matrix helpers and MatrixStack: 4x4 products, translation, scale, rotation and
 * frustum builders, and the normal matrix. Every element access goes through at(row, column),
 * which maps to the column-major index, so the formulas read in row and column form while storage
 * stays as glLoadMatrixf takes it. Rotation and projection math runs in double and is narrowed to
 * float one element at a time. A MatrixStack always holds at least one matrix, the current one,
 * and never more than its depth.
 */
#include "platform/web/gl/matrix_stack.h"

#include <cmath>
#include <numbers>

namespace webgl {

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

// Row 0, column 3 is m[12], the slot where a translation's x goes.
float& at(Matrix4& matrix, int row, int column) { return matrix.m[column * 4 + row]; }
float at(const Matrix4& matrix, int row, int column) { return matrix.m[column * 4 + row]; }

}  // namespace

Matrix4 identityMatrix() {
    Matrix4 result{};
    for (int i = 0; i < 4; ++i) at(result, i, i) = 1.0f;
    return result;
}

Matrix4 multiply(const Matrix4& a, const Matrix4& b) {
    Matrix4 result{};
    for (int row = 0; row < 4; ++row) {
        for (int column = 0; column < 4; ++column) {
            float sum = 0.0f;
            // Each entry is a's row dotted with b's column. With a a translation by (1, 0, 0) and
            // b a scale by 2, the point (1, 0, 0) first becomes (2, 0, 0) and then (3, 0, 0).
            for (int k = 0; k < 4; ++k) sum += at(a, row, k) * at(b, k, column);
            at(result, row, column) = sum;
        }
    }
    return result;
}

Matrix4 translationMatrix(float x, float y, float z) {
    Matrix4 result = identityMatrix();
    at(result, 0, 3) = x;
    at(result, 1, 3) = y;
    at(result, 2, 3) = z;
    return result;
}

Matrix4 scalingMatrix(float x, float y, float z) {
    Matrix4 result = identityMatrix();
    at(result, 0, 0) = x;
    at(result, 1, 1) = y;
    at(result, 2, 2) = z;
    return result;
}

Matrix4 rotationMatrix(float degrees, float x, float y, float z) {
    const double length = std::sqrt(double(x) * x + double(y) * y + double(z) * z);
    // An axis of zero length has no direction, so the result is the identity rather than a
    // division by zero.
    if (length == 0.0) return identityMatrix();
    // Normalizing lets any axis length work: (0, 0, 2) rotates like (0, 0, 1).
    const double ux = x / length, uy = y / length, uz = z / length;
    const double c = std::cos(degrees * kRadiansPerDegree);
    const double s = std::sin(degrees * kRadiansPerDegree);
    const double t = 1.0 - c;
    Matrix4 result = identityMatrix();
    // For 90 degrees about z, c is 0 and s is 1, so row 0 becomes (0, -1, 0) and row 1 becomes (1,
    // 0, 0), which sends (1, 0, 0) to (0, 1, 0).
    at(result, 0, 0) = float(ux * ux * t + c);
    at(result, 0, 1) = float(ux * uy * t - uz * s);
    at(result, 0, 2) = float(ux * uz * t + uy * s);
    at(result, 1, 0) = float(uy * ux * t + uz * s);
    at(result, 1, 1) = float(uy * uy * t + c);
    at(result, 1, 2) = float(uy * uz * t - ux * s);
    at(result, 2, 0) = float(uz * ux * t - uy * s);
    at(result, 2, 1) = float(uz * uy * t + ux * s);
    at(result, 2, 2) = float(uz * uz * t + c);
    return result;
}

Matrix4 frustumMatrix(double left, double right, double bottom, double top, double zNear, double zFar) {
    Matrix4 result{};
    // With left -1, right 1, bottom -1, top 1 and zNear 1, both diagonal scales are 1. The -1 in
    // row 3 makes w equal -z, which gives the perspective divide.
    at(result, 0, 0) = float(2.0 * zNear / (right - left));
    at(result, 0, 2) = float((right + left) / (right - left));
    at(result, 1, 1) = float(2.0 * zNear / (top - bottom));
    at(result, 1, 2) = float((top + bottom) / (top - bottom));
    at(result, 2, 2) = float(-(zFar + zNear) / (zFar - zNear));
    at(result, 2, 3) = float(-2.0 * zFar * zNear / (zFar - zNear));
    at(result, 3, 2) = -1.0f;
    return result;
}

Matrix4 perspectiveMatrix(double fovyDegrees, double aspect, double zNear, double zFar) {
    // top is half the visible height at zNear: fovy 90 and zNear 1 give top 1, and aspect 2 then
    // gives right 2.
    const double top = zNear * std::tan(fovyDegrees * kRadiansPerDegree / 2.0);
    const double right = top * aspect;
    return frustumMatrix(-right, right, -top, top, zNear, zFar);
}

Matrix3 normalMatrix(const Matrix4& modelView) {
    // The inverse transpose of the 3x3 is its cofactor matrix over the determinant.
    auto a = [&](int row, int column) { return double(at(modelView, row, column)); };
    double cofactor[3][3];
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            const int r1 = (row + 1) % 3, r2 = (row + 2) % 3;
            const int c1 = (column + 1) % 3, c2 = (column + 2) % 3;
            cofactor[row][column] = a(r1, c1) * a(r2, c2) - a(r1, c2) * a(r2, c1);
        }
    }
    const double determinant = a(0, 0) * cofactor[0][0] + a(0, 1) * cofactor[0][1] + a(0, 2) * cofactor[0][2];
    // A singular 3x3, such as one with a zero scale, yields an all-zero matrix instead of
    // infinities.
    const double scale = determinant != 0.0 ? 1.0 / determinant : 0.0;
    Matrix3 result{};
    for (int row = 0; row < 3; ++row) {
        // The result is stored column-major like Matrix4, as m[column * 3 + row].
        for (int column = 0; column < 3; ++column) result.m[column * 3 + row] = float(cofactor[row][column] * scale);
    }
    return result;
}

// The stack starts with one identity matrix, which pop never removes.
MatrixStack::MatrixStack(int maxDepth) : stack_{identityMatrix()}, maxDepth_(maxDepth) {}

bool MatrixStack::push() {
    // maxDepth_ counts the bottom matrix too, so a depth of 4 allows three pushes.
    if (int(stack_.size()) >= maxDepth_) return false;
    stack_.push_back(stack_.back());
    return true;
}

bool MatrixStack::pop() {
    if (stack_.size() <= 1) return false;
    stack_.pop_back();
    return true;
}

}  // namespace webgl
