/*
 * Walks the offline show one frame at a time, advancing the frame counter and draining the
 * timeline's sound up to each new frame.
 */
#include "app/offline_session.h"

#include "app/show_setup.h"

OfflineSession::OfflineSession(GLDevice& device, RenderSize renderSize, bool showText, int framesPerSecond)
    : device_(device) {
    show_.showText = showText;
    show_.renderSize = renderSize;
    // When the song fails to load, timeline_ stays null and ready() reports false; the frame
    // methods dereference it, so they must not be called then.
    if (setUpOfflineShow(device_, show_))
        timeline_ = std::make_unique<SongTimeline>(*show_.music.module, framesPerSecond);
}

OfflineSession::~OfflineSession() { releaseShow(show_); }

void OfflineSession::runFrame(FrameWork work, std::vector<std::int16_t>* sound) {
    runOfflineFrame(device_, show_, *timeline_, next_, work);
    ++next_;
    timeline_->takeSound(timeline_->sampleAtFrame(next_), sound);
}

void OfflineSession::moveTo(std::int64_t frame) {
    while (next_ < frame) runFrame(frameWorkFor(next_, frame));
}

void OfflineSession::drawFrame(std::int64_t frame) {
    moveTo(frame);
    runFrame(FrameWork::Draw);
}
