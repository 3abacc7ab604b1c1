// Decode speed of our JPEG decoder beside libjpeg-turbo on the same files, in one run.
// libjpeg-turbo uses its SIMD code unless JSIMD_FORCENONE=1 is set in the environment, so run
// this twice to see both:
//   build/bench/bench/jpeg_decode_bench
//   JSIMD_FORCENONE=1 build/bench/bench/jpeg_decode_bench
// Both decoders use integer transforms and produce 8-bit grey or interleaved RGB.
#include "image/jpeg_decoder.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include <jpeglib.h>

namespace {

// Samples are interleaved and row-major with no padding: width * height * channels bytes.
struct Picture {
    int width, height, channels;
    std::vector<uint8_t> samples;
};

// Photograph-like: soft gradients and waves, a few discs with hard rims, fine grain.
Picture drawPhotograph(int width, int height, int channels) {
    Picture p{width, height, channels, std::vector<uint8_t>(static_cast<size_t>(width) * height * channels)};
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // A fixed seed and linear congruential step make every run draw the same picture, so
            // both decoders always get identical files.
            seed = seed * 1664525u + 1013904223u;
            const float fx = static_cast<float>(x) / width, fy = static_cast<float>(y) / height;
            // The top five bits give 0..31, so the grain ranges from -16 to 15.
            const float grain = static_cast<float>(seed >> 27) - 16.0f;
            float r = 60 + 120 * fx + 30 * std::sin(fy * 23.0f + fx * 7.0f);
            float g = 80 + 90 * fy + 25 * std::sin(fx * 31.0f);
            float b = 150 - 80 * fx * fy + 20 * std::cos((fx + fy) * 17.0f);
            // Later discs overwrite earlier ones; disc 0 is centred at (0.15, 0.3) with radius
            // 0.06, disc 4 at (0.83, 0.4) with radius 0.14.
            for (int d = 0; d < 5; ++d) {
                const float cx = 0.15f + 0.17f * d, cy = 0.3f + 0.1f * (d % 3), radius = 0.06f + 0.02f * d;
                if ((fx - cx) * (fx - cx) + (fy - cy) * (fy - cy) < radius * radius) {
                    r = 230 - 30 * d;
                    g = 60 + 40 * d;
                    b = 40 + 35 * d;
                }
            }
            const float values[3] = {r + grain, g + grain, b + grain};
            // Grey uses the BT.601 luma weights on the grained colour.
            const float grey = 0.299f * values[0] + 0.587f * values[1] + 0.114f * values[2];
            uint8_t* out = &p.samples[(static_cast<size_t>(y) * width + x) * channels];
            for (int c = 0; c < channels; ++c) {
                const float v = channels == 1 ? grey : values[c];
                out[c] = static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
            }
        }
    }
    return p;
}

// Baseline JPEG by libjpeg-turbo's encoder: grey, or colour with 2 x 2 luma sampling (4:2:0).
std::vector<uint8_t> encode(const Picture& p, int quality) {
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = p.width;
    cinfo.image_height = p.height;
    cinfo.input_components = p.channels;
    cinfo.in_color_space = p.channels == 1 ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    const int stride = p.width * p.channels;
    while (cinfo.next_scanline < cinfo.image_height) {
        // JSAMPROW is a non-const pointer, hence the cast on a row that is only read.
        JSAMPROW row = const_cast<JSAMPROW>(&p.samples[static_cast<size_t>(cinfo.next_scanline) * stride]);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    // The bytes are copied out before the buffer jpeg_mem_dest allocated is freed.
    std::vector<uint8_t> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&cinfo);
    std::free(buffer);
    return bytes;
}

const std::vector<uint8_t>& grey256() {
    // Encoded once, on the first call, which the benchmarks make before their timed loops.
    static const std::vector<uint8_t> bytes = encode(drawPhotograph(256, 256, 1), 90);
    return bytes;
}

const std::vector<uint8_t>& colour2048() {
    // 2048 * 2048 * 3 = 12,582,912 bytes of raw colour before encoding.
    static const std::vector<uint8_t> bytes = encode(drawPhotograph(2048, 2048, 3), 90);
    return bytes;
}

void decodeOurs(benchmark::State& state, const std::vector<uint8_t>& (*file)()) {
    const std::vector<uint8_t>& bytes = file();
    // One decoder serves every iteration, so its buffers may be reused between decodes.
    auto decoder = std::make_unique<JpegDecoder>();
    for (auto _ : state) {
        const JpegResult result = decoder->decode(bytes.data(), static_cast<int32_t>(bytes.size()));
        if (result != JpegResult::Ok) {
            // The first failing decode ends the benchmark, reported by the result's name.
            state.SkipWithError(jpegResultName(result));
            return;
        }
        benchmark::DoNotOptimize(decoder->imageData());
    }
    // Items are pixels, e.g. 65,536 per iteration for the 256 x 256 picture.
    state.SetItemsProcessed(state.iterations() * decoder->imageWidth() * decoder->imageHeight());
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

// Default decompression settings: integer transform, fancy upsampling, output as stored
// (grey or RGB), rows into one packed buffer like ours.
void decodeLibjpeg(benchmark::State& state, const std::vector<uint8_t>& (*file)()) {
    const std::vector<uint8_t>& bytes = file();
    std::vector<uint8_t> image;
    int64_t pixels = 0;
    for (auto _ : state) {
        // The whole libjpeg setup, header parse and teardown sit inside the timed loop, matching a
        // full decode call of ours.
        jpeg_decompress_struct cinfo;
        jpeg_error_mgr jerr;
        cinfo.err = jpeg_std_error(&jerr);
        jpeg_create_decompress(&cinfo);
        jpeg_mem_src(&cinfo, bytes.data(), static_cast<unsigned long>(bytes.size()));
        jpeg_read_header(&cinfo, TRUE);
        // jpeg_read_header resets the decompression defaults, so the transform is chosen after it.
        cinfo.dct_method = JDCT_ISLOW;
        jpeg_start_decompress(&cinfo);
        const size_t stride = static_cast<size_t>(cinfo.output_width) * cinfo.output_components;
        // Resizing to the same size each iteration keeps the buffer's allocation after the first.
        image.resize(stride * cinfo.output_height);
        while (cinfo.output_scanline < cinfo.output_height) {
            JSAMPROW row = &image[cinfo.output_scanline * stride];
            jpeg_read_scanlines(&cinfo, &row, 1);
        }
        pixels = static_cast<int64_t>(cinfo.output_width) * cinfo.output_height;
        jpeg_finish_decompress(&cinfo);
        jpeg_destroy_decompress(&cinfo);
        benchmark::DoNotOptimize(image.data());
    }
    // The pixel count is the one from the last iteration; every iteration decodes the same file.
    state.SetItemsProcessed(state.iterations() * pixels);
}

// Each file is benchmarked by both decoders, the small grey one in microseconds, the large colour
// one in milliseconds.
BENCHMARK_CAPTURE(decodeOurs, grey256, grey256)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(decodeLibjpeg, grey256, grey256)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(decodeOurs, colour2048_420, colour2048)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(decodeLibjpeg, colour2048_420, colour2048)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
