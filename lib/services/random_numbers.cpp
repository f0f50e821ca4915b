// Random numbers on top of the platform's generator.
#include "services/random_numbers.h"

#include "platform/random.h"

namespace services {

void qvsrnd(int /*unit*/, bool seed, CharField /*err*/) {
    if (seed) platform::seedRandomFromClock();
}

float qvrand(float a, float b) {
    const float x = platform::randomUniform();
    // In double precision the two products of 4-byte reals are exact and
    // the sum is rounded once, so the result cannot stray outside the
    // bounds; its rounding to a 4-byte real cannot either.
    const double xd = x;
    return static_cast<float>(xd * a + (1.0 - xd) * b);
}

}  // namespace services
