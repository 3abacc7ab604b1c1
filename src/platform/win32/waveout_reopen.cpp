/*
 * Called while the clock has lost its device: closes one left open, then at most every two seconds
 * of real time opens a device, starts it at the clock's current position and tells the clock where
 * it plays from.
 */
#include "platform/win32/waveout_reopen.h"

namespace {

// Opening a device that is not there costs little.
constexpr std::uint64_t kReopenEveryBytes = 2 * kWaveOutBytesPerSecond;

}  // namespace

bool WaveOutReopener::reopenWhenDue(WaveOutClock& clock, WaveOutDevicePort& device, std::uint64_t nowBytes) {
    if (device.deviceOpen() && clock.alone()) device.closeDevice();
    if (device.deviceOpen() || nowBytes - lastTry_ < kReopenEveryBytes) return false;
    lastTry_ = nowBytes;
    if (!device.openDevice()) return false;
    const std::uint64_t position = clock.readAlone(nowBytes);
    if (!device.playFrom(position)) {
        device.closeDevice();
        return false;
    }
    clock.deviceOpened(position, nowBytes);
    return true;
}
