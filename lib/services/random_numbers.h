// Random numbers: seeding the run time's generator, and uniform draws
// between two bounds.
#pragma once

#include "services/fixed_text.h"

namespace services {

// Re-seeds the generator from the clock when SEED is true; does nothing
// otherwise. UNIT and ERR are not used.
void qvsrnd(int unit, bool seed, CharField err);
// Draws X uniformly from [0, 1) and returns X*A + (1-X)*B, a value between
// B and A (B itself when X is 0).
float qvrand(float a, float b);

}  // namespace services
