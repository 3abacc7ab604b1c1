#pragma once

// Signals the Linux show answers once its window is up: SIGINT (Ctrl-C) and SIGTERM end it as
// Escape does, SIGUSR1 asks for its counters. The handlers only set flags; the device reads them
// between frames.
void installShowSignalHandlers();

// A quit signal has arrived.
bool quitSignalled();

// SIGUSR1 has arrived since the last call.
bool takeCountersRequest();
