// The warning counters and the end-of-run reports: the settings refused with
// automatic accuracy, the range-test and assertion counters set at start and
// summed up at the end, the accuracy "face" numbers of a simulation, and the
// count of equations not satisfied very accurately.
//
// Every routine takes the error text last: untouched on success, beginning
// with "E" on failure, with the routine's trace line written.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "services/fixed_text.h"

namespace solve {

// The most figures an accuracy summary may count (entries 0 to this).
inline constexpr int kMostAccuracyFigures = 20;

// zgcaa: refuses automatic accuracy with Newton's method, with any of the
// low-memory options LMC, ECS, SCS and UCS, without final updates, and with
// the SUP or SSL option letter other than 'n'; the first that applies.
void zgcaa(bool newton, bool lmc, bool ecs, bool scs, bool ucs, bool finalUpdates, char sup, char ssl,
           services::CharField errtxt);

// zgirwa: sets the range-test and assertion-failure counts to 0 and their
// display limits to 5; the automatic-accuracy word is left as it is.
void zgirwa(services::CharField errtxt);

// zgerwa: reports the total of range-test warnings, with the types of values
// they concern, and the count of assertion failures with the file that holds
// their values; prints nothing when every count is 0.
void zgerwa(services::CharField errtxt);

// zgface: prints the accuracy "face" numbers of a simulation with three
// solutions and stops the run (or sets zglowacc to end it later) when the
// accuracy is too low.
//   whenCalled   "endint" (end of a subinterval), "end" (end of the
//                simulation) or "veryend" (end of the run, zglowacc set);
//   caseLetter   "b" variables and data, "v" variables only;
//   solutions    the number of solutions (nothing happens unless it is 3);
//   automatic    automatic accuracy is in force;
//   subinterval, subintervals   this subinterval's number and their count;
//   mmfig        the last entry of the summaries (at most 20);
//   dataFigures, variableFigures   the accuracy summaries: entry K is the
//                number of values accurate to K significant figures.
void zgface(std::string_view whenCalled, std::string_view caseLetter, int solutions, bool automatic,
            int subinterval, int subintervals, int mmfig, std::span<const std::int32_t> dataFigures,
            std::span<const std::int32_t> variableFigures, services::CharField errtxt);

// pkrens: warns about COUNT equations not satisfied very accurately (the
// value of pkwens); more than 100 ends the run with an error.
void pkrens(std::int32_t count, services::CharField errtxt);

}  // namespace solve
