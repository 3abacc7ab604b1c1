#include "app/offline_show.h"

#include "app/show_frame.h"
#include "app/show_music.h"
#include "app/show_state.h"
#include "music/audio_stream.h"
#include "music/module.h"
#include "render/gl_device.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

SongTimeline::SongTimeline(Module& module, int framesPerSecond) : song_(module), framesPerSecond_(framesPerSecond) {}

std::int64_t SongTimeline::sampleAtFrame(std::int64_t frame) const {
    // Halves round up; frame * 44100 stays far inside 64 bits for any show length.
    const std::int64_t f = framesPerSecond_;
    return (2 * frame * kOutputSampleRate + f) / (2 * f);
}

void SongTimeline::renderNextChunk() {
    const std::size_t start = pendingSound_.size();
    pendingSound_.resize(start + 2 * kChunkFrames);
    song_.renderChunk(pendingSound_.data() + start);
    chunkSnapshots_.push_back(song_.lastSnapshot());
}

PositionSnapshot SongTimeline::snapshotAt(std::int64_t sample) {
    const std::size_t chunk = static_cast<std::size_t>(sample / kChunkFrames);
    while (chunkSnapshots_.size() <= chunk) renderNextChunk();
    return chunkSnapshots_[chunk];
}

void SongTimeline::takeSound(std::int64_t endSample, std::vector<std::int16_t>& out) {
    if (endSample <= takenSamples_) return;
    while (song_.framesRendered() < endSample) renderNextChunk();
    const auto count = static_cast<std::ptrdiff_t>(2 * (endSample - takenSamples_));
    out.insert(out.end(), pendingSound_.begin(), pendingSound_.begin() + count);
    pendingSound_.erase(pendingSound_.begin(), pendingSound_.begin() + count);
    takenSamples_ = endSample;
}

std::int64_t showSongPassSamples(std::int64_t limitSamples) {
    auto module = std::make_unique<Module>();
    if (!loadShowSong(*module)) return 0;
    OfflineRender song(*module);
    std::vector<std::int16_t> chunk(2 * kChunkFrames);
    while (!song.passEnded() && song.framesRendered() < limitSamples) song.renderChunk(chunk.data());
    return song.passEnded() ? song.passEndFrame() : 0;
}

bool setUpOfflineShow(GLDevice& device, ShowState& show) {
    show.music.module = std::make_unique<Module>();
    if (!loadShowSong(*show.music.module)) return false;
    std::srand(kShowRandomSeed);
    setUpShow(device, show, show.renderSize.width, show.renderSize.height);
    return true;
}

FrameWork frameWorkFor(std::int64_t frame, std::int64_t wantedFrame) {
    if (frame == wantedFrame) return FrameWork::Draw;
    return wantedFrame - frame <= kReflectionFrames ? FrameWork::Reflections : FrameWork::Skip;
}

void runOfflineFrame(GLDevice& device, ShowState& show, SongTimeline& timeline, std::int64_t frame, FrameWork work) {
    const std::int64_t sample = timeline.sampleAtFrame(frame);
    // The byte counter wraps as the device's does.
    const auto playBytes = static_cast<std::uint32_t>(sample * kBytesPerFrame);
    runShowFrame(device, show, playBytes, timeline.snapshotAt(sample), work);
}
