/*
 * Builds and combines affine 4 x 4 matrices stored column after column: identity, translation,
 * scale and look-at, plus product, inverse and point transform. Every builder goes through
 * fromRows, which places three rotation rows and a translation column and sets the bottom row to
 * (0, 0, 0, 1). The product and the inverse read only the top three rows, so they hold only for
 * matrices with that bottom row.
 */
#include "fx/matrix4.h"

#include <cmath>

namespace {

Vec3 subtract(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
// The length must be non-zero; a zero vector gives NaN components.
Vec3 normalize(Vec3 v) {
    const float length = std::sqrt(dot(v, v));
    return {v.x / length, v.y / length, v.z / length};
}

// Rows of the rotation part, then the translation column; the bottom row is (0, 0, 0, 1).
Matrix4 fromRows(Vec3 r0, Vec3 r1, Vec3 r2, Vec3 t) {
    // Each group of four floats is one column; for example, r0.x, r1.x and r2.x make up column 0.
    return {{r0.x, r1.x, r2.x, 0.0f, r0.y, r1.y, r2.y, 0.0f, r0.z, r1.z, r2.z, 0.0f, t.x, t.y, t.z, 1.0f}};
}

}  // namespace

// A scale of 1 on each axis gives ones on the diagonal and a zero translation.
Matrix4 identityMatrix() { return scaleMatrix({1.0f, 1.0f, 1.0f}); }

Matrix4 translationMatrix(Vec3 offset) {
    Matrix4 result = identityMatrix();
    // Elements 12 to 14 are rows 0 to 2 of column 3.
    result.m[12] = offset.x;
    result.m[13] = offset.y;
    result.m[14] = offset.z;
    return result;
}

Matrix4 scaleMatrix(Vec3 factors) {
    return fromRows({factors.x, 0.0f, 0.0f}, {0.0f, factors.y, 0.0f}, {0.0f, 0.0f, factors.z}, {});
}

Matrix4 lookAt(Vec3 eye, Vec3 target, Vec3 up) {
    // f is the forward direction and s points right. u is recomputed so the three axes are
    // orthonormal. The third row is -f because the camera looks down -z. For example, an eye at
    // (0, 0, 5) looking at the origin gives f = (0, 0, -1) and a z translation of dot(f, eye) =
    // -5, which places the origin 5 units in front of the camera.
    const Vec3 f = normalize(subtract(target, eye));
    const Vec3 s = normalize(cross(f, up));
    const Vec3 u = cross(s, f);
    return fromRows(s, u, {-f.x, -f.y, -f.z}, {-dot(s, eye), -dot(u, eye), dot(f, eye)});
}

Matrix4 multiplyAffine(const Matrix4& a, const Matrix4& b) {
    Matrix4 result = identityMatrix();
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            // Column 3 starts from a's translation, since b's bottom row is taken as (0, 0, 0, 1).
            float sum = column == 3 ? a.at(row, 3) : 0.0f;
            for (int k = 0; k < 3; ++k) sum += a.at(row, k) * b.at(k, column);
            result.at(row, column) = sum;
        }
    }
    return result;
}

Matrix4 invertAffine(const Matrix4& m) {
    // The inverse of the 3 x 3 part is its adjugate over its determinant; row i of the adjugate
    // is the cross product of columns i + 1 and i + 2.
    const Vec3 c0{m.at(0, 0), m.at(1, 0), m.at(2, 0)};
    const Vec3 c1{m.at(0, 1), m.at(1, 1), m.at(2, 1)};
    const Vec3 c2{m.at(0, 2), m.at(1, 2), m.at(2, 2)};
    // A uniform scale of 2 has a determinant of 8, giving diagonal entries of 0.5 in the inverse.
    const float inverseDeterminant = 1.0f / dot(c0, cross(c1, c2));
    auto scaled = [inverseDeterminant](Vec3 v) {
        return Vec3{v.x * inverseDeterminant, v.y * inverseDeterminant, v.z * inverseDeterminant};
    };
    const Vec3 r0 = scaled(cross(c1, c2));
    const Vec3 r1 = scaled(cross(c2, c0));
    const Vec3 r2 = scaled(cross(c0, c1));
    const Vec3 t{m.m[12], m.m[13], m.m[14]};
    // The inverse moves a point back by the inverted rotation applied to the translation: -R⁻¹t.
    return fromRows(r0, r1, r2, {-dot(r0, t), -dot(r1, t), -dot(r2, t)});
}

Vec3 transformPoint(const Matrix4& m, Vec3 p) {
    // The point's w is taken as 1, so the translation column is always added.
    return {m.at(0, 0) * p.x + m.at(0, 1) * p.y + m.at(0, 2) * p.z + m.at(0, 3),
            m.at(1, 0) * p.x + m.at(1, 1) * p.y + m.at(1, 2) * p.z + m.at(1, 3),
            m.at(2, 0) * p.x + m.at(2, 1) * p.y + m.at(2, 2) * p.z + m.at(2, 3)};
}
