#pragma once
#include "fx/vec.h"

#include <array>
#include <cstdint>

// The lamp's glass: a cube spanning -1..1 whose six faces are squares of half-width 0.875 in the
// planes +-1, joined by twelve bevel strips and eight corner triangles.
inline constexpr int kCubeVertexCount = 24;
inline constexpr int kCubeTriangleCount = 44;

// Corners in sixteenths of the half-width, which keeps the table exact in small integers.
extern const std::int8_t kCubeVertexSixteenths[kCubeVertexCount][3];
// Vertex indices, each triangle wound so that (P1 - P0) x (P2 - P0) points out of the cube.
extern const std::int8_t kCubeTriangles[kCubeTriangleCount][3];

// One corner as the display list draws it.
struct CubeCorner {
    Vec3 position;
    Vec3 normal;
};

using CubeMesh = std::array<CubeCorner, kCubeTriangleCount * 3>;

// Corner k of triangle t is entry 3t + k. The normals lean away from the line to the cube's
// centre, so that across one flat face they fan out and the glass refracts like a cushion.
CubeMesh buildCubeMesh();

// Face normal of the triangle (p0, p1, p2), and the normal the glass uses at corner p.
Vec3 triangleNormal(Vec3 p0, Vec3 p1, Vec3 p2);
Vec3 cornerNormal(Vec3 faceNormal, Vec3 corner);

// Compiles the mesh into a display list and returns its name. Needs a current GL context.
unsigned buildCubeList();
