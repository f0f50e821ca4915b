// The start of a run for the project's own programs that are not the model
// (data generators, checkers, seed writers, benchmarks).
#pragma once

#include "services/fixed_text.h"

namespace headerarray {

// Clears the run state, lets new Header Array files carry their creation
// information, and sets the run's defaults (units, echo, files); ERRTXT
// blank on success.
void startStandaloneRun(services::CharField errtxt);

}  // namespace headerarray
