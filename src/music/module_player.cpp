#include "music/module_player.h"

#include "music/audio_stream.h"
#include "music/chunk_renderer.h"
#include "music/module.h"
#include "music/sequencer.h"

#include <algorithm>

namespace {
void renderIntoRing(ModulePlayer& player, std::int32_t chunkIndex) {
    AudioStream& stream = *player.stream;
    float* mix = player.mixBuffer.get();
    const int floats = 2 * stream.chunkFrames;
    std::fill(mix, mix + floats, 0.0f);
    renderChunk(player, mix, stream.chunkFrames, chunkIndex);
    convertTo16Bit(mix, stream.chunk(chunkIndex), floats);
    stream.chunkWritten(chunkIndex);
}

// A play position that went back (a timing correction that lands on a chunk's end, a device that
// reports unevenly) is held until the device passes it again: taken as it stands, it would make
// the ring look played round, and the pump would render all of it anew, skipping the music it held.
// A step of more than half the 32-bit count is a step back, as for the devices' own counts.
std::uint32_t positionToFollow(ModulePlayer& player, std::uint32_t bytes) {
    const auto step = static_cast<std::int32_t>(bytes - player.pumpedBytes);
    if (!player.pumpedBefore || step > 0) player.pumpedBytes = bytes;
    player.pumpedBefore = true;
    return player.pumpedBytes;
}
}  // namespace

Player createPlayer(AudioStream& stream) {
    Player player(new ModulePlayer);
    player->stream = &stream;
    player->mixer = std::make_unique<Mixer>();
    initMixer(*player->mixer, stream.sampleRate);
    player->mixBuffer = std::make_unique<float[]>(static_cast<std::size_t>(2 * stream.chunkFrames));
    player->snapshots = std::make_unique<SnapshotSlot[]>(static_cast<std::size_t>(stream.chunkCount));
    player->secondsPerSample = 1.0f / static_cast<float>(stream.sampleRate);
    return player;
}

void ReleasePlayer::operator()(ModulePlayer* player) const { delete player; }

void startPlayback(ModulePlayer& player, Module& module) {
    player.module = &module;
    startSequencer(player);
    for (std::int32_t k = 0; k < player.stream->chunkCount; ++k) renderIntoRing(player, k);
    player.writeChunk = 0;
    player.pumpedBefore = false;
}

std::int32_t chunkAtBytePosition(std::uint32_t bytes, std::int32_t chunkFrames, std::int32_t chunkCount) {
    const std::uint32_t frames = bytes / kBytesPerFrame;
    const std::uint32_t ringFrames = static_cast<std::uint32_t>(chunkFrames) * static_cast<std::uint32_t>(chunkCount);
    return static_cast<std::int32_t>((frames % ringFrames) / static_cast<std::uint32_t>(chunkFrames));
}

void pumpAudio(ModulePlayer& player) {
    AudioStream& stream = *player.stream;
    const std::uint32_t position = positionToFollow(player, stream.playPositionBytes());
    const std::int32_t playing = chunkAtBytePosition(position, stream.chunkFrames, stream.chunkCount);
    // Every snapshot the main loop can now ask for was written before this store.
    player.playChunk.store(playing, std::memory_order_release);
    while (player.writeChunk != playing) {
        renderIntoRing(player, player.writeChunk);
        player.writeChunk = (player.writeChunk + 1) % stream.chunkCount;
    }
}

void silenceRing(ModulePlayer& player) { player.stream->silence(player.writeChunk); }

PositionSnapshot snapshotAtByte(const ModulePlayer& player, std::uint32_t bytes) {
    // The acquire pairs with the audio thread's naming of the chunk playing: every snapshot
    // written before that naming is visible here.
    static_cast<void>(player.playChunk.load(std::memory_order_acquire));
    const std::int32_t chunk = chunkAtBytePosition(bytes, player.stream->chunkFrames, player.stream->chunkCount);
    return player.snapshots[chunk].load();
}
