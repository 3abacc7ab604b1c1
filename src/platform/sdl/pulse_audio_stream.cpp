#include "platform/sdl/pulse_audio_stream.h"

#include "platform/sdl/sdl_show_counters.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cstdio>

namespace {

constexpr const char* kClientName = "velqorn-bbq";
constexpr std::uint32_t kChunkBytes = kChunkFrames * kBytesPerFrame;

// What the server keeps of ours: four chunks, 93 ms, ride out a busy machine as SDL's block did;
// it asks for more a chunk at a time. PULSE_LATENCY_MSEC, read by the library, overrides it.
constexpr std::uint32_t kTargetBytes = 4 * kChunkBytes;
constexpr std::uint32_t kRequestBytes = kChunkBytes;
constexpr std::uint32_t kServerChooses = static_cast<std::uint32_t>(-1);

// While the server is gone, how often the stream asks for one again; an attempt still on its way
// (a server starting on a busy machine answers slowly) is given up only after the longer time.
constexpr std::uint64_t kLookAgainMicros = 2 * PA_USEC_PER_SEC;
constexpr std::uint64_t kAttemptMicros = 10 * PA_USEC_PER_SEC;

// Holds the library's lock for a scope: its callbacks run under it on its own thread.
class LoopLock {
public:
    explicit LoopLock(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
    ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* loop_;
};

// A server that takes the connection but never answers would hold the show's start for the
// library's own half-minute timeout; after this long without an answer the show goes on without it.
constexpr pa_usec_t kServerAnswerMicros = 3 * PA_USEC_PER_SEC;

// Wakes a wait on the loop once the server has had its time to answer. Made and read under the
// loop's lock; the library's thread marks it passed.
class AnswerDeadline {
public:
    AnswerDeadline(pa_threaded_mainloop* loop, pa_context* context)
        : loop_(loop),
          event_(pa_context_rttime_new(context, pa_rtclock_now() + kServerAnswerMicros, &AnswerDeadline::onPassed,
                                       this)) {}
    ~AnswerDeadline() {
        if (event_ != nullptr) pa_threaded_mainloop_get_api(loop_)->time_free(event_);
    }
    AnswerDeadline(const AnswerDeadline&) = delete;
    AnswerDeadline& operator=(const AnswerDeadline&) = delete;

    bool passed() const { return passed_; }

private:
    static void onPassed(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
        auto* deadline = static_cast<AnswerDeadline*>(self);
        deadline->passed_ = true;
        pa_threaded_mainloop_signal(deadline->loop_, 0);
    }

    pa_threaded_mainloop* loop_;
    pa_time_event* event_;
    bool passed_ = false;
};

bool contextSettled(pa_context_state_t state) { return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state); }

bool streamSettled(pa_stream_state_t state) { return state == PA_STREAM_READY || !PA_STREAM_IS_GOOD(state); }

}  // namespace

PulseAudioStream::~PulseAudioStream() { disconnect(); }

bool PulseAudioStream::connect() {
    loop_ = pa_threaded_mainloop_new();
    if (loop_ == nullptr || pa_threaded_mainloop_start(loop_) < 0) return false;
    LoopLock lock(loop_);
    if (!connectContext()) return false;
    const AnswerDeadline deadline(loop_, context_);
    while (!contextSettled(pa_context_get_state(context_)) && !deadline.passed()) pa_threaded_mainloop_wait(loop_);
    const bool ready = pa_context_get_state(context_) == PA_CONTEXT_READY;
    if (!ready && deadline.passed()) {
        std::fprintf(stderr, "%s: the sound server did not answer within %d s; the sound goes to SDL's device\n",
                     kClientName, static_cast<int>(kServerAnswerMicros / PA_USEC_PER_SEC));
    }
    return ready;
}

// Under the lock: a new context on its way to the server.
bool PulseAudioStream::connectContext() {
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), kClientName);
    if (context_ == nullptr) return false;
    pa_context_set_state_callback(context_, &PulseAudioStream::onContextState, this);
    // No server started on our behalf: without one, or without an answer from it, the show plays through SDL.
    return pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0;
}

bool PulseAudioStream::open() {
    allocateRing();
    if (context_ == nullptr) return false;
    LoopLock lock(loop_);
    return connectStream(true) && waitForStream();
}

// Under the lock: the stream on the context, corked until the ring is full at the show's start;
// a stream opened again on a server that came back plays at once.
bool PulseAudioStream::connectStream(bool corked) {
    // Native 16-bit stereo at 44100 Hz: the ring as it is, so the byte position means the same as on waveOut.
    const pa_sample_spec sampleFormat{PA_SAMPLE_S16NE, static_cast<std::uint32_t>(kOutputSampleRate), 2};
    stream_ = pa_stream_new(context_, kClientName, &sampleFormat, nullptr);
    if (stream_ == nullptr) return false;
    pa_stream_set_state_callback(stream_, &PulseAudioStream::onStreamState, this);
    pa_stream_set_write_callback(stream_, &PulseAudioStream::onWriteRequest, this);
    pa_buffer_attr attributes{kServerChooses, kTargetBytes, kServerChooses, kRequestBytes, kServerChooses};
    // The library interpolates the timing between the server's updates, which come by themselves.
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
                                                      PA_STREAM_ADJUST_LATENCY | (corked ? PA_STREAM_START_CORKED : 0));
    return pa_stream_connect_playback(stream_, nullptr, &attributes, flags, nullptr, nullptr) >= 0;
}

bool PulseAudioStream::waitForStream() {
    const AnswerDeadline deadline(loop_, context_);
    while (!streamSettled(pa_stream_get_state(stream_)) && !deadline.passed()) pa_threaded_mainloop_wait(loop_);
    return pa_stream_get_state(stream_) == PA_STREAM_READY;
}

bool PulseAudioStream::start() {
    LoopLock lock(loop_);
    // The ring is full now: answer what the server asked for while it waited, then let it play.
    playing_ = true;
    const std::size_t asked = pa_stream_writable_size(stream_);
    if (asked != static_cast<std::size_t>(-1)) write(asked);
    pa_operation* uncork = pa_stream_cork(stream_, 0, nullptr, nullptr);
    if (uncork != nullptr) pa_operation_unref(uncork);
    return true;
}

void PulseAudioStream::onContextState(pa_context* context, void* raw) {
    auto* self = static_cast<PulseAudioStream*>(raw);
    // A server found again: a stream on it takes up the ring where the clock stands now.
    if (self->lost_ && self->stream_ == nullptr && pa_context_get_state(context) == PA_CONTEXT_READY) {
        self->reader_.moveTo(self->clock_.heardBytes(self->read(), pa_rtclock_now()));
        self->connectStream(false);
    }
    pa_threaded_mainloop_signal(self->loop_, 0);
}

void PulseAudioStream::onStreamState(pa_stream*, void* self) {
    pa_threaded_mainloop_signal(static_cast<PulseAudioStream*>(self)->loop_, 0);
}

void PulseAudioStream::onWriteRequest(pa_stream*, std::size_t bytes, void* self) {
    static_cast<PulseAudioStream*>(self)->write(bytes);
}

// On the library's thread, under its lock: the pump writes chunks before it asks for the position
// under the same lock, so every chunk copied here was written in full.
void PulseAudioStream::write(std::size_t bytes) {
    if (!playing_) return;
    countRequest(pa_rtclock_now());
    while (bytes >= static_cast<std::size_t>(kBytesPerFrame)) {
        void* data = nullptr;
        std::size_t length = bytes;
        if (pa_stream_begin_write(stream_, &data, &length) < 0 || data == nullptr) return;
        length = std::min(length, bytes);
        length -= length % kBytesPerFrame;
        if (length == 0) {
            pa_stream_cancel_write(stream_);
            return;
        }
        reader_.copy(static_cast<std::uint8_t*>(data), length);
        if (pa_stream_write(stream_, data, length, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
        bytes -= length;
    }
}

void PulseAudioStream::countRequest(std::uint64_t now) {
    ShowCounters& counters = showCounters();
    counters.deviceRequests.fetch_add(1, std::memory_order_relaxed);
    if (lastRequest_ != 0) {
        const std::uint64_t gap = outputBytesInMicros(now - lastRequest_);
        // This thread is the only writer of the longest gap.
        if (gap > counters.longestRequestGap.load(std::memory_order_relaxed)) {
            counters.longestRequestGap.store(gap, std::memory_order_relaxed);
        }
    }
    lastRequest_ = now;
}

ServerReading serverReading(std::uint64_t handedOut, std::uint64_t latencyMicros, bool negative) {
    ServerReading reading;
    reading.timed = true;
    reading.handedOut = handedOut;
    // A negative latency: the server ran dry and played on past what it was given.
    const auto latency = static_cast<std::int64_t>(latencyMicros);
    reading.latencyMicros = negative ? -latency : latency;
    return reading;
}

// Under the loop's lock.
ServerReading PulseAudioStream::read() {
    const bool connected = stream_ != nullptr && pa_context_get_state(context_) == PA_CONTEXT_READY &&
                           pa_stream_get_state(stream_) == PA_STREAM_READY;
    if (!connected) {
        ServerReading gone;
        gone.connected = false;
        return gone;
    }
    pa_usec_t latency = 0;
    int negative = 0;
    const bool timed = pa_stream_get_latency(stream_, &latency, &negative) == 0;
    ServerReading reading = serverReading(reader_.handedOut(), latency, negative != 0);
    reading.timed = timed;
    return reading;
}

// Under the loop's lock, while no server plays the stream: says so once, then every two seconds
// drops what is left of the last server and asks for one again; the context's state callback
// opens the stream when one answers.
void PulseAudioStream::lookForServer(std::uint64_t now) {
    if (!lost_) {
        lost_ = true;
        lastLookMicros_ = now;
        std::fprintf(stderr,
                     "%s: the sound server went away; the show goes on without sound and looks for it every %d s\n",
                     kClientName, static_cast<int>(kLookAgainMicros / PA_USEC_PER_SEC));
        return;
    }
    if (now - lastLookMicros_ < kLookAgainMicros) return;
    const bool onItsWay = context_ != nullptr && PA_CONTEXT_IS_GOOD(pa_context_get_state(context_)) &&
                          (stream_ == nullptr || PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)));
    if (onItsWay && now - lastLookMicros_ < kAttemptMicros) return;
    lastLookMicros_ = now;
    dropServer();
    connectContext();
}

std::uint32_t PulseAudioStream::playPositionBytes() {
    std::uint64_t heard = 0;
    std::uint64_t now = 0;
    ServerReading reading;
    ShowCounters& counters = showCounters();
    {
        LoopLock lock(loop_);
        reading = read();
        now = pa_rtclock_now();
        heard = clock_.heardBytes(reading, now);
        if (!reading.connected && playing_) lookForServer(now);
        if (reading.connected && lost_) {
            lost_ = false;
            std::fprintf(stderr, "%s: the sound server is back; the sound plays on from the show's clock\n",
                         kClientName);
        }
        counters.stalledBytes.store(clock_.ranAlone(), std::memory_order_relaxed);
    }
    counters.heardBytes.store(heard, std::memory_order_relaxed);
    counters.heardAtMicros.store(now, std::memory_order_relaxed);
    counters.latencyMicros.store(reading.latencyMicros, std::memory_order_relaxed);
    // A 32-bit count wraps after a whole number of rings, as the waveOut position does.
    return static_cast<std::uint32_t>(heard);
}

void PulseAudioStream::silence(std::int32_t firstChunk) {
    // The library's thread copies from the ring under the lock; hold it so it never copies a half-cleared chunk.
    LoopLock lock(loop_);
    AudioStream::silence(firstChunk);
}

void PulseAudioStream::close() {
    disconnect();
    releaseRing();
}

// Under the loop's lock: the stream and the context, with their callbacks, so a server gone
// calls nothing of ours any more.
void PulseAudioStream::dropServer() {
    if (stream_ != nullptr) {
        pa_stream_set_state_callback(stream_, nullptr, nullptr);
        pa_stream_set_write_callback(stream_, nullptr, nullptr);
        pa_stream_disconnect(stream_);
        pa_stream_unref(stream_);
        stream_ = nullptr;
    }
    if (context_ != nullptr) {
        pa_context_set_state_callback(context_, nullptr, nullptr);
        pa_context_disconnect(context_);
        pa_context_unref(context_);
        context_ = nullptr;
    }
}

void PulseAudioStream::disconnect() {
    if (loop_ == nullptr) return;
    {
        LoopLock lock(loop_);
        dropServer();
    }
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
}
