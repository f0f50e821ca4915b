// What a run of the generated program can do, one line each, after the
// options have been combined with the model.
#pragma once

#include "services/fixed_text.h"

namespace command {

// Writes to UNIT (the terminal when 0) a line for each thing the run can
// do: create the Equations file (when the model's Equations-file switch
// EQFILE is on and NEQ equations can go on it; "(for the condensed system)"
// when the condensed system's NEQCND differs from the model's NEQMOD),
// produce its NDISP displays, carry out its NWRITE writes, check its NASSRT
// assertions, carry out its NTRANS transfers and multi-step simulations
// (SIM). With none of these it writes that it can carry out no actions and,
// when STOPIFNONE, fails with "E-No actions to carry out". Equations
// without the Equations-file switch are the internal error "E-SKPSMD
// problem".
void zmcdpd(int unit, int neq, int neqcnd, int neqmod, int ndisp, int nwrite, int nassrt, int ntrans, bool eqfile,
            bool sim, bool stopifnone, services::CharField errtxt);

}  // namespace command
