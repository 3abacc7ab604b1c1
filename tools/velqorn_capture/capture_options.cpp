/*
 * Turns velqorn-capture's command line into CaptureOptions. CLI11 first fills raw strings and
 * numbers; checkOptions then validates them against the length of one pass of the song,
 * passSamples at the output sample rate. It also picks the video format from OUT's extension and
 * derives the first frame, the end frame and each still's frame. Check failures are thrown as
 * UsageError, and parseCaptureOptions prints them as one line and returns kExitUsage. std::nullopt
 * means the options are complete and the capture should go on. The order of the checks matters:
 * the format is chosen before the size is checked for even sides, and the frame rate is validated
 * before stills are turned into frame numbers.
 */
#include "capture_options.h"

#include "music/music.h"
#include "tool_cli.h"
#include "ui/option_lists.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <stdexcept>

namespace {

constexpr int kMaxSide = 8192;
constexpr int kMaxFramesPerSecond = 240;
// Held as a double so that passSamples / kSampleRate gives seconds with a fraction.
constexpr double kSampleRate = kOutputSampleRate;

// A type of its own, so that only these check failures are caught and turned into a usage exit.
struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// "WxH" with both sides in range; the codecs of a video need them even.
void parseSize(const std::string& text, bool video, CaptureOptions& options) {
    int width = 0, height = 0;
    char end = 0;
    // The trailing %c catches extra text. "1280x720" gives two conversions and passes, while
    // "1280x720p" gives three and "1280x" gives one, and both are rejected.
    if (std::sscanf(text.c_str(), "%dx%d%c", &width, &height, &end) != 2 || width < 1 || height < 1 ||
        width > kMaxSide || height > kMaxSide)
        throw UsageError("--size must be WIDTHxHEIGHT, each from 1 to 8192, not '" + text + "'");
    // Only a video needs even sides; a still of odd size is accepted.
    if (video && (width % 2 != 0 || height % 2 != 0))
        throw UsageError("--size " + text + ": a video needs an even width and height");
    options.width = width;
    options.height = height;
}

// Returns the position of the text among the choices. Callers use it as an index into the list the
// choices were built from, in the same order.
int indexOf(const std::vector<std::string>& choices, const std::string& text, const char* option) {
    const auto found = std::find(choices.begin(), choices.end(), text);
    if (found != choices.end()) return static_cast<int>(found - choices.begin());
    std::string list;
    for (const std::string& choice : choices) list += (list.empty() ? "" : ", ") + choice;
    throw UsageError(std::string(option) + " must be one of " + list + ", not '" + text + "'");
}

std::vector<std::string> aspectChoices() {
    std::vector<std::string> choices;
    for (const AspectRatio& a : kAspectRatios)
        choices.push_back(std::to_string(a.numerator) + ":" + std::to_string(a.denominator));
    return choices;
}

// The extension is compared exactly, so ".MP4" is rejected.
VideoFormat formatFor(const std::string& path) {
    const std::string extension = std::filesystem::path(path).extension().string();
    if (extension == ".mp4") return VideoFormat::Mp4;
    if (extension == ".mkv") return VideoFormat::Matroska;
    if (extension == ".webm") return VideoFormat::WebM;
    throw UsageError("cannot tell the video format of '" + path + "': name it .mp4, .mkv or .webm");
}

StillRequest parseStill(const std::string& text, int framesPerSecond, double passSeconds) {
    // The split is made at the first colon, so the file name may contain further colons.
    const std::size_t colon = text.find(':');
    if (colon == std::string::npos || colon + 1 == text.size())
        throw UsageError("--still must be SECONDS:FILE.png, not '" + text + "'");
    const std::string timeText = text.substr(0, colon);
    char* end = nullptr;
    // strtod must consume the whole time text, so "12.5" is accepted and "12s" is not. At 30
    // frames per second, 12.5 seconds becomes frame llround(375) = 375.
    const double seconds = std::strtod(timeText.c_str(), &end);
    if (timeText.empty() || *end != '\0' || !std::isfinite(seconds) || seconds < 0.0)
        throw UsageError("--still " + text + ": the time must be seconds from 0");
    if (seconds >= passSeconds)
        throw UsageError("--still " + text + ": the show ends at " + std::to_string(passSeconds) + " s");
    const std::string path = text.substr(colon + 1);
    if (std::filesystem::path(path).extension() != ".png")
        throw UsageError("--still " + text + ": stills are written as .png");
    return {seconds, static_cast<std::int64_t>(std::llround(seconds * framesPerSecond)), path};
}

void checkOptions(CaptureOptions& options, const std::string& size, const std::string& aspect,
                  const std::string& samples, const std::vector<std::string>& stills, bool secondsGiven,
                  std::int64_t passSamples) {
    const double passSeconds = static_cast<double>(passSamples) / kSampleRate;
    // Exactly one of OUT or --still must be given.
    if (stills.empty() && options.output.empty()) throw UsageError("name the video to write, or ask for --still");
    if (!stills.empty() && !options.output.empty())
        throw UsageError("stills are written instead of a video: give OUT or --still, not both");
    // When OUT is missing, the format keeps whatever value options already held, and the even-size
    // check in parseSize applies only if that value is not None.
    if (!options.output.empty()) options.format = formatFor(options.output);
    parseSize(size, options.format != VideoFormat::None, options);
    if (options.framesPerSecond < 1 || options.framesPerSecond > kMaxFramesPerSecond)
        throw UsageError("--fps must be from 1 to 240");
    // Written as !(start >= 0) so that NaN is rejected as well.
    if (!(options.start >= 0.0) || !std::isfinite(options.start)) throw UsageError("--start must be seconds from 0");
    if (options.start >= passSeconds)
        throw UsageError("--start: the show ends at " + std::to_string(passSeconds) + " s");
    // Checked only when --seconds was given; the negated comparison rejects NaN here too.
    if (secondsGiven && (!(options.seconds > 0.0) || !std::isfinite(options.seconds)))
        throw UsageError("--seconds must be more than 0");
    options.aspectIndex = indexOf(aspectChoices(), aspect, "--aspect");
    options.samplesIndex = indexOf({std::begin(kSampleTexts), std::end(kSampleTexts)}, samples, "--samples");
    for (const std::string& still : stills)
        options.stills.push_back(parseStill(still, options.framesPerSecond, passSeconds));

    // With --seconds the end may lie past one pass of the song. For example, start 10, 5 seconds
    // and 30 fps give firstFrame 300 and endFrame 450.
    const double end = secondsGiven ? options.start + options.seconds : passSeconds;
    options.firstFrame = static_cast<std::int64_t>(std::llround(options.start * options.framesPerSecond));
    // At least one frame is always captured. For example, start 1.0 with 0.01 seconds at 30 fps
    // rounds the end to 30, which is raised to 31.
    options.endFrame = std::max<std::int64_t>(options.firstFrame + 1, std::llround(end * options.framesPerSecond));
}

}  // namespace

std::optional<int> parseCaptureOptions(int argc, char** argv, std::int64_t passSamples, CaptureOptions& options) {
    CLI::App app{"Draws the show offscreen, no display needed: a video with the song as its sound, or stills.",
                 "velqorn-capture"};
    addVersionFlag(app);
    // An option given again takes its last value, so a wrapper's defaults can be overridden.
    app.option_defaults()->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);
    // Errors in one line, as the checks below print theirs.
    app.failure_message([](const CLI::App* failed, const CLI::Error& error) {
        return failed->get_name() + ": " + error.what() + " (see --help)\n";
    });
    std::string size = "1280x720", aspect = "16:9", samples = "No";
    std::vector<std::string> stills;
    bool noText = false;
    app.add_option("OUT", options.output, "the video: .mp4 or .mkv (H.264 + AAC), .webm (VP9 + Opus)");
    app.add_option("--size", size, "picture size WIDTHxHEIGHT")->capture_default_str();
    app.add_option("--fps", options.framesPerSecond, "frames per second")->capture_default_str();
    // The option is kept so that its count can show whether --seconds was given; the default value
    // cannot tell.
    const CLI::Option* seconds =
        app.add_option("--seconds", options.seconds, "length of the video (default: one pass of the song)");
    app.add_option("--start", options.start, "show time of the first frame, in seconds")->capture_default_str();
    app.add_option("--aspect", aspect, "the display's shape the picture is fitted to: 16:9, 16:10, 5:4, 4:3")
        ->capture_default_str();
    app.add_option("--samples", samples, "scene render scale: No, 2x, 4x")->capture_default_str();
    app.add_flag("--no-text", noText, "leave out the message");
    app.add_option("--still", stills, "write the frame at SECONDS as a PNG picture, no video (repeatable)")
        ->type_name("SECONDS:FILE.png")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    // When parsing returns a value, the program exits with it.
    if (const std::optional<int> stop = parseToolCli(app, argc, argv)) return stop;
    options.showText = !noText;
    try {
        checkOptions(options, size, aspect, samples, stills, seconds->count() > 0, passSamples);
    } catch (const UsageError& error) {
        std::fprintf(stderr, "velqorn-capture: %s\n", error.what());
        return kExitUsage;
    }
    // std::nullopt means the options are filled in and the capture should go on.
    return std::nullopt;
}
