// Stand-ins for routines the main program's normal end calls that are not
// built yet: each has the routine's arguments, does nothing and leaves the
// error text untouched. zgwmve is replaced when the pass planner is built
// (with the component names it calls); zgmnz and zgtmem when the
// sparse-matrix store and the memory reports land, with the same members
// and arguments. In a run without a
// simulation nothing changes then: neither is called.
#pragma once

#include <array>
#include <cstdint>

#include "services/debug_options.h"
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

// zgmnz: the sizes of the sparse-matrix store (the extents of its three
// arrays) and the number of times it grew during the run. A stand-in,
// replaced when the sparse-matrix store lands.
struct SparseMatrixStore {
    std::int64_t MMNZ = 0;
    std::int64_t MMNZ1 = 0;
    std::int64_t MMNZ2 = 0;
    std::int32_t IncreaseCount = 0;
};
inline SparseMatrixStore zgmnz;

// What the total-memory report is given: automatic accuracy, the number of
// subintervals, the simulation and equations-without-simulation switches,
// the sparse sizes MMNZ, MMNZ1, MMNZ2 (first) and the sizes reported in
// their place (second), the BR48 switch and the big-matrix size.
struct TotalMemoryRequest {
    bool AutomaticAccuracy = false;
    std::int64_t Subintervals = 1;
    bool Simulation = false;
    bool EquationsWithoutSimulation = false;
    std::array<std::int64_t, 3> First{};
    std::array<std::int64_t, 3> Second{};
    bool BR48 = false;
    std::int64_t LHSNZBIG = 1;
};
using DebugFlags = std::array<std::int32_t, services::kDebugFlagCount>;

// The total-memory report. A stand-in, replaced when the memory report
// lands.
void zgtmem(const TotalMemoryRequest& request, const DebugFlags& debug, services::CharField errtxt);

}  // namespace program
