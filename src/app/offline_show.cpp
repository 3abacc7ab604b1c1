/*
 * Drives the show from a sample count instead of a device: SongTimeline renders the song in
 * chunks, keeping each chunk's position snapshot and the sound not yet taken, and runOfflineFrame
 * turns a frame number into a sample and byte position for runShowFrame.
 */
#include "app/offline_show.h"

#include "app/show_frame.h"
#include "app/show_music.h"
#include "app/show_setup.h"
#include "app/show_song.h"
#include "app/show_state.h"
#include "music/music.h"
#include "render/gl_device.h"

#include <algorithm>
#include <memory>

SongTimeline::SongTimeline(Module& module, int framesPerSecond)
    : song_(createOfflinePlayer(module)), framesPerSecond_(framesPerSecond) {}

std::int64_t SongTimeline::sampleAtFrame(std::int64_t frame) const {
    // Halves round up; frame * 44100 stays far inside 64 bits for any show length.
    const std::int64_t f = framesPerSecond_;
    // At 8 fps frame 1 falls on sample 5512.5, and (88200 + 8) / 16 gives 5513.
    return (2 * frame * kOutputSampleRate + f) / (2 * f);
}

void SongTimeline::renderOneChunkMore() {
    const std::size_t start = pendingSound_.size();
    pendingSound_.resize(start + 2 * kChunkFrames);
    renderNextChunk(*song_, pendingSound_.data() + start);
    chunkSnapshots_.push_back(lastSnapshot(*song_));
}

PositionSnapshot SongTimeline::snapshotAt(std::int64_t sample) {
    const std::size_t chunk = static_cast<std::size_t>(sample / kChunkFrames);
    while (chunkSnapshots_.size() <= chunk) renderOneChunkMore();
    return chunkSnapshots_[chunk];
}

void SongTimeline::takeSound(std::int64_t endSample, std::vector<std::int16_t>* out) {
    // Asking again for an end already taken does nothing, so a repeated end adds no sound.
    if (endSample <= takenSamples_) return;
    while (framesRendered(*song_) < endSample) renderOneChunkMore();
    // Whole chunks overshoot endSample and the rest stays pending; pendingSound_ begins at
    // takenSamples_, so the offset counts from there, two values per sample.
    const auto taken = pendingSound_.begin() + static_cast<std::ptrdiff_t>(2 * (endSample - takenSamples_));
    if (out != nullptr) out->insert(out->end(), pendingSound_.begin(), taken);
    pendingSound_.erase(pendingSound_.begin(), taken);
    takenSamples_ = endSample;
}

std::int64_t showSongPassSamples(std::int64_t limitSamples) {
    const ShowSongBytes song = showSongBytes();
    return onePassFrames(song.bytes, song.size, limitSamples).value_or(0);
}

bool setUpOfflineShow(GLDevice& device, ShowState& show) {
    show.music.module = loadShowSong();
    if (!show.music.module) return false;
    setUpShow(device, show, show.renderSize.width, show.renderSize.height);
    return true;
}

FrameWork frameWorkFor(std::int64_t frame, std::int64_t wantedFrame) {
    if (frame == wantedFrame) return FrameWork::Draw;
    // Wanting frame 100: frames 92 to 99 draw reflections, 91 and before skip.
    return wantedFrame - frame <= kReflectionFrames ? FrameWork::Reflections : FrameWork::Skip;
}

void runOfflineFrame(GLDevice& device, ShowState& show, SongTimeline& timeline, std::int64_t frame, FrameWork work) {
    const std::int64_t sample = timeline.sampleAtFrame(frame);
    // The byte counter wraps as the device's does.
    const auto playBytes = static_cast<std::uint32_t>(sample * kBytesPerFrame);
    runShowFrame(device, show, playBytes, timeline.snapshotAt(sample), work);
}
