// Stand-in: nothing is done.
#include "program/simulation_stand_ins.h"

namespace program {

void zgssim(std::string_view, bool, char, int, const RangeTestCounts&, services::CharField) {}

}  // namespace program
