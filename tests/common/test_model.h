// The test model: the routines of the model interface over coefficient
// arrays whose number and shapes a test sets. Linked, as the one model of
// the test program, by the tests of the library that reach a model.
#pragma once

#include <vector>

#include "statements/coefficient_arrays.h"

namespace testing_support {

// The test model's coefficients: SHAPES numbered from 1, all unallocated
// (none before the first call).
void setTestModel(std::vector<statements::CoefficientShape> shapes);
// The test model's arrays, to fill and inspect.
statements::CoefficientArrays& testModel();

}  // namespace testing_support
