/*
 * Runs the live show: each frame reads the clock, adds the smoothed lead to the heard byte
 * position, runs the frame at that position, and feeds the finish time back into the lead.
 */
#include "app/main_loop.h"

#include "app/frame_lead.h"
#include "app/show_state.h"
#include "music/audio_stream.h"
#include "music/music.h"
#include "render/gl_device.h"

#include <chrono>

std::uint64_t steadyClockMicros() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

void runLiveFrame(GLDevice& device, ShowState& show, const FrameSteps& steps, MicrosClock now) {
    // Read first, so the lead measured later spans this whole frame.
    const std::int64_t leadMicros = startTimedFrame(show.lead, now());
    const std::uint32_t heard = show.music.stream->playPositionBytes();
    // The count wraps as the device's does.
    const auto seen = static_cast<std::uint32_t>(heard + outputBytesInMicros(static_cast<std::uint64_t>(leadMicros)));
    device.frameLeadMicros = static_cast<std::uint32_t>(leadMicros);
    // Sync and picture both use the ahead position `seen`.
    runShowFrame(device, show, seen, snapshotAtByte(*show.music.player, seen), FrameWork::Draw, steps);
    endTimedFrame(show.lead, now());
}

void runMainLoop(GLDevice& device, ShowState& show, const FrameSteps& steps, MicrosClock now) {
    while (!device.quitRequested) runLiveFrame(device, show, steps, now);
}
