#pragma once
// No Windows header: the rule is plain, so the Linux unit tests run it too.
#include "platform/win32/waveout_clock.h"

#include <cstdint>

// The calls a reopen makes on the output device: the stream makes them on waveOut, a test on a
// device of its own.
class WaveOutDevicePort {
public:
    virtual ~WaveOutDevicePort() = default;
    virtual bool deviceOpen() const = 0;
    virtual bool openDevice() = 0;
    // Plays the ring from show position `position` (bytes, whole frames) on: the rest of the ring
    // from there, then the looped ring.
    virtual bool playFrom(std::uint64_t position) = 0;
    virtual void closeDevice() = 0;
};

// While the clock has lost its device: the device is closed (one that stopped may still hold the
// ring), and every two seconds the default device is asked for again, to play the ring from where
// the clock is then, so sound and picture are together again. A user who plugs the headphones
// back in hears the show again within a couple of seconds.
class WaveOutReopener {
public:
    // True when a device was opened again and the clock told where it plays from.
    bool reopenWhenDue(WaveOutClock& clock, WaveOutDevicePort& device, std::uint64_t nowBytes);

private:
    std::uint64_t lastTry_ = 0;  // real time, bytes
};
