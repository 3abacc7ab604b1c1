#pragma once
// The music library as a caller uses it: everything outside music/ includes this header and, when
// it drives a sound device, the two interfaces a host implements (audio_stream.h,
// thread_service.h); nothing else from music/. The song and the players are opaque here: their
// records (Module, ModulePlayer, OfflineRender) are the library's own.
//
// What a caller does, in this order:
//
// 1. Load a song. loadSong() makes a Song from the bytes of an XM file, or none when they are not
//    a module this player plays. Nobody writes the song's order table and cells after loading, so
//    any thread may read them (cellAt); the song lives as long as anything plays it.
//
// 2. Make a player, one of two kinds:
//    - With a sound device: open the backend's AudioStream, then createPlayer(stream), and
//      startPlayback(player, song), which fills the whole ring from the song's start. Start the
//      stream, then startAudioThread(player, threads): from now on the audio thread renders every
//      chunk the device has played (a host without threads calls pumpAudio itself).
//    - Without one (files, captures): createOfflinePlayer(song).
//
// 3. Render. With a device the audio thread does it. Offline, renderNextChunk(offline, out)
//    renders the next kChunkFrames stereo frames of 16-bit sound at kOutputSampleRate, for as long
//    as wanted; seekToOrder() moves on to an order position first, without mixing; passEndFrame()
//    tells where one pass of the song ended, onePassFrames() how long a pass of a song is.
//
// 4. Ask where it stands. With a device: snapshotAtByte(player, bytes) is where the song stands
//    at a moment of the device's output, from the one it plays now to a little ahead (the frame
//    drawn for the moment it will be seen). Offline: lastSnapshot() for the chunk rendered last,
//    rowStarts() for where each row began.
//
// 5. Stop. stopAudioThread(player, threads) waits for the thread and silences the ring; then
//    release the player, close the stream, and release the song, in that order.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

class AudioStream;
class ThreadService;
class OfflineRender;
struct Module;
struct ModulePlayer;

// The output ring: 64 chunks of 1024 stereo 16-bit frames at 44100 Hz, played in an endless loop.
inline constexpr std::int32_t kOutputSampleRate = 44100;
inline constexpr std::int32_t kChunkFrames = 1024;
inline constexpr std::int32_t kChunkCount = 64;
inline constexpr std::int32_t kBytesPerFrame = 4;  // left and right, 16 bits each
inline constexpr std::uint32_t kRingBytes = kChunkFrames * kChunkCount * kBytesPerFrame;  // 262144
// One second of output: the unit of every byte position the devices report.
inline constexpr std::int32_t kOutputBytesPerSecond = kOutputSampleRate * kBytesPerFrame;  // 176400

// Bytes of the whole output frames played in `micros`; seconds and the rest apart, so no time overflows.
constexpr std::uint64_t outputBytesInMicros(std::uint64_t micros) {
    constexpr std::uint64_t kMicrosPerSecond = 1000000;
    const std::uint64_t frames = micros / kMicrosPerSecond * kOutputSampleRate +
                                 micros % kMicrosPerSecond * kOutputSampleRate / kMicrosPerSecond;
    return frames * kBytesPerFrame;
}

// Where the song stood at the end of one output chunk: what the show reads for the chunk it hears.
#pragma pack(push, 1)
struct PositionSnapshot {
    std::uint8_t orderIndex;        // low byte of the order position
    std::uint8_t row;               // low byte of the row
    std::int32_t songMillis;        // milliseconds of music rendered
    std::int32_t orderChangeCount;  // entries into an order position so far
};
#pragma pack(pop)
static_assert(sizeof(PositionSnapshot) == 10);

// One cell of a pattern, 5 bytes as the pattern data gives them.
struct PatternCell {
    std::uint8_t note;        // 0 none, 1-96 C-0..B-7, 255 key-off
    std::uint8_t instrument;  // 0 none, 1-128
    std::uint8_t volume;      // the volume-column byte
    std::uint8_t effect;      // 0-35 for 0-9 and A-Z
    std::uint8_t param;
};
static_assert(sizeof(PatternCell) == 5);

// The frame of the output at which a row's tick begins.
struct RowStart {
    std::int64_t frame;
    int order;
    int row;
};

// The figures of a song's header.
struct SongFacts {
    int channels;
    int patterns;
    int instruments;
    int songLength;
    int restartPosition;
    int speed;  // ticks per row
    int tempo;  // beats per minute
    bool linearFrequencies;
};

struct ReleaseSong {
    void operator()(Module* song) const;
};
struct ReleasePlayer {
    void operator()(ModulePlayer* player) const;
};
struct ReleaseOfflinePlayer {
    void operator()(OfflineRender* player) const;
};
using Song = std::unique_ptr<Module, ReleaseSong>;
using Player = std::unique_ptr<ModulePlayer, ReleasePlayer>;
using OfflinePlayer = std::unique_ptr<OfflineRender, ReleaseOfflinePlayer>;

// --- The song ---

// The XM module in `bytes`; none when they are not a module this player can play (wrong
// identification, a header or data cut short, more than 32 channels, a song longer than 256
// positions, more than 256 patterns or instruments, more than 16 samples in an instrument).
Song loadSong(const std::uint8_t* bytes, std::size_t size);

SongFacts songFacts(const Module& song);

// The cell at (order, row, channel); an all-zero cell when any of them is outside the song.
const PatternCell& cellAt(const Module& song, int orderIndex, int row, int channel);

// Frames of one pass of the song in `bytes`, played from a fresh load so the song a caller holds
// is untouched, by the sequencer alone (nothing is mixed); the same frame a rendered pass ends on.
// None when it cannot be loaded or does not come round within `limitFrames`.
std::optional<std::int64_t> onePassFrames(const std::uint8_t* bytes, std::size_t size, std::int64_t limitFrames);

// --- Playing to a device ---

// A player for `stream` (open: its numbers are set), with its mixer at the stream's rate.
Player createPlayer(AudioStream& stream);

// Starts `song` from its beginning and fills the whole ring, chunk 0 first.
void startPlayback(ModulePlayer& player, Module& song);

// Starts the audio thread, which pumps every few milliseconds at time-critical priority. False
// if the platform could not start a thread.
bool startAudioThread(ModulePlayer& player, ThreadService& threads);

// Reads the device position and renders every chunk played since the last pump; the chunk being
// played is never written. The audio thread calls it; a host without threads calls it itself.
void pumpAudio(ModulePlayer& player);

// Where the song stands at byte `bytes` of the device's output (its count, wrapping as it does):
// the snapshot of the chunk that plays then, taken at that chunk's end. A moment from the chunk
// now playing to most of a lap of the ring ahead of it was rendered for this lap.
PositionSnapshot snapshotAtByte(const ModulePlayer& player, std::uint32_t bytes);

// Asks the thread to stop and waits until it has finished, then silences the ring once round, so
// that a device that keeps looping plays silence.
void stopAudioThread(ModulePlayer& player, ThreadService& threads);

// --- Rendering without a device ---

// Plays `song` (loaded, not yet started) from its beginning, exactly as the audio thread does.
OfflinePlayer createOfflinePlayer(Module& song);

// Renders the next kChunkFrames stereo frames into `out`, 16-bit. Returns how many of them belong
// to the first pass of the song: all of them until the pass ends inside a chunk.
int renderNextChunk(OfflineRender& player, std::int16_t* out);

std::int64_t framesRendered(const OfflineRender& player);
// Moves the song on without mixing to the first row it plays at order position `order` and returns
// the frame that row starts at; what is rendered next begins with it. Notes struck on the way sound
// on from where they stood when struck. None when the pass ends, or has ended, first, or the song
// reaches frame `limitFrames`.
std::optional<std::int64_t> seekToOrder(OfflineRender& player, int order, std::int64_t limitFrames);

// The frame at which one pass of the song ended, once it has: a row tick landed on an (order, row)
// already played, not counting rows the pattern-loop effect repeats.
std::optional<std::int64_t> passEndFrame(const OfflineRender& player);

// Where the song stood at the end of the chunk rendered last: what the show reads while that
// chunk is heard.
PositionSnapshot lastSnapshot(const OfflineRender& player);

// Rows started so far, within the pass or beyond it.
std::span<const RowStart> rowStarts(const OfflineRender& player);
