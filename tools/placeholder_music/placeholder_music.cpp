// Writes a small stand-in for the show's module: 16 channels, 24 song positions restarting at
// 20, a bass, a lead and a pluck, so that the player, the scene cycle and the light triggers have
// something to follow until the composed song is in place.
//
//   placeholder_music out.xm
#include "xm_writer/xm_writer.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr int kChannels = 16;
constexpr int kSongLength = 24;
constexpr int kRestart = 20;

// One period of a waveform at C-4 (8363 Hz sample rate, 64 samples ~ 130 Hz), looped.
xm::Sample loopedWave(double (*wave)(double), std::uint8_t volume) {
    xm::Sample sample;
    sample.sixteenBit = true;
    constexpr int kLength = 64;
    for (int i = 0; i < kLength; ++i) {
        sample.data.push_back(static_cast<std::int16_t>(std::lround(20000.0 * wave(static_cast<double>(i) / kLength))));
    }
    sample.loop = xm::LoopType::Forward;
    sample.loopStart = 0;
    sample.loopLength = kLength;
    sample.volume = volume;
    sample.relativeNote = 24;  // the 64-sample period sounds two octaves below the note otherwise
    return sample;
}

double sine(double t) { return std::sin(2.0 * kPi * t); }
double saw(double t) { return 2.0 * t - 1.0; }
double square(double t) { return t < 0.5 ? 0.7 : -0.7; }

// A short decaying pluck: a volume envelope that falls to nothing in half a second.
xm::Instrument plucked(xm::Sample sample) {
    xm::Instrument instrument = xm::singleSampleInstrument(std::move(sample));
    instrument.volumeEnvelope.on = true;
    instrument.volumeEnvelope.points = {{0, 64}, {4, 40}, {24, 0}};
    instrument.fadeout = 1024;
    return instrument;
}

// Minor pentatonic steps from the pattern's root.
constexpr int kScale[] = {0, 3, 5, 7, 10, 12, 15, 17};

void fillPattern(xm::Pattern& pattern, int root, int variant) {
    for (int row = 0; row < pattern.rowCount; ++row) {
        if (row % 8 == 0) pattern.at(row, 0) = {static_cast<std::uint8_t>(root + 24 + 1), 3};  // bass
        if (row % 16 == 4 + 4 * (variant & 1)) {
            const int step = kScale[(row / 4 + variant) % 8];
            pattern.at(row, 4 + (row / 16) % 3) = {static_cast<std::uint8_t>(root + 48 + step + 1), 1};  // lead
        }
        if (row % 4 == 2 || (variant == 3 && row % 2 == 1)) {
            const int step = kScale[(row * 3 + variant * 5) % 8];
            pattern.at(row, 7 + (row / 2) % 9) = {static_cast<std::uint8_t>(root + 60 + step + 1), 2};  // pluck
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: placeholder_music out.xm\n");
        return 2;
    }
    xm::Module module;
    module.name = "placeholder";
    module.channelCount = kChannels;
    module.restartPosition = kRestart;
    module.defaultSpeed = 6;
    module.defaultBpm = 125;
    module.instruments = {plucked(loopedWave(square, 40)), plucked(loopedWave(saw, 32)),
                          xm::singleSampleInstrument(loopedWave(sine, 56))};

    constexpr int kRoots[] = {9, 5, 0, 7};  // A, F, C, G
    for (int p = 0; p < 4; ++p) fillPattern(module.addPattern(64), kRoots[p], p);
    for (int position = 0; position < kSongLength; ++position) {
        module.orders.push_back(static_cast<std::uint8_t>(position % 4));
    }
    if (!xm::saveModule(module, argv[1])) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
