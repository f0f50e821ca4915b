// Stand-ins for routines the main program's normal end calls that are not
// built yet: each has the routine's arguments, does nothing and leaves the
// error text untouched. zgwmve is replaced when the pass planner is built
// (with the component names it calls); zgmnz and zgtmem when the
// sparse-matrix store and its memory report land. In a run without a
// simulation nothing changes then: neither is called.
#pragma once

#include <cstdint>
#include <span>

#include "services/fixed_text.h"
#include "tables/stores/store_array.h"

namespace program {

// Reports the convergence problems of the backsolved variables: NVAR
// variables with NAMES (15 characters) and component counts COUNTS, the
// summaries (DIMMV allocated, NCOMP in use). Sets "W-Convergence problems"
// when it listed a problem.
void zgwmve(int nvar, const tables::TextArray<15>& names, const tables::NumberArray<std::int32_t>& counts,
            int dimmv, int ncomp, const tables::NumberArray<float>& mvmaxp,
            const tables::NumberArray<float>& mvmaxc, const tables::NumberArray<float>& mvmeap,
            const tables::NumberArray<float>& mvmeac, const tables::NumberArray<std::int32_t>& mvsint,
            const tables::TextArray<1>& mvxtpc, services::CharField errtxt);

// zgmnz: the sparse-matrix sizes MMNZ, MMNZ1, MMNZ2 and the number of times
// MMNZ and MMNZ1 were reallocated.
struct SparseMatrixSizes {
    std::int32_t MMNZ = 0;
    std::int32_t MMNZ1 = 0;
    std::int32_t MMNZ2 = 0;
    std::int32_t Reallocations = 0;
};
inline SparseMatrixSizes zgmnz;

// The total-memory report with the sparse sizes SIZES (MMNZ, MMNZ1, MMNZ2)
// and the sizes REPORTED in their place.
void zgtmem(std::int32_t automaticAccuracy, int subintervals, bool simulation, bool equationsWithoutSimulation,
            std::span<const std::int32_t, 3> sizes, std::span<const std::int32_t, 3> reported, bool br48,
            services::CharField errtxt);

}  // namespace program
