// velqorn-capture [options] OUT | --still SECONDS:FILE.png ...
// Draws the show offscreen as a deterministic function of time, no display needed, into a video
// file with the song as its sound track, or into PNG stills.
#include "capture_options.h"
#include "encoder_thread.h"
#include "png_still.h"
#include "progress.h"
#include "tool_cli.h"
#include "video_writer.h"

#include "app/offline_session.h"
#include "app/render_size.h"
#include "music/music.h"
#include "platform/egl/egl_gl_device.h"
#include "render/gl_entry_points.h"
#include "ui/display_settings.h"
#include "ui/option_lists.h"

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <system_error>
#include <vector>

namespace {

// 128 plus SIGINT's number 2, the code a shell reports for a run ended by Ctrl-C.
constexpr int kExitInterrupted = 130;
// Twenty minutes of samples at the player's output rate, the bound handed to showSongPassSamples.
constexpr std::int64_t kLongestPass = std::int64_t{20} * 60 * kOutputSampleRate;

// Only the signal handler sets it; the drawing loops check it between frames, so a stop still
// leaves finished files.
std::atomic<bool> interrupted{false};

void onInterrupt(int) { interrupted.store(true); }

void report(const std::string& text) { std::fprintf(stderr, "velqorn-capture: %s\n", text.c_str()); }

// Files are written under a hidden name beside their own and take it only when complete.
std::string partialPath(const std::string& path) {
    const std::filesystem::path p(path);
    // For 'out/show.mp4' this gives 'out/.show.mp4.partial'; a bare 'show.mp4' has an empty parent
    // and gives '.show.mp4.partial'.
    return (p.parent_path() / ("." + p.filename().string() + ".partial")).string();
}

bool putInPlace(const std::string& partial, const std::string& path) {
    std::error_code error;
    std::filesystem::rename(partial, path, error);
    if (!error) return true;
    report("cannot write '" + path + "': " + error.message());
    std::filesystem::remove(partial, error);
    return false;
}

// Every file asked for can be created: found out before any drawing.
bool outputsWritable(const CaptureOptions& options) {
    std::vector<std::string> paths;
    if (!options.output.empty()) paths.push_back(options.output);
    for (const StillRequest& still : options.stills) paths.push_back(still.path);
    // Each partial file is created and deleted under the name it will be written as, so a missing
    // directory or permission ends the run before the offscreen device starts.
    for (const std::string& path : paths) {
        const std::string partial = partialPath(path);
        std::FILE* file = std::fopen(partial.c_str(), "wb");
        if (file == nullptr) {
            report("cannot write '" + path + "'");
            return false;
        }
        std::fclose(file);
        std::remove(partial.c_str());
    }
    return true;
}

// Members are destroyed in reverse order, so the session goes before the device it was built with.
struct Capture {
    EglGLDevice device;
    std::unique_ptr<OfflineSession> session;
};

bool startDrawing(const CaptureOptions& options, Capture& capture) {
    const AspectRatio shape = kAspectRatios[options.aspectIndex];
    const float aspect = aspectFromFixed(aspectValue(shape.numerator, shape.denominator));
    if (!capture.device.init(options.width, options.height, false, aspect, 32, 0)) {
        report(std::string("cannot draw offscreen: ") + capture.device.failure());
        return false;
    }
    // Checked only after the device is up; an empty result means none is missing.
    const std::string missing = missingEntryPoints();
    if (!missing.empty()) {
        report("this OpenGL driver lacks what the show needs to draw: " + missing);
        return false;
    }
    DisplaySettings settings;
    settings.width = options.width;
    settings.height = options.height;
    settings.samplesIndex = options.samplesIndex;
    capture.session = std::make_unique<OfflineSession>(capture.device, renderSizeFor(settings), options.showText,
                                                       options.framesPerSecond);
    if (!capture.session->ready()) {
        report("the show's song cannot be loaded");
        return false;
    }
    return true;
}

int writeStills(const CaptureOptions& options, Capture& capture) {
    OfflineSession& session = *capture.session;
    std::int64_t lastFrame = 0;
    // Every frame from 0 through the latest still is run in turn, including those between stills.
    for (const StillRequest& still : options.stills) lastFrame = std::max(lastFrame, still.frame);
    Progress progress("stills:", lastFrame + 1);
    for (std::int64_t frame = 0; frame <= lastFrame; ++frame) {
        if (interrupted.load()) {
            progress.finish();
            report("interrupted; stills not yet drawn were not written");
            return kExitInterrupted;
        }
        // wanted is the nearest still at or after this frame: with stills at 30 and 90, frames 0
        // to 30 get 30 and frames 31 to 90 get 90.
        std::int64_t wanted = lastFrame;
        for (const StillRequest& still : options.stills)
            if (still.frame >= frame) wanted = std::min(wanted, still.frame);
        session.runFrame(frameWorkFor(frame, wanted));
        progress.frameDone();
        // Stills that share a frame are each written from the same picture.
        for (const StillRequest& still : options.stills) {
            if (still.frame != frame) continue;
            std::string error;
            const std::string partial = partialPath(still.path);
            if (!writePngStill(partial, capture.device.frame().data(), options.width, options.height, error)) {
                std::remove(partial.c_str());
                report(error);
                return kExitFailure;
            }
            if (!putInPlace(partial, still.path)) return kExitFailure;
        }
    }
    progress.finish();
    for (const StillRequest& still : options.stills) std::fprintf(stderr, "Wrote %s\n", still.path.c_str());
    return kExitOk;
}

int writeVideo(const CaptureOptions& options, Capture& capture) {
    const std::string partial = partialPath(options.output);
    VideoWriter writer;
    if (!writer.open(partial, options.format, options.width, options.height, options.framesPerSecond)) {
        report(writer.error());
        std::remove(partial.c_str());
        return kExitFailure;
    }
    OfflineSession& session = *capture.session;
    EncoderThread encoder(writer);
    Progress progress("velqorn-capture:", options.endFrame - options.firstFrame);
    std::int64_t frame = 0;
    bool written = true;
    for (; frame < options.endFrame && written && !interrupted.load(); ++frame) {
        const bool wanted = frame >= options.firstFrame;
        // The file's sound starts with its first picture.
        if (!wanted) {
            session.runFrame(frameWorkFor(frame, options.firstFrame));
            continue;
        }
        std::vector<std::int16_t> sound;
        session.runFrame(FrameWork::Draw, &sound);
        // push waits while four frames are queued, holding the drawing to the encoder's pace;
        // false means writing failed, which ends the loop.
        written = encoder.push(capture.device.frame(), std::move(sound));
        progress.frameDone();
    }
    progress.finish();
    // The encoder is finished first so every queued frame is written before the writer ends;
    // writer.finish is skipped if the encoder or a push failed. An interrupted run takes this path
    // too, so its file keeps the frames drawn.
    written = encoder.finish() && written && writer.finish();
    if (!written) {
        report(writer.error());
        std::remove(partial.c_str());
        return kExitFailure;
    }
    if (!putInPlace(partial, options.output)) return kExitFailure;
    // frame is one past the last frame run; a stop before firstFrame makes the difference
    // negative, counted as zero.
    const std::int64_t frames = std::max<std::int64_t>(0, frame - options.firstFrame);
    if (interrupted.load()) {
        std::fprintf(stderr, "Interrupted: %s holds the first %lld frames (%.2f s).\n", options.output.c_str(),
                     static_cast<long long>(frames), static_cast<double>(frames) / options.framesPerSecond);
        return kExitInterrupted;
    }
    std::fprintf(stderr, "Wrote %s (%lld frames, %.2f s).\n", options.output.c_str(), static_cast<long long>(frames),
                 static_cast<double>(frames) / options.framesPerSecond);
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    // Parsing needs the pass length, so it is measured first; zero is taken as a song that cannot
    // be played.
    const std::int64_t passSamples = showSongPassSamples(kLongestPass);
    if (passSamples == 0) {
        report("the show's song cannot be played");
        return kExitFailure;
    }
    CaptureOptions options;
    if (const std::optional<int> stop = parseCaptureOptions(argc, argv, passSamples, options)) return *stop;
    if (!outputsWritable(options)) return kExitFailure;

    // Handlers are set only after parsing and the writability check, so an earlier Ctrl-C ends the
    // process at once.
    std::signal(SIGINT, onInterrupt);
    std::signal(SIGTERM, onInterrupt);
    Capture capture;
    if (!startDrawing(options, capture)) return kExitFailure;
    // Any still request means writeStills runs in place of writeVideo.
    return options.stills.empty() ? writeVideo(options, capture) : writeStills(options, capture);
}
