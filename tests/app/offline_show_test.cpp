// The show drawn offscreen as a function of time: golden frames pin what is drawn, and frames
// moved on without drawing leave the show exactly where drawing them would.
//
// The golden frames are tests/app/golden/*.png. When a change is meant to change the picture,
// regenerate them with
//     VELQORN_UPDATE_GOLDEN=1 build/linux/tests/app/offline_show_tests
// look at every one, and say so in the commit.
#include "app/offline_session.h"
#include "app/render_size.h"
#include "platform/egl/egl_gl_device.h"
#include "png_still.h"
#include "render/letterbox.h"
#include "ui/display_settings.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr int kChannels = 4;

// llvmpipe draws these frames the same to the bit run after run. The tolerance forgives what
// another build of the rasteriser may do: small level differences anywhere and a handful of edge
// pixels. It stays that tight because a fault in the water moves only about a hundred pixels here.
constexpr int kLevelTolerance = 8;
constexpr double kPixelShareTolerance = 0.0005;

using Picture = std::vector<std::uint8_t>;  // RGBA, bottom row first

// One offscreen show, run frame by frame from the start.
class OfflineShowRun {
public:
    OfflineShowRun(int width, int height, int framesPerSecond) {
        if (!device_.init(width, height, false, kShowAspect, 32, 0)) {
            ADD_FAILURE() << "no offscreen context: " << device_.failure();
            return;
        }
        DisplaySettings settings;
        settings.width = width;
        settings.height = height;
        session_ = std::make_unique<OfflineSession>(device_, renderSizeFor(settings), true, framesPerSecond);
        if (!session_->ready()) ADD_FAILURE() << "the show's song did not load";
    }

    bool ready() const { return session_ != nullptr && session_->ready(); }

    // Runs every frame up to `frame`, drawing those from `drawFrom` on; the last one drawn.
    const Picture& runTo(std::int64_t frame, std::int64_t drawFrom) {
        while (session_->nextFrame() <= frame) {
            const std::int64_t next = session_->nextFrame();
            session_->runFrame(next >= drawFrom ? FrameWork::Draw : frameWorkFor(next, drawFrom));
        }
        return device_.frame();
    }

private:
    EglGLDevice device_;
    std::unique_ptr<OfflineSession> session_;
};

std::string goldenPath(const std::string& name) { return std::string(VELQORN_GOLDEN_DIR) + "/" + name + ".png"; }

bool readPng(const std::string& path, Picture& picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) return false;
    image.format = PNG_FORMAT_RGBA;
    if (image.width != kWidth || image.height != kHeight) {
        png_image_free(&image);
        return false;
    }
    picture.assign(PNG_IMAGE_SIZE(image), 0);
    // A negative row stride stores the rows bottom first, as GL reads them.
    return png_image_finish_read(&image, nullptr, picture.data(), -kWidth * kChannels, nullptr) != 0;
}

int largestChannelDifference(const Picture& a, const Picture& b, std::size_t pixel) {
    int largest = 0;
    for (int c = 0; c < 3; ++c) {
        const int d = std::abs(int{a[pixel * kChannels + c]} - int{b[pixel * kChannels + c]});
        largest = std::max(largest, d);
    }
    return largest;
}

// The pixels off by more than the tolerance, and their map: white where off, grey by how far.
int pixelsOff(const Picture& actual, const Picture& expected, Picture& differences) {
    differences.assign(actual.size(), 255);
    int off = 0;
    for (std::size_t pixel = 0; pixel < actual.size() / kChannels; ++pixel) {
        const int d = largestChannelDifference(actual, expected, pixel);
        const auto shade = static_cast<std::uint8_t>(d > kLevelTolerance ? 255 : d * 16);
        for (int c = 0; c < 3; ++c) differences[pixel * kChannels + c] = shade;
        if (d > kLevelTolerance) ++off;
    }
    return off;
}

void writeOrFail(const std::string& path, const Picture& picture) {
    std::string error;
    if (!writePngStill(path, picture.data(), kWidth, kHeight, error)) ADD_FAILURE() << error;
}

void expectMatchesGolden(const Picture& actual, const std::string& name) {
    if (std::getenv("VELQORN_UPDATE_GOLDEN") != nullptr) {
        writeOrFail(goldenPath(name), actual);
        return;
    }
    Picture expected;
    ASSERT_TRUE(readPng(goldenPath(name), expected)) << "cannot read " << goldenPath(name);
    Picture differences;
    const int off = pixelsOff(actual, expected, differences);
    const int allowed = static_cast<int>(kPixelShareTolerance * kWidth * kHeight);
    if (off <= allowed) return;
    writeOrFail(name + ".actual.png", actual);
    writeOrFail(name + ".difference.png", differences);
    ADD_FAILURE() << name << ": " << off << " pixels differ by more than " << kLevelTolerance << " levels (at most "
                  << allowed << " may); see " << name << ".actual.png and " << name
                  << ".difference.png in the test's working directory. Regenerate the golden frames only for a "
                     "change meant to change the picture (see the top of this file).";
}

// Moments that together show every scene, lamps flashing with their glows on the floor and their
// mirror images, and the letters landing, splashing and leaving rings in the water.
struct GoldenMoment {
    double seconds;
    const char* name;
};
constexpr GoldenMoment kGoldenMoments[] = {
    {4.3, "intro_flash"},  {22.9, "letters_landing"}, {24.6, "letters_splashing"}, {31.0, "second_scene"},
    {51.0, "third_scene"}, {71.0, "fourth_scene"},    {91.0, "fifth_scene"},       {111.0, "sixth_scene"},
};
constexpr int kGoldenFramesPerSecond = 30;

TEST(OfflineShowTest, FramesMatchTheGoldenPictures) {
    OfflineShowRun run(kWidth, kHeight, kGoldenFramesPerSecond);
    ASSERT_TRUE(run.ready());
    for (const GoldenMoment& moment : kGoldenMoments) {
        SCOPED_TRACE(moment.name);
        const auto frame = static_cast<std::int64_t>(std::llround(moment.seconds * kGoldenFramesPerSecond));
        expectMatchesGolden(run.runTo(frame, frame), moment.name);
    }
}

// A frame reached by moving the show on undrawn is the frame a capture drawing every frame shows:
// just after the first letters splash, with the lamps flashing.
TEST(OfflineShowTest, FastForwardReachesTheFrameDrawingReaches) {
    constexpr int kFramesPerSecond = 5;
    constexpr std::int64_t kFrame = 116;  // 23.2 s
    Picture drawnAll;
    {
        OfflineShowRun run(kWidth, kHeight, kFramesPerSecond);
        ASSERT_TRUE(run.ready());
        drawnAll = run.runTo(kFrame, 0);
    }
    OfflineShowRun run(kWidth, kHeight, kFramesPerSecond);
    ASSERT_TRUE(run.ready());
    const Picture& skipped = run.runTo(kFrame, kFrame);
    ASSERT_EQ(skipped.size(), drawnAll.size());
    Picture differences;
    EXPECT_EQ(pixelsOff(skipped, drawnAll, differences), 0);
    EXPECT_TRUE(skipped == drawnAll) << "the frames differ, if only slightly";
}

}  // namespace
