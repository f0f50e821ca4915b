// Stand-ins for routines of the simulation that the main program calls and
// that are not built yet: each has the routine's arguments, does nothing
// and leaves the error text untouched; zgnewt and zgcshs record their calls
// (so that the passes can be checked before the routines exist). They are
// replaced when the simulation control is built.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "program/records/shared_records.h"
#include "services/fixed_text.h"
#include "tables/stores/store_array.h"
#include "tables/stores/value_stores.h"

namespace program {

// ---- The simulation's set-up and steps, called by the solution and pass
// loops and the pass body only in simulating runs or with
// complementarities. Each stand-in does nothing and succeeds; each is
// replaced by the routine of the same name and arguments when the
// simulation control is built.

// zgcppr: on the first ATTEMPT of a run with complementarities ("approx"),
// saves the method settings and replaces them by a one-step-count Euler run
// of APPROXSTEPS steps without extrapolation.
void zgcppr(std::string_view action, int approxSteps, bool noAccurateRun, services::CharField method,
            std::int32_t& subintervals, std::int32_t& stepCountNumber, std::span<std::int32_t> stepCounts,
            std::int32_t& nsol, bool& extrap, RangeTestCounts& counts, bool& levels, bool fromEquationsAndBcv,
            int attempt, services::CharField errtxt);

// zgcpep: counts the components of the complementarity variables (from the
// second attempt on).
void zgcpep(const tables::Complementarities& complementarities, services::CharField errtxt);

// zgnewt: settles the Newton corrections of the pass (Newton's method needs
// the Euler method).
void zgnewt(bool extrapolationSolution, bool simposs, bool newton, int shownPass, int passCount,
            std::string_view method, int solution, int stepCounts, int subinterval, int subintervals,
            bool preliminaryPass, bool simwant, services::CharField errtxt);

// What zgnewt was called with, in order.
struct NewtonCall {
    bool extrapolationSolution = false;
    bool newton = false;
    int shownPass = 0;
    int solution = 0;
    bool preliminaryPass = false;
};
inline std::vector<NewtonCall> newtonCalls;

// zgcshs: checks the shocked components at the end of a multi-step solution
// ("endmstsl").
void zgcshs(std::string_view action, int swkUnit, int solution, int subinterval, bool complementarities,
            double subintervalStart, double subintervalLength, services::CharField errtxt);

// What zgcshs was called with, in order.
struct ShockCheckCall {
    std::string action;
    int solution = 0;
    int subinterval = 0;
};
inline std::vector<ShockCheckCall> shockCheckCalls;

// zgceps: copies the subtotal columns of the finished solutions from one
// subtotal scratch unit to the other when both are open.
void zgceps(int count, const tables::NumberArray<float>& pndsol, int unit1, int unit2, bool open1, bool open2,
            int columns, int subtotals, bool automaticAccuracy, int start, int subinterval,
            services::CharField errtxt);

// zgssim: writes the Solution file's top ("all", "notstss" or
// "juststss").
void zgssim(std::string_view part, bool shockValues, char ssl, int passCount, const RangeTestCounts& counts,
            services::CharField errtxt);

}  // namespace program
