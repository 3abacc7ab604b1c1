// click_flash [clicks] [period_ms]
// A calibration source for scripts/av-sync: plays a short click through the sound server every
// period and turns a window white at the moment the server reports that click as heard, black again
// 100 ms later. For each click it prints "click K heard_at T flashed_at T" in seconds of the wall
// clock (CLOCK_REALTIME): the moment the server says the click reached the listener, and the moment
// the X server had the white window. A recording of the screen and of the sound server's monitor
// then shows how late it stamps each of them.
//
// Built by scripts/av-sync: c++ -O2 -Isrc click_flash.cpp $(pkg-config --cflags --libs libpulse x11)
#include "music/music.h"

#include <X11/Xlib.h>
#include <pulse/pulseaudio.h>

#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kRate = kOutputSampleRate;  // the rate the show plays at
constexpr int kChannels = 2;
constexpr int kClickFrames = 44;  // 1 ms: a sharp edge, short enough not to ring on
constexpr std::int16_t kClickLevel = 24000;
constexpr double kFirstClickSeconds = 2.0;  // the recorders and the stream's timing have settled by then
constexpr double kFlashSeconds = 0.1;
constexpr int kWindowSize = 160;
constexpr std::int64_t kOffBeatStepMs = 37;
constexpr std::int64_t kOffBeatRangeMs = 41;       // longer than a frame of a grabber at 30 fps
constexpr std::uint32_t kTargetLatencyUs = 40000;  // a small buffer, as a show would ask for
constexpr useconds_t kPollUs = 500;

double wallSeconds() {
    timespec t{};
    clock_gettime(CLOCK_REALTIME, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct ClickTrain {
    std::int64_t firstFrame = static_cast<std::int64_t>(kFirstClickSeconds * kRate);
    std::int64_t periodFrames = kRate / 2;
    int clicks = 20;
    std::int64_t written = 0;  // frames handed to the server so far

    // Each click is moved off the beat by a different number of milliseconds, so that the
    // clicks fall at every phase of the screen grabber's frames rather than always at one.
    std::int64_t clickFrame(int k) const {
        const std::int64_t offBeatMs = (k * kOffBeatStepMs) % kOffBeatRangeMs;
        return firstFrame + k * periodFrames + offBeatMs * kRate / 1000;
    }

    std::int16_t sampleAt(std::int64_t frame) const {
        if (frame < firstFrame) return 0;
        const std::int64_t k = (frame - firstFrame) / periodFrames;
        if (k >= clicks) return 0;
        const std::int64_t into = frame - clickFrame(static_cast<int>(k));
        if (into < 0 || into >= kClickFrames) return 0;
        return (into / 4) % 2 == 0 ? kClickLevel : static_cast<std::int16_t>(-kClickLevel);
    }
};

struct Pulse {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    ClickTrain train;
};

void onContextState(pa_context*, void* user) { pa_threaded_mainloop_signal(static_cast<Pulse*>(user)->loop, 0); }
void onStreamState(pa_stream*, void* user) { pa_threaded_mainloop_signal(static_cast<Pulse*>(user)->loop, 0); }

void onWritable(pa_stream* stream, std::size_t bytes, void* user) {
    ClickTrain& train = static_cast<Pulse*>(user)->train;
    const std::size_t frames = bytes / (kChannels * sizeof(std::int16_t));
    std::vector<std::int16_t> samples(frames * kChannels);
    for (std::size_t i = 0; i < frames; ++i) {
        const std::int16_t s = train.sampleAt(train.written + static_cast<std::int64_t>(i));
        samples[2 * i] = s;
        samples[2 * i + 1] = s;
    }
    train.written += static_cast<std::int64_t>(frames);
    pa_stream_write(stream, samples.data(), samples.size() * sizeof(std::int16_t), nullptr, 0, PA_SEEK_RELATIVE);
}

bool connectPulse(Pulse& p) {
    p.loop = pa_threaded_mainloop_new();
    p.context = pa_context_new(pa_threaded_mainloop_get_api(p.loop), "click_flash");
    pa_context_set_state_callback(p.context, onContextState, &p);
    if (pa_context_connect(p.context, nullptr, PA_CONTEXT_NOFLAGS, nullptr) < 0) return false;
    pa_threaded_mainloop_lock(p.loop);
    pa_threaded_mainloop_start(p.loop);
    pa_context_state_t state;
    while ((state = pa_context_get_state(p.context)) != PA_CONTEXT_READY) {
        if (!PA_CONTEXT_IS_GOOD(state)) return false;
        pa_threaded_mainloop_wait(p.loop);
    }
    const pa_sample_spec sampleFormat{PA_SAMPLE_S16LE, kRate, kChannels};
    p.stream = pa_stream_new(p.context, "clicks", &sampleFormat, nullptr);
    pa_stream_set_state_callback(p.stream, onStreamState, &p);
    pa_stream_set_write_callback(p.stream, onWritable, &p);
    pa_buffer_attr attr{};
    attr.maxlength = static_cast<std::uint32_t>(-1);
    attr.tlength = static_cast<std::uint32_t>(pa_usec_to_bytes(kTargetLatencyUs, &sampleFormat));
    attr.prebuf = static_cast<std::uint32_t>(-1);
    attr.minreq = static_cast<std::uint32_t>(-1);
    attr.fragsize = static_cast<std::uint32_t>(-1);
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
                                                      PA_STREAM_ADJUST_LATENCY);
    if (pa_stream_connect_playback(p.stream, nullptr, &attr, flags, nullptr, nullptr) < 0) return false;
    pa_stream_state_t streamState;
    while ((streamState = pa_stream_get_state(p.stream)) != PA_STREAM_READY) {
        if (!PA_STREAM_IS_GOOD(streamState)) return false;
        pa_threaded_mainloop_wait(p.loop);
    }
    pa_threaded_mainloop_unlock(p.loop);
    return true;
}

// The stream time now heard, in seconds, or a negative number while the server has not said yet.
double heardSeconds(Pulse& p) {
    pa_threaded_mainloop_lock(p.loop);
    pa_usec_t usec = 0;
    const int result = pa_stream_get_time(p.stream, &usec);
    pa_threaded_mainloop_unlock(p.loop);
    return result < 0 ? -1.0 : static_cast<double>(usec) * 1e-6;
}

struct FlashWindow {
    Display* display = nullptr;
    Window window = 0;
    GC gc = nullptr;

    bool open() {
        display = XOpenDisplay(nullptr);
        if (display == nullptr) return false;
        const int screen = DefaultScreen(display);
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.background_pixel = BlackPixel(display, screen);
        window = XCreateWindow(display, RootWindow(display, screen), 0, 0, kWindowSize, kWindowSize, 0, CopyFromParent,
                               InputOutput, CopyFromParent, CWOverrideRedirect | CWBackPixel, &attributes);
        XStoreName(display, window, "click_flash");
        XMapRaised(display, window);
        gc = XCreateGC(display, window, 0, nullptr);
        fill(false);
        return true;
    }

    void fill(bool white) {
        const int screen = DefaultScreen(display);
        XSetForeground(display, gc, white ? WhitePixel(display, screen) : BlackPixel(display, screen));
        XFillRectangle(display, window, gc, 0, 0, kWindowSize, kWindowSize);
        XSync(display, False);
    }
};

}  // namespace

int main(int argc, char** argv) {
    Pulse pulse;
    if (argc > 1) pulse.train.clicks = std::atoi(argv[1]);
    if (argc > 2) pulse.train.periodFrames = static_cast<std::int64_t>(std::atoi(argv[2])) * kRate / 1000;
    if (pulse.train.clicks <= 0 || pulse.train.periodFrames <= kOffBeatRangeMs * kRate / 1000 + kClickFrames) {
        std::fprintf(stderr, "usage: click_flash [clicks] [period_ms]\n");
        return 2;
    }
    FlashWindow screen;
    if (!screen.open()) {
        std::fprintf(stderr, "click_flash: no X display\n");
        return 1;
    }
    if (!connectPulse(pulse)) {
        std::fprintf(stderr, "click_flash: no sound server\n");
        return 1;
    }
    const ClickTrain& train = pulse.train;
    double flashOffAt = 0.0;
    for (int k = 0; k < train.clicks || flashOffAt > 0.0;) {
        usleep(kPollUs);
        const double heard = heardSeconds(pulse);
        const double now = wallSeconds();
        if (flashOffAt > 0.0 && now >= flashOffAt) {
            screen.fill(false);
            flashOffAt = 0.0;
        }
        if (k >= train.clicks || heard < 0.0) continue;
        const double clickSeconds = static_cast<double>(train.clickFrame(k)) / kRate;
        if (heard < clickSeconds) continue;
        screen.fill(true);
        const double flashedAt = wallSeconds();
        std::printf("click %d heard_at %.6f flashed_at %.6f\n", k, now - (heard - clickSeconds), flashedAt);
        std::fflush(stdout);
        flashOffAt = flashedAt + kFlashSeconds;
        ++k;
    }
    pa_threaded_mainloop_stop(pulse.loop);
    pa_stream_disconnect(pulse.stream);
    pa_context_disconnect(pulse.context);
    XCloseDisplay(screen.display);
    return 0;
}
