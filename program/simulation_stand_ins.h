// Stand-ins for routines the main program's normal end calls that are not
// built yet: each has the routine's arguments, does nothing and leaves the
// error text untouched. zgwmve is replaced when the pass planner is built
// (with the component names it calls).
#pragma once

#include <cstdint>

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

}  // namespace program
