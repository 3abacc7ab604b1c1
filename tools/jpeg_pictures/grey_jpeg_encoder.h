#pragma once
// A small baseline JPEG encoder for the show's greyscale pictures: integer forward DCT, one
// quantisation table, Huffman tables built from the picture's own statistics (one DHT segment
// with DC table 0 and AC table 0), a restart marker after every MCU row, and a comment naming
// the picture. Integer-only, so the same picture gives the same bytes on every platform.
#include <cstdint>
#include <string>
#include <vector>

struct GreyPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width x height, top row first
};

// `quality` 1..100 scales the quantisation table the usual way (50 = the table as it stands).
std::vector<uint8_t> encodeGreyJpeg(const GreyPicture& picture, const std::string& comment, int quality);
