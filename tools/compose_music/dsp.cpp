/*
 * Implements the synthesis helpers declared in dsp.h: a seeded noise source, pitch and filter-gain
 * formulas, three filters whose state carries over between process calls, and in-place edits of a
 * Signal that end in 8-bit rounding. Filters must be fed one sample at a time in order, because
 * each call updates the state the next one reads.
 */
#include "dsp.h"

#include <algorithm>

namespace synth {

double Noise::white() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    // state_ is never zero, so dividing by 2^31 maps it into (0, 2) and subtracting 1 gives a
    // value in [-1, 1).
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
}

double noteFrequency(int note) { return 440.0 * std::pow(2.0, (note - 58) / 12.0); }

double lowPassGain(double frequency, double cutoff, double q) {
    const double r = frequency / cutoff;
    const double re = 1.0 - r * r;
    const double im = r / q;
    // At frequency equal to cutoff the real part is zero and the gain equals q, for example 1.3
    // for q 1.3; well below the cutoff it stays near 1.
    return 1.0 / std::sqrt(re * re + im * im);
}

StateVariableFilter::Out StateVariableFilter::process(double input, double cutoff) {
    // Clamping the cutoff to 0.49 of the sample rate keeps tan finite.
    const double g = std::tan(kPi * std::min(cutoff, 0.49 * sampleRate_) / sampleRate_);
    const double a1 = 1.0 / (1.0 + g * (g + damping_));
    const double a2 = g * a1;
    const double a3 = g * a2;
    const double v3 = input - state2_;
    const double band = a1 * state1_ + a2 * v3;
    const double low = state2_ + a2 * state1_ + a3 * v3;
    state1_ = 2.0 * band - state1_;
    state2_ = 2.0 * low - state2_;
    return {low, band, input - damping_ * band - low};
}

HighPass::HighPass(double sampleRate, double cutoff) : coefficient_(1.0 / (1.0 + kTwoPi * cutoff / sampleRate)) {}

double HighPass::process(double input) {
    previousOut_ = coefficient_ * (previousOut_ + input - previousIn_);
    previousIn_ = input;
    return previousOut_;
}

LowPass::LowPass(double sampleRate, double cutoff) : coefficient_(1.0 - std::exp(-kTwoPi * cutoff / sampleRate)) {}

double LowPass::process(double input) {
    state_ += coefficient_ * (input - state_);
    return state_;
}

void normalise(Signal& s, double peak) {
    double largest = 0;
    for (double v : s) largest = std::max(largest, std::fabs(v));
    if (largest > 0)
        for (double& v : s) v *= peak / largest;
}

void removeMean(Signal& s, std::size_t from, std::size_t to) {
    if (to <= from) return;
    double sum = 0;
    for (std::size_t i = from; i < to; ++i) sum += s[i];
    const double mean = sum / static_cast<double>(to - from);
    // The mean of the range is subtracted from every sample, including those outside the range.
    for (double& v : s) v -= mean;
}

void fadeEdges(Signal& s, std::size_t fadeIn, std::size_t fadeOut) {
    fadeIn = std::min(fadeIn, s.size());
    fadeOut = std::min(fadeOut, s.size());
    for (std::size_t i = 0; i < fadeIn; ++i)
        s[i] *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(fadeIn));
    for (std::size_t i = 0; i < fadeOut; ++i)
        s[s.size() - 1 - i] *= 0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / static_cast<double>(fadeOut));
}

void reverse(Signal& s) { std::reverse(s.begin(), s.end()); }

std::vector<std::int16_t> quantise8(const Signal& s, bool dither, std::uint32_t seed) {
    constexpr double kQuietBelow = 24.0;  // in 8-bit steps
    Noise noise(seed);
    std::vector<std::int16_t> out;
    out.reserve(s.size());
    for (double v : s) {
        double scaled = v * 127.0;
        // Both noise values are drawn for every sample, dithered or not, so each sample's dither
        // depends only on its position and the seed.
        const double tpdf = 0.5 * (noise.white() + noise.white());
        if (dither && scaled != 0.0 && std::fabs(scaled) < kQuietBelow) scaled += tpdf;
        const double rounded = std::clamp(std::nearbyint(scaled), -127.0, 127.0);
        out.push_back(static_cast<std::int16_t>(rounded));
    }
    return out;
}

}  // namespace synth
