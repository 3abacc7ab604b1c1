#include "music/audio_thread.h"

#include "music/module_player.h"
#include "music/thread_service.h"

namespace {

// The thread's argument is its player, which names the service that sleeps for it.
void threadEntry(void* player) {
    auto& played = *static_cast<ModulePlayer*>(player);
    audioThreadMain(played, *played.threads);
}

}  // namespace

bool startAudioThread(ModulePlayer& player, ThreadService& threads) {
    player.threadFinished.store(false, std::memory_order_relaxed);
    player.running.store(true, std::memory_order_relaxed);
    player.threads = &threads;
    player.thread = threads.startTimeCriticalThread(&threadEntry, &player);
    if (player.thread == nullptr) {
        player.running.store(false, std::memory_order_relaxed);
        return false;
    }
    return true;
}

void audioThreadMain(ModulePlayer& player, ThreadService& threads) {
    while (player.running.load(std::memory_order_acquire)) {
        pumpAudio(player);
        threads.sleepMillis(kPumpPeriodMs);
    }
    // Release: everything the last pump wrote (writeChunk, the ring) is visible to the stopper.
    player.threadFinished.store(true, std::memory_order_release);
}

void stopAudioThread(ModulePlayer& player, ThreadService& threads) {
    const bool alreadyFinished = player.threadFinished.load(std::memory_order_acquire);
    player.running.store(false, std::memory_order_release);
    // A thread that never started cannot finish: there is nothing to wait for.
    if (!alreadyFinished && player.thread != nullptr) {
        while (!player.threadFinished.load(std::memory_order_acquire)) threads.sleepMillis(kStopPollMs);
    }
    if (player.thread != nullptr) {
        threads.releaseThread(player.thread);
        player.thread = nullptr;
    }
    silenceRing(player);
}
