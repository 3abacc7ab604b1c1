#pragma once
// What velqorn-capture is asked to do, read from its command line and checked.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// One frame to write as a PNG picture.
struct StillRequest {
    double seconds;      // show time asked for
    std::int64_t frame;  // the frame showing it: round(seconds * fps)
    std::string path;
};

enum class VideoFormat { None, Mp4, Matroska, WebM };

struct CaptureOptions {
    int width = 1280;
    int height = 720;
    int framesPerSecond = 60;
    double seconds = 0.0;  // not given: to the end of one pass of the song
    double start = 0.0;
    int aspectIndex = 0;   // into the dialog's aspect list: 16:9
    int samplesIndex = 0;  // the dialog's "No", "2x", "4x"
    bool showText = true;
    std::vector<StillRequest> stills;
    std::string output;  // the video; empty when only stills are written
    VideoFormat format = VideoFormat::None;

    std::int64_t firstFrame = 0;  // of the video: the frame showing `start`
    std::int64_t endFrame = 0;    // one past the video's last frame
};

// Parses the command line. On --help or --version, or on a usage error (one line on standard
// error), returns the exit code to stop with. `passSamples` is one pass of the song.
std::optional<int> parseCaptureOptions(int argc, char** argv, std::int64_t passSamples, CaptureOptions& options);
