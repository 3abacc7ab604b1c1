#pragma once
class ByteCursor;
struct Module;

// Parses an XM module into `module`, whose playback part and channels are left as they are.
// The cursor ends past everything read. False when the data is not a module this player can
// play: wrong identification, a header or data cut short, more than 32 channels, a song longer
// than 256 positions, more than 256 patterns or instruments, or more than 16 samples in an instrument.
bool loadModule(ByteCursor& cursor, Module& module);
