// The refinement of one column: the first solution with the factors of
// either family, the corrections while the residuals shrink, the stops
// (step limit, a residual of 0, measures that do not decrease, the limit
// below 0), the plain solves with a limit of 0 on BR48 factors, the
// refinement left to BR48C, its flags, the "Condition" estimate and the
// iteration lines, and the ill-conditioning test of each correction.
#include "solve/refinement.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "lu/br28_solve.h"
#include "tests/common/capture.h"
#include "tests/common/lu_factors/random_systems.h"
#include "tests/solve/step_solve_support.h"

namespace {

using step_test::diagonal;
using step_test::Family;
using step_test::familyName;
using step_test::kFamilies;
using step_test::Lines;
using step_test::RefinementSystem;
using step_test::trimmedLines;
using testing_support::BlockKind;
using testing_support::Dense;

class Refinement : public testing_support::CapturedRunTest {
protected:
    void SetUp() override {
        CapturedRunTest::SetUp();
        solve::br28h = {};
        step_test::clearRunWarnings();
    }
};

// The correction of component Y by D as a sign of ill-conditioning, in
// each band of |Y|.
TEST(IllConditioningTest, FlagsLargeCorrections) {
    struct Case {
        float y, d;
        bool flagged;
    };
    const Case cases[] = {
        {0.005f, 0.011f, true},  {0.005f, 0.009f, false}, {-0.005f, -0.011f, true},
        {1.0f, -0.25f, true},    {1.0f, 0.19f, false},    {1.0f, 0.21f, true},
        {1.0f, -1.0f, true},     {-2.0f, 2.5f, true},     {-2.0f, -0.3f, false},
        {1.0e-5f, 1.0f, false},  {-1.0e-5f, 5.0f, false}, {0.02f, 0.0f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(solve::possiblyIllConditioned(c.y, c.d), c.flagged) << c.y << " " << c.d;
}

// Factors of A/2: the first solution is 2x, the correction takes it to 0,
// and the residual of 0 is as large as that of 2x: neither measure
// decreased, so the refinement stops with the first solution. With the
// test of corrections and flag 42 each component is warned about (z = 0),
// the first ten in full and counted, the rest in one line.
TEST_F(Refinement, NeitherMeasureDecreasingStops) {
    const int n = 12;
    std::vector<double> d;
    for (int i = 1; i <= n; ++i) d.push_back(i % 2 ? 2.0 : 4.0);
    const Dense a = diagonal(d);
    Dense half = a;
    for (int i = 1; i <= n; ++i) half(i, i) = a(i, i) / 2;
    std::vector<float> b(n), twice(n);
    for (int i = 0; i < n; ++i) {
        b[static_cast<std::size_t>(i)] = static_cast<float>(i + 1);
        twice[static_cast<std::size_t>(i)] = static_cast<float>(2 * (i + 1) / d[static_cast<std::size_t>(i)]);
    }
    for (Family f : kFamilies) {
        for (bool flag42 : {false, true}) {
            SCOPED_TRACE(std::string(familyName(f)) + (flag42 ? ", flag 42" : ""));
            SetUp();
            cap.clear();
            err.clear();
            RefinementSystem s(a, half, f);
            s.debg[41] = flag42 ? 1 : 0;
            EXPECT_EQ(s.solve(b, 5, true, true, err), twice);
            EXPECT_EQ(solve::br28h.StepsDone, 0);
            const Lines got = trimmedLines(cap.out());
            if (!flag42) {
                EXPECT_EQ(err.trimmed(), "");
                EXPECT_EQ(cap.out(), "");
                continue;
            }
            EXPECT_EQ(err.trimmed(), "W-Possible ill-conditioned matrix");
            EXPECT_EQ(step_test::runWarnings(), 10);
            ASSERT_GE(got.size(), 4u);
            EXPECT_EQ(Lines(got.begin(), got.begin() + 4),
                      (Lines{"", "  Cumulative solution", "  %%WARNING. Possible ill-conditioned LHS matrix.",
                             "  Endogenous variable 1 result is 1.0000000 and correction is -1.0000000."}))
                << cap.out();
            EXPECT_EQ(std::count(got.begin(), got.end(), "  %%WARNING. Possible ill-conditioned LHS matrix."), 10);
            EXPECT_EQ(Lines(got.end() - 2, got.end()),
                      (Lines{"  (%% Another 2 possible ill-condition warnings", "   for this RHS have been suppressed.)"}));
        }
    }
}

// Factors of diag(2, 2) for A = diag(5, 1) and b = (1, 40): the residuals
// go (-1.5, 20), (2.25, 10), (-3.375, 5), (5.0625, 2.5), (-7.59375, 1.25).
// The fourth raises MAXRES only (NBAD 1), the fifth both (NBAD 3): the
// refinement stops with the iterate of three corrections. Flag 10 prints
// each step from the second, flag 7 the "Condition" estimate.
TEST_F(Refinement, StopsWithTheIterateBeforeTheLastCorrection) {
    const Dense a = diagonal({5, 1});
    const Dense f = diagonal({2, 2});
    for (Family fam : kFamilies) {
        SCOPED_TRACE(familyName(fam));
        SetUp();
        cap.clear();
        err.clear();
        RefinementSystem s(a, f, fam);
        s.debg[9] = 1;
        s.debg[6] = 1;
        EXPECT_EQ(s.solve({1.0f, 40.0f}, 10, true, false, err), (std::vector<float>{-0.8125f, 37.5f}));
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(solve::br28h.StepsDone, 3);
        EXPECT_EQ(solve::br28h.LargestCorrection, 2.53125f);
        const Lines got = trimmedLines(cap.out());
        ASSERT_GE(got.size(), 3u) << cap.out();
        EXPECT_EQ(got[0], " ITERATION number 2. NBAD = 0.SUMRES = 12.250000, SUMRS0 = 21.500000.") << cap.out();
        EXPECT_EQ(got[1], " MAXRES = 10.000000, MAXRS0 = 20.000000.");
        // (10 / 20) / (10 / 40): the first correction against the
        // largest first solution, over the residual against b.
        EXPECT_EQ(got[2], " (\"Condition\" estimate = 2.0000000.)");
        EXPECT_TRUE(testing_support::containsRun(got, {" ITERATION number 4. NBAD = 1.SUMRES = 7.5625000, SUMRS0 = 8.3750000."}))
            << cap.out();
        EXPECT_TRUE(testing_support::containsRun(got, {" ITERATION number 5. NBAD = 3.SUMRES = 8.8437500, SUMRS0 = 7.5625000."}))
            << cap.out();
    }
}

// SUMRES smaller and MAXRES equal adds nothing to NBAD: with A = diag(4,
// 1), factors of diag(2, 2) and b = (2, 1) the first residual keeps its
// magnitude 2 while the second halves, so the refinement runs to its
// limit of 3 steps.
TEST_F(Refinement, OneMeasureDownAndTheOtherEqualGoesOn) {
    for (Family fam : kFamilies) {
        SCOPED_TRACE(familyName(fam));
        SetUp();
        RefinementSystem s(diagonal({4, 1}), diagonal({2, 2}), fam);
        const std::vector<float> x = s.solve({2.0f, 1.0f}, 3, true, false, err);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(solve::br28h.StepsDone, 3);
        // Three corrections: the first component swings between 1 and 0,
        // the second is 1 - 0.5^4.
        EXPECT_FLOAT_EQ(x[0], 0.0f);
        EXPECT_FLOAT_EQ(x[1], 0.9375f);
    }
}

// A limit of one step with a residual that shrinks: one correction, the
// residual of the corrected iterate, which becomes the solution. A
// residual of exactly 0 at the first step stops before any correction.
TEST_F(Refinement, OneStepAndAnExactFirstSolution) {
    for (Family fam : kFamilies) {
        SCOPED_TRACE(familyName(fam));
        SetUp();
        RefinementSystem inexact(diagonal({5, 1}), diagonal({4, 2}), fam);
        EXPECT_EQ(inexact.solve({5.0f, 2.0f}, 1, true, false, err), (std::vector<float>{0.9375f, 1.5f}));
        EXPECT_EQ(solve::br28h.StepsDone, 1);
        EXPECT_EQ(solve::br28h.LargestCorrection, 0.5f);

        const Dense a = Dense::fromRows({{2, 0, 1}, {0, 4, 0}, {0, 0, 8}});
        RefinementSystem exact(a, a, fam);
        EXPECT_EQ(exact.solve({3.0f, 8.0f, 4.0f}, 5, true, true, err), (std::vector<float>{1.25f, 2.0f, 0.5f}));
        EXPECT_EQ(solve::br28h.StepsDone, 0);
        EXPECT_EQ(solve::br28h.LargestCorrection, 0.0f);
        EXPECT_EQ(err.trimmed(), "");
    }
}

// A limit of 0 solves once without refinement, also with BR48 factors,
// where BR48C is asked for a plain solve (a solve with backward errors
// makes no solve without an iteration); so also with the refinement left
// to BR48C, whose error estimate is then not formed. A limit below 0 with
// refinement on cannot be.
TEST_F(Refinement, LimitsOfZeroAndBelow) {
    const Dense a = diagonal({5, 1});
    const Dense f = diagonal({4, 2});
    for (Family fam : kFamilies) {
        for (bool flag77 : {false, true}) {
            SCOPED_TRACE(std::string(familyName(fam)) + (flag77 ? ", flag 77" : ""));
            SetUp();
            cap.clear();
            err.clear();
            RefinementSystem s(a, f, fam);
            s.debg[76] = flag77 ? 1 : 0;
            s.error = {7.0f, 7.0f, 7.0f};
            EXPECT_EQ(s.solve({5.0f, 2.0f}, 0, true, true, err), (std::vector<float>{1.25f, 1.0f}));
            EXPECT_EQ(err.trimmed(), "");
            EXPECT_EQ(cap.out(), "");
            EXPECT_EQ(solve::br28h.StepsDone, 0);
            if (fam != Family::Br28) {
                EXPECT_EQ(s.info[0], 0);
                EXPECT_EQ(s.error[2], 0.0f);
            }
        }
        SCOPED_TRACE(familyName(fam));
        cap.clear();
        err.clear();
        RefinementSystem s(a, f, fam);
        s.solve({5.0f, 2.0f}, -1, true, false, err);
        EXPECT_EQ(err.trimmed(), "E-Should not reach here");
        EXPECT_TRUE(adviceWritten());
        EXPECT_TRUE(printed(testing_support::traceLine("M4828I"))) << cap.out();
        // Without refinement the limit is not looked at.
        err.clear();
        EXPECT_EQ(s.solve({5.0f, 2.0f}, -1, false, false, err), (std::vector<float>{1.25f, 1.0f}));
        EXPECT_EQ(err.trimmed(), "");
    }
}

// With flag 77 and refinement on, BR48C refines by itself (JOB 4, its
// iteration line) and m4828i makes no step of its own. When BR48C's
// refinement does not converge, the warning lets the call go on; a failed
// BR48C call ends it with the trace of M4828I.
TEST_F(Refinement, RefinementLeftToBr48c) {
    const Dense a = Dense::fromRows({{4, 1, 0}, {1, 3, 1}, {0, 1, 2}});
    const Dense f = testing_support::perturbed(a, 7, 1e-2);
    for (Family fam : {Family::Br48, Family::Br48Transpose}) {
        SCOPED_TRACE(familyName(fam));
        SetUp();
        cap.clear();
        err.clear();
        RefinementSystem s(a, f, fam);
        s.debg[76] = 1;
        const std::vector<float> x = s.solve({5.0f, 5.0f, 3.0f}, 10, true, false, err);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(s.info[0], 0);
        EXPECT_EQ(solve::br28h.StepsDone, 0);
        for (float v : x) EXPECT_NEAR(v, 1.0f, 1e-5f);
        EXPECT_TRUE(cap.out().find("[Number of iterations in BR48C was") != std::string::npos) << cap.out();

        cap.clear();
        s.solve({5.0f, 5.0f, 3.0f}, 1, true, false, err);
        EXPECT_EQ(s.info[0], -8);
        EXPECT_EQ(err.trimmed(), "W-Iterative refinement in BR48C did not converge");
        EXPECT_EQ(step_test::runWarnings(), 1);
        EXPECT_FALSE(printed(testing_support::traceLine("M4828I"))) << cap.out();

        err.clear();
        cap.clear();
        // BR48C refuses a system of order 0.
        s.lhs.totrow = 0;
        s.solve({}, 3, true, false, err);
        EXPECT_EQ(err.trimmed(), "E--Problem detected in BR48C");
        EXPECT_TRUE(printed(testing_support::traceLine("PKIFLG")));
        EXPECT_TRUE(printed(testing_support::traceLine("M4828I")));
    }
}

// With BR28 factors and the start flag, the solution array holds the
// first iterate: no first solve, the refinement starts from it.
TEST_F(Refinement, Br28StartFlag) {
    const Dense a = diagonal({4, 2});
    RefinementSystem s(a, a, Family::Br28);
    solve::br28h.StartFlag = 1;
    EXPECT_EQ(s.solve({4.0f, 4.0f}, 0, true, false, err, {3.0f, 3.0f}), (std::vector<float>{3.0f, 3.0f}));
    EXPECT_EQ(s.solve({4.0f, 4.0f}, 2, true, false, err, {3.0f, 3.0f}), (std::vector<float>{1.0f, 2.0f}));
    EXPECT_EQ(solve::br28h.StepsDone, 1);
    solve::br28h.StartFlag = 0;
    EXPECT_EQ(s.solve({4.0f, 4.0f}, 0, true, false, err, {3.0f, 3.0f}), (std::vector<float>{1.0f, 2.0f}));
    EXPECT_EQ(err.trimmed(), "");
}

}  // namespace
