/*
 * Plays the show's ring through waveOut as one looped header and derives the show's position by
 * reading the device's byte position against a performance-counter clock, through WaveOutClock.
 * Each reading, under the lock that close also takes, updates the shared counters and, while the
 * device is lost, lets WaveOutReopener close it and open a new one, which calls back into this
 * stream through the port methods.
 */
#include "platform/win32/waveout_stream.h"

#include "platform/win32/win32_show_counters.h"

namespace {

constexpr DWORD kLoopForever = 0xFFFFFFFF;

WAVEFORMATEX outputFormat() {
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM;
    // Two channels of 16 bits make four bytes a frame, which nBlockAlign must equal for PCM.
    format.nChannels = 2;
    format.nSamplesPerSec = kOutputSampleRate;
    format.nAvgBytesPerSec = kOutputBytesPerSecond;
    format.nBlockAlign = kBytesPerFrame;
    format.wBitsPerSample = 16;
    format.cbSize = 0;
    return format;
}

class Lock {
public:
    explicit Lock(CRITICAL_SECTION& section) : section_(section) { EnterCriticalSection(&section_); }
    ~Lock() { LeaveCriticalSection(&section_); }
    Lock(const Lock&) = delete;
    Lock& operator=(const Lock&) = delete;

private:
    CRITICAL_SECTION& section_;
};

}  // namespace

WaveOutStream::WaveOutStream() {
    InitializeCriticalSection(&lock_);
    QueryPerformanceFrequency(&frequency_);
    // Real time for the clock is counted from here.
    QueryPerformanceCounter(&started_);
}

WaveOutStream::~WaveOutStream() { DeleteCriticalSection(&lock_); }

bool WaveOutStream::open() {
    allocateRing();
    if (!openDevice()) return false;
    loop_ = WAVEHDR{};
    loop_.lpData = reinterpret_cast<LPSTR>(buffer);
    loop_.dwBufferLength = kRingBytes;
    loop_.dwBytesRecorded = 0;
    loop_.dwUser = 0;
    // One header that is both the first and the last of the loop: the device repeats the ring.
    loop_.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
    loop_.dwLoops = kLoopForever;
    return waveOutPrepareHeader(device_, &loop_, sizeof(WAVEHDR)) == MMSYSERR_NOERROR;
}

bool WaveOutStream::openDevice() {
    WAVEFORMATEX format = outputFormat();
    // WAVE_MAPPER picks the system's default output; CALLBACK_NULL asks for no notifications, as
    // the position is polled.
    if (waveOutOpen(&device_, WAVE_MAPPER, &format, 0, 0, CALLBACK_NULL) == MMSYSERR_NOERROR) return true;
    // Kept null on failure: the reading and closing paths test device_ for null.
    device_ = nullptr;
    return false;
}

bool WaveOutStream::start() { return waveOutWrite(device_, &loop_, sizeof(WAVEHDR)) == MMSYSERR_NOERROR; }

// A device opened again starts with the rest of the ring from `position`, then loops the whole
// ring as at the start, so its byte count plus `position` is the show's position once more.
bool WaveOutStream::playFrom(std::uint64_t position) {
    const WaveOutLeadIn lead = leadInFrom(position, kRingBytes);
    loop_ = WAVEHDR{};
    loop_.lpData = reinterpret_cast<LPSTR>(buffer);
    loop_.dwBufferLength = kRingBytes;
    loop_.dwFlags = WHDR_BEGINLOOP | WHDR_ENDLOOP;
    loop_.dwLoops = kLoopForever;
    if (waveOutPrepareHeader(device_, &loop_, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) return false;
    leadIn_ = WAVEHDR{};
    // The lead-in is queued first and so played first. Example with a ring of 1000 bytes: position
    // 2300 gives offset 300 and 700 lead-in bytes, after which the device count plus 2300 reaches
    // 3000, the ring's start.
    if (lead.bytes != 0) {
        leadIn_.lpData = reinterpret_cast<LPSTR>(buffer) + lead.offset;
        leadIn_.dwBufferLength = lead.bytes;
        if (waveOutPrepareHeader(device_, &leadIn_, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) return false;
        if (waveOutWrite(device_, &leadIn_, sizeof(WAVEHDR)) != MMSYSERR_NOERROR) return false;
    }
    return waveOutWrite(device_, &loop_, sizeof(WAVEHDR)) == MMSYSERR_NOERROR;
}

std::uint64_t WaveOutStream::nowBytes() const {
    LARGE_INTEGER now;
    QueryPerformanceCounter(&now);
    const auto ticks = static_cast<std::uint64_t>(now.QuadPart - started_.QuadPart);
    const auto frequency = static_cast<std::uint64_t>(frequency_.QuadPart);
    // Whole seconds and the remainder are scaled apart, so the tick count is never multiplied by
    // the byte rate whole and a long run stays within 64 bits. Example: 25,000,000 ticks at
    // 10,000,000 a second give two seconds of bytes plus half a second's worth.
    return ticks / frequency * kWaveOutBytesPerSecond + ticks % frequency * kWaveOutBytesPerSecond / frequency;
}

std::uint32_t WaveOutStream::playPositionBytes() {
    // Held for the whole reading, including any reopen, which calls closeDevice, openDevice and
    // playFrom without taking the lock themselves.
    Lock lock(lock_);
    const std::uint64_t now = nowBytes();
    std::uint64_t position = 0;
    if (device_ != nullptr) {
        MMTIME time{};
        time.wType = TIME_BYTES;
        // A device answering in a format other than bytes is taken as an error, like a failed
        // call.
        const bool ok =
            waveOutGetPosition(device_, &time, sizeof(MMTIME)) == MMSYSERR_NOERROR && time.wType == TIME_BYTES;
        position = clock_.read(ok, time.u.cb, now);
    } else {
        position = clock_.readAlone(now);
    }
    Win32ShowCounters& counters = win32ShowCounters();
    counters.deviceLosses.store(clock_.losses(), std::memory_order_relaxed);
    counters.heardBytes.store(position, std::memory_order_relaxed);
    if (clock_.lost() && reopener_.reopenWhenDue(clock_, *this, now)) {
        counters.deviceReopens.fetch_add(1, std::memory_order_relaxed);
    }
    // A 32-bit count wraps after a whole number of rings, as the device's own does.
    return static_cast<std::uint32_t>(position);
}

void WaveOutStream::closeDevice() {
    if (device_ == nullptr) return;
    // Reset stops playback and hands back the queued headers, so they can be unprepared before the
    // device closes.
    waveOutReset(device_);
    waveOutUnprepareHeader(device_, &leadIn_, sizeof(WAVEHDR));
    waveOutUnprepareHeader(device_, &loop_, sizeof(WAVEHDR));
    waveOutClose(device_);
    device_ = nullptr;
}

void WaveOutStream::close() {
    Lock lock(lock_);
    if (device_ != nullptr) {
        waveOutUnprepareHeader(device_, &loop_, sizeof(WAVEHDR));
        loop_.dwFlags &= ~static_cast<DWORD>(WHDR_PREPARED);
        waveOutReset(device_);
        waveOutUnprepareHeader(device_, &leadIn_, sizeof(WAVEHDR));
        waveOutClose(device_);
        device_ = nullptr;
    }
    releaseRing();
}
