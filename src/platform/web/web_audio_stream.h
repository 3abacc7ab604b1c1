#pragma once
#include "music/audio_stream.h"

#include <cstdint>

// The output ring on Web Audio. Each chunk, once the pump has rendered it, is copied into an
// AudioBuffer and started at the exact context time it is due (see audio_schedule.h), up to 1.3 s
// ahead of what is heard. The play position is what the listener hears: the context's output
// timestamp, which counts the output latency. No thread: the page pumps from its frame loop, a
// timer and the end of each chunk played (which a hidden page still gets on time), and handOver()
// follows each pump.
class WebAudioStream final : public AudioStream {
public:
    // Opens a 44100 Hz audio context; false when the browser has no Web Audio.
    bool open() override;
    // The ring starts playing from chunk 0 at the first hand-over, so a long first frame does not
    // eat into the lead.
    bool start() override;
    std::uint32_t playPositionBytes() override;
    void close() override;

    // Hands the context every rendered chunk that is due within the lead.
    void handOver();

private:
    std::uint64_t heardNow();

    bool opened_ = false;
    bool started_ = false;
    bool clockRunning_ = false;
    double startTime_ = 0.0;       // context time of chunk 0
    std::uint64_t nextChunk_ = 0;  // first chunk not yet handed over, from the start
    std::uint64_t heard_ = 0;      // frames heard at the last reading; never goes back
    std::uint64_t late_ = 0;       // chunks due too soon to be handed over, heard as silence; the page counts them
};

// Called by the page first thing in Start's click: the next show's audio context is made and
// resumed now, while the click still lets it play, whether the show starts now or once its song is in.
extern "C" void webMakeAudioContextNow();
