#pragma once
#include "music/thread_service.h"

// A page without cross-origin isolation has no threads to give, and the page must work from any
// static server: no audio thread is started. startAudioThread then reports that none runs, the
// stop has nothing to wait for, and the page pumps the music itself, from its frame loop and a
// timer (web_show_loop.cpp).
class WebThreadService final : public ThreadService {
public:
    AudioThreadHandle* startTimeCriticalThread(Entry, void*) override { return nullptr; }
    void releaseThread(AudioThreadHandle*) override {}
    // Never reached: nothing here sleeps on the page's only thread.
    void sleepMillis(unsigned) override {}
};
