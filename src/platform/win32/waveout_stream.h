#pragma once
#include "music/audio_stream.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <mmsystem.h>

// The output ring on the Windows multimedia device: one prepared header over the whole ring,
// looped by the device for ever, its position read in bytes.
class WaveOutStream final : public AudioStream {
public:
    bool open() override;
    bool start() override;
    std::uint32_t playPositionBytes() override;
    void close() override;

private:
    WAVEHDR header_{};
    HWAVEOUT device_ = nullptr;
};
