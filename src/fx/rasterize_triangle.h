#pragma once
#include "fx/vec.h"
#include "image/image_buffer.h"

// Fills one triangle into an 8-bit image with 255, sampling at integer pixel positions: rows
// ceil(top) .. ceil(bottom) - 1, and on each row the pixels from ceil(left edge) up to but not
// including ceil(right edge). Only x and y of the points are used; whatever falls outside the
// image is clipped.
void rasterizeTriangle(const Vec3& a, const Vec3& b, const Vec3& c, ImageBuffer& image);
