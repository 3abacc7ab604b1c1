#pragma once

// The platform's handle of a running thread; each backend defines it.
struct AudioThreadHandle;

// The thread and the sleep of the system the show runs on, as the audio thread needs them.
// Each backend provides one (src/platform/<name>/).
class ThreadService {
public:
    using Entry = void (*)(void* arg);

    virtual ~ThreadService() = default;

    // Starts entry(arg) on a new thread raised to time-critical priority, so that the ring is
    // refilled even while the main thread is busy drawing. Null if no thread could be started.
    virtual AudioThreadHandle* startTimeCriticalThread(Entry entry, void* arg) = 0;
    // Frees what a started thread held; called once its entry has returned.
    virtual void releaseThread(AudioThreadHandle* thread) = 0;
    virtual void sleepMillis(unsigned milliseconds) = 0;

protected:
    ThreadService() = default;
};
