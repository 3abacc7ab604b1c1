#pragma once
// The audio thread's body; starting and stopping it are in music.h.
#include "music/music.h"

class ThreadService;
struct ModulePlayer;

// The audio thread keeps the ring full: it pumps every few milliseconds at time-critical priority
// and stops on request with a handshake through the player's running and threadFinished flags.
// It is handed its player as the thread entry's argument; the player names the ThreadService
// it sleeps on.

// The thread's body: pump, sleep, until running is cleared; then set threadFinished.
void audioThreadMain(ModulePlayer& player, ThreadService& threads);

inline constexpr unsigned kPumpPeriodMs = 5;
inline constexpr unsigned kStopPollMs = 100;
