// Iterative refinement of one column: the first solution with the factors,
// then residuals (from the residual check) and corrections solved with the
// same factors, for as long as the residuals shrink, with the "Condition"
// estimate and the ill-conditioning warnings on the way.
//
// With BR48 factors and a limit of refinement steps below 1 every solve is
// a plain one (JOB 1): JOB 2 and 4 make no solve at all without an
// iteration, which would leave a zero solution.
#include "solve/refinement.h"

#include <algorithm>
#include <cmath>

#include "services/error_return.h"
#include "services/formatter.h"
#include "services/run_control.h"
#include "lu/br28_solve.h"
#include "lu/br48_solve.h"
#include "lu/one_based.h"
#include "solve/lu_flags.h"

namespace solve {

using services::CharField;
using services::failedWithTrace;

namespace {

constexpr std::string_view kRefinementTrace = "M4828I";

// The ill-conditioning warnings shown in full for one right-hand side.
constexpr int kIllConditionWarningsShown = 10;

// Debug flags: the "Condition" estimate, each refinement step, the
// ill-conditioning warnings, the refinement by BR48C itself.
constexpr int kShowCondition = 7;
constexpr int kShowRefinementSteps = 10;
constexpr int kWarnIllConditioned = 42;
constexpr int kBr48cRefines = 77;

// The BR48C jobs used here: a plain solve, a solve with backward errors,
// and the refinement with the error estimate.
constexpr std::int32_t kPlainSolve = 1;
constexpr std::int32_t kSolveWithErrors = 2;
constexpr std::int32_t kRefineAndEstimate = 4;

// Flag N of DEBG is on.
bool refinementFlagOn(std::span<const std::int32_t> debg, int n) {
    return static_cast<std::size_t>(n) <= debg.size() && debg[static_cast<std::size_t>(n - 1)] == 1;
}

// The largest absolute value among the first N of V.
float largestMagnitude(std::span<const float> v, std::int32_t n) {
    float largest = 0.0f;
    for (std::int32_t i = 0; i < n; ++i) largest = std::max(largest, std::fabs(v[static_cast<std::size_t>(i)]));
    return largest;
}

// The solves of one column with the factors of A.
class ColumnSolver {
public:
    ColumnSolver(LhsMatrix& a, const ColumnWork& work, const Br48Arrays& br48)
        : a_(a), work_(work), br48_(br48), n_(static_cast<std::size_t>(std::max(a.totrow, 0))) {}

    // Solves A*X = RHS into X (RHS and X may be one array) with JOB for
    // BR48 factors; the flag of BR48C is reported. False after an error.
    bool solve(std::span<const float> rhs, std::span<float> x, std::int32_t job, CharField errtxt) {
        if (!a_.use48) {
            if (x.data() != rhs.data()) std::copy_n(rhs.begin(), n_, x.begin());
            const std::size_t licn = std::min(a_.eqcoef.size(), a_.eqcol.size());
            BR28C(a_.totrow, a_.eqcoef, static_cast<std::int32_t>(licn), a_.eqcol, a_.ikeep1, x.first(n_),
                  work_.simrw, 1);
            return true;
        }
        std::copy_n(rhs.begin(), n_, work_.itrfar.begin());
        BR48C(a_.totrow, a_.totrow, a_.LUDecomposeTranspose, job, br48_.mmnz48, a_.eqcoef, a_.eqrow, a_.ikeep1,
              br48_.cntl, br48_.icntl, work_.itrfar.first(n_), x.first(n_), br48_.error, work_.simrw, br48_.iww,
              br48_.info);
        if (br48_.info[0] == 0) return true;
        pkiflg(" ", "br48c", 0, br48_.info, " ", 0, " ", 0, " ", 0, 0, errtxt);
        return !failedWithTrace(errtxt, kRefinementTrace);
    }

private:
    LhsMatrix& a_;
    const ColumnWork& work_;
    const Br48Arrays& br48_;
    std::size_t n_;
};

// The refinement's count of ill-conditioning warnings for one column.
struct IllConditionWarnings {
    int count = 0;

    // Counts a warning about component I with value Y and correction D,
    // shown in full for the first ten.
    bool warn(std::string_view label, std::int32_t i, float y, float d, CharField errtxt) {
        ++count;
        if (count == 1) {
            services::qvto1(R"(\n %t)", label, 0, errtxt);
            if (failedWithTrace(errtxt, kRefinementTrace)) return false;
        }
        if (count > kIllConditionWarningsShown) return true;
        services::qvtog('t', 0, R"( \%\%WARNING. Possible ill-conditioned LHS matrix.)",
                        R"(\n %s %i result is %r and correction is %r.)", R"(\x)", "Endogenous variable", " ", " ", i,
                        0, y, d, errtxt);
        if (failedWithTrace(errtxt, kRefinementTrace)) return false;
        int one = 1;
        services::qvwrn("in", one);
        errtxt.assign("W-Possible ill-conditioned matrix");
        return true;
    }
};

}  // namespace

bool possiblyIllConditioned(float y, float d) {
    const float size = std::fabs(y);
    if (size > 0.01f) {
        const float z = y + d;
        return z == 0.0f || (z > 0.0f) != (y > 0.0f) || std::fabs(z) < 0.8f * size || std::fabs(z) > 1.2f * size;
    }
    if (size > 1.0e-5f) return std::fabs(d) > 2.0f * size;
    return false;
}

void m4828i(LhsMatrix& a, std::span<const float> b, std::span<float> x, const ColumnWork& work, std::string_view label,
            bool wrnens, bool itref, const Br48Arrays& br48, std::span<const std::int32_t> debg, CharField errtxt) {
    const std::int32_t n = a.totrow;
    br28h.StepsDone = 0;
    br28h.LargestCorrection = 0.0f;
    std::int32_t nbad = 0;
    IllConditionWarnings warnings;
    ColumnSolver solver(a, work, br48);

    // The refinement steps are counted from the factors' side; with a limit
    // below 1, BR48C solves plainly.
    if (a.use48) br28h.MaxSteps = br48.icntl[8];
    const std::int32_t maxSteps = br28h.MaxSteps;
    const bool refineInBr48c = itref && refinementFlagOn(debg, kBr48cRefines);
    const bool plainBr48 = a.use48 && maxSteps < 1;

    const auto finish = [&]() {
        if (warnings.count <= kIllConditionWarningsShown) return;
        services::qvto1(R"( (\%\% Another %i possible ill-condition warnings\n%s)",
                        "  for this RHS have been suppressed.)", warnings.count - kIllConditionWarningsShown, errtxt);
        failedWithTrace(errtxt, kRefinementTrace);
    };

    if (a.use48 || br28h.StartFlag != 1) {
        const std::int32_t job = plainBr48 ? kPlainSolve : refineInBr48c ? kRefineAndEstimate : kSolveWithErrors;
        if (!solver.solve(b, x, job, errtxt)) return;
        if (a.use48 && refineInBr48c) return finish();
    }
    if (maxSteps == 0 || !itref) return finish();

    const OneBased<float> iterate(work.itrefy);
    const OneBased<float> residual(work.itrefr);
    const float xmax = largestMagnitude(x, n);
    std::copy_n(x.begin(), std::max(n, 0), work.itrefy.begin());
    const float bmax = largestMagnitude(b, n);
    const ResidualWork residualWork{work.itrfrd, work.itrfar, work.simrw};
    double sumrs0 = 0.0, maxrs0 = 0.0;
    const std::int32_t correctionJob = plainBr48 ? kPlainSolve : kSolveWithErrors;

    for (std::int64_t iter = 1; iter <= static_cast<std::int64_t>(maxSteps) + 1; ++iter) {
        pkrsid(a, 0, label, b, work.itrefy, work.itrefr, residualWork, 0, errtxt);
        if (failedWithTrace(errtxt, kRefinementTrace)) return;
        double sumres = 0.0, maxres = 0.0;
        for (std::int32_t i = 1; i <= n; ++i) {
            const double r = std::fabs(static_cast<double>(residual(i)));
            sumres += r;
            maxres = std::max(maxres, r);
        }
        if (iter >= 2) {
            const bool sumDown = sumres < sumrs0, maxDown = maxres < maxrs0;
            const bool oneDownOtherEqual = (sumDown && maxres == maxrs0) || (maxDown && sumres == sumrs0);
            if (!oneDownOtherEqual) nbad += (sumDown ? 0 : 1) + (maxDown ? 0 : 1);
            if (refinementFlagOn(debg, kShowRefinementSteps)) {
                services::qvtog('t', 0, "ITERATION number %i. NBAD = %i.", "SUMRES = %r, SUMRS0 = %r.", R"(\x)", " ",
                                " ", " ", static_cast<int>(iter), nbad, static_cast<float>(sumres),
                                static_cast<float>(sumrs0), errtxt);
                if (failedWithTrace(errtxt, kRefinementTrace)) return;
                services::qvtog('t', 0, "MAXRES = %r, MAXRS0 = %r.", R"(\x)", R"(\x)", " ", " ", " ", 0, 0,
                                static_cast<float>(maxres), static_cast<float>(maxrs0), errtxt);
                if (failedWithTrace(errtxt, kRefinementTrace)) return;
            }
            // The relative residual may be too small for a single real; the
            // estimate is then left out rather than divided by 0.
            const float relativeResidual = bmax != 0.0f ? static_cast<float>(maxres) / bmax : 0.0f;
            if (maxres != 0.0 && xmax != 0.0f && relativeResidual != 0.0f) {
                const float condition = (br28h.LargestCorrection / xmax) / relativeResidual;
                if (refinementFlagOn(debg, kShowCondition)) {
                    services::qvtog('t', 0, R"(("Condition" estimate = %r.))", R"(\x)", R"(\x)", " ", " ", " ", 0, 0,
                                    condition, 0.0f, errtxt);
                    if (failedWithTrace(errtxt, kRefinementTrace)) return;
                }
            }
            if (nbad >= 2) return finish();
        }
        sumrs0 = sumres;
        maxrs0 = maxres;
        if (iter >= 2) {
            ++br28h.StepsDone;
            std::copy_n(work.itrefy.begin(), n, x.begin());
            if (br28h.StepsDone == maxSteps) return finish();
        }
        if (maxres == 0.0) return finish();

        if (!solver.solve(work.itrefr, work.itrefr, correctionJob, errtxt)) return;
        float largest = 0.0f;
        for (std::int32_t i = 1; i <= n; ++i) {
            const float y = iterate(i), d = residual(i);
            if (wrnens && possiblyIllConditioned(y, d) && refinementFlagOn(debg, kWarnIllConditioned) &&
                !warnings.warn(label, i, y, d, errtxt))
                return;
            largest = std::max(largest, std::fabs(d));
        }
        br28h.LargestCorrection = largest;
        for (std::int32_t i = 1; i <= n; ++i) iterate(i) += residual(i);
    }
    services::failHere(errtxt, "E-Should not reach here", kRefinementTrace, true);
}

}  // namespace solve
