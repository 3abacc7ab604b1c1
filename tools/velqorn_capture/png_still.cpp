/*
 * Saves one drawn frame as a PNG file. The rows are turned top down and their alpha is dropped
 * into a new buffer. libpng's simplified writer then stores that buffer in the opened file.
 */
#include "png_still.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int kRgba = 4;
constexpr int kRgb = 3;

// The rows top first, without alpha: the picture on screen has none.
std::vector<std::uint8_t> rgbTopDown(const std::uint8_t* rgba, int width, int height) {
    std::vector<std::uint8_t> rgb(static_cast<std::size_t>(width) * height * kRgb);
    for (int y = 0; y < height; ++y) {
        // Output row y reads input row height-1-y: with a height of 720, row 0 comes from row 719.
        const std::uint8_t* in = rgba + static_cast<std::size_t>(height - 1 - y) * width * kRgba;
        std::uint8_t* out = rgb.data() + static_cast<std::size_t>(y) * width * kRgb;
        for (int x = 0; x < width; ++x) std::memcpy(out + x * kRgb, in + x * kRgba, kRgb);
    }
    return rgb;
}

}  // namespace

bool writePngStill(const std::string& path, const std::uint8_t* rgbaBottomUp, int width, int height,
                   std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) {
        error = "cannot write '" + path + "': " + std::strerror(errno);
        return false;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    const std::vector<std::uint8_t> rgb = rgbTopDown(rgbaBottomUp, width, height);
    // The row stride is width*3 bytes, and no colormap is passed; the call returns nonzero on
    // success.
    const bool written = png_image_write_to_stdio(&image, file, 0, rgb.data(), width * kRgb, nullptr) != 0;
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        // The file is closed even when writing failed. libpng's message is reported for a failed
        // write, and errno only when just the close failed; the file is left for the caller to
        // remove.
        error = "cannot write '" + path + "': " + (written ? std::strerror(errno) : image.message);
        return false;
    }
    return true;
}
