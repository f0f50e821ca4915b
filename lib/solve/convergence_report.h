// The end-of-run list of the components of the backsolved-variable list
// whose solution had convergence problems, each with its subinterval.
#pragma once

#include <cstdint>

#include "services/fixed_text.h"
#include "stores/store_array.h"

namespace solve {

// zgwmve: lists every component of the NVAR variables of the
// backsolved-variable list (NAMES, component counts COUNTS) whose MVSINT
// entry (the subinterval of its problem) is above 0, among the first NCOMP
// entries of the variable summaries (DIMMV allocated), after a warning
// header. Sets "W-Convergence problems" when it listed one; "E-I,BVC
// problem" when an entry lies beyond the variables' components. The other
// summaries are not read.
void zgwmve(int nvar, const tables::TextArray<15>& names, const tables::NumberArray<std::int32_t>& counts,
            int dimmv, int ncomp, const tables::NumberArray<float>& mvmaxp,
            const tables::NumberArray<float>& mvmaxc, const tables::NumberArray<float>& mvmeap,
            const tables::NumberArray<float>& mvmeac, const tables::NumberArray<std::int32_t>& mvsint,
            const tables::TextArray<1>& mvxtpc, services::CharField errtxt);

}  // namespace solve
