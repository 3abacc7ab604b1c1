// Where one frame of the show spends its time on this machine's GL driver, at 640 x 360 and
// 1280 x 720 in a window of that size:
//
//   frame_profile [--frames N] [--sizes 640,1280] [--dump FILE]
//
// Each pass (the lamps' cube maps, the main pass, the water, the distortion, the text, the
// read-back of the finished frame, the swap) is timed with the driver drained (glFinish) where
// the frame binds the next pass's framebuffer or switches to the text program; then whole frames
// are timed without those borders, so the per-pass figures add up to a little more than a frame.
// Every figure is the median over N frames (default 60) walking through the six camera paths,
// with the lamps flashing and the letters flying in.
//
// --dump FILE writes the RGBA frames of a fixed walk (window pictures, bottom row first, one after
// the other at each size) so two builds can be compared byte for byte: bench/compare_frames.sh.
// Needs an X display (DISPLAY), like the show.
#include "app/compose_frame.h"
#include "app/main_loop.h"
#include "app/show_setup.h"
#include "fx/text_scroller.h"
#include "fx/vector_font.h"
#include "platform/sdl/sdl_gl_device.h"
#include "render/gl.h"
#include "render/gl_entry_points.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr unsigned kSeed = 4711;  // the runtime's random numbers: noise and letter paths
constexpr int kSceneTypes = 6;
// The first letters land about 21.6 s into the show; from 22 s on there is text in every frame.
constexpr float kWalkStart = 22.0f;
constexpr float kWalkStep = 0.35f;        // show seconds between frames of the walk
constexpr float kFrameDelta = 1.0f / 60;  // what each frame fades the pulses by
constexpr int kWalkSongPosition = 12;     // the lamps wobble from 8 on

enum Pass { CubeMaps, MainPass, Water, Distortion, Text, ReadBack, Swap, kPassCount };
constexpr const char* kPassNames[kPassCount] = {"cube maps", "main pass", "water",   "distortion",
                                                "text",      "read-back", "swap"};

// Processor time of all the process's threads, the driver's rasteriser threads included: what a
// pass costs whatever else the machine is busy with.
double processCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The moment of frame i of the walk: a new camera path every fourth frame, each lamp flashing in
// turn, the clock moving on so letters land and splash into the water.
float poseShow(ShowState& show, int frame) {
    SyncState& sync = show.sync;
    sync.songPosition = kWalkSongPosition;
    sync.sceneType = (frame / 4) % kSceneTypes;
    sync.sceneTime = static_cast<float>(frame % 4) * 3.0f;
    for (int lamp = 0; lamp < kLampCount; ++lamp) {
        sync.lightPulse[lamp] = static_cast<float>((frame + lamp) % 4) * 0.4f;
    }
    return kWalkStart + static_cast<float>(frame) * kWalkStep;
}

// The pass boundaries, seen through the entry points the frame calls to start a pass.
struct PassClock {
    const ShowState* show = nullptr;
    bool active = false;
    Pass pass = CubeMaps;
    Clock::time_point mark;
    double cpuMark = 0;
    double seconds[kPassCount] = {};
    double cpuSeconds[kPassCount] = {};

    void begin(Pass first) {
        glFinish();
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
        const ShowObjects& objects = show->objects;
        if (framebuffer == 0) return Distortion;
        if (framebuffer == objects.glass.target.framebuffer) return MainPass;
        for (unsigned ring : objects.ripple.framebuffers) {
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
    if (passClock.active && program != 0 && program == passClock.show->objects.scroller->textProgram) {
        passClock.enter(Text);
    }
    driverUseProgram(program);
}

void watchPassBorders(const ShowState& show) {
    passClock.show = &show;
    driverBindFramebuffer = ext::glBindFramebufferEXT;
    driverUseProgram = ext::glUseProgramObjectARB;
    ext::glBindFramebufferEXT = bindFramebufferAtPassBorder;
    ext::glUseProgramObjectARB = useProgramAtPassBorder;
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Window {
    SdlGLDevice device{SdlGLDevice::Visibility::Shown};
    ShowState show;
    std::vector<unsigned char> pixels;

    bool open(int width) {
        if (!device.init(width, 0, false, 0.0f, 32, 0, 0)) return false;
        std::srand(kSeed);
        setUpShow(device, show, device.clientWidth, device.clientHeight);
        pixels.resize(static_cast<std::size_t>(device.clientWidth) * device.clientHeight * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        return true;
    }
    void close() {
        device.shutdown();
        releaseShow(show);
    }
    void drawFrame(int frame) {
        const float showTime = poseShow(show, frame);
        composeFrame(device, show, showTime, kFrameDelta);
    }
    void readBack() {
        glReadPixels(0, 0, device.clientWidth, device.clientHeight, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
};

struct SizeReport {
    int width = 0, height = 0;
    double passMs[kPassCount] = {};
    double passCpuMs[kPassCount] = {};
    double drawFps = 0, readBackFps = 0, liveFps = 0;
    double drawCpuMs = 0;
    std::string driver;  // renderer and version
};

// Per-pass medians over `frames` frames, the borders drained.
void profilePasses(Window& window, int frames, SizeReport& report) {
    std::vector<double> samples[kPassCount];
    std::vector<double> cpuSamples[kPassCount];
    for (int frame = 0; frame < frames; ++frame) {
        passClock = PassClock{};
        passClock.show = &window.show;
        passClock.active = true;
        passClock.begin(CubeMaps);
        window.drawFrame(frame);
        passClock.enter(ReadBack);
        window.readBack();
        passClock.enter(Swap);
        window.device.present();
        passClock.enter(Swap);
        passClock.active = false;
        for (int pass = 0; pass < kPassCount; ++pass) {
            samples[pass].push_back(passClock.seconds[pass] * 1000.0);
            cpuSamples[pass].push_back(passClock.cpuSeconds[pass] * 1000.0);
        }
    }
    for (int pass = 0; pass < kPassCount; ++pass) {
        report.passMs[pass] = median(samples[pass]);
        report.passCpuMs[pass] = median(cpuSamples[pass]);
    }
}

// Frames per second from the median frame time: drawing alone, drawing and reading back, and the
// show's own loop (drawing and presenting). `cpuMs`, when given, gets the median processor time.
double framesPerSecond(Window& window, int frames, bool readBack, bool present, double* cpuMs = nullptr) {
    std::vector<double> seconds, cpuSeconds;
    for (int frame = 0; frame < frames; ++frame) {
        const Clock::time_point start = Clock::now();
        const double cpuStart = processCpuSeconds();
        window.drawFrame(frame);
        if (readBack) window.readBack();
        if (present) window.device.present();
        glFinish();
        seconds.push_back(secondsSince(start));
        cpuSeconds.push_back(processCpuSeconds() - cpuStart);
    }
    if (cpuMs != nullptr) *cpuMs = median(cpuSeconds) * 1000.0;
    return 1.0 / median(seconds);
}

bool profileSize(int width, int frames, SizeReport& report) {
    Window window;
    if (!window.open(width)) {
        std::fprintf(stderr, "no GL window of width %d: %s\n", width, SDL_GetError());
        return false;
    }
    report.width = window.device.clientWidth;
    report.height = window.device.clientHeight;
    report.driver = std::string(reinterpret_cast<const char*>(glGetString(GL_RENDERER))) + ", " +
                    reinterpret_cast<const char*>(glGetString(GL_VERSION));
    window.drawFrame(0);  // the driver compiles its shader variants on first use
    glFinish();
    watchPassBorders(window.show);
    profilePasses(window, frames, report);
    report.drawFps = framesPerSecond(window, frames, false, false, &report.drawCpuMs);
    report.readBackFps = framesPerSecond(window, frames, true, false);
    report.liveFps = framesPerSecond(window, frames, false, true);
    ext::glBindFramebufferEXT = driverBindFramebuffer;
    ext::glUseProgramObjectARB = driverUseProgram;
    window.close();
    return true;
}

// The walk's frames at one size, appended to `out`.
bool dumpSize(int width, int frames, std::FILE* out) {
    Window window;
    if (!window.open(width)) return false;
    for (int frame = 0; frame < frames; ++frame) {
        window.drawFrame(frame);
        window.readBack();
        std::fwrite(window.pixels.data(), 1, window.pixels.size(), out);
        window.device.present();
    }
    window.close();
    return true;
}

void printReport(const std::vector<SizeReport>& reports) {
    std::printf("%s\n", reports.front().driver.c_str());
    std::printf("%-22s", "median ms: wall / cpu");
    for (const SizeReport& r : reports) std::printf("  %17dx%-5d", r.width, r.height);
    std::printf("\n");
    for (int pass = 0; pass < kPassCount; ++pass) {
        std::printf("  %-20s", kPassNames[pass]);
        for (const SizeReport& r : reports) std::printf("  %11.2f / %9.2f", r.passMs[pass], r.passCpuMs[pass]);
        std::printf("\n");
    }
    std::printf("  %-20s", "whole frame, drawing");
    for (const SizeReport& r : reports) std::printf("  %11.2f / %9.2f", 1000.0 / r.drawFps, r.drawCpuMs);
    std::printf("\n");
    std::printf("%-22s\n", "frames per second");
    const struct {
        const char* name;
        double SizeReport::*fps;
    } rows[] = {{"drawing", &SizeReport::drawFps},
                {"drawing + read-back", &SizeReport::readBackFps},
                {"live (draw + swap)", &SizeReport::liveFps}};
    for (const auto& row : rows) {
        std::printf("  %-20s", row.name);
        for (const SizeReport& r : reports) std::printf("  %11.2f", r.*row.fps);
        std::printf("\n");
    }
}

std::vector<int> parseSizes(const char* list) {
    std::vector<int> widths;
    for (const char* p = list; *p != '\0';) {
        widths.push_back(std::atoi(p));
        const char* comma = std::strchr(p, ',');
        if (comma == nullptr) break;
        p = comma + 1;
    }
    return widths;
}

}  // namespace

int main(int argc, char** argv) {
    int frames = 60;
    std::vector<int> widths = {640, 1280};
    const char* dumpPath = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--frames") == 0) frames = std::max(1, std::atoi(argv[i + 1]));
        else if (std::strcmp(argv[i], "--sizes") == 0) widths = parseSizes(argv[i + 1]);
        else if (std::strcmp(argv[i], "--dump") == 0) dumpPath = argv[i + 1];
    }
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "frame_profile needs an X display (DISPLAY)\n");
        return 2;
    }
    if (dumpPath != nullptr) {
        std::FILE* out = std::fopen(dumpPath, "wb");
        if (out == nullptr) return 1;
        for (int width : widths) {
            if (!dumpSize(width, frames, out)) return 1;
        }
        return std::fclose(out) == 0 ? 0 : 1;
    }
    std::vector<SizeReport> reports;
    if (widths.empty()) return 2;
    for (int width : widths) {
        SizeReport report;
        if (!profileSize(width, frames, report)) return 1;
        reports.push_back(report);
    }
    printReport(reports);
    return 0;
}
