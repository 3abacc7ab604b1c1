#include "platform/sdl/sdl_thread_service.h"

#include "platform/sdl/sdl_show_counters.h"

#include <SDL.h>

struct AudioThreadHandle {
    ThreadService::Entry entry;
    void* arg;
    SDL_Thread* thread = nullptr;
};

namespace {

int threadBody(void* param) {
    const auto* handle = static_cast<const AudioThreadHandle*>(param);
    // SDL sets the priority of the calling thread only. Without the rights for real-time
    // scheduling it falls back to what the system allows; the thread runs either way.
    SDL_SetThreadPriority(SDL_THREAD_PRIORITY_TIME_CRITICAL);
    handle->entry(handle->arg);
    return 0;
}

}  // namespace

AudioThreadHandle* SdlThreadService::startTimeCriticalThread(Entry entry, void* arg) {
    auto* handle = new AudioThreadHandle{entry, arg};
    handle->thread = SDL_CreateThread(&threadBody, "audio", handle);
    if (handle->thread == nullptr) {
        delete handle;
        return nullptr;
    }
    return handle;
}

void SdlThreadService::releaseThread(AudioThreadHandle* handle) {
    SDL_WaitThread(handle->thread, nullptr);
    delete handle;
}

// Each sleep is timed: how late the audio thread wakes up is what a busy machine costs it.
void SdlThreadService::sleepMillis(unsigned milliseconds) {
    const Uint64 start = SDL_GetPerformanceCounter();
    SDL_Delay(milliseconds);
    const Uint64 took = SDL_GetPerformanceCounter() - start;
    countWakeUp(std::uint64_t{milliseconds} * 1000, took * 1000000 / SDL_GetPerformanceFrequency());
}
