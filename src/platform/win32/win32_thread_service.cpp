/*
 * Runs the audio thread through CreateThread: a heap handle carries the entry and argument into
 * threadProc, and releaseThread waits for the thread to end before closing and freeing that
 * handle.
 */
#include "platform/win32/win32_thread_service.h"

#include <windows.h>

struct AudioThreadHandle {
    ThreadService::Entry entry;
    void* arg;
    HANDLE thread = nullptr;
};

namespace {

DWORD WINAPI threadProc(LPVOID param) {
    const auto* handle = static_cast<const AudioThreadHandle*>(param);
    handle->entry(handle->arg);
    return 0;
}

}  // namespace

AudioThreadHandle* Win32ThreadService::startTimeCriticalThread(Entry entry, void* arg) {
    auto* handle = new AudioThreadHandle{entry, arg};
    // The thread reads only entry and arg, both set before it starts.
    handle->thread = CreateThread(nullptr, 0, threadProc, handle, 0, nullptr);
    // On failure the handle is freed here and null returned, so the caller must not release it.
    if (handle->thread == nullptr) {
        delete handle;
        return nullptr;
    }
    // The thread may already be running at normal priority before this call.
    SetThreadPriority(handle->thread, THREAD_PRIORITY_TIME_CRITICAL);
    return handle;
}

void Win32ThreadService::releaseThread(AudioThreadHandle* handle) {
    // Blocks until the entry returns; the handle is freed only after, as the thread reads it.
    WaitForSingleObject(handle->thread, INFINITE);
    CloseHandle(handle->thread);
    delete handle;
}

void Win32ThreadService::sleepMillis(unsigned milliseconds) { Sleep(milliseconds); }
