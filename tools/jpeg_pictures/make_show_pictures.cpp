// make_show_pictures <folder>: writes emission.jpg and symcubemap.jpg into <folder>
// (data/images/ in the source tree). The output is the same on every run and platform.
#include "show_pictures.h"

#include <cstdio>
#include <string>

namespace {

bool writeFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    return std::fclose(out) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_show_pictures <folder>\n");
        return 2;
    }
    const std::string folder = argv[1];
    if (!writeFile(folder + "/emission.jpg", emissionJpeg()) || !writeFile(folder + "/symcubemap.jpg", patternJpeg())) {
        std::fprintf(stderr, "make_show_pictures: cannot write into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
