// Stand-ins for the routines of the passes that are not built yet. Each
// keeps the routine's name and what the passes hand it, records its call
// (so that the passes can be checked before the routines exist) and
// succeeds; each is replaced when its routine is built.
#pragma once

#include <string>
#include <vector>

#include "services/fixed_text.h"

namespace program {

// zgwavc, the writer of the averages file (stand-in): writes nothing.
void zgwavc(int avcUnit, services::CharField errtxt);

// What the stand-ins above were called with, in order.
inline int averagesCalls = 0;

}  // namespace program
