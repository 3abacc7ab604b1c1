#include "platform/win32/waveout_stream.h"

namespace {

constexpr DWORD kLoopForever = 0xFFFFFFFF;

WAVEFORMATEX outputFormat() {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    format.nChannels = 2;
    format.nSamplesPerSec = kOutputSampleRate;
    format.nAvgBytesPerSec = kOutputBytesPerSecond;
    format.nBlockAlign = kBytesPerFrame;
    format.wBitsPerSample = 16;
    format.cbSize = 0;
    return format;
}

}  // namespace

bool WaveOutStream::open() {
    allocateRing();
    WAVEFORMATEX format = outputFormat();
    if (waveOutOpen(&device_, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) != MMSYSERR_NOERROR) return false;

    header_ = WAVEHDR{};
    header_.lpData = reinterpret_cast<LPSTR>(buffer);
    header_.dwBufferLength = kRingBytes;
    header_.dwBytesRecorded = 0;
    header_.dwUser = 0;
    // One header that is both the first and the last of the loop: the device repeats the ring.
    header_.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
    header_.dwLoops = kLoopForever;
    return waveOutPrepareHeader(device_, &header_, sizeof(WAVEHDR)) == MMSYSERR_NOERROR;
}

bool WaveOutStream::start() { return waveOutWrite(device_, &header_, sizeof(WAVEHDR)) == MMSYSERR_NOERROR; }

std::uint32_t WaveOutStream::playPositionBytes() {
    MMTIME time{};
    time.wType = TIME_BYTES;
    waveOutGetPosition(device_, &time, sizeof(MMTIME));
    return time.u.cb;
}

void WaveOutStream::close() {
    waveOutUnprepareHeader(device_, &header_, sizeof(WAVEHDR));
    header_.dwFlags &= ~static_cast<DWORD>(WHDR_PREPARED);
    waveOutReset(device_);
    waveOutClose(device_);
    device_ = nullptr;
    releaseRing();
}
