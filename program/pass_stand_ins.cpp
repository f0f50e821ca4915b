// The stand-in of the averages file writer.
#include "program/pass_stand_ins.h"

namespace program {

void zgwavc(int, services::CharField) { ++averagesCalls; }

}  // namespace program
