#pragma once
#include "image/image_buffer.h"

class RandomSource;

// Grey grain of 128..159 with sparse bright sparkles, two numbers from `random` per pixel, row by
// row.
void fillNoise(ImageBuffer& image, RandomSource& random);
