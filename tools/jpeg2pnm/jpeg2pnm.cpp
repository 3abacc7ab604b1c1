// jpeg2pnm in.jpg out.pnm|-: decodes with our own decoder and writes PGM (grey) or PPM (colour).
// Prints the result code's name (on standard error when the image goes to standard output);
// exits 0 only when the decode gave Ok.
#include "image/jpeg_decoder.h"
#include "tool_cli.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// The path that stands for standard output; it also moves the result name to standard error so the
// PNM bytes on standard output stay unmixed.
constexpr const char* kStandardOutput = "-";

// Returns false only when the file cannot be opened; an empty file still gives true with no bytes,
// and those go on to the decoder.
bool readFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return true;
}

// Writes a P6 header for three components and P5 for any other count, then width x height x
// channels bytes from the decoder, e.g. 640 x 480 colour gives 921600 bytes; the size is computed
// in size_t so large pictures do not overflow int.
bool writePnm(std::FILE* out, const JpegDecoder& decoder) {
    const int channels = decoder.componentCount();
    std::fprintf(out, "P%c\n%d %d\n255\n", channels == 3 ? '6' : '5', decoder.imageWidth(), decoder.imageHeight());
    const size_t size = static_cast<size_t>(decoder.imageWidth()) * decoder.imageHeight() * channels;
    return std::fwrite(decoder.imageData(), 1, size, out) == size;
}

bool writePnm(const std::string& path, const JpegDecoder& decoder) {
    // Standard output is flushed so that a write error still buffered shows up in the result.
    if (path == kStandardOutput) return writePnm(stdout, decoder) && std::fflush(stdout) == 0;
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    const bool written = writePnm(out, decoder);
    // The close result counts too, since buffered bytes can still fail to reach the file when it
    // is closed.
    return std::fclose(out) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
    std::string inPath, outPath;
    CLI::App app{
        "Decodes a JPEG with the show's own decoder into PGM (grey) or PPM (colour) and prints "
        "the result code's name.",
        "jpeg2pnm"};
    addVersionFlag(app);
    app.add_option("in", inPath, "the JPEG file")->required();
    app.add_option("out", outPath, "the PNM file to write, - for standard output")->required();
    if (const std::optional<int> exit = parseToolCli(app, argc, argv)) return *exit;

    std::vector<uint8_t> bytes;
    if (!readFile(inPath, bytes)) {
        std::fprintf(stderr, "jpeg2pnm: cannot read %s\n", inPath.c_str());
        return kExitFailure;
    }
    auto decoder = std::make_unique<JpegDecoder>();
    const JpegResult result = decoder->decode(bytes.data(), static_cast<int32_t>(bytes.size()));
    // The result name is printed before the check, so a failed decode still reports its code.
    std::fprintf(outPath == kStandardOutput ? stderr : stdout, "%s\n", jpegResultName(result));
    // Nothing is written and no output file is created unless the decode gave Ok.
    if (result != JpegResult::Ok) return kExitFailure;
    if (!writePnm(outPath, *decoder)) {
        std::fprintf(stderr, "jpeg2pnm: cannot write %s\n", outPath.c_str());
        return kExitFailure;
    }
    return kExitOk;
}
