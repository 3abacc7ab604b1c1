#pragma once
// A ThreadService on the standard library, for tests that run the audio thread without a backend.
#include "music/thread_service.h"

#include <chrono>
#include <thread>

struct AudioThreadHandle {
    std::thread thread;
};

class StdThreadService final : public ThreadService {
public:
    AudioThreadHandle* startTimeCriticalThread(Entry entry, void* arg) override {
        ++started;
        if (refuseThreads) return nullptr;
        return new AudioThreadHandle{std::thread(entry, arg)};
    }
    void releaseThread(AudioThreadHandle* handle) override {
        handle->thread.join();
        delete handle;
    }
    void sleepMillis(unsigned milliseconds) override {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
    }

    bool refuseThreads = false;  // behave as a system that cannot start another thread
    int started = 0;
};
