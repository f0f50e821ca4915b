// zgmnz: the store of the left-hand-side matrix for the sparse LU solver,
// in coordinate form (a row index, a value and a column index per
// nonzero); zgstmnz: its starting sizes from the Command file; pknznx: the
// switch that stops the probing tries of its allocation.
//
// The extents are 64-bit: the probing tries ask for more than they were
// given, and a large model's sizes come close to the 4-byte range.
#pragma once

#include <array>
#include <cstdint>

#include "stores/store_array.h"

namespace tables {

struct SparseMatrixStore {
    // The row index, the value and the column index of each nonzero.
    NumberArray<std::int32_t> eqrow;
    NumberArray<float> eqcoef;
    NumberArray<std::int32_t> eqcol;
    // The extents of eqrow, eqcoef and eqcol as the allocate routines
    // recorded them.
    std::int64_t MMNZ = 0;
    std::int64_t MMNZ1 = 0;
    std::int64_t MMNZ2 = 0;
    // The growths of the store during the run, and the failures of the
    // first, second and third try of a growth.
    std::int32_t IncreaseCount = 0;
    std::array<std::int32_t, 3> FailedTries{};
};
inline SparseMatrixStore zgmnz;

// The starting sizes MMNZ, MMNZ1 and MMNZ2 from the "start with"
// statements; -1 when not given.
struct SparseStartSizes {
    std::int64_t MMNZ = -1;
    std::int64_t MMNZ1 = -1;
    std::int64_t MMNZ2 = -1;
};
inline SparseStartSizes zgstmnz;

// pknznx: MNZNOX. While false, the allocation with action "e" makes
// probing tries.
inline bool pknznx = false;

}  // namespace tables
