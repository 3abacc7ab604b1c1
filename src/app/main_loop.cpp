#include "app/main_loop.h"

#include "music/audio_stream.h"
#include "music/module_player.h"
#include "render/gl.h"
#include "render/gl_device.h"
#include "render/letterbox.h"

FrameClock readShowClock(ShowState& show) {
    ModulePlayer& player = *show.music.player;
    const std::uint32_t playBytes = show.music.stream->playPositionBytes();
    // Acquire: the snapshot of the chunk named here was written before the chunk was named.
    const std::int32_t chunk = player.playChunk.load(std::memory_order_acquire);
    return advanceShowClock(show.clock, show.sync, playBytes, player.snapshots[chunk].load());
}

void runMainLoop(GLDevice& device, ShowState& show, const FrameSteps& steps) {
    while (!device.quitRequested) {
        const FrameClock frame = readShowClock(show);
        if (frame.rowChanged) steps.syncToRow(show.sync, *show.music.module, frame.row);
        steps.compose(device, show, frame.showTime, frame.frameDelta);
        device.present();
    }
}
