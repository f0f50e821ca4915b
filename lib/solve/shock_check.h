// The shock values of a part of a simulation, and the check that the
// solutions give every shocked component its shock value and every other
// exogenous component zero.
//
// The shock work file. The simulation's closure and shocks are read from
// an unformatted sequential file (the SWK work file) written in the "4b"
// form of the Solution-type files:
//   - a record holding the header name "OREX", followed by the two integer
//     blocks that wrptr writes in the "4b" form (per variable of the
//     condensed-variable list the count of its exogenous components in the
//     starting closure, then the component numbers of the variables chosen
//     in part);
//   - the same for "SHCK", the shocked components;
//   - a record holding the header name "SHOC", followed by one real block
//     (wr1r1b, 4 blanks) of the total shock value of every shocked
//     component: variables in the order of the condensed-variable list and,
//     within a variable, components in increasing number;
//   - for the accurate complementarity run, a record "SHCI" followed in the
//     same way by the shock values of that run.
// The lists are read with rptrd in the "4b" form, the values found with
// posfil. What the file's writer must guarantee: "SHCI" holds the values
// of the components shocked in the accurate run's closure, and that
// closure contains every component shocked in "SHCK" (the shock check
// pairs the values it reads with the components of "SHCK" through the
// shocked components of the closure in use).
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "services/fixed_text.h"

namespace solve {

// zgcpsi: reads the total shock values ("SHOC") of the shock work file on
// UNIT into SHOCK (MMSHK values; NREAD read) and turns them into the
// shocks of the part of the simulation that starts after the fraction C
// of the total and applies the further fraction S: per variable (NVAR,
// COUNTS shocked components each, TYPES one letter each) "p" values x
// become 100 x s / (100 + c x), "c" values x s, "n" values stay.
void zgcpsi(int unit, std::int32_t nvar, std::span<const std::int32_t> counts, std::string_view types,
            std::int32_t mmshk, std::int32_t& nread, std::span<float> shock, double c, double s, std::int32_t unused1,
            std::int32_t unused2, services::CharField errtxt);

// zgcshs: checks the solution of the shocked and exogenous components
// WHEN ("endmstsl" the results of multi-step solution KMSTSL, "endint" the
// cumulative results at the end of subinterval SUBINTERVAL, "end" the
// final ones, whose shocked components then take their shock values
// exactly), BEFORE and FRACTION being the parts of the total shock applied
// before and by this subinterval. Problems are recorded in shsolcheck1 and
// shsolcheck2 and are not failures of the routine.
void zgcshs(std::string_view when, int unit, std::int32_t kmstsl, std::int32_t subinterval, bool unused, double before,
            double fraction, services::CharField errtxt);

// Positions the shock work file on UNIT after the header record HEADER
// ("SHOC" or "SHCI") and reads its block of values into SHOCK (MMSHK
// values), NREAD of them; a failure is traced with TRACE.
bool readShockWorkValues(int unit, std::string_view header, std::int32_t mmshk, std::int32_t& nread,
                         std::span<float> shock, std::string_view trace, services::CharField errtxt);

}  // namespace solve
