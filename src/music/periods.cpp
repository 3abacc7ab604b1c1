#include "music/periods.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace {

constexpr std::int32_t kLinearNoteZeroPeriod = 7680;
constexpr std::int32_t kLinearPeriodsPerSemitone = 64;

// Linear table: 8363 Hz at period 4608 (C-4), one octave per 768 period units.
constexpr double kLinearMiddleFrequency = 8363.0;
constexpr std::int32_t kLinearMiddlePeriod = 4608;
constexpr float kOctavesPerLinearUnit = 1.0f / 768.0f;

// Amiga table: period of semitone k counted down from note 132, as 13.375 * 2^(k / 12).
constexpr double kAmigaPeriodBase = 13.375;
constexpr int kAmigaTopNote = 132;
constexpr float kOctavesPerSemitone = 1.0f / 12.0f;
constexpr int kFinetuneSteps = 128;

// The Amiga clock over the period gives the frequency.
constexpr std::int32_t kAmigaClock = 14317056;

constexpr std::int32_t kMinimumFrequency = 100;

std::int32_t roundToInt32(double value) {
    constexpr double kLowest = std::numeric_limits<std::int32_t>::min();
    constexpr double kHighest = std::numeric_limits<std::int32_t>::max();
    // Periods driven far out by repeated slides must not overflow the conversion.
    if (!(value > kLowest)) return std::numeric_limits<std::int32_t>::min();
    if (!(value < kHighest)) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(std::lround(value));
}

// The exponents multiply a whole number by a single-precision constant in double precision: the
// product is exact, so every build (x87 or SSE) gets the same value.
double timesConstant(std::int64_t count, float constant) {
    return static_cast<double>(count) * static_cast<double>(constant);
}

// Period of `semitonesBelowTop` semitones below the top note of the Amiga table.
std::int32_t amigaBasePeriod(int semitonesBelowTop) {
    return roundToInt32(kAmigaPeriodBase * std::pow(2.0, timesConstant(semitonesBelowTop, kOctavesPerSemitone)));
}

}  // namespace

std::int32_t linearPeriod(int realNote, int finetune) {
    return kLinearNoteZeroPeriod - kLinearPeriodsPerSemitone * realNote - finetune / 2;
}

std::int32_t amigaPeriod(int note, int finetune) {
    const std::int32_t period = amigaBasePeriod(kAmigaTopNote - note);
    if (finetune < 0 && note != 0) {
        const std::int32_t lower = amigaBasePeriod(kAmigaTopNote + 1 - note);
        return period - std::abs(finetune) * (period - lower) / kFinetuneSteps;
    }
    const std::int32_t higher = amigaBasePeriod(kAmigaTopNote - 1 - note);
    return period - finetune * (period - higher) / kFinetuneSteps;
}

std::int32_t notePeriod(bool linear, int realNote, int finetune) {
    return linear ? linearPeriod(realNote, finetune) : amigaPeriod(realNote, finetune);
}

std::int32_t semitoneOffset(bool linear, int realNote, int finetune, int semitones) {
    if (linear) return -kLinearPeriodsPerSemitone * semitones;
    return amigaPeriod(realNote + semitones, finetune) - amigaPeriod(realNote, finetune);
}

std::int32_t periodFrequency(bool linear, std::int32_t period) {
    if (!linear) return period == 0 ? std::numeric_limits<std::int32_t>::max() : kAmigaClock / period;
    const double octaves = timesConstant(std::int64_t{kLinearMiddlePeriod} - period, kOctavesPerLinearUnit);
    return roundToInt32(kLinearMiddleFrequency * std::pow(2.0, octaves));
}

std::int64_t frequencyStep(std::int32_t frequency, std::int32_t sampleRate) {
    const std::int64_t hz = frequency < kMinimumFrequency ? kMinimumFrequency : frequency;
    return (hz << 32) / sampleRate;
}
