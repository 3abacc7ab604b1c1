#pragma once
// What a player holds while it plays: the ring it writes, its mixer and song, and what the audio
// thread publishes for the main loop. The sequencer and the chunk renderer work on it; how to make
// and run one is in module_player.h.
#include "music/instrument.h"
#include "music/mixer.h"
#include "music/position_snapshot.h"
#include "music/sample.h"

#include <atomic>
#include <cstdint>
#include <memory>

class AudioStream;
class ThreadService;
struct ModulePlayer;
struct Module;

// The platform's handle of the audio thread; each backend defines it.
struct AudioThreadHandle;

// Told of every tick the chunk renderer plays, after the sequencer ran and before its first frame
// is mixed: lets an offline renderer see where each row starts, and stop there. The show has none.
class TickObserver {
public:
    enum class Next { Go, Stop };  // Stop: the chunk ends before the tick's first frame
    virtual Next tickPlayed(const ModulePlayer& player, int frameInChunk, bool rowTick) = 0;

protected:
    TickObserver() = default;
    ~TickObserver() = default;
};

// Ties the output ring, the mixer and the module together. The audio thread writes everything
// but `running`; the main loop reads only playChunk and the snapshots of the chunks about to be heard.
struct ModulePlayer {
    AudioStream* stream = nullptr;
    std::unique_ptr<Mixer> mixer;
    Module* module = nullptr;
    std::atomic<std::int32_t> playChunk{0};     // chunk the device is playing, as last measured
    std::atomic<bool> running{false};           // the audio thread is to keep going
    std::unique_ptr<float[]> mixBuffer;         // chunkFrames x 2 floats
    std::int32_t writeChunk = 0;                // next chunk to render
    std::uint32_t pumpedBytes = 0;              // the play position the last pump followed
    bool pumpedBefore = false;                  // a pump has followed one since the playback started
    std::int32_t samplesPerTick = 0;            // frames per tick at the current tempo
    float secondsPerSample = 0.0f;              // 1 / sampleRate
    Instrument emptyInstrument;                 // all zero: channels without an instrument
    Sample emptySample;                         // all zero: notes without a sample
    std::unique_ptr<SnapshotSlot[]> snapshots;  // one per chunk
    std::int32_t orderChangeCount = 0;          // entries into an order position so far
    AudioThreadHandle* thread = nullptr;
    ThreadService* threads = nullptr;         // what `thread` runs and sleeps on
    std::atomic<bool> threadFinished{false};  // set by the audio thread as its last action
    TickObserver* tickObserver = nullptr;     // offline rendering only

    ModulePlayer() = default;
    ModulePlayer(const ModulePlayer&) = delete;
    ModulePlayer& operator=(const ModulePlayer&) = delete;
};
