/*
 * Maps the context's clock to song frames and chunks: heard frames from a time, a chunk's due
 * time, and the chunk range to hand over now.
 */
#include "platform/web/audio_schedule.h"

#include "music/audio_stream.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kChunkSeconds = static_cast<double>(kChunkFrames) / kOutputSampleRate;

}  // namespace

std::uint64_t heardFrames(double heardTime, double startTime, std::uint64_t heardBefore) {
    const double frames = std::floor((heardTime - startTime) * kOutputSampleRate);
    return std::max(heardBefore, frames > 0.0 ? static_cast<std::uint64_t>(frames) : 0);
}

double chunkStartTime(double startTime, std::uint64_t chunk) {
    return startTime + static_cast<double>(chunk) * kChunkSeconds;
}

HandOver chunksToHandOver(std::uint64_t nextChunk, std::uint64_t heard, double contextTime, double startTime) {
    // The first chunk that can still start on time.
    const double earliest = (contextTime + kLatestHandOverSeconds - startTime) / kChunkSeconds;
    // Example: context 1.0 s, start 0.95 s gives 0.055 / 0.02322 = 2.37, so chunk 3 is the first
    // on time.
    const std::uint64_t onTime = earliest > 0.0 ? static_cast<std::uint64_t>(std::ceil(earliest)) : 0;
    const std::uint64_t first = std::max(nextChunk, onTime);
    // Never below first, so the range may be empty.
    const std::uint64_t end = std::max(first, heard / kChunkFrames + kLeadChunks);
    return {first, end, first - nextChunk};
}
