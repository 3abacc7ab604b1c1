#pragma once

// The thread and the sleep of the system the show runs on, as the audio thread needs them.
// Each backend provides one (src/platform/<name>/); it runs one thread at a time.
class ThreadService {
public:
    using Entry = void (*)(void* arg);

    // Starts entry(arg) on a new thread raised to time-critical priority, so that the ring is
    // refilled even when the main thread is busy drawing. False if no thread could be started.
    virtual bool startTimeCriticalThread(Entry entry, void* arg) = 0;
    // Frees what the started thread held; called once its entry has returned.
    virtual void releaseThread() = 0;
    virtual void sleepMillis(unsigned milliseconds) = 0;

protected:
    ThreadService() = default;
    ~ThreadService() = default;
};
