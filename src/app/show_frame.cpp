/*
 * Runs one frame: the clock advances from the heard position, a changed row triggers the music
 * synchronisation, then the frame is composed and presented, or the show only moves on.
 */
#include "app/show_frame.h"

#include "app/show_state.h"
#include "render/gl_device.h"

FrameClock runShowFrame(GLDevice& device, ShowState& show, std::uint32_t playBytes, const PositionSnapshot& playing,
                        FrameWork work, const FrameSteps& steps) {
    const FrameClock clock = advanceShowClock(show.clock, show.sync, playBytes, playing);
    if (clock.rowChanged) steps.syncToRow(show.sync, *show.music.module, clock.row);
    if (work == FrameWork::Draw) {
        steps.compose(device, show, clock.showTime, clock.frameDelta);
        device.present();
    } else {
        // Only Reflections, not Skip, redraws the lamps' cube maps while skipping.
        skipFrame(device, show, clock.showTime, clock.frameDelta, work == FrameWork::Reflections);
    }
    return clock;
}
