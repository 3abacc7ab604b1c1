// What a frame of the show costs on this machine's GL driver, at 640 x 360 and 1280 x 720:
//
//   frame_profile [--sizes 640x360,1280x720] [--fps F] [--start S] [--frames N] [--every S]
//                 [--run M] [--repeat R] [--dump FILE]
//
// 1. Pass by pass, on the offscreen device: the lamps' cube maps, the main pass, the water, the
//    distortion, the text and the read-back, each timed with the driver drained (glFinish) where
//    the frame binds the next pass's framebuffer or switches to the text program. N frames of the
//    show (default 20), one every S seconds (default 4) from --start (default 24 s), the frames
//    between moved on undrawn. Medians of wall time and of processor time, the driver's
//    rasteriser threads included: the processor time is what a pass costs however busy the
//    machine is, the wall time what it takes on this one now. The drained borders cost a little,
//    so the passes add up to somewhat more than a frame drawn without them.
// 2. Frames per second over M consecutive frames (default 30) from --start at F frames per second
//    (default 30): drawn offscreen and read back, the same with every frame encoded to H.264 on
//    the capture's encoder thread (the encoder holds a few frames back, so M should be well above
//    ten), and the live show (an SDL window on the X display in DISPLAY, each frame presented by
//    a buffer swap; left out without a display). The best of R runs (default 1; 0 leaves part 2 out).
//
// --dump FILE writes the pictures of part 1 instead (RGBA, bottom row first, one after the other
// at each size), so two builds can be compared byte for byte: bench/compare_frames.sh.
#include "app/compose_frame.h"
#include "app/offline_session.h"
#include "app/show_setup.h"
#include "app/show_state.h"
#include "fx/text_scroller.h"
#include "fx/vector_font.h"
#include "platform/egl/egl_gl_device.h"
#include "platform/sdl/sdl_gl_device.h"
#include "render/gl.h"
#include "render/gl_entry_points.h"

#include "encoder_thread.h"
#include "tool_cli.h"
#include "video_writer.h"

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

enum Pass { CubeMaps, MainPass, Water, Distortion, Text, ReadBack, kPassCount };
constexpr const char* kPassNames[kPassCount] = {"cube maps", "main pass", "water", "distortion", "text", "read-back"};

struct Options {
    std::vector<std::pair<int, int>> sizes = {{640, 360}, {1280, 720}};
    int framesPerSecond = 30;
    double start = 24.0;
    int frames = 20;
    double every = 4.0;
    int runFrames = 30;
    int repeat = 1;
    std::string dumpPath;
};

// Processor time of all the process's threads.
double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

// The profile draws the message as the show does.
constexpr bool kDrawText = true;

// The frame of the show's session nearest `seconds`.
std::int64_t frameAt(const OfflineSession& session, double seconds) {
    return static_cast<std::int64_t>(seconds * session.framesPerSecond() + 0.5);
}

// The pass borders, seen through the entry points the frame calls to start a pass.
struct PassClock {
    const GLDevice* device = nullptr;
    const ShowObjects* objects = nullptr;
    bool active = false;
    Pass pass = CubeMaps;
    Clock::time_point mark;
    double cpuMark = 0;
    double seconds[kPassCount] = {};
    double cpuSeconds[kPassCount] = {};

    void begin(Pass first) {
        glFinish();
        std::fill(std::begin(seconds), std::end(seconds), 0.0);
        std::fill(std::begin(cpuSeconds), std::end(cpuSeconds), 0.0);
        pass = first;
        mark = Clock::now();
        cpuMark = processCpuSeconds();
    }
    void enter(Pass next) {
        glFinish();
        const Clock::time_point now = Clock::now();
        const double cpuNow = processCpuSeconds();
        seconds[pass] += std::chrono::duration<double>(now - mark).count();
        cpuSeconds[pass] += cpuNow - cpuMark;
        mark = now;
        cpuMark = cpuNow;
        pass = next;
    }
    Pass passFor(unsigned framebuffer) const {
        // The window's framebuffer is bound once for the distortion and again to read the frame back.
        if (framebuffer == device->windowFramebuffer) return pass == Distortion || pass == Text ? ReadBack : Distortion;
        if (framebuffer == objects->glass->target.framebuffer) return MainPass;
        for (unsigned ring : objects->ripple->framebuffers) {
            if (framebuffer == ring) return Water;
        }
        return CubeMaps;
    }
};

PassClock passClock;
ext::glBindFramebufferEXT_t driverBindFramebuffer = nullptr;
ext::glUseProgramObjectARB_t driverUseProgram = nullptr;

void APIENTRY bindFramebufferAtPassBorder(GLenum target, GLuint framebuffer) {
    if (passClock.active) {
        const Pass next = passClock.passFor(framebuffer);
        if (next != passClock.pass) passClock.enter(next);
    }
    driverBindFramebuffer(target, framebuffer);
}

void APIENTRY useProgramAtPassBorder(GLhandle program) {
    if (passClock.active && program != 0 && program == passClock.objects->scroller->textProgram) {
        passClock.enter(Text);
    }
    driverUseProgram(program);
}

struct SizeReport {
    int width = 0, height = 0;
    double passMs[kPassCount] = {};
    double passCpuMs[kPassCount] = {};
    double frameMs = 0, frameCpuMs = 0;  // whole frames drawn and read back, no borders drained
    double drawFps = 0, encodeFps = 0, liveFps = 0;
};

bool initOffscreen(EglGLDevice& device, int width, int height) {
    if (device.init(width, height, false, 16.0f / 9.0f, 32, 0)) return true;
    std::fprintf(stderr, "no offscreen GL device: %s\n", device.failure());
    return false;
}

// Part 1: the medians of each pass over the sampled frames.
bool profilePasses(const Options& options, SizeReport& report, std::FILE* dump) {
    EglGLDevice device;
    if (!initOffscreen(device, report.width, report.height)) return false;
    bool done = false;
    {
        OfflineSession show(device, {report.width, report.height}, kDrawText, options.framesPerSecond);
        if (show.ready()) {
            std::vector<double> wall[kPassCount], cpu[kPassCount], frameWall, frameCpu;
            driverBindFramebuffer = ext::glBindFramebufferEXT;
            driverUseProgram = ext::glUseProgramObjectARB;
            ext::glBindFramebufferEXT = bindFramebufferAtPassBorder;
            ext::glUseProgramObjectARB = useProgramAtPassBorder;
            passClock = PassClock{};
            passClock.device = &device;
            passClock.objects = &show.show().objects;
            for (int i = 0; i < options.frames; ++i) {
                const std::int64_t frame = frameAt(show, options.start + i * options.every);
                // The frame before, drawn whole without borders, also lets the driver build its
                // shader variants before anything is timed.
                show.moveTo(frame - 1);
                glFinish();
                const Clock::time_point start = Clock::now();
                const double cpuStart = processCpuSeconds();
                show.drawFrame(frame - 1);
                glFinish();
                frameWall.push_back(secondsSince(start));
                frameCpu.push_back(processCpuSeconds() - cpuStart);

                passClock.active = true;
                passClock.begin(CubeMaps);
                show.drawFrame(frame);  // the device's present reads the frame back
                passClock.enter(CubeMaps);
                passClock.active = false;
                for (int pass = 0; pass < kPassCount; ++pass) {
                    wall[pass].push_back(passClock.seconds[pass] * 1000.0);
                    cpu[pass].push_back(passClock.cpuSeconds[pass] * 1000.0);
                }
                if (dump != nullptr) std::fwrite(device.frame().data(), 1, device.frame().size(), dump);
            }
            ext::glBindFramebufferEXT = driverBindFramebuffer;
            ext::glUseProgramObjectARB = driverUseProgram;
            for (int pass = 0; pass < kPassCount; ++pass) {
                report.passMs[pass] = median(wall[pass]);
                report.passCpuMs[pass] = median(cpu[pass]);
            }
            // The frame before a sampled one shows nearly the same moment.
            report.frameMs = median(frameWall) * 1000.0;
            report.frameCpuMs = median(frameCpu) * 1000.0;
            done = true;
        }
    }
    device.shutdown();
    return done;
}

// Part 2: frames per second over the consecutive frames; `encode` also writes them to a video.
double offscreenFramesPerSecond(const Options& options, int width, int height, bool encode) {
    EglGLDevice device;
    if (!initOffscreen(device, width, height)) return 0.0;
    double fps = 0.0;
    {
        OfflineSession show(device, {width, height}, kDrawText, options.framesPerSecond);
        const std::int64_t first = frameAt(show, options.start);
        show.drawFrame(first - 1);

        const std::string path =
            (std::filesystem::temp_directory_path() / ("frame_profile_" + std::to_string(width) + ".mp4")).string();
        VideoWriter writer;
        std::unique_ptr<EncoderThread> encoder;
        if (encode) {
            if (!writer.open(path, VideoFormat::Mp4, width, height, options.framesPerSecond)) {
                std::fprintf(stderr, "cannot encode: %s\n", writer.error().c_str());
                return 0.0;
            }
            encoder = std::make_unique<EncoderThread>(writer);
        }
        glFinish();
        const Clock::time_point start = Clock::now();
        for (std::int64_t frame = first; frame < first + options.runFrames; ++frame) {
            std::vector<std::int16_t> sound;
            show.runFrame(FrameWork::Draw, &sound);
            if (encoder) encoder->push(device.frame(), std::move(sound));
        }
        if (encoder) {
            encoder->finish();
            writer.finish();
        }
        fps = options.runFrames / secondsSince(start);
        std::filesystem::remove(path);
    }
    device.shutdown();
    return fps;
}

double liveFramesPerSecond(const Options& options, int width) {
    if (std::getenv("DISPLAY") == nullptr) return 0.0;
    SdlGLDevice device(SdlGLDevice::Visibility::Shown);
    if (!device.init(width, 0, false, 0.0f, 32, 0)) {
        std::fprintf(stderr, "no GL window: %s\n", SDL_GetError());
        return 0.0;
    }
    double fps = 0.0;
    {
        OfflineSession show(device, {device.clientWidth, device.clientHeight}, kDrawText, options.framesPerSecond);
        const std::int64_t first = frameAt(show, options.start);
        show.drawFrame(first - 1);
        glFinish();
        const Clock::time_point start = Clock::now();
        for (std::int64_t frame = first; frame < first + options.runFrames; ++frame) show.drawFrame(frame);
        glFinish();
        fps = options.runFrames / secondsSince(start);
    }
    device.shutdown();
    return fps;
}

void printReport(const std::vector<SizeReport>& reports, const Options& options) {
    std::printf("%d frames every %.1f s from %.1f s at %d fps; medians, ms wall / ms processor\n", options.frames,
                options.every, options.start, options.framesPerSecond);
    std::printf("%-24s", "");
    for (const SizeReport& r : reports) std::printf("  %17dx%-5d", r.width, r.height);
    std::printf("\n");
    for (int pass = 0; pass < kPassCount; ++pass) {
        std::printf("  %-22s", kPassNames[pass]);
        for (const SizeReport& r : reports) std::printf("  %10.1f / %10.1f", r.passMs[pass], r.passCpuMs[pass]);
        std::printf("\n");
    }
    std::printf("  %-22s", "whole frame");
    for (const SizeReport& r : reports) std::printf("  %10.1f / %10.1f", r.frameMs, r.frameCpuMs);
    std::printf("\n");
    if (options.repeat == 0) return;
    std::printf("%d consecutive frames from %.1f s, frames per second (best of %d runs)\n", options.runFrames,
                options.start, options.repeat);
    const struct {
        const char* name;
        double SizeReport::*fps;
    } rows[] = {{"drawn (offscreen)", &SizeReport::drawFps},
                {"drawn + encoded", &SizeReport::encodeFps},
                {"live (window, swap)", &SizeReport::liveFps}};
    for (const auto& row : rows) {
        std::printf("  %-22s", row.name);
        for (const SizeReport& r : reports) std::printf("  %23.2f", r.*row.fps);
        std::printf("\n");
    }
}

// "640x360,1280x720" into sizes; the error message, or empty when the text is good.
std::string parseSizes(const std::string& text, std::vector<std::pair<int, int>>& sizes) {
    sizes.clear();
    for (std::size_t from = 0; from <= text.size();) {
        std::size_t comma = text.find(',', from);
        if (comma == std::string::npos) comma = text.size();
        const std::string size = text.substr(from, comma - from);
        int width = 0, height = 0;
        char rest = '\0';
        if (std::sscanf(size.c_str(), "%dx%d%c", &width, &height, &rest) != 2 || width <= 0 || height <= 0)
            return "--sizes must be WIDTHxHEIGHT[,WIDTHxHEIGHT...], not '" + text + "'";
        sizes.emplace_back(width, height);
        from = comma + 1;
    }
    return {};
}

void describeOptions(CLI::App& app, Options& options) {
    addVersionFlag(app);
    app.add_option_function<std::string>(
           "--sizes",
           [&options](const std::string& text) {
               const std::string error = parseSizes(text, options.sizes);
               if (!error.empty()) throw CLI::ValidationError(error);
           },
           "picture sizes to profile, WIDTHxHEIGHT,... (default 640x360,1280x720)")
        ->type_name("WxH,...");
    app.add_option("--fps", options.framesPerSecond, "frames per second of the show")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    app.add_option("--start", options.start, "show time of the first frame, in seconds")
        ->capture_default_str()
        ->check(CLI::NonNegativeNumber);
    app.add_option("--frames", options.frames, "frames timed pass by pass")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    app.add_option("--every", options.every, "seconds between the frames timed pass by pass")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    app.add_option("--run", options.runFrames, "consecutive frames for the frames per second")
        ->capture_default_str()
        ->check(CLI::PositiveNumber);
    app.add_option("--repeat", options.repeat, "runs of the frames per second, the best kept; 0 leaves them out")
        ->capture_default_str()
        ->check(CLI::NonNegativeNumber);
    app.add_option("--dump", options.dumpPath, "write the pictures of the pass timing to FILE instead")
        ->type_name("FILE");
}

}  // namespace

int main(int argc, char** argv) {
    av_log_set_level(AV_LOG_ERROR);  // the encoders' statistics are not ours to print
    Options options;
    CLI::App app{
        "Times a frame of the show pass by pass on this machine's GL driver, and frames per second "
        "drawn offscreen, encoded and live.",
        "frame_profile"};
    describeOptions(app, options);
    if (const std::optional<int> exit = parseToolCli(app, argc, argv)) return *exit;
    if (!options.dumpPath.empty()) {
        std::FILE* dump = std::fopen(options.dumpPath.c_str(), "wb");
        if (dump == nullptr) {
            std::fprintf(stderr, "frame_profile: cannot write %s\n", options.dumpPath.c_str());
            return kExitFailure;
        }
        for (const auto& [width, height] : options.sizes) {
            SizeReport report;
            report.width = width;
            report.height = height;
            if (!profilePasses(options, report, dump)) return 1;
        }
        return std::fclose(dump) == 0 ? 0 : 1;
    }
    std::vector<SizeReport> reports;
    for (const auto& [width, height] : options.sizes) {
        SizeReport report;
        report.width = width;
        report.height = height;
        if (!profilePasses(options, report, nullptr)) return 1;
        for (int run = 0; run < options.repeat; ++run) {
            report.drawFps = std::max(report.drawFps, offscreenFramesPerSecond(options, width, height, false));
            report.encodeFps = std::max(report.encodeFps, offscreenFramesPerSecond(options, width, height, true));
            report.liveFps = std::max(report.liveFps, liveFramesPerSecond(options, width));
        }
        reports.push_back(report);
    }
    printReport(reports, options);
    return 0;
}
