#pragma once
// The show drawn offline, one frame after another from the song's start. The capture tool, the
// web page's still mode and the frame profile all walk it this way: each frame moves the clock on,
// does the work asked of it (draw, only the reflections, or nothing), and takes the sound up to
// the next frame, to keep or to let go, so a frame's sound is always its own.
#include "app/offline_show.h"
#include "app/render_size.h"
#include "app/show_state.h"

#include <cstdint>
#include <memory>
#include <vector>

class GLDevice;

class OfflineSession {
public:
    // Sets the show up on `device` (initialised) at `renderSize`, frames at `framesPerSecond`;
    // ready() tells whether it could (the song loads).
    OfflineSession(GLDevice& device, RenderSize renderSize, bool showText, int framesPerSecond);
    ~OfflineSession();
    OfflineSession(const OfflineSession&) = delete;
    OfflineSession& operator=(const OfflineSession&) = delete;

    bool ready() const { return timeline_ != nullptr; }
    int framesPerSecond() const { return timeline_->framesPerSecond(); }
    std::int64_t nextFrame() const { return next_; }
    ShowState& show() { return show_; }

    // Runs the next frame with `work`, then takes its sound, up to the next frame: appended to
    // `sound`, or let go when there is none.
    void runFrame(FrameWork work, std::vector<std::int16_t>* sound = nullptr);
    // Runs the frames before `frame` as a show that draws `frame` next does: the last few draw
    // their reflections, the earlier ones nothing.
    void moveTo(std::int64_t frame);
    // Moves on to `frame` and draws it.
    void drawFrame(std::int64_t frame);

private:
    GLDevice& device_;
    ShowState show_;
    std::unique_ptr<SongTimeline> timeline_;
    std::int64_t next_ = 0;
};
