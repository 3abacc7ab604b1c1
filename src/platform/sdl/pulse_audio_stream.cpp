#include "platform/sdl/pulse_audio_stream.h"

#include "platform/sdl/sdl_audio_stream.h"
#include "platform/sdl/sdl_show_counters.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kClientName = "velqorn-bbq";
constexpr std::uint32_t kChunkBytes = kChunkFrames * kBytesPerFrame;

// What the server keeps of ours: four chunks, 93 ms, ride out a busy machine as SDL's block did;
// it asks for more a chunk at a time. PULSE_LATENCY_MSEC, read by the library, overrides it.
constexpr std::uint32_t kTargetBytes = 4 * kChunkBytes;
constexpr std::uint32_t kRequestBytes = kChunkBytes;
constexpr std::uint32_t kServerChooses = static_cast<std::uint32_t>(-1);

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
    context_ = pa_context_new(pa_threaded_mainloop_get_api(loop_), kClientName);
    if (context_ == nullptr) return false;
    pa_context_set_state_callback(context_, &PulseAudioStream::onContextState, this);
    // No server started on our behalf: without one, or without an answer from it, the show plays through SDL.
    if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
    const AnswerDeadline deadline(loop_, context_);
    while (!contextSettled(pa_context_get_state(context_)) && !deadline.passed()) pa_threaded_mainloop_wait(loop_);
    const bool ready = pa_context_get_state(context_) == PA_CONTEXT_READY;
    if (!ready && deadline.passed()) {
        std::fprintf(stderr, "%s: the sound server did not answer within %d s; the sound goes to SDL's device\n",
                     kClientName, static_cast<int>(kServerAnswerMicros / PA_USEC_PER_SEC));
    }
    return ready;
}

bool PulseAudioStream::open() {
    allocateRing();
    if (context_ == nullptr) return false;
    LoopLock lock(loop_);
    // Native 16-bit stereo at 44100 Hz: the ring as it is, so the byte position means the same as on waveOut.
    const pa_sample_spec sampleFormat{PA_SAMPLE_S16NE, static_cast<std::uint32_t>(kOutputSampleRate), 2};
    stream_ = pa_stream_new(context_, kClientName, &sampleFormat, nullptr);
    if (stream_ == nullptr) return false;
    pa_stream_set_state_callback(stream_, &PulseAudioStream::onStreamState, this);
    pa_stream_set_write_callback(stream_, &PulseAudioStream::onWriteRequest, this);
    pa_buffer_attr attributes{kServerChooses, kTargetBytes, kServerChooses, kRequestBytes, kServerChooses};
    // The library interpolates the timing between the server's updates, which come by themselves.
    const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE |
                                                      PA_STREAM_ADJUST_LATENCY | PA_STREAM_START_CORKED);
    if (pa_stream_connect_playback(stream_, nullptr, &attributes, flags, nullptr, nullptr) < 0) return false;
    return waitForStream();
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

void PulseAudioStream::onContextState(pa_context*, void* self) {
    pa_threaded_mainloop_signal(static_cast<PulseAudioStream*>(self)->loop_, 0);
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
        copyFromRing(static_cast<std::uint8_t*>(data), length);
        if (pa_stream_write(stream_, data, length, nullptr, 0, PA_SEEK_RELATIVE) < 0) return;
        handedOut_ += length;
        bytes -= length;
    }
}

// The next `length` bytes of the ring from the cursor, wrapping; chunks started that the writer has
// not written again since their last start are counted as underruns.
void PulseAudioStream::copyFromRing(std::uint8_t* out, std::size_t length) {
    const int stale = staleChunkStarts(*this, writesSeen_.data(), handedOut_, static_cast<std::uint32_t>(length));
    if (stale > 0) showCounters().underruns.fetch_add(static_cast<std::uint64_t>(stale), std::memory_order_relaxed);
    const auto* ring = reinterpret_cast<const std::uint8_t*>(buffer);
    for (std::size_t done = 0; done < length;) {
        const auto cursor = static_cast<std::uint32_t>((handedOut_ + done) % kRingBytes);
        const std::size_t piece = std::min<std::size_t>(length - done, kRingBytes - cursor);
        std::memcpy(out + done, ring + cursor, piece);
        done += piece;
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

// Under the loop's lock.
ServerReading PulseAudioStream::read() {
    ServerReading reading;
    reading.connected = stream_ != nullptr && pa_context_get_state(context_) == PA_CONTEXT_READY &&
                        pa_stream_get_state(stream_) == PA_STREAM_READY;
    if (!reading.connected) return reading;
    pa_usec_t latency = 0;
    int negative = 0;
    reading.timed = pa_stream_get_latency(stream_, &latency, &negative) == 0;
    // A negative latency: the server ran dry and played on past what it was given.
    reading.latencyMicros = negative != 0 ? -static_cast<std::int64_t>(latency) : static_cast<std::int64_t>(latency);
    reading.handedOut = handedOut_;
    return reading;
}

std::uint32_t PulseAudioStream::playPositionBytes() {
    std::uint64_t heard = 0;
    std::uint64_t now = 0;
    ServerReading reading;
    {
        LoopLock lock(loop_);
        reading = read();
        now = pa_rtclock_now();
        heard = clock_.heardBytes(reading, now);
    }
    ShowCounters& counters = showCounters();
    counters.heardBytes.store(heard, std::memory_order_relaxed);
    counters.heardAtMicros.store(now, std::memory_order_relaxed);
    counters.latencyMicros.store(reading.latencyMicros, std::memory_order_relaxed);
    if (!reading.connected) counters.stalledBytes.store(heard - clock_.lastFromServer(), std::memory_order_relaxed);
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

void PulseAudioStream::disconnect() {
    if (loop_ == nullptr) return;
    {
        LoopLock lock(loop_);
        if (stream_ != nullptr) {
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
            stream_ = nullptr;
        }
        if (context_ != nullptr) {
            pa_context_disconnect(context_);
            pa_context_unref(context_);
            context_ = nullptr;
        }
    }
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
}
