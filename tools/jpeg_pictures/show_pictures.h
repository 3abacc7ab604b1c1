#pragma once
// The two greyscale pictures built into the show, drawn with integer arithmetic only.
#include "grey_jpeg_encoder.h"

#include <cstdint>
#include <vector>

// 256 x 256: one quarter of a lamp's glow on the floor. Black, with the lamp's square footprint
// centred on pixel (0, 0), about a quarter of the picture wide, drawn as bright edges that fade
// outwards (and quickly inwards).
GreyPicture drawEmissionPicture();

// 128 x 256: a grey panel with soft diagonal shading, framed by bright thin lines along the left,
// top and bottom edges. Mirrored into a 256 x 256 cube face, the frame closes on all four sides.
GreyPicture drawPatternPicture();

std::vector<uint8_t> emissionJpeg();
std::vector<uint8_t> patternJpeg();
