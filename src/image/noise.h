#pragma once
#include "image/image_buffer.h"

// Grey grain of 128..159 with sparse bright sparkles, drawn from the runtime's rand(), two calls
// per pixel, row by row.
void fillNoise(ImageBuffer& image);
