#pragma once
// Offline synthesis helpers for the instrument samples: everything runs in double precision and
// is quantised to 8 bits only at the very end. Deterministic: the noise comes from our own
// generator, so every run produces the same bytes.

#include <cmath>
#include <cstdint>
#include <vector>

namespace synth {

using Signal = std::vector<double>;

inline constexpr double kPi = 3.14159265358979323846;
inline constexpr double kTwoPi = 2.0 * kPi;

// xorshift32: small, fast and the same on every platform.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed ? seed : 1) {}
    double white();  // uniform in [-1, 1)

private:
    std::uint32_t state_;
};

// Equal-tempered frequency of a note in the file's numbering (C-4 = 49, A-4 = 58 = 440 Hz).
double noteFrequency(int note);

enum class Wave { Saw, Square };

// Adds a band-limited oscillator built from its harmonics below `maxFrequency`. Harmonic k at
// sample n gets amplitude amplitude / k * gain(k * frequency, n): the gain is the tone filter,
// applied before anything is sampled, so a fixed gain gives a waveform that loops without a seam
// over any whole number of its cycles. `phase` is in cycles.
template <class Gain>
void addOscillator(Signal& out, Wave wave, double frequency, double sampleRate, double amplitude, double phase,
                   double maxFrequency, Gain gain) {
    const int step = wave == Wave::Square ? 2 : 1;
    for (int k = 1; k * frequency < maxFrequency; k += step) {
        const double w = kTwoPi * k * frequency / sampleRate;
        const double start = kTwoPi * k * phase;
        for (std::size_t n = 0; n < out.size(); ++n)
            out[n] += amplitude / k * gain(k * frequency, n) * std::sin(start + w * static_cast<double>(n));
    }
}

// Magnitude of a resonant two-pole low-pass at `frequency` (q 0.707 is flat).
double lowPassGain(double frequency, double cutoff, double q = 0.707);

// Time-varying state-variable filter (trapezoidal form: stable for any cutoff below Nyquist).
class StateVariableFilter {
public:
    StateVariableFilter(double sampleRate, double q) : sampleRate_(sampleRate), damping_(1.0 / q) {}
    struct Out {
        double low, band, high;
    };
    Out process(double input, double cutoff);

private:
    double sampleRate_;
    double damping_;
    double state1_ = 0, state2_ = 0;
};

// One-pole high-pass, for removing rumble and the offset a filter may leave.
class HighPass {
public:
    HighPass(double sampleRate, double cutoff);
    double process(double input);

private:
    double coefficient_;
    double previousIn_ = 0, previousOut_ = 0;
};

// One-pole low-pass.
class LowPass {
public:
    LowPass(double sampleRate, double cutoff);
    double process(double input);

private:
    double coefficient_;
    double state_ = 0;
};

// e^(-seconds / time).
inline double decay(double seconds, double time) { return std::exp(-seconds / time); }

// Soft saturation that keeps small signals nearly linear.
inline double saturate(double x, double drive) { return std::tanh(x * drive) / std::tanh(drive); }

// Scales the signal so its largest magnitude is `peak`.
void normalise(Signal& s, double peak);

// Removes the mean of [from, to) from the whole signal.
void removeMean(Signal& s, std::size_t from, std::size_t to);

// Short raised-cosine fades at both ends so a one-shot sample starts and stops on zero.
void fadeEdges(Signal& s, std::size_t fadeIn, std::size_t fadeOut);

// Plays the signal backwards.
void reverse(Signal& s);

// Rounds to 8-bit values (-127..127). With `dither`, triangular dither of one step is added
// before rounding where the signal is quiet: the granular distortion of decaying tails becomes a
// soft, even noise. Loud passages and exact zeros stay undithered.
std::vector<std::int16_t> quantise8(const Signal& s, bool dither, std::uint32_t seed);

}  // namespace synth
