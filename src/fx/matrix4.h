#pragma once
#include "fx/vec.h"

// A 4 x 4 matrix as OpenGL loads it: sixteen floats, column after column, so elements 12, 13
// and 14 hold the translation. The scene only ever builds affine matrices, and the operations
// below take the bottom row to be (0, 0, 0, 1) and write it as such.
struct Matrix4 {
    float m[16];

    float& at(int row, int column) { return m[column * 4 + row]; }
    float at(int row, int column) const { return m[column * 4 + row]; }
};

Matrix4 identityMatrix();
Matrix4 translationMatrix(Vec3 offset);
Matrix4 scaleMatrix(Vec3 factors);

// The camera looking from `eye` at `target` with `up` roughly upwards: the matrix gluLookAt builds.
Matrix4 lookAt(Vec3 eye, Vec3 target, Vec3 up);

// The product a x b, computed on the upper three rows only.
Matrix4 multiplyAffine(const Matrix4& a, const Matrix4& b);

// The inverse of an affine matrix. The 3 x 3 part must be invertible; it is not checked.
Matrix4 invertAffine(const Matrix4& m);

// The point p moved by m (the bottom row taken as (0, 0, 0, 1)).
Vec3 transformPoint(const Matrix4& m, Vec3 p);
