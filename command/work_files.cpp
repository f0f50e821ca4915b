// The run's work files and the final checks: not opened or made yet.
#include "command/work_files.h"

namespace command {

void openSimulationWorkFiles() {}

void openRemainingWorkFiles() {}

}  // namespace command
