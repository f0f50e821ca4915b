// The first settings of a run, before any file is opened: the run-control
// defaults, the unit pool emptied, and the compiler code. The start of a run
// calls this once; until a run starts through it, tests, benchmarks and
// fuzz harnesses call it themselves. Without the compiler code no existing
// binary file can be opened.
#pragma once

#include "services/fixed_text.h"

namespace services {

// Sets the stopping flag off, the warnings count to 0, empties the unit pool,
// sets the run-control defaults (LOG off, recovery on, full prompts, no
// Command file, no Stored-input or SIF file, echoes on, no report file, no
// files to delete at the end, layout test and conversion on) and stores the
// compiler code. Positions and elements it does not name keep their values.
// On failure ERRTXT holds the failing setter's text and its trace; the
// caller adds its own.
void startRunDefaults(CharField errtxt);

}  // namespace services
