// The step solve: every right-hand-side column of one step of a
// multi-step simulation solved with the one LU factorisation of the
// left-hand-side matrix, with optional scaling, iterative refinement,
// residual checks, arithmetic-problem reports and CPU times.
#pragma once

#include <cstdint>
#include <span>

#include "services/fixed_text.h"
#include "solve/refinement.h"
#include "solve/residual_check.h"

namespace solve {

// What the caller hands to the step solve (N = lhs.totrow equations and
// endogenous variables), in the order of the call.
struct StepArrays {
    // The leading dimension of cumcol (at least N).
    std::int32_t mmnrow = 0;
    // The columns, mmnrow by mmsbt+1: the subtotals 1 to nsubto, then the
    // cumulative change; each is overwritten by its unscaled solution.
    std::span<float> cumcol;
    // The work copy of the current right-hand side (N).
    std::span<float> rhs;
    // The matrix, its factors and where its unfactorised entries are.
    LhsMatrix lhs;
    // The work array W of the solves and of the residual check: N with
    // BR28 factors, 6N with BR48 factors.
    std::span<float> simrw;
    // Refine each solution; check the residuals of each equation.
    bool itref = false;
    bool wrnens = false;
    // The step within the current multi-step solution.
    std::int32_t kstepa = 1;
    // Work arrays of N.
    std::span<float> itrefr, itrefy, itrfar;
    std::span<double> itrfrd;
    // Report CPU times.
    bool rcpu = false;
    // The debug flags.
    std::span<const std::int32_t> debg;
    // BR48C's controls and results.
    Br48Arrays br48;
    // The system is scaled: rscal by equation, cscal by variable.
    bool scaleq = false;
    std::span<const float> rscal, cscal;
    // The current multi-step solution and their number (up to 3).
    std::int32_t kmstsl = 1;
    std::int32_t nmstsl = 1;
    // The columns of the first steps of the other multi-step solutions,
    // mbncol by mmsbt+1 by the number of solutions: slab 2 of the second,
    // slab 3 of the third.
    std::int32_t mbncol = 0;
    std::span<float> mstsol;
    // The subtotal columns the arrays are sized for and those in use.
    std::int32_t mmsbt = 0;
    std::int32_t nsubto = 0;
};

// zgs3c: solves the columns of cumcol and, in the first step of the first
// of several multi-step solutions, those of the first steps of the others
// in mstsol. ERRMES: unchanged, "W-..." after warnings, or an "E" text with
// the trace.
void zgs3c(StepArrays& s, services::CharField errmes);

// zgs1c: solves the nsubto+1 columns of COLUMNS (leading dimension LD).
void zgs1c(StepArrays& s, std::span<float> columns, std::int32_t ld, services::CharField errmes);

}  // namespace solve
