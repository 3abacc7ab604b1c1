#pragma once
#include "music/audio_stream.h"
#include "platform/win32/waveout_clock.h"
#include "platform/win32/waveout_reopen.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <mmsystem.h>

// The output ring on the Windows multimedia device: one prepared header over the whole ring,
// looped by the device for ever, its position read in bytes. The position goes through a
// WaveOutClock, so a device that stalls or fails leaves the show running by real time; the
// default device is then opened again every few seconds and, when one answers, plays the ring
// from the clock's position.
class WaveOutStream final : public AudioStream, private WaveOutDevicePort {
public:
    WaveOutStream();
    ~WaveOutStream() override;
    WaveOutStream(const WaveOutStream&) = delete;
    WaveOutStream& operator=(const WaveOutStream&) = delete;

    bool open() override;
    bool start() override;
    std::uint32_t playPositionBytes() override;
    void close() override;

private:
    bool deviceOpen() const override { return device_ != nullptr; }
    bool openDevice() override;
    bool playFrom(std::uint64_t position) override;
    void closeDevice() override;
    std::uint64_t nowBytes() const;

    // The main loop and the audio thread both read the position.
    CRITICAL_SECTION lock_;
    WAVEHDR loop_{};    // the whole ring, looped for ever
    WAVEHDR leadIn_{};  // after a reopen: the rest of the ring from the clock's position, once
    HWAVEOUT device_ = nullptr;
    WaveOutClock clock_;
    WaveOutReopener reopener_;
    LARGE_INTEGER frequency_{};
    LARGE_INTEGER started_{};
};
