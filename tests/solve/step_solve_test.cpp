// The step solve: the columns of a step (subtotals and the cumulative
// change) solved with one factorisation, with their labels, CPU times,
// scaling, the first steps of the other multi-step solutions, the
// arithmetic-problem reports around each column, the residual checks of
// the scaled and unscaled problems, the second report of a refinement of
// BR48C that did not converge, failures, and the length of the work array.
#include "solve/step_solve.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <regex>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "services/basic_settings.h"
#include "services/dates.h"
#include "lu/br28_solve.h"
#include "tests/common/capture.h"
#include "tests/common/lu_factors/dense.h"
#include "tests/common/lu_factors/random_systems.h"
#include "tests/common/scratch.h"
#include "tests/common/units.h"
#include "tests/lu/lu_solve_support.h"
#include "tests/solve/step_solve_support.h"

namespace {

using step_test::Family;
using step_test::familyName;
using step_test::kFamilies;
using step_test::Lines;
using step_test::RefinementSystem;
using step_test::trimmedLines;
using testing_support::Dense;

const Dense kStepMatrix = Dense::fromRows({{4, 1, 0}, {1, 3, 1}, {0, 1, 2}});

// A step of N = 3 equations with NSUBTO subtotal columns (room for
// MMSBT), cumcol of leading dimension N + 1 and mstsol of three slabs of
// leading dimension N + 2. The factors are those of F.
struct StepSystem {
    StepSystem(const Dense& a, const Dense& f, Family family, int nsubto, int mmsbt = 3)
        : sys(a, f, family), n(a.rows()) {
        s.mmnrow = n + 1;
        cumcol.assign(static_cast<std::size_t>(s.mmnrow * (mmsbt + 1)), 0.0f);
        rhs.assign(static_cast<std::size_t>(n), 0.0f);
        s.mbncol = n + 2;
        mstsol.assign(static_cast<std::size_t>(s.mbncol * (mmsbt + 1) * 3), 0.0f);
        rscal.assign(static_cast<std::size_t>(n), 1.0f);
        cscal.assign(static_cast<std::size_t>(n), 1.0f);
        s.mmsbt = mmsbt;
        s.nsubto = nsubto;
        s.lhs = sys.lhs;
        s.simrw = sys.simrw;
        s.itrefr = sys.itrefr;
        s.itrefy = sys.itrefy;
        s.itrfar = sys.itrfar;
        s.itrfrd = sys.itrfrd;
        s.debg = sys.debg;
        s.br48 = sys.br48;
        s.itref = true;
        s.wrnens = true;
        sys.icntl[8] = 10;
        family48 = family != Family::Br28;
    }
    // Column J of cumcol, or of slab K of mstsol.
    std::span<float> column(int j, int k = 0) {
        if (k == 0) return std::span<float>(cumcol).subspan(static_cast<std::size_t>((j - 1) * s.mmnrow), n);
        const std::size_t slab = static_cast<std::size_t>(s.mbncol * (s.mmsbt + 1));
        return std::span<float>(mstsol).subspan((k - 1) * slab + static_cast<std::size_t>((j - 1) * s.mbncol), n);
    }
    // Stores minus B as column J (of slab K): its solution is that of A*x = B.
    void setColumn(int j, const std::vector<double>& b, int k = 0) {
        const std::span<float> c = column(j, k);
        for (int i = 0; i < n; ++i) c[static_cast<std::size_t>(i)] = -static_cast<float>(b[static_cast<std::size_t>(i)]);
    }
    void run(services::CharField err) {
        solve::br28g.LuStart = sys.luStart;
        solve::br28g.LuEnd = sys.luEnd;
        solve::br28h.MaxSteps = 10;
        s.cumcol = cumcol;
        s.rhs = rhs;
        s.mstsol = mstsol;
        s.rscal = rscal;
        s.cscal = cscal;
        solve::zgs3c(s, err);
    }

    RefinementSystem sys;
    int n;
    bool family48 = false;
    std::vector<float> cumcol, rhs, mstsol, rscal, cscal;
    solve::StepArrays s;
};

// The right-hand side of column J of a test.
std::vector<double> rightHandSide(int j) { return testing_support::randomVector(static_cast<std::uint32_t>(j), 3); }

class StepSolve : public testing_support::CapturedRunTest {
protected:
    void SetUp() override {
        CapturedRunTest::SetUp();
        solve::br28h = {};
        step_test::clearRunWarnings();
        std::feclearexcept(FE_ALL_EXCEPT);
        // The run started on the day of the fixed clock.
        services::runInt(49) = services::qvdno(7, 1, 2008);
        services::runInt(50) = 2008;
    }
    // The captured lines that match PATTERN.
    int count(const std::string& pattern) const {
        const std::regex re(pattern);
        int found = 0;
        for (const std::string& line : trimmedLines(cap.out())) found += std::regex_match(line, re);
        return found;
    }

    platform::ClockOverride clock{platform::ClockReading{2008, 7, 1, 10, 0, 0, 0}};
};

// One column, labelled "Cumulative solution", with the CPU times of its
// solve and of its check; with subtotals every column is solved and only
// the time for all of them is shown. Each column holds the solution of
// minus its stored values.
TEST_F(StepSolve, ColumnsAndTheirCpuTimes) {
    for (Family fam : kFamilies) {
        for (int nsubto : {0, 2}) {
            SCOPED_TRACE(std::string(familyName(fam)) + ", subtotals " + std::to_string(nsubto));
            SetUp();
            cap.clear();
            err.clear();
            StepSystem st(kStepMatrix, kStepMatrix, fam, nsubto);
            st.s.rcpu = true;
            for (int j = 1; j <= nsubto + 1; ++j) st.setColumn(j, rightHandSide(j));
            st.run(err);
            EXPECT_EQ(err.trimmed(), "");
            for (int j = 1; j <= nsubto + 1; ++j) {
                const std::span<float> c = st.column(j);
                EXPECT_TRUE(lu_test::closeTo({c.begin(), c.end()},
                                             testing_support::denseSolve(kStepMatrix, rightHandSide(j)), 1e-6))
                    << j;
            }
            const int perColumn = nsubto == 0 ? 1 : 0;
            EXPECT_EQ(count(R"(  \[CPU time for BR48C/BR28I is [-0-9.E+]+ seconds\.\])"), perColumn) << cap.out();
            EXPECT_EQ(count(R"(  \[CPU time for solution accuracy check is [-0-9.E+]+ seconds\.\])"), perColumn);
            EXPECT_EQ(count(R"(  \[CPU time for solving all RH sides is [-0-9.E+]+ seconds\.\])"), 1 - perColumn);
            EXPECT_EQ(trimmedLines(cap.out()).back(), "  (Cumulative solution obtained.)");
        }
    }
}

// The first steps of the other multi-step solutions are solved only in
// step 1 of solution 1: slab 2 with two solutions, slabs 2 and 3 with
// three. Slab 1 and, otherwise, the other slabs are not touched.
TEST_F(StepSolve, FirstStepsOfTheOtherSolutions) {
    struct Case {
        int kstepa, kmstsl, nmstsl;
        bool second, third;
    };
    const Case cases[] = {
        {1, 1, 1, false, false}, {1, 1, 2, true, false}, {2, 1, 2, false, false},
        {1, 2, 2, false, false}, {1, 1, 3, true, true},  {1, 3, 3, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kstepa << " " << c.kmstsl << " " << c.nmstsl);
        cap.clear();
        err.clear();
        StepSystem st(kStepMatrix, kStepMatrix, Family::Br48, 1);
        st.s.kstepa = c.kstepa;
        st.s.kmstsl = c.kmstsl;
        st.s.nmstsl = c.nmstsl;
        for (int k = 0; k <= 3; ++k)
            for (int j = 1; j <= 2; ++j) st.setColumn(j, rightHandSide(10 * k + j), k);
        const std::vector<float> before = st.mstsol;
        st.run(err);
        EXPECT_EQ(err.trimmed(), "");
        for (int k = 1; k <= 3; ++k) {
            const bool solved = k == 2 ? c.second : k == 3 ? c.third : false;
            for (int j = 1; j <= 2; ++j) {
                const std::span<float> col = st.column(j, k);
                if (solved) {
                    EXPECT_TRUE(lu_test::closeTo({col.begin(), col.end()},
                                                 testing_support::denseSolve(kStepMatrix, rightHandSide(10 * k + j)),
                                                 1e-6));
                } else {
                    const std::size_t at = static_cast<std::size_t>(col.data() - st.mstsol.data());
                    EXPECT_TRUE(std::equal(col.begin(), col.end(), before.begin() + static_cast<std::ptrdiff_t>(at)));
                }
            }
        }
        EXPECT_EQ(count(R"(  \(Second cumulative solution obtained\.\))"), c.second ? 1 : 0);
        EXPECT_EQ(count(R"(  \(Third cumulative solution obtained\.\))"), c.third ? 1 : 0);
        EXPECT_EQ(count(R"(  \(Cumulative solution obtained\.\))"), 1);
    }
}

// Scaling on: each column is multiplied by rscal before its solve and by
// cscal after it, so that factors of the scaled matrix R*A*C give the
// solutions of A itself; the check of the unscaled problem (flags 10 and
// the residual check on) is labelled "Cumulative solution" for every
// column. Scaling off leaves the factors unused.
TEST_F(StepSolve, ScaledSystemsGiveTheUnscaledSolutions) {
    const std::vector<float> rscal{2.0f, 0.5f, 4.0f}, cscal{0.25f, 8.0f, 2.0f};
    Dense scaled = kStepMatrix;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) scaled(i, j) *= rscal[static_cast<std::size_t>(i - 1)] * cscal[static_cast<std::size_t>(j - 1)];
    for (Family fam : kFamilies) {
        SCOPED_TRACE(familyName(fam));
        SetUp();
        cap.clear();
        err.clear();
        StepSystem st(scaled, scaled, fam, 1);
        st.s.scaleq = true;
        st.rscal = rscal;
        st.cscal = cscal;
        st.sys.debg[9] = 1;
        for (int j = 1; j <= 2; ++j) st.setColumn(j, rightHandSide(j));
        st.run(err);
        EXPECT_EQ(err.trimmed(), "");
        for (int j = 1; j <= 2; ++j) {
            const std::span<float> c = st.column(j);
            EXPECT_TRUE(lu_test::closeTo({c.begin(), c.end()},
                                         testing_support::denseSolve(kStepMatrix, rightHandSide(j)), 1e-5))
                << j;
        }
        EXPECT_EQ(st.rscal, rscal);
        EXPECT_EQ(st.cscal, cscal);
        EXPECT_EQ(count(R"(  \[Above relates to scaled problem, below to original\.\])"), 2) << cap.out();
        EXPECT_EQ(count("  Max \\(absolute\\) residual is .*"), 4);

        // The same stored columns with scaling off and factors of A itself:
        // the scale factors are not used.
        StepSystem plain(kStepMatrix, kStepMatrix, fam, 1);
        plain.rscal = {3.0f, 3.0f, 3.0f};
        plain.cscal = {5.0f, 5.0f, 5.0f};
        for (int j = 1; j <= 2; ++j) plain.setColumn(j, rightHandSide(j));
        plain.run(err);
        for (int j = 1; j <= 2; ++j) {
            const std::span<float> c = plain.column(j);
            EXPECT_TRUE(lu_test::closeTo({c.begin(), c.end()},
                                         testing_support::denseSolve(kStepMatrix, rightHandSide(j)), 1e-6));
        }
    }
}

// The unscaled check of every column, subtotals too, is labelled
// "Cumulative solution": factors of a matrix far from A give residuals
// that are flagged.
TEST_F(StepSolve, UnscaledCheckIsLabelledCumulative) {
    Dense half = kStepMatrix;
    for (int i = 1; i <= 3; ++i)
        for (int j = 1; j <= 3; ++j) half(i, j) /= 2;
    StepSystem st(kStepMatrix, half, Family::Br48, 1);
    st.s.itref = false;
    st.s.scaleq = true;
    st.sys.debg[9] = 1;
    for (int j = 1; j <= 2; ++j) st.setColumn(j, rightHandSide(j));
    st.run(err);
    EXPECT_EQ(err.trimmed(), "W-One equation is not satisfied very accurately");
    const Lines got = trimmedLines(cap.out());
    const Lines afterNote = {"  [Above relates to scaled problem, below to original.]", "", "  Cumulative solution"};
    int notes = 0;
    for (std::size_t i = 0; i + 2 < got.size(); ++i) notes += Lines(got.begin() + i, got.begin() + i + 3) == afterNote;
    EXPECT_EQ(notes, 2) << cap.out();
    EXPECT_EQ(count("  Subtotal number 1"), 1);
}

// Neither refinement nor check: each column is solved once from a fresh
// copy of its own right-hand side, with nothing printed but the end line.
TEST_F(StepSolve, PlainSolveFromAFreshCopy) {
    for (Family fam : kFamilies) {
        SCOPED_TRACE(familyName(fam));
        cap.clear();
        StepSystem st(kStepMatrix, testing_support::perturbed(kStepMatrix, 3, 1e-2), fam, 2);
        st.s.itref = false;
        st.s.wrnens = false;
        for (int j = 1; j <= 3; ++j) st.setColumn(j, rightHandSide(j));
        st.run(err);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(trimmedLines(cap.out()), (Lines{"  (Cumulative solution obtained.)"}));
        // The work copy holds the last column's right-hand side.
        EXPECT_TRUE(lu_test::closeTo(st.rhs, rightHandSide(3), 1e-6));
        EXPECT_EQ(solve::br28h.StepsDone, 0);
    }
}

// A floating-point problem raised before the step is reported before the
// first column, under its label: as a warning, the columns are then
// solved and nothing is reported while they are; as an error, the step
// ends there.
TEST_F(StepSolve, ArithmeticProblemsAroundEachColumn) {
    for (bool fatal : {false, true}) {
        SCOPED_TRACE(fatal ? "error" : "warning");
        cap.clear();
        err.clear();
        services::qvbas1.ArithmeticProblemsFatal = fatal;
        StepSystem st(kStepMatrix, kStepMatrix, Family::Br28, 1);
        for (int j = 1; j <= 2; ++j) st.setColumn(j, rightHandSide(j));
        std::feraiseexcept(FE_DIVBYZERO);
        st.run(err);
        EXPECT_EQ(err.trimmed().substr(0, 23), fatal ? "E-Arithmetic problem - " : "W-Arithmetic problem - ");
        EXPECT_EQ(count(R"(  This problem occurred\s+before calculating Subtotal number 1)"), 1) << cap.out();
        EXPECT_EQ(count(".*while calculating.*"), 0);
        EXPECT_EQ(count(R"(  \(Cumulative solution obtained\.\))"), fatal ? 0 : 1);
        if (fatal) {
            EXPECT_TRUE(printed(testing_support::traceLine("ZGS3C")));
        }
    }
}

// With flag 77 and refinement on, BR48C refines each column by itself;
// when it does not converge the warning is given by the refinement and
// again by the step solve: two warnings counted.
TEST_F(StepSolve, NonConvergedRefinementReportedTwice) {
    StepSystem st(kStepMatrix, testing_support::perturbed(kStepMatrix, 5, 1e-2), Family::Br48, 0);
    st.sys.debg[76] = 1;
    st.s.wrnens = false;
    st.sys.icntl[8] = 1;
    st.setColumn(1, rightHandSide(1));
    st.run(err);
    EXPECT_EQ(err.trimmed(), "W-Iterative refinement in BR48C did not converge");
    EXPECT_EQ(step_test::runWarnings(), 2);
    EXPECT_EQ(count(R"(  %%WARNING\. Iterative refinement in BR48C has not converged\.)"), 2) << cap.out();
}

// A failure in a call ends the step with the traces of ZGS1C and ZGS3C:
// a matrix work file without its header record.
TEST_F(StepSolve, FailureEndsTheStep) {
    testing_support::ScratchDir scratch;
    testing_support::PooledUnits units;
    StepSystem st(kStepMatrix, kStepMatrix, Family::Br28, 0);
    const int unit = units.take();
    step_test::writeWorkFile(unit, "no-header.wrk", kStepMatrix, false);
    ASSERT_EQ(platform::openFile(unit, "no-header.wrk", platform::FileKind::Unformatted, platform::OpenStatus::Old), 0);
    st.s.lhs.uwfref = true;
    st.s.lhs.swkun = unit;
    st.s.itref = false;
    st.setColumn(1, rightHandSide(1));
    st.run(err);
    EXPECT_TRUE(err.startsWith('E')) << err.trimmed();
    const Lines got = trimmedLines(cap.out());
    EXPECT_TRUE(printed(testing_support::traceLine("PKRSID")));
    EXPECT_TRUE(testing_support::containsRun(
        got, {testing_support::traceLine("ZGS1C"), testing_support::traceLine("ZGS3C")}))
        << cap.out();
    EXPECT_EQ(count(R"(  \(Cumulative solution obtained\.\))"), 0);
}

// The work array must hold 6N with BR48 factors (JOB 2 and 4 of BR48C),
// N with BR28 factors; a shorter one is refused before any column.
TEST_F(StepSolve, LengthOfTheWorkArray) {
    struct Case {
        Family family;
        int length;
        bool refused;
    };
    const Case cases[] = {
        {Family::Br48, 17, true}, {Family::Br48, 18, false}, {Family::Br48Transpose, 17, true},
        {Family::Br28, 3, false}, {Family::Br28, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << familyName(c.family) << " " << c.length);
        cap.clear();
        err.clear();
        StepSystem st(kStepMatrix, kStepMatrix, c.family, 0);
        st.s.simrw = std::span<float>(st.sys.simrw).first(static_cast<std::size_t>(c.length));
        st.setColumn(1, rightHandSide(1));
        const std::vector<float> before = st.cumcol;
        st.run(err);
        if (!c.refused) {
            EXPECT_EQ(err.trimmed(), "");
            continue;
        }
        EXPECT_EQ(err.trimmed(), "E-Parameter value problem");
        EXPECT_TRUE(printed("  (Parameter problem with 'DSIMRW'.)")) << cap.out();
        EXPECT_TRUE(printed(testing_support::traceLine("ZGS3C")));
        EXPECT_EQ(st.cumcol, before);
    }
}

}  // namespace
