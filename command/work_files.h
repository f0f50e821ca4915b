// The run's work files and the checks made once the run files are open.
// They are not opened yet: the routines that the run set-up (zgondf) calls
// for them do nothing.
#pragma once

namespace command {

// The SWK and PWK work files of a simulation: not opened yet.
void openSimulationWorkFiles();

// The RDT, assert-fail, DWK, IWK, EWK and E2K files, the final checks of
// the run settings and the remaining work files: not opened or made yet.
void openRemainingWorkFiles();

}  // namespace command
