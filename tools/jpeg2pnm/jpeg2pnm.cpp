// jpeg2pnm in.jpg out.pnm: decodes with our own decoder and writes PGM (grey) or PPM (colour).
// Prints the result code's name; exits 0 only when the decode gave Ok.
#include "image/jpeg_decoder.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>

namespace {

bool readFile(const char* path, std::vector<uint8_t>& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

bool writePnm(const char* path, const JpegDecoder& decoder) {
    std::FILE* out = std::fopen(path, "wb");
    if (!out) return false;
    const int channels = decoder.componentCount();
    std::fprintf(out, "P%c\n%d %d\n255\n", channels == 3 ? '6' : '5', decoder.imageWidth(),
                 decoder.imageHeight());
    const size_t size = static_cast<size_t>(decoder.imageWidth()) * decoder.imageHeight() * channels;
    const bool written = std::fwrite(decoder.imageData(), 1, size, out) == size;
    return std::fclose(out) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: jpeg2pnm in.jpg out.pnm\n");
        return 2;
    }
    std::vector<uint8_t> bytes;
    if (!readFile(argv[1], bytes)) {
        std::fprintf(stderr, "jpeg2pnm: cannot read %s\n", argv[1]);
        return 2;
    }
    auto decoder = std::make_unique<JpegDecoder>();
    const JpegResult result = decoder->decode(bytes.data(), static_cast<int32_t>(bytes.size()));
    std::printf("%s\n", jpegResultName(result));
    if (result != JpegResult::Ok) return 1;
    if (!writePnm(argv[2], *decoder)) {
        std::fprintf(stderr, "jpeg2pnm: cannot write %s\n", argv[2]);
        return 2;
    }
    return 0;
}
