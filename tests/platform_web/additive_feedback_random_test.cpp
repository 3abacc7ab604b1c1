// The web build's rand() against the native Linux C runtime's, which drew the golden frames.
#include "platform/web/additive_feedback_random.h"

#include <cstdint>
#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// Long enough to wrap the generator's history many times over.
constexpr int kValuesCompared = 2000;

struct SeedCase {
    const char* what;
    std::uint32_t seed;
};

TEST(AdditiveFeedbackRandomTest, DrawsTheNativeRuntimeSequence) {
    const SeedCase cases[] = {
        {"the show's seed", 1},
        {"zero, which the runtime takes as one", 0},
        {"a small seed", 2},
        {"a middling seed", 20261213},
        {"the largest positive word", 0x7fffffffu},
        {"a seed read as a negative word", 0x80000000u},
        {"all bits set", 0xffffffffu},
    };
    // One generator for every case, as the program has one: each seed restarts it whatever it drew.
    AdditiveFeedbackRandom generator(7);
    for (int i = 0; i < 50; ++i) generator.next();
    for (const SeedCase& c : cases) {
        std::srand(c.seed);
        generator.reseed(c.seed);
        for (int i = 0; i < kValuesCompared; ++i) {
            const int expected = std::rand();
            const int actual = generator.next();
            ASSERT_EQ(actual, expected) << c.what << ", value " << i;
        }
    }
}

TEST(AdditiveFeedbackRandomTest, AnUnseededGeneratorDrawsTheSequenceOfSeedOne) {
    std::srand(1);
    AdditiveFeedbackRandom generator;
    for (int i = 0; i < kValuesCompared; ++i) ASSERT_EQ(generator.next(), std::rand()) << "value " << i;
}

}  // namespace
