// Random sparse systems in block triangular form, with fixed seeds, for
// the LU solves' tests and benchmarks.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/common/lu_factors/dense.h"

namespace testing_support {

// A square matrix A with the permutations that put it into block
// triangular form: permuted row r is row ROW_ORDER[r-1] of A, permuted
// column c is column COL_ORDER[c-1] of A.
struct BlockSystem {
    Dense a;
    std::vector<int> rowOrder, colOrder;
};

// A random system of SEED whose permuted matrix has diagonal blocks of the
// orders ORDERS, block upper triangular (UPPER) or block lower triangular.
// Block k is itself upper triangular when TRIANGULAR[k-1]; the others are
// nonsingular and well conditioned, their rows shuffled so that pivoting
// has to reorder them. Entries outside the diagonal blocks, on the
// triangular side, are present with probability DENSITY.
BlockSystem randomBlockSystem(std::uint32_t seed, const std::vector<int>& orders,
                              const std::vector<bool>& triangular, bool upper, double density = 0.5);

// N values of SEED of about unit size, with full mantissas (not short
// binary fractions, so that arithmetic on them rounds).
std::vector<double> randomVector(std::uint32_t seed, int n);

// A plus a random relative perturbation of size up to SIZE of each entry
// that is not 0.
Dense perturbed(const Dense& a, std::uint32_t seed, double size);

}  // namespace testing_support
