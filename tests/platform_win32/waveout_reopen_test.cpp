// The lost waveOut device opened again, on a device of the test's own: where the new device plays
// the ring from, against where the show's clock stands.
#include "platform/win32/waveout_reopen.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

constexpr std::uint64_t kSecond = kWaveOutBytesPerSecond;
constexpr std::uint64_t kStep = 1764;  // 10 ms

// Plays nothing; remembers what it was asked.
class FakeDevice final : public WaveOutDevicePort {
public:
    bool deviceOpen() const override { return open_; }
    bool openDevice() override {
        ++openings;
        open_ = answers;
        return answers;
    }
    bool playFrom(std::uint64_t position) override {
        playedFrom = position;
        return plays;
    }
    void closeDevice() override { open_ = false; }

    bool answers = true;  // a default device is there to open
    bool plays = true;    // it takes the ring
    int openings = 0;
    std::uint64_t playedFrom = 0;

private:
    bool open_ = true;
};

// A clock that followed its device up to `lostAt` (real time), then lost it to an error.
WaveOutClock clockLostAt(std::uint64_t lostAt) {
    WaveOutClock clock;
    clock.read(true, 0, lostAt - 2 * kStep);
    clock.read(true, static_cast<std::uint32_t>(kStep), lostAt - kStep);
    clock.read(false, 0, lostAt);
    return clock;
}

// The lost device is closed at once, and a new one asked for every two seconds. The one that opens
// plays the ring from the clock's position, where the clock waits for it: from anywhere else (the
// ring's start) the sound would stay apart from the picture after every loss.
TEST(WaveOutReopen, ADeviceOpenedAgainPlaysTheRingFromTheClocksPosition) {
    const std::uint64_t lost = 10 * kSecond;
    WaveOutClock clock = clockLostAt(lost);
    FakeDevice device;
    WaveOutReopener reopener;
    device.answers = false;
    EXPECT_FALSE(reopener.reopenWhenDue(clock, device, lost));
    EXPECT_FALSE(device.deviceOpen()) << "the lost device is closed";
    EXPECT_EQ(device.openings, 1) << "and the default device asked for at once";
    EXPECT_FALSE(reopener.reopenWhenDue(clock, device, lost + kSecond));
    EXPECT_EQ(device.openings, 1) << "not asked again within two seconds";

    device.answers = true;
    const std::uint64_t reopened = lost + 2 * kSecond;
    const std::uint64_t clockThen = clock.readAlone(reopened);
    EXPECT_GT(clockThen, 0u);
    EXPECT_TRUE(reopener.reopenWhenDue(clock, device, reopened));
    EXPECT_EQ(device.playedFrom, clockThen) << "the new device plays the ring from the clock's position";
    EXPECT_EQ(clock.read(true, 0, reopened + kStep), clockThen) << "where the clock waits for it";
}

// A device that opens but will not take the ring is closed again, and the clock runs on alone.
TEST(WaveOutReopen, ADeviceThatWillNotPlayIsClosedAgain) {
    const std::uint64_t lost = 10 * kSecond;
    WaveOutClock clock = clockLostAt(lost);
    FakeDevice device;
    device.plays = false;
    WaveOutReopener reopener;
    EXPECT_FALSE(reopener.reopenWhenDue(clock, device, lost));
    EXPECT_FALSE(device.deviceOpen());
    EXPECT_TRUE(clock.alone());
}

}  // namespace
