#pragma once
#include "music/thread_service.h"

// The audio thread on SDL: an SDL thread that raises itself to time-critical priority.
class SdlThreadService final : public ThreadService {
public:
    AudioThreadHandle* startTimeCriticalThread(Entry entry, void* arg) override;
    void releaseThread(AudioThreadHandle* thread) override;
    void sleepMillis(unsigned milliseconds) override;
};
