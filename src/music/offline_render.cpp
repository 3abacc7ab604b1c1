#include "music/offline_render.h"

#include "music/chunk_renderer.h"
#include "music/module.h"
#include "music/sequencer.h"

#include <algorithm>

namespace {
std::uint32_t positionKey(int order, int row) {
    return static_cast<std::uint32_t>(order & 0xFFFF) << 16 | static_cast<std::uint32_t>(row & 0xFFFF);
}
}  // namespace

OfflineRender::OfflineStream::OfflineStream() {
    sampleRate = kOutputSampleRate;
    chunkFrames = kChunkFrames;
    chunkCount = kChunkCount;
}

OfflineRender::OfflineRender(Module& module) : player_(createPlayer(stream_)) {
    player_->module = &module;
    player_->tickObserver = this;
    startSequencer(*player_);
}

int OfflineRender::renderNextChunk(std::int16_t* out) {
    float* mix = player_->mixBuffer.get();
    std::fill(mix, mix + 2 * kChunkFrames, 0.0f);
    // Chunk indices run round the ring as on the device, so the snapshots land where the show's do.
    ::renderChunk(*player_, mix, kChunkFrames, nextChunkIndex_);
    nextChunkIndex_ = (nextChunkIndex_ + 1) % kChunkCount;
    convertTo16Bit(mix, out, 2 * kChunkFrames);
    const std::int64_t chunkStart = framesRendered_;
    framesRendered_ += kChunkFrames;
    if (!passEnded()) return kChunkFrames;
    return static_cast<int>(std::clamp<std::int64_t>(passEndFrame_ - chunkStart, 0, kChunkFrames));
}

void OfflineRender::skipNextChunk() {
    framesRendered_ += ::renderChunk(*player_, nullptr, kChunkFrames, nextChunkIndex_);
    nextChunkIndex_ = (nextChunkIndex_ + 1) % kChunkCount;
}

std::optional<std::int64_t> OfflineRender::seekToOrder(int order, std::int64_t limitFrames) {
    seekOrder_ = order;
    while (seekOrder_ >= 0 && !passEnded() && framesRendered_ < limitFrames) skipNextChunk();
    if (seekOrder_ >= 0) {
        seekOrder_ = -1;
        return std::nullopt;
    }
    return framesRendered_;
}

PositionSnapshot OfflineRender::lastSnapshot() const {
    return player_->snapshots[(nextChunkIndex_ + kChunkCount - 1) % kChunkCount].load();
}

// After a row tick the sequencer has chosen the row to come: the pattern-loop effect is the only
// one that picks a row other than the next one without also choosing an order position.
void OfflineRender::notePatternLoopJump(const Module& module, int order, int row) {
    if (module.nextOrder >= 0 || module.nextRow < 0 || module.nextRow == row + 1) return;
    if (loop_.order == order) {
        loop_.firstRow = std::min(loop_.firstRow, module.nextRow);
        loop_.lastRow = std::max(loop_.lastRow, row);
    } else {
        loop_ = {order, module.nextRow, row};
    }
}

TickObserver::Next OfflineRender::tickPlayed(const ModulePlayer& player, int frameInChunk, bool rowTick) {
    if (!rowTick) return Next::Go;
    const Module& module = *player.module;
    const std::int64_t frame = framesRendered_ + frameInChunk;
    const int order = module.orderIndex;
    const int row = module.row;
    const bool repeatedByLoop = loop_.contains(order, row);
    if (!repeatedByLoop) loop_ = LoopRegion{};
    const bool repeated = !played_.insert(positionKey(order, row)).second;
    if (repeated && !repeatedByLoop && !passEnded()) passEndFrame_ = frame;
    rows_.push_back({frame, order, row});
    notePatternLoopJump(module, order, row);
    if (order != seekOrder_ || repeated) return Next::Go;
    seekOrder_ = -1;
    return Next::Stop;
}

OfflinePlayer createOfflinePlayer(Module& song) { return OfflinePlayer(new OfflineRender(song)); }

void ReleaseOfflinePlayer::operator()(OfflineRender* player) const { delete player; }

int renderNextChunk(OfflineRender& player, std::int16_t* out) { return player.renderNextChunk(out); }

std::int64_t framesRendered(const OfflineRender& player) { return player.framesRendered(); }

std::optional<std::int64_t> seekToOrder(OfflineRender& player, int order, std::int64_t limitFrames) {
    return player.seekToOrder(order, limitFrames);
}

std::optional<std::int64_t> passEndFrame(const OfflineRender& player) {
    if (!player.passEnded()) return std::nullopt;
    return player.passEndFrame();
}

PositionSnapshot lastSnapshot(const OfflineRender& player) { return player.lastSnapshot(); }

std::span<const RowStart> rowStarts(const OfflineRender& player) { return player.rows(); }

std::optional<std::int64_t> onePassFrames(const std::uint8_t* bytes, std::size_t size, std::int64_t limitFrames) {
    // Playing writes the song's playback part and the finetunes E5y sets, so the pass is measured
    // on a song of its own. The sequencer alone decides where rows start: nothing is mixed.
    const Song song = loadSong(bytes, size);
    if (!song) return std::nullopt;
    OfflineRender render(*song);
    while (!render.passEnded() && render.framesRendered() < limitFrames) render.skipNextChunk();
    return passEndFrame(render);
}
