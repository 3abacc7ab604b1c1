// Files made by the reference encoder decode like the reference decoder does. The pictures
// are drawn here, encoded with cjpeg in a temporary folder and decoded by `djpeg -dct int` and
// by our decoder. The transforms differ in rounding and the chroma filters differ in shape, so
// each class has its own bounds on the largest and on the mean difference; the mean bound is
// what catches a shift of every sample by one.
#include "image/jpeg_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct Pnm {
    int width = 0, height = 0, channels = 0;
    std::vector<uint8_t> samples;
};

// A photograph-like picture: soft colour gradients, a bright disc with a hard rim, thin lines,
// and a little grain, all from integer arithmetic and a fixed generator.
Pnm drawPicture(int width, int height) {
    Pnm p{width, height, 3, std::vector<uint8_t>(static_cast<size_t>(width) * height * 3)};
    uint32_t seed = 0x2545F491u ^ static_cast<uint32_t>(width * 7919 + height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            seed = seed * 1664525u + 1013904223u;
            const int grain = static_cast<int>(seed >> 28) - 8;
            int r = 40 + 160 * x / std::max(1, width - 1);
            int g = 60 + 140 * y / std::max(1, height - 1);
            int b = 200 - 120 * (x + y) / std::max(1, width + height - 2);
            const int dx = x - width / 3, dy = y - height / 2, radius = std::max(2, std::min(width, height) / 4);
            if (dx * dx + dy * dy < radius * radius) {
                r = 250;
                g = 220;
                b = 90;
            }
            if (x % 37 == 5 || y % 23 == 7) {
                r /= 3;
                g /= 3;
                b = 255 - b / 4;
            }
            uint8_t* out = &p.samples[(static_cast<size_t>(y) * width + x) * 3];
            out[0] = static_cast<uint8_t>(std::clamp(r + grain, 0, 255));
            out[1] = static_cast<uint8_t>(std::clamp(g + grain, 0, 255));
            out[2] = static_cast<uint8_t>(std::clamp(b + grain, 0, 255));
        }
    }
    return p;
}

bool writePnm(const fs::path& path, const Pnm& p) {
    std::ofstream out(path, std::ios::binary);
    out << (p.channels == 3 ? "P6" : "P5") << "\n" << p.width << " " << p.height << "\n255\n";
    out.write(reinterpret_cast<const char*>(p.samples.data()), static_cast<std::streamsize>(p.samples.size()));
    return static_cast<bool>(out);
}

bool readPnm(const fs::path& path, Pnm& p) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> p.width >> p.height >> maxValue;
    in.get();
    if (!in || maxValue != 255 || (magic != "P5" && magic != "P6")) return false;
    p.channels = magic == "P6" ? 3 : 1;
    p.samples.resize(static_cast<size_t>(p.width) * p.height * p.channels);
    in.read(reinterpret_cast<char*>(p.samples.data()), static_cast<std::streamsize>(p.samples.size()));
    return static_cast<bool>(in);
}

std::vector<uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool run(const std::string& command) { return std::system(command.c_str()) == 0; }

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

struct Tolerance {
    int maxDifference;      // largest |ours - reference| of any sample
    double meanDifference;  // mean |ours - reference|
    double meanBias;        // |mean (ours - reference)|: a shift of every sample by one shows here
};

struct CorpusClass {
    const char* name;
    const char* cjpegOptions;
    bool subsampled;
    Tolerance tolerance;
};

// Bounds measured on this corpus, with some margin. Grey differs only by the rounding of the
// transform, 4:4:4 also by that of the colour conversion. Subsampled chroma goes through a
// sharper filter than the reference's: large differences at the hard edges of the disc and the
// lines (most in the smallest pictures, where edges are most of the picture), but no bias.
const CorpusClass kClasses[] = {
    {"grey", "-grayscale", false, {1, 0.05, 0.05}}, {"4:4:4", "-sample 1x1", false, {3, 0.4, 0.4}},
    {"4:2:2", "-sample 2x1", true, {26, 2.6, 0.4}}, {"4:2:0", "-sample 2x2", true, {36, 3.2, 0.45}},
    {"1x2", "-sample 1x2", true, {26, 4.2, 0.4}},
};

struct CorpusFile {
    int width, height;
    const char* cjpegOptions;
    bool subsampledSizes;  // large enough for every class (chroma at least 3 samples each way)
};

const CorpusFile kFiles[] = {
    {1, 1, "", false},
    {1, 9, "", false},
    {9, 1, "-quality 100", false},
    {7, 5, "-restart 1B", false},
    {5, 5, "", true},
    {16, 16, "-optimize", true},
    {17, 9, "-restart 1", true},
    {33, 65, "-quality 100 -restart 3B", true},
    {100, 75, "-optimize -restart 2", true},
    {257, 131, "-quality 90", true},
    {301, 203, "-quality 100 -optimize -restart 5B", true},
    {64, 320, "-quality 50 -restart 1", true},
};

class JpegCorpus : public testing::Test {
protected:
    void SetUp() override {
        if (!run("command -v cjpeg >/dev/null 2>&1 && command -v djpeg >/dev/null 2>&1")) {
            GTEST_SKIP() << "cjpeg and djpeg (libjpeg-turbo-progs) are not installed";
        }
        folder_ = fs::temp_directory_path() / ("velqorn_jpeg_corpus_" + std::to_string(::getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        std::error_code ignored;
        if (!folder_.empty()) fs::remove_all(folder_, ignored);
    }
    fs::path folder_;
};

TEST_F(JpegCorpus, DecodesLikeTheReferenceDecoder) {
    auto decoder = std::make_unique<JpegDecoder>();
    for (const CorpusClass& cls : kClasses) {
        for (const CorpusFile& file : kFiles) {
            if (cls.subsampled && !file.subsampledSizes) continue;
            const std::string label = std::string(cls.name) + " " + std::to_string(file.width) + "x" +
                                      std::to_string(file.height) + " " + file.cjpegOptions;
            const fs::path source = folder_ / "source.ppm", jpeg = folder_ / "test.jpg",
                           reference = folder_ / "ref.pnm";
            ASSERT_TRUE(writePnm(source, drawPicture(file.width, file.height)));
            ASSERT_TRUE(run(std::string("cjpeg -baseline ") + cls.cjpegOptions + " " + file.cjpegOptions +
                            " -outfile " + quoted(jpeg) + " " + quoted(source)))
                << label;
            ASSERT_TRUE(run("djpeg -dct int -pnm -outfile " + quoted(reference) + " " + quoted(jpeg))) << label;
            Pnm expected;
            ASSERT_TRUE(readPnm(reference, expected)) << label;

            const std::vector<uint8_t> bytes = readBytes(jpeg);
            ASSERT_EQ(decoder->decode(bytes.data(), static_cast<int32_t>(bytes.size())), JpegResult::Ok) << label;
            ASSERT_EQ(decoder->imageWidth(), expected.width) << label;
            ASSERT_EQ(decoder->imageHeight(), expected.height) << label;
            ASSERT_EQ(decoder->componentCount(), expected.channels) << label;

            int maxDifference = 0;
            double total = 0, signedTotal = 0;
            for (size_t i = 0; i < expected.samples.size(); ++i) {
                const int d = int(decoder->imageData()[i]) - int(expected.samples[i]);
                maxDifference = std::max(maxDifference, std::abs(d));
                total += std::abs(d);
                signedTotal += d;
            }
            const double mean = total / static_cast<double>(expected.samples.size());
            const double bias = signedTotal / static_cast<double>(expected.samples.size());
            EXPECT_LE(maxDifference, cls.tolerance.maxDifference) << label;
            EXPECT_LE(mean, cls.tolerance.meanDifference) << label;
            EXPECT_LE(std::fabs(bias), cls.tolerance.meanBias) << label;
            if (std::getenv("VELQORN_CORPUS_VERBOSE"))
                std::printf("%-40s max %3d mean %.4f bias %.4f\n", label.c_str(), maxDifference, mean, bias);
        }
    }
}

}  // namespace
