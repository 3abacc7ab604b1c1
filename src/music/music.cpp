#include "music/music.h"

#include "music/byte_cursor.h"
#include "music/xm_loader.h"

bool loadSong(const std::uint8_t* bytes, std::size_t size, Module& module) {
    ByteCursor cursor(bytes, size);
    return loadModule(cursor, module);
}

PositionSnapshot snapshotAtByte(const ModulePlayer& player, std::uint32_t bytes) {
    // The acquire pairs with the audio thread's naming of the chunk playing: every snapshot
    // written before that naming is visible here.
    static_cast<void>(player.playChunk.load(std::memory_order_acquire));
    const std::int32_t chunk = chunkAtBytePosition(bytes, player.stream->chunkFrames, player.stream->chunkCount);
    return player.snapshots[chunk].load();
}
