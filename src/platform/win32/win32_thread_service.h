#pragma once
#include "music/thread_service.h"

// The audio thread on Windows: CreateThread, raised to THREAD_PRIORITY_TIME_CRITICAL.
class Win32ThreadService final : public ThreadService {
public:
    AudioThreadHandle* startTimeCriticalThread(Entry entry, void* arg) override;
    void releaseThread(AudioThreadHandle* thread) override;
    void sleepMillis(unsigned milliseconds) override;
};
