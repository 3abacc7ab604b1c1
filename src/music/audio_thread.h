#pragma once

class ThreadService;
struct ModulePlayer;

// The audio thread keeps the ring full: it pumps every few milliseconds at time-critical priority
// and stops on request with a handshake through the player's running and threadFinished flags.

// Starts the thread on the player published by createPlayer. False if the platform could not
// start a thread.
bool startAudioThread(ModulePlayer& player, ThreadService& threads);

// The thread's body: pump, sleep, until running is cleared; then set threadFinished.
void audioThreadMain(ModulePlayer& player, ThreadService& threads);

// Asks the thread to stop and waits until it has finished, then silences the ring once round from
// writeChunk on, so that a device that keeps looping plays silence.
void stopAudioThread(ModulePlayer& player, ThreadService& threads);

inline constexpr unsigned kPumpPeriodMs = 5;
inline constexpr unsigned kStopPollMs = 100;
