// The memory probe: an estimate of the memory the program could still
// allocate, for diagnosing memory problems.
#pragma once

#include <string_view>

#include "services/fixed_text.h"

namespace services {

// Estimates the allocatable memory by trial allocations (platform/memory.h)
// of growing sizes from one megabyte, then by bisection between the largest
// success and the smallest failure until they are at most ten megabytes
// apart; MB is the largest success in megabytes (0 on failure). Writes the
// estimate and WHEN ("at the start", "at the end", ...) as
//   (Are approx    290.0 Mb of allocatable memory available
//   at the start.)
// and never fails for the report. Fails with "E-MAXSUCC,MINFAIL problem"
// when the search ends inconsistent, and with "E-Error deallocating" when
// freeing a trial fails and ERR was blank on entry (otherwise ERR is left
// as it was); both after the internal-error advice.
void qvhmem(std::string_view when, float& mb, CharField err);

}  // namespace services
