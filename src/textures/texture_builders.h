#pragma once
// The textures the show builds from its two embedded pictures. Each runs once during set-up
// with the GL context current and leaves its texture bound to the active unit.
#include "render/gl.h"
#include "textures/mipmapped_texture.h"

class JpegDecoder;

// Both decode their picture with the decoder they are handed, which the caller owns.

// The lamp's glow on the floor: a 256 x 256 alpha texture, one level, linear, clamped.
// Reports a GL error as "fail: %x \n" on standard output and returns the name either way.
GLuint buildEmissionTexture(JpegDecoder& decoder);

// The glass pattern: an alpha cube map whose six identical 256 x 256 faces are the 128-pixel-wide
// picture followed by its mirror image, mipmapped down to 1 x 1.
GLuint buildPatternCubeMap(JpegDecoder& decoder);
