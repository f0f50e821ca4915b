// The units and flags of the run's main files.
#include "command/run_files.h"

namespace command {

void zgipfl() { zglg1.fill(false); }

}  // namespace command
