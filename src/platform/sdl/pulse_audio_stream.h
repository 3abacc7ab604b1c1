#pragma once
#include "music/audio_stream.h"
#include "platform/sdl/heard_clock.h"
#include "platform/sdl/ring_reader.h"

#include <cstddef>
#include <cstdint>

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

// The output ring played through the sound server's own client library. The server asks for
// sound on the library's thread; each request is copied from the ring at a cursor that wraps, so
// the ring loops for ever as a waveOut buffer does. The position the show hears comes from the
// server's own timing: what was handed over, less the latency it reports for it. When the server
// goes away the show's clock runs on by real time; every two seconds the stream looks for a server
// again, and one that answers plays the ring from where the clock stands.
class PulseAudioStream final : public AudioStream {
public:
    PulseAudioStream() = default;
    PulseAudioStream(const PulseAudioStream&) = delete;
    PulseAudioStream& operator=(const PulseAudioStream&) = delete;
    ~PulseAudioStream() override;

    // Reaches the sound server; false when none answers (the show then plays through SDL).
    bool connect();

    bool open() override;
    bool start() override;
    std::uint32_t playPositionBytes() override;
    void silence(std::int32_t firstChunk) override;
    void close() override;

private:
    static void onContextState(pa_context* context, void* self);
    static void onStreamState(pa_stream* stream, void* self);
    static void onWriteRequest(pa_stream* stream, std::size_t bytes, void* self);
    bool connectContext();
    bool connectStream(bool corked);
    bool waitForStream();
    void write(std::size_t bytes);
    void countRequest(std::uint64_t now);
    ServerReading read();
    void lookForServer(std::uint64_t now);
    void dropServer();
    void disconnect();

    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;
    pa_stream* stream_ = nullptr;

    // Under the loop's lock: the library's thread writes, the main and audio threads read.
    bool playing_ = false;           // started: requests are answered from the ring
    RingReader reader_{*this};       // the cursor: bytes handed to the server since the start
    std::uint64_t lastRequest_ = 0;  // microseconds, the last request's time
    HeardClock clock_;
    bool lost_ = false;                 // the server went away, and the show said so
    std::uint64_t lastLookMicros_ = 0;  // when a server was last looked for
};

// The stream's timing as the server's client library gives it: what was handed out, the latency,
// and the library's flag for a negative one (the server ran dry and played on past what it had).
ServerReading serverReading(std::uint64_t handedOut, std::uint64_t latencyMicros, bool negative);
