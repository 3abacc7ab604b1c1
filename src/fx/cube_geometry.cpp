/*
 * Builds the lamp's bevelled glass cube from integer corner and triangle tables. Each triangle's
 * corners are scaled into -1..1, given the face normal bent by cornerNormal, and stored in a
 * CubeMesh. buildCubeList then records that mesh once into a GL display list.
 */
#include "fx/cube_geometry.h"

#include "render/gl.h"

#include <cmath>

namespace {

// With this scale, 16 sixteenths give 1.0 and 14 give 0.875.
constexpr float kSixteenth = 0.0625f;
// How far the corner normals lean away from the centre direction.
constexpr float kNormalLean = 0.5f;

Vec3 normalize(Vec3 v) {
    const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return {v.x / length, v.y / length, v.z / length};
}

Vec3 vertex(int index) {
    const std::int8_t* v = kCubeVertexSixteenths[index];
    return {v[0] * kSixteenth, v[1] * kSixteenth, v[2] * kSixteenth};
}

}  // namespace

const std::int8_t kCubeVertexSixteenths[kCubeVertexCount][3] = {
    {-14, 16, -14},  {14, 16, -14},   {-14, 16, 14},  {14, 16, 14},   // top face
    {-14, 14, -16},  {-16, 14, -14},  {-16, 14, 14},  {-14, 14, 16},  // upper ring
    {14, 14, 16},    {16, 14, 14},    {16, 14, -14},  {14, 14, -16},
    {-14, -14, -16}, {-16, -14, -14}, {-16, -14, 14}, {-14, -14, 16},  // lower ring
    {14, -14, 16},   {16, -14, 14},   {16, -14, -14}, {14, -14, -16},
    {14, -16, 14},   {-14, -16, 14},  {14, -16, -14}, {-14, -16, -14},  // bottom face
};

const std::int8_t kCubeTriangles[kCubeTriangleCount][3] = {
    {0, 2, 3},    {0, 3, 1},    {0, 4, 5},    {0, 5, 6},    {0, 6, 2},    {2, 6, 7},    {2, 7, 8},    {2, 8, 3},
    {3, 8, 9},    {3, 9, 10},   {3, 10, 1},   {1, 10, 11},  {1, 11, 4},   {1, 4, 0},    {4, 12, 13},  {4, 13, 5},
    {5, 13, 14},  {5, 14, 6},   {6, 14, 15},  {6, 15, 7},   {7, 15, 16},  {7, 16, 8},   {8, 16, 17},  {8, 17, 9},
    {9, 17, 18},  {9, 18, 10},  {10, 18, 19}, {10, 19, 11}, {11, 19, 12}, {11, 12, 4},  {12, 23, 13}, {13, 23, 21},
    {13, 21, 14}, {14, 21, 15}, {15, 21, 20}, {15, 20, 16}, {16, 20, 17}, {17, 20, 22}, {17, 22, 18}, {18, 22, 19},
    {19, 22, 23}, {19, 23, 12}, {22, 20, 21}, {22, 21, 23},
};

// The normalised cross product (p1 - p0) x (p2 - p0); with the table's winding it points out of
// the cube.
Vec3 triangleNormal(Vec3 p0, Vec3 p1, Vec3 p2) {
    const Vec3 a{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z};
    const Vec3 b{p2.x - p0.x, p2.y - p0.y, p2.z - p0.z};
    return normalize({a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x});
}

// Subtracts half the unit direction to the corner, then renormalises. For the top normal (0,1,0)
// at corner (0.875,1,0.875), the direction is about (0.55,0.63,0.55). That gives
// (-0.28,0.69,-0.28), or about (-0.35,0.87,-0.35) once normalised.
Vec3 cornerNormal(Vec3 faceNormal, Vec3 corner) {
    const Vec3 outwards = normalize(corner);
    return normalize({faceNormal.x - kNormalLean * outwards.x, faceNormal.y - kNormalLean * outwards.y,
                      faceNormal.z - kNormalLean * outwards.z});
}

CubeMesh buildCubeMesh() {
    CubeMesh mesh{};
    for (int t = 0; t < kCubeTriangleCount; ++t) {
        const Vec3 p[3] = {vertex(kCubeTriangles[t][0]), vertex(kCubeTriangles[t][1]), vertex(kCubeTriangles[t][2])};
        const Vec3 face = triangleNormal(p[0], p[1], p[2]);
        // Three consecutive entries per triangle keep the list's vertices in triangle order for
        // GL_TRIANGLES.
        for (int k = 0; k < 3; ++k) mesh[3 * t + k] = {p[k], cornerNormal(face, p[k])};
    }
    return mesh;
}

unsigned buildCubeList() {
    const CubeMesh mesh = buildCubeMesh();
    const unsigned list = glGenLists(1);
    // GL_COMPILE records the calls without drawing anything now.
    glNewList(list, GL_COMPILE);
    glBegin(GL_TRIANGLES);
    // Set once inside the list, so every corner draws opaque white.
    glColor4f(1.0f, 1.0f, 1.0f, 1.0f);
    for (const CubeCorner& corner : mesh) {
        glNormal3f(corner.normal.x, corner.normal.y, corner.normal.z);
        glVertex3f(corner.position.x, corner.position.y, corner.position.z);
    }
    glEnd();
    glEndList();
    return list;
}
