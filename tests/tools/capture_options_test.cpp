// velqorn-capture's command line read into the frames it draws: at any frame rate, the video's
// first and last frames and each still's frame are those of the seconds asked.
#include "capture_options.h"

#include "music/music.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr std::int64_t kPassSamples = std::int64_t{100} * kOutputSampleRate;

constexpr std::int64_t kVideo = -1;

struct FramesCase {
    std::vector<std::string> arguments;
    std::int64_t firstFrame;  // of the video
    std::int64_t endFrame;    // one past its last
    std::int64_t stillFrame;  // of the one still asked, or kVideo
};

TEST(CaptureOptions, FramesAreThoseOfTheSecondsAskedAtTheRateAsked) {
    const FramesCase cases[] = {
        {{"--fps", "60", "--start", "10", "--seconds", "3", "show.mkv"}, 600, 780, kVideo},
        {{"--fps", "25", "--start", "1.5", "--seconds", "2", "show.mkv"}, 38, 88, kVideo},
        {{"--fps", "30", "--start", "10", "--seconds", "3", "show.mp4"}, 300, 390, kVideo},
        {{"--still", "2:still.png"}, 0, 6000, 120},  // the default: 60 frames a second
        {{"--fps", "25", "--still", "1.5:still.png"}, 0, 2500, 38},
    };
    for (const FramesCase& c : cases) {
        std::vector<std::string> words = {"velqorn-capture"};
        words.insert(words.end(), c.arguments.begin(), c.arguments.end());
        std::vector<char*> argv;
        for (std::string& word : words) argv.push_back(word.data());
        const std::string line = ::testing::PrintToString(c.arguments);
        CaptureOptions options;
        ASSERT_FALSE(parseCaptureOptions(static_cast<int>(argv.size()), argv.data(), kPassSamples, options)) << line;
        EXPECT_EQ(options.firstFrame, c.firstFrame) << line;
        EXPECT_EQ(options.endFrame, c.endFrame) << line;
        ASSERT_EQ(options.stills.size(), c.stillFrame == kVideo ? 0u : 1u) << line;
        if (c.stillFrame != kVideo) EXPECT_EQ(options.stills.front().frame, c.stillFrame) << line;
    }
}

}  // namespace
