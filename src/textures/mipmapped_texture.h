#pragma once
#include "image/image_buffer.h"
#include "render/gl.h"

// Uploads `image` as a mipmapped luminance GL_TEXTURE_2D and returns its name, left bound.
// The image is halved before the first upload, so level 0 is half the size handed in (a 2048²
// image gives levels 0..10, 1024 down to 1). The levels are built in place: on return `image`
// describes the last, 1-pixel-wide level at the front of its buffer.
GLuint buildMipmappedTexture(ImageBuffer& image);
