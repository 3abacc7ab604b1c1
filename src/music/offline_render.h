#pragma once
// The song rendered without a device, chunk after chunk, exactly as the show's audio thread
// renders it, with the frame at which every row starts and the end of one pass of the song.
// Callers outside music/ hold it as an OfflinePlayer (music.h).
#include "music/audio_stream.h"
#include "music/module_player.h"
#include "music/music.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <unordered_set>
#include <vector>

struct Module;

class OfflineRender final : public TickObserver {
public:
    // Starts `module` (loaded, not yet started) from its beginning.
    explicit OfflineRender(Module& module);
    OfflineRender(const OfflineRender&) = delete;
    OfflineRender& operator=(const OfflineRender&) = delete;

    // Renders the next chunk of kChunkFrames stereo frames into `out`, 16-bit. Returns how many of
    // them belong to the first pass of the song: all of them until the pass ends inside a chunk.
    int renderNextChunk(std::int16_t* out);
    // Moves the song on by a chunk as renderNextChunk does, frame for frame, without mixing a sound
    // (by fewer frames when a seek reaches its row). Notes struck in a skipped chunk sound on
    // afterwards from where they stood when struck.
    void skipNextChunk();
    // Moves the song on without mixing to the first row it plays at order position `order`, and
    // returns the frame that row starts at: the next chunk rendered begins with it. None when the
    // pass ends first, or has ended, or the song reaches frame `limitFrames` (the song then stands
    // where it stopped).
    std::optional<std::int64_t> seekToOrder(int order, std::int64_t limitFrames);

    // One pass ends where a row tick lands on an (order, row) already played; rows repeated by
    // the pattern-loop effect do not count.
    bool passEnded() const { return passEndFrame_ >= 0; }
    std::int64_t passEndFrame() const { return passEndFrame_; }
    std::int64_t framesRendered() const { return framesRendered_; }
    // Where the song stood at the end of the chunk rendered last: what the show reads while that
    // chunk is heard.
    PositionSnapshot lastSnapshot() const;
    // Rows started so far, within the pass or beyond it.
    const std::vector<RowStart>& rows() const { return rows_; }

private:
    // Stands in for the device: the numbers of the ring, no ring.
    class OfflineStream final : public AudioStream {
    public:
        OfflineStream();
        bool open() override { return true; }
        bool start() override { return true; }
        std::uint32_t playPositionBytes() override { return 0; }
        void close() override {}
    };

    Next tickPlayed(const ModulePlayer& player, int frameInChunk, bool rowTick) override;
    void notePatternLoopJump(const Module& module, int order, int row);

    // Rows that a pattern loop is repeating: revisiting them is not the song coming round.
    struct LoopRegion {
        int order = -1;
        int firstRow = 0;
        int lastRow = -1;
        bool contains(int o, int r) const { return o == order && r >= firstRow && r <= lastRow; }
    };

    OfflineStream stream_;
    Player player_;
    std::unordered_set<std::uint32_t> played_;
    LoopRegion loop_;
    std::vector<RowStart> rows_;
    std::int64_t framesRendered_ = 0;
    std::int64_t passEndFrame_ = -1;
    std::int32_t nextChunkIndex_ = 0;
    int seekOrder_ = -1;  // the order position a seek is moving to; -1 when none is
};
