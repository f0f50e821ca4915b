// The solve of one right-hand side of the step's linear system with the LU
// factors of either family, improved by iterative refinement, with a
// "Condition" estimate and warnings about signs of an ill-conditioned
// matrix.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "services/fixed_text.h"
#include "solve/residual_check.h"

namespace solve {

// br28h: the refinement record shared with the BR28 family; only the
// words below are used.
struct RefinementRecord {
    // 5: the largest absolute component of the last correction.
    float LargestCorrection = 0.0f;
    // 9: the most refinement steps (with BR48 factors ICNTL(9), set on
    // every call; with BR28 factors set by the factorisation side).
    std::int32_t MaxSteps = 0;
    // 10: the refinement steps done by the last call.
    std::int32_t StepsDone = 0;
    // 12: 1 when the solution array already holds a starting estimate
    // (BR28 factors only).
    std::int32_t StartFlag = 0;
};
inline RefinementRecord br28h;

// The controls and results of BR48C calls: LA, CNTL, ICNTL (ICNTL(9) the
// most refinement steps), ERROR, INFO and the integer work IW.
struct Br48Arrays {
    std::int32_t mmnz48 = 0;
    std::span<const float> cntl;
    std::span<const std::int32_t> icntl;
    std::span<float> error;
    std::span<std::int32_t> info;
    std::span<std::int32_t> iww;
};

// The work arrays of one column, N entries each (simrw the W of the solve
// routines: N with BR28 factors, 6N with BR48 factors).
struct ColumnWork {
    std::span<float> itrefr;  // residual, then correction
    std::span<float> simrw;
    std::span<float> itrefy;  // the iterate
    std::span<double> itrfrd;
    std::span<float> itrfar;  // the right-hand side handed to BR48C
};

// True when the correction D of a solution component of value Y is a sign
// of an ill-conditioned matrix: for |Y| above 0.01 when Y + D is 0, of the
// other sign, or off Y by more than 20%; for |Y| above 1.0E-5 when |D| is
// more than 2|Y|; never for a smaller |Y|.
bool possiblyIllConditioned(float y, float d);

// m4828i: solves A*X = B for one column with the factors of A (BR48 ones
// when A.use48, else BR28 ones) and, with ITREF, refines X while the
// residuals shrink, at most br28h.MaxSteps times. LABEL names the column
// in warnings; WRNENS asks for the test of each correction for signs of
// ill-conditioning; DEBG holds the debug flags (7 the "Condition"
// estimate, 10 each refinement step, 42 the ill-conditioning warnings, 77
// the refinement by BR48C itself). ERRTXT: "W-..." after warnings, "E" with
// the trace after a failure.
void m4828i(LhsMatrix& a, std::span<const float> b, std::span<float> x, const ColumnWork& work,
            std::string_view label, bool wrnens, bool itref, const Br48Arrays& br48, std::span<const std::int32_t> debg,
            services::CharField errtxt);

}  // namespace solve
