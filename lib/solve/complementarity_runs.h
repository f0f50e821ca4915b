// The two kinds of run of a model with complementarities: the approximate
// run, one n-step Euler solution that finds which side of each
// complementarity holds, and the accurate run, the simulation the user
// asked for under the closure the approximate run found.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "services/fixed_text.h"
#include "stores/store_array.h"

namespace solve {

// zgcppr: WHICH "approx" imposes the approximate run: on the first one
// (ATTEMPT 1) refuses runs from existing Equations and BCV files and runs
// without LEVELS results, and keeps COUNT1, COUNT2, FLAG1, FLAG2 and the
// sum of the step counts; then sets METHOD "euler", one solution
// (SOLUTIONS) of APPROXSTEPS steps (the kept sum when below 1), COUNT1 1
// unless OPTION (no accurate run), automatic accuracy off, COUNT2 0,
// FLAG1 kept only with TESTED2 or OPTION, FLAG2 only with TESTED1 or
// OPTION. "accurate" restores the user's settings (cpch1, cpin1, cplog4
// and the kept values) and clears FURTHER. Other words: "E-Unexpected
// WHICH".
void zgcppr(std::string_view which, std::int32_t approxSteps, bool option, services::CharField method,
            std::int32_t unused1, std::int32_t& solutions, std::int32_t unused2, std::span<std::int32_t> stepCounts,
            std::int32_t& count1, std::int32_t& count2, std::int32_t& autoAcc, std::int32_t& further, bool tested1,
            bool tested2, bool& flag1, bool& flag2, bool levels, bool fromEquationsAndBcv, std::int32_t attempt,
            services::CharField errtxt);

// zgcpep: the closure lists of the NCVC condensed variables (CVCNCP
// components each) from the per-component marks of the accurate run:
// CPXNAP "x" exogenous or "n" endogenous, CPSHAP "y" shocked or "n" not;
// per variable the counts EXCMP, ENDCMP and SHCOMP, and the component
// lists EXLST, ENDLST and SHLST (MMLIST entries each) with their lengths.
void zgcpep(std::int32_t unused1, const tables::TextArray<1>& cpxnap, const tables::TextArray<1>& cpshap,
            std::int32_t unused2, std::int32_t ncvc, std::span<const std::int32_t> cvcncp, std::int32_t mmlist,
            std::span<std::int32_t> excmp, std::span<std::int32_t> endcmp, std::int32_t& texlst,
            std::span<std::int32_t> exlst, std::int32_t& tendlst, std::span<std::int32_t> endlst,
            std::span<std::int32_t> shcomp, std::int32_t& tshlst, std::span<std::int32_t> shlst, std::int32_t unused3,
            std::int32_t unused4, services::CharField errtxt);

// The solution-method word ("euler", "gragg", "midpt" or "path") whose
// first characters FIRST4 are (the four kept in cpch1); FIRST4 itself when
// none is.
std::string_view methodWordOf(std::string_view first4);

}  // namespace solve
