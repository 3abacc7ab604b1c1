/*
 * Masking with 0x7fff keeps every value in 0..32767, whatever the runtime's RAND_MAX.
 */
#include "base/random_source.h"

#include <cstdlib>

int RuntimeRandom::next() { return std::rand() & 0x7fff; }
