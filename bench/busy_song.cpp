/*
 * Builds a 16-channel XM module in memory and returns its bytes: four 64-row patterns played once
 * each in order, over four looping single-sample instruments with a fading volume envelope. The
 * bytes come from xm::writeModule, so they can be fed to any loader that reads XM.
 */
#include "busy_song.h"

#include "xm_writer/xm_writer.h"

#include <cmath>

std::vector<std::uint8_t> busySong() {
    xm::Module song;
    song.channelCount = 16;
    song.defaultSpeed = 3;
    song.defaultBpm = 140;
    for (int p = 0; p < 4; ++p) {
        xm::Pattern& pattern = song.addPattern(64);
        for (int row = 0; row < 64; ++row) {
            for (int c = 0; c < 16; ++c) {
                // Notes step through 25..72; for example row 1, channel 2, pattern 0 gives 25 + (7
                // + 10) % 48 = 42.
                const int note = 25 + (row * 7 + c * 5 + p * 3) % 48;
                // Channels 0, 3, 6... take vibrato 0x46, channels 1, 4, 7... volume slide 0x01,
                // the rest no effect.
                const std::uint8_t effect = (c % 3 == 0) ? xm::kVibrato : (c % 3 == 1) ? xm::kVolumeSlide : 0;
                const std::uint8_t param = (c % 3 == 0) ? 0x46 : (c % 3 == 1) ? 0x01 : 0;
                // The instrument number 1 + c % 4 always names one of the four instruments built
                // below.
                pattern.at(row, c) = {static_cast<std::uint8_t>(note), static_cast<std::uint8_t>(1 + c % 4), 0, effect,
                                      param};
            }
        }
        song.orders.push_back(static_cast<std::uint8_t>(p));
    }
    for (int i = 0; i < 4; ++i) {
        xm::Sample sample;
        sample.sixteenBit = i % 2 == 0;
        const int length = 2000 + 1500 * i;
        for (int s = 0; s < length; ++s) {
            const double v = std::sin(s * (0.05 + 0.02 * i)) + 0.3 * std::sin(s * 0.31);
            // |v| is at most 1.3, so 16-bit samples stay within ±15600 and 8-bit ones within ±65.
            sample.data.push_back(static_cast<std::int16_t>(v * (sample.sixteenBit ? 12000 : 50)));
        }
        sample.loop = i % 2 == 0 ? xm::LoopType::Forward : xm::LoopType::PingPong;
        // Loop from a quarter to three quarters of the sample, e.g. 500 to 1500 for the 2000-frame
        // one.
        sample.loopStart = static_cast<std::uint32_t>(length / 4);
        sample.loopLength = static_cast<std::uint32_t>(length / 2);
        xm::Instrument instrument = xm::singleSampleInstrument(sample);
        instrument.volumeEnvelope.on = true;
        instrument.volumeEnvelope.points = {{0, 64}, {8, 48}, {40, 20}};
        instrument.fadeout = 512;
        song.instruments.push_back(instrument);
    }
    return xm::writeModule(song);
}
