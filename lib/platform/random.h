// The run time's random-number generator: seeding, and uniform draws from
// [0, 1).
//
// The generator is our own (SplitMix64), so a seed gives the same sequence
// with every compiler and library. Before any seeding it starts from a
// fixed state, so an unseeded run draws the same sequence each time.
#pragma once

#include <cstdint>

namespace platform {

// Starts the sequence that SEED gives.
void seedRandom(std::uint64_t seed);
// Starts a sequence taken from the clock (and the state before), so that
// each seeding gives a different one.
void seedRandomFromClock();
// The next draw, uniform on [0, 1): a multiple of 2^-24, so that every
// value is exact as a 4-byte real and none rounds up to 1.
float randomUniform();
// Draw N (from 0) of the 64-bit sequence that SEED starts, without the
// generator's state: the N+1th number seedRandom(SEED) would give.
std::uint64_t drawOfSequence(std::uint64_t seed, std::uint64_t n);

}  // namespace platform
