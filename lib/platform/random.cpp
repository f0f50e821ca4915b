// SplitMix64: a 64-bit counter stepped by the golden-ratio constant and
// scrambled; it passes the usual statistical test batteries and needs no
// more state than the counter.
#include "platform/random.h"

#include <ctime>

namespace platform {

namespace {

constexpr std::uint64_t kGolden = 0x9E3779B97F4A7C15ULL;

std::uint64_t state = 0;

std::uint64_t mix(std::uint64_t z) {
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

std::uint64_t next() {
    state += kGolden;
    return mix(state);
}

}  // namespace

void seedRandom(std::uint64_t seed) { state = seed; }

void seedRandomFromClock() {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const std::uint64_t nanoseconds =
        static_cast<std::uint64_t>(now.tv_sec) * 1000000000ULL + static_cast<std::uint64_t>(now.tv_nsec);
    // The state before is mixed in, so that two seedings within one tick of
    // the clock still differ.
    state = mix(nanoseconds ^ next());
}

std::uint64_t drawOfSequence(std::uint64_t seed, std::uint64_t n) { return mix(seed + (n + 1) * kGolden); }

float randomUniform() {
    // The top 24 bits, scaled by 2^-24.
    return static_cast<float>(next() >> 40) * (1.0f / 16777216.0f);
}

}  // namespace platform
