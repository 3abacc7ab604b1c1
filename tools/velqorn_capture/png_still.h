#pragma once
#include <cstdint>
#include <string>

// Writes a width x height RGBA picture, given bottom row first, as an 8-bit RGB PNG file.
// False, with a message in `error`, when the file cannot be written.
bool writePngStill(const std::string& path, const std::uint8_t* rgbaBottomUp, int width, int height,
                   std::string& error);
