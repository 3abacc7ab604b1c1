#include "platform/web/additive_feedback_random.h"

namespace {

// The table's first words come from the Park-Miller "minimal standard" generator.
constexpr std::int64_t kParkMillerMultiplier = 16807;
constexpr std::int64_t kParkMillerModulus = 2147483647;  // 2^31 - 1
// Outputs computed after the table is filled and thrown away, so that the first values handed
// out no longer follow the seed closely.
constexpr int kWarmUpOutputs = 310;

// The next Park-Miller word, kept in [0, modulus). The seed word is read as a signed 32-bit
// value, so a seed of 2^31 or more starts from a negative word.
std::int32_t nextParkMiller(std::int32_t word) {
    std::int64_t next = (kParkMillerMultiplier * word) % kParkMillerModulus;
    if (next < 0) next += kParkMillerModulus;
    return static_cast<std::int32_t>(next);
}

}  // namespace

void AdditiveFeedbackRandom::reseed(std::uint32_t seed) {
    if (seed == 0) seed = 1;
    // r[0] is the seed and r[1..30] follow it by Park-Miller steps.
    std::int32_t word = static_cast<std::int32_t>(seed);
    history_[0] = seed;
    for (int i = 1; i < kFarLag; ++i) {
        word = nextParkMiller(word);
        history_[i] = static_cast<std::uint32_t>(word);
    }
    newest_ = kFarLag - 1;
    // r[31..33] repeat r[0..2], the table's first lag.
    for (int i = 0; i < kNearLag; ++i) push(back(kFarLag));
    for (int i = 0; i < kWarmUpOutputs; ++i) next();
}

int AdditiveFeedbackRandom::next() {
    const std::uint32_t value = back(kFarLag) + back(kNearLag);
    push(value);
    // The lowest bit is the least random: it is dropped.
    return static_cast<int>(value >> 1);
}

void AdditiveFeedbackRandom::push(std::uint32_t value) {
    newest_ = (newest_ + 1) % kFarLag;
    history_[newest_] = value;
}

std::uint32_t AdditiveFeedbackRandom::back(int lag) const { return history_[(newest_ + 1 - lag + kFarLag) % kFarLag]; }
