// rand() and srand() for the web build, in place of the browser C runtime's, which draws another
// sequence: with these the page's floor grain and letters are the native capture's. The program's
// own definitions are linked before the runtime library is searched for them.
#include "platform/web/additive_feedback_random.h"

#include <cstdlib>

namespace {

// Made on first use, so a rand() before any srand() draws the sequence of seed 1.
AdditiveFeedbackRandom& runtimeGenerator() {
    static AdditiveFeedbackRandom generator;
    return generator;
}

}  // namespace

extern "C" void srand(unsigned seed) { runtimeGenerator().reseed(seed); }

extern "C" int rand() { return runtimeGenerator().next(); }
