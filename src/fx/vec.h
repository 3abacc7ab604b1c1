#pragma once

// Pairs and triples of floats: scales and directions, strip points in design units, positions.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;
};

struct Vec3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};
