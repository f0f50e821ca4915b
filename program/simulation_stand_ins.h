// A stand-in for the routine of the simulation that writes the top of the
// Solution file, which the main program calls in the third post-simulation
// pass and which is not built yet: it has the routine's arguments, does
// nothing and leaves the error text untouched. It is replaced when the
// Solution file's top is built.
#pragma once

#include <string_view>

#include "program/records/shared_records.h"
#include "services/fixed_text.h"

namespace program {

// zgssim: writes the Solution file's top ("all", "notstss" or
// "juststss").
void zgssim(std::string_view part, bool shockValues, char ssl, int passCount, const RangeTestCounts& counts,
            services::CharField errtxt);

}  // namespace program
