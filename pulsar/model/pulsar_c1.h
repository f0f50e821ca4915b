// The model pulsar's coefficient module: one array per coefficient,
// C00001 to C00026 by coefficient number (two integer set mappings and 24
// reals), for the model's statement groups and formula routines.
#pragma once

#include "statements/coefficient_arrays.h"

namespace pulsar {

// The model's coefficient arrays.
statements::CoefficientArrays& pulsar_c1();

}  // namespace pulsar
