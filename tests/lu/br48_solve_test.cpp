// The BR48 solve: exact small cases in every JOB, random block mixtures
// against the dense solve, the permuted right-hand side, the refinement's
// stops (limit 0, a backward error below the precision, an iterate put
// back), the work array at its least length, the error estimate against
// the same bound computed with the exact inverse, the errors and the
// diagnostics on their units.
#include "lu/br48_solve.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "platform/text_units.h"
#include "lu/norm_estimate.h"
#include "tests/common/capture.h"
#include "tests/common/lu_factors/br48_factors.h"
#include "tests/common/lu_factors/dense.h"
#include "tests/common/lu_factors/random_systems.h"
#include "tests/common/scratch.h"
#include "tests/common/units.h"
#include "tests/lu/lu_solve_support.h"

namespace {

using lu_test::Br48Controls;
using lu_test::Br48Result;
using lu_test::closeTo;
using lu_test::runBr48c;
using lu_test::toDoubles;
using lu_test::toFloats;
using testing_support::BlockKind;
using testing_support::BlockSpec;
using testing_support::Br48Factors;
using testing_support::Dense;

// A' = [[2, 1, 1], [4, 3, 2], [0, 0, 5]] with identity permutations: block
// 1 (columns 1-2) factorised with both pivots sparse, block 2 triangular.
Br48Factors exactFactors() {
    Br48Factors f;
    f.m = f.n = 3;
    f.ne = 7;
    f.la = 13;
    f.nb = 2;
    f.a = {2, 4, 1, 3, 5, 1, 2, 0, 0, 0.25f, 2, -0.75f, -2};
    f.irn = {1, 2, 1, 2, 3, 1, 2, 0, 0, 2, 1, 1, 1};
    f.keep = {1, 2, 3, 1, 2, 3, 4, 6, 0, 2, 5, 0, 1, 3, 5, 6, 6, 6, 6, 8, 2, 2, 2, 1, -1, 7};
    return f;
}

// The same with block 1 holding one sparse pivot and a full part of 1 by 1
// (A(14) is unused room beside the pivot vector).
Br48Factors exactMixedFactors() {
    Br48Factors f = exactFactors();
    f.la = 14;
    f.a.resize(7);
    f.a.insert(f.a.end(), {0, 0, 0.25f, 2, -0.75f, -0.5f, 0});
    f.irn.resize(7);
    f.irn.insert(f.irn.end(), {0, 1, 2, 1, 1, 1, 1});
    f.keep[6] = 4;   // IPTRL
    f.keep[7] = 5;
    f.keep[21] = 1;  // NP of block 1
    return f;
}

const Dense kExactMatrix = Dense::fromRows({{2, 1, 1}, {4, 3, 2}, {0, 0, 5}});
const std::vector<int> kIdentity{1, 2, 3};

// VALUE right-aligned in 10 columns.
std::string field10(int value) {
    const std::string digits = std::to_string(value);
    return std::string(10 - digits.size(), ' ') + digits;
}

// The iteration line as the terminal shows it.
std::string iterationLine(int iterations) {
    return "  [Number of iterations in BR48C was " + std::to_string(iterations) + ".]";
}

class Br48Solve : public testing_support::CapturedRunTest {
protected:
    // The captured terminal lines, then forgets them.
    std::vector<std::string> terminal() {
        std::vector<std::string> l = testing_support::lines(cap.out());
        cap.clear();
        return l;
    }
    // A unit of the pool with the file NAME connected.
    int openUnit(const std::string& name) {
        const int unit = units.take();
        EXPECT_EQ(platform::createTextFile(unit, name), 0);
        return unit;
    }
    // The text written to the units, once they are closed.
    std::string unitText(const std::string& name) {
        units.release();
        return testing_support::ScratchDir::readFile(name);
    }

    testing_support::ScratchDir scratch;
    testing_support::PooledUnits units;
};

TEST_F(Br48Solve, TheBuilderGivesTheHandWrittenArrays) {
    const Br48Factors built = testing_support::buildBr48(kExactMatrix, kIdentity, kIdentity,
                                                         {{2, BlockKind::Sparse}, {1, BlockKind::Triangular}});
    const Br48Factors want = exactFactors();
    EXPECT_EQ(built.a, want.a);
    EXPECT_EQ(built.irn, want.irn);
    EXPECT_EQ(built.keep, want.keep);
    EXPECT_EQ(built.la, want.la);
    const Br48Factors mixed = testing_support::buildBr48(kExactMatrix, kIdentity, kIdentity,
                                                         {{2, BlockKind::Mixed, 1}, {1, BlockKind::Triangular}});
    EXPECT_EQ(mixed.a, exactMixedFactors().a);
    EXPECT_EQ(mixed.irn, exactMixedFactors().irn);
}

TEST_F(Br48Solve, ExactCasesInEveryJob) {
    struct Case {
        const char* name;
        bool trans;
        int job, maxIterations;
        std::vector<float> rhs;
        int iterations;  // shown by the iteration line; -1 none
    } cases[] = {
        {"solve", false, 1, 10, {4, 9, 5}, -1},
        {"solve the transpose", true, 1, 10, {6, 4, 8}, -1},
        {"backward errors", false, 2, 1, {4, 9, 5}, -1},
        {"backward errors of the transpose", true, 2, 1, {6, 4, 8}, -1},
        // The backward error is 0 after the first iteration: OM2 + 1 = 1.
        {"refinement", false, 3, 10, {4, 9, 5}, 1},
        {"refinement of the transpose", true, 3, 10, {6, 4, 8}, 1},
        {"error estimate", false, 4, 10, {4, 9, 5}, 1},
    };
    for (const Br48Factors& f : {exactFactors(), exactMixedFactors()})
        for (const Case& c : cases)
            for (int blas : {0, 1}) {
                const std::string what = std::string(c.name) + ", LA " + std::to_string(f.la) + ", BLAS " +
                                         std::to_string(blas);
                const Br48Result r = runBr48c(f, c.rhs, c.job, c.trans, Br48Controls().set(9, c.maxIterations).set(5, blas),
                                              {9, 9, 9});
                EXPECT_EQ(r.info, 0) << what;
                EXPECT_EQ(r.x, (std::vector<float>{1, 1, 1})) << what;
                EXPECT_EQ(r.error, (std::array<float, 3>{0, 0, 0})) << what;
                const std::vector<std::string> shown = terminal();
                if (c.iterations < 0)
                    EXPECT_TRUE(shown.empty()) << what;
                else
                    EXPECT_EQ(shown, (std::vector<std::string>{iterationLine(c.iterations)})) << what;
            }
}

TEST_F(Br48Solve, RandomBlockMixturesAgainstTheDenseSolve) {
    struct Layout {
        const char* name;
        std::vector<BlockSpec> blocks;
    } layouts[] = {
        {"one block, all pivots sparse", {{12, BlockKind::Sparse}}},
        {"one block, all in the full part", {{12, BlockKind::Full}}},
        {"one block, mixed", {{12, BlockKind::Mixed, 5}}},
        {"one triangular block", {{9, BlockKind::Triangular}}},
        {"triangular blocks of 1", std::vector<BlockSpec>(7, {1, BlockKind::Triangular})},
        {"every kind",
         {{2, BlockKind::Triangular}, {3, BlockKind::Sparse}, {4, BlockKind::Mixed, 1}, {1, BlockKind::Full},
          {2, BlockKind::Full}}},
        {"factorised blocks first and last",
         {{5, BlockKind::Mixed, 3}, {1, BlockKind::Triangular}, {3, BlockKind::Triangular}, {3, BlockKind::Sparse}}},
    };
    for (const Layout& layout : layouts)
        for (std::uint32_t seed : {1u, 2u, 3u}) {
            std::vector<int> orders;
            std::vector<bool> triangular;
            for (const BlockSpec& b : layout.blocks) {
                orders.push_back(b.order);
                triangular.push_back(b.kind == BlockKind::Triangular);
            }
            const testing_support::BlockSystem s =
                testing_support::randomBlockSystem(seed * 97 + orders.size(), orders, triangular, true);
            const Br48Factors f = testing_support::buildBr48(s.a, s.rowOrder, s.colOrder, layout.blocks);
            const std::vector<double> b = testing_support::randomVector(seed, f.n);
            for (bool trans : {false, true})
                for (int job : {1, 3})
                    for (int blas : {0, 1}) {
                        const Br48Result r = runBr48c(f, toFloats(b), job, trans, Br48Controls().set(5, blas));
                        const Dense& a = trans ? testing_support::transposed(s.a) : s.a;
                        EXPECT_TRUE(closeTo(r.x, testing_support::denseSolve(a, b)))
                            << layout.name << ", seed " << seed << ", trans " << trans << ", JOB " << job
                            << ", BLAS " << blas;
                        EXPECT_EQ(r.info, 0);
                    }
        }
}

TEST_F(Br48Solve, TheRightHandSideIsLeftPermutedAboveJobOne) {
    const testing_support::BlockSystem s = testing_support::randomBlockSystem(5, {3, 2}, {false, true}, true);
    const Br48Factors f = testing_support::buildBr48(s.a, s.rowOrder, s.colOrder,
                                                     {{3, BlockKind::Sparse}, {2, BlockKind::Triangular}});
    const std::vector<float> b{1, 2, 3, 4, 5};
    for (bool trans : {false, true}) {
        EXPECT_EQ(runBr48c(f, b, 1, trans).rhs, b) << "trans " << trans;
        const std::vector<float> left = runBr48c(f, b, 2, trans).rhs;
        for (int i = 1; i <= 5; ++i) {
            // Without the transpose row i of A is row KEEP(i); with it, the
            // permuted column j is column KEEP(M+j).
            if (!trans)
                EXPECT_EQ(left[f.keep[i - 1] - 1], b[i - 1]);
            else
                EXPECT_EQ(left[i - 1], b[f.keep[5 + i - 1] - 1]);
        }
    }
}

TEST_F(Br48Solve, OneSolveLeavesThePermutedSolutionInWAndMayShareRhsAndX) {
    // A solve with JOB 1 leaves the solution in the permuted numbering in
    // W(1..N); one array may hold the right-hand side and take the
    // solution, with the same result to the bit.
    const testing_support::BlockSystem s =
        testing_support::randomBlockSystem(8, {1, 4, 1, 3}, {true, false, true, false}, true);
    const Br48Factors f = testing_support::buildBr48(
        s.a, s.rowOrder, s.colOrder,
        {{1, BlockKind::Triangular}, {4, BlockKind::Sparse}, {1, BlockKind::Triangular}, {3, BlockKind::Mixed, 1}});
    const std::vector<float> b = toFloats(testing_support::randomVector(9, f.n));
    const Br48Controls c;
    for (bool trans : {false, true}) {
        std::vector<float> rhs = b, x(static_cast<std::size_t>(f.n)), error(3);
        std::vector<float> w(static_cast<std::size_t>(solve::br48cWorkLength(f.m, f.n, trans, 1)));
        std::vector<std::int32_t> iw(static_cast<std::size_t>(f.n));
        std::array<std::int32_t, 20> info{};
        solve::BR48C(f.m, f.n, trans, 1, f.la, f.a, f.irn, f.keep, c.cntl, c.icntl, rhs, x, error, w, iw, info);
        ASSERT_EQ(info[0], 0);
        EXPECT_EQ(rhs, b) << "trans " << trans;
        for (int j = 1; j <= f.n; ++j) {
            // Without the transpose permuted column j is column KEEP(M+j);
            // with it, permuted row j is row i where KEEP(i) = j.
            if (!trans)
                EXPECT_EQ(w[j - 1], x[f.keep[f.m + j - 1] - 1]) << j;
            else
                EXPECT_EQ(w[f.keep[j - 1] - 1], x[j - 1]) << j;
        }
        std::vector<float> shared = b;
        solve::BR48C(f.m, f.n, trans, 1, f.la, f.a, f.irn, f.keep, c.cntl, c.icntl, shared, shared, error, w, iw,
                     info);
        ASSERT_EQ(info[0], 0);
        EXPECT_EQ(shared, x) << "trans " << trans;
    }
}

TEST_F(Br48Solve, NoRefinementAllowedLeavesZeroAndReportsNonconvergence) {
    for (int job : {2, 3}) {
        const int unit = openUnit("errors.txt");
        const Br48Result r = runBr48c(exactFactors(), {4, 9, 5}, job, false,
                                      Br48Controls().set(1, unit).set(3, 1).set(9, 0), {7, 7, 7});
        EXPECT_EQ(r.info, -8) << "JOB " << job;
        EXPECT_EQ(r.x, (std::vector<float>{0, 0, 0})) << "JOB " << job;
        EXPECT_EQ(terminal(), job == 3 ? std::vector<std::string>{iterationLine(0)} : std::vector<std::string>{});
        EXPECT_EQ(unitText("errors.txt"),
                  " Error return from BR48C/CD because of nonconvergence of iterative refinement\n"
                  " Error INFO(1) = -8  with ICNTL(9) =          0\n");
    }
}

TEST_F(Br48Solve, ArgumentErrorsSolveNothing) {
    struct Case {
        int m, n, job, level;
        bool ownUnit;
        std::int32_t info;
        std::string lines;
    } cases[] = {
        {0, 3, 1, 1, true, -1, " Error return from BR48C/CD because M =         0 and N =         3\n"},
        {3, -2, 9, 2, true, -1, " Error return from BR48C/CD because M =         3 and N =        -2\n"},
        {3, 3, 0, 1, true, -6, " Error return from BR48C/CD because JOB =          0\n"},
        {3, 3, 5, 1, true, -6, " Error return from BR48C/CD because JOB =          5\n"},
        {3, 3, 5, 0, true, -6, ""},   // print level 0
        {3, 3, 5, 1, false, -6, ""},  // a negative unit is no unit
    };
    for (const Case& c : cases) {
        const int unit = openUnit("errors.txt");
        Br48Factors f = exactFactors();
        f.m = c.m;
        f.n = c.n;
        const Br48Result r = runBr48c(f, {4, 9, 5}, c.job, false,
                                      Br48Controls().set(1, c.ownUnit ? unit : -unit).set(3, c.level), {7, 7, 7});
        EXPECT_EQ(r.info, c.info);
        EXPECT_EQ(r.x, (std::vector<float>{7, 7, 7}));
        EXPECT_EQ(r.rhs, (std::vector<float>{4, 9, 5}));
        EXPECT_EQ(unitText("errors.txt"), c.lines);
        EXPECT_TRUE(terminal().empty());
    }
}

// A random system of order 12 as one factorised block of KIND, with the
// factors of the matrix divided by 3: each correction overshoots, so the
// refinement diverges and the backward error grows at the second
// iteration.
struct DivergingSystem {
    testing_support::BlockSystem s;
    Br48Factors f;
};
DivergingSystem divergingSystem(BlockSpec block) {
    DivergingSystem d;
    d.s = testing_support::randomBlockSystem(17, {12}, {false}, true);
    Dense third = d.s.a;
    for (int i = 1; i <= 12; ++i)
        for (int j = 1; j <= 12; ++j) third(i, j) /= 3.0;
    d.f = testing_support::buildBr48(d.s.a, d.s.rowOrder, d.s.colOrder, {block}, &third);
    return d;
}

TEST_F(Br48Solve, AGrowingBackwardErrorPutsBackThePreviousIterate) {
    // The full part (every row gathered) is as large as the matrix: the
    // block solves' scratch must leave the saved iterate alone.
    for (const BlockSpec& block : {BlockSpec{12, BlockKind::Full}, BlockSpec{12, BlockKind::Mixed, 3}})
        for (bool trans : {false, true}) {
            const DivergingSystem d = divergingSystem(block);
            const std::vector<float> b = toFloats(testing_support::randomVector(4, 12));
            const Br48Result first = runBr48c(d.f, b, 3, trans, Br48Controls().set(9, 1));
            EXPECT_EQ(first.info, -8);
            terminal();
            const Br48Result refined = runBr48c(d.f, b, 3, trans);
            EXPECT_EQ(terminal(), (std::vector<std::string>{iterationLine(2)}));
            EXPECT_EQ(refined.info, 0);
            EXPECT_EQ(refined.x, first.x) << "trans " << trans;
            EXPECT_EQ(refined.error, first.error) << "trans " << trans;
            // The first iterate is three times the solution.
            std::vector<double> want =
                testing_support::denseSolve(trans ? testing_support::transposed(d.s.a) : d.s.a, toDoubles(b));
            for (double& v : want) v *= 3.0;
            EXPECT_TRUE(closeTo(refined.x, want, 1e-3)) << "trans " << trans;
        }
}

TEST_F(Br48Solve, WorkArrayOfItsLeastLengthSuffices) {
    // One large factorised block with a full part, then a mixture; guard
    // values after W's least length stay as they are.
    const std::vector<std::vector<BlockSpec>> layouts{
        {{10, BlockKind::Mixed, 2}},
        {{3, BlockKind::Full}, {2, BlockKind::Triangular}, {5, BlockKind::Mixed, 1}},
    };
    for (const std::vector<BlockSpec>& blocks : layouts) {
        std::vector<int> orders;
        std::vector<bool> triangular;
        for (const BlockSpec& b : blocks) {
            orders.push_back(b.order);
            triangular.push_back(b.kind == BlockKind::Triangular);
        }
        const testing_support::BlockSystem s = testing_support::randomBlockSystem(23, orders, triangular, true);
        const Dense near = testing_support::perturbed(s.a, 24, 0.05);
        const Br48Factors f = testing_support::buildBr48(s.a, s.rowOrder, s.colOrder, blocks, &near);
        const std::vector<double> b = testing_support::randomVector(25, f.n);
        for (bool trans : {false, true})
            for (int job = 1; job <= 4; ++job) {
                constexpr float kGuard = 12345.0f;
                const auto least = static_cast<std::size_t>(solve::br48cWorkLength(f.m, f.n, trans, job));
                std::vector<float> w(least + 16, kGuard);
                std::vector<std::int32_t> iw(static_cast<std::size_t>(f.n));
                std::vector<float> rhs = toFloats(b), x(static_cast<std::size_t>(f.n)), error(3);
                std::array<std::int32_t, 20> info{};
                const Br48Controls c;
                solve::BR48C(f.m, f.n, trans, job, f.la, f.a, f.irn, f.keep, c.cntl, c.icntl, rhs, x, error,
                             std::span<float>(w).first(least), iw, info);
                EXPECT_TRUE(std::all_of(w.begin() + static_cast<std::ptrdiff_t>(least), w.end(),
                                        [](float v) { return v == kGuard; }))
                    << "JOB " << job << " trans " << trans;
                // Inexact factors: only the refinement reaches the solution.
                if (job >= 3) {
                    EXPECT_EQ(info[0], 0);
                    EXPECT_TRUE(closeTo(x, testing_support::denseSolve(trans ? testing_support::transposed(s.a) : s.a, b)))
                        << "JOB " << job << " trans " << trans;
                }
            }
        terminal();
    }
    EXPECT_EQ(solve::br48cWorkLength(3, 5, false, 1), 3 + 10);
    EXPECT_EQ(solve::br48cWorkLength(3, 5, true, 2), 15 + 3 + 10);
    EXPECT_EQ(solve::br48cWorkLength(3, 5, false, 5), 0);
}

// The bound that ERROR(3) estimates, with the exact inverse of the matrix
// FACTORISED whose factors the solves use: the sum over the two groups of
// rows of OMEGA(group) (ERROR(1) and ERROR(2)) times the largest entry of
// |inverse(FACTORISED)| * w(group), divided by the largest |x|, the groups
// and weights formed from A, B and X as BR48C forms them; and the backward
// errors of X by group, in double precision.
struct ErrorBound {
    double total = 0.0;
    std::array<double, 2> terms{};
    std::array<int, 2> members{};
    std::array<double, 2> omega{};  // the backward errors of X, by group
};
ErrorBound errorBound(const Dense& a, const Dense& factorised, const std::vector<float>& b,
                      const std::vector<float>& x, const std::array<float, 3>& error) {
    const int n = a.rows();
    const double ctau = 1000.0 * solve::BD05A(1);
    double xmax = 0.0;
    for (float v : x) xmax = std::max(xmax, static_cast<double>(std::fabs(v)));
    std::vector<double> w1(static_cast<std::size_t>(n)), w2(static_cast<std::size_t>(n));
    ErrorBound bound;
    for (int i = 1; i <= n; ++i) {
        double ax = 0.0, sum = 0.0, r = b[i - 1];
        for (int j = 1; j <= n; ++j) {
            ax += std::fabs(a(i, j) * x[j - 1]);
            sum += std::fabs(a(i, j));
            r -= a(i, j) * x[j - 1];
        }
        const double d = std::fabs(b[i - 1]) + ax;
        const double tau = (sum * xmax + std::fabs(b[i - 1])) * n * ctau;
        if (d > tau) {
            w1[i - 1] = d;
            ++bound.members[0];
            bound.omega[0] = std::max(bound.omega[0], std::fabs(r) / d);
        } else {
            w2[i - 1] = ax + xmax * sum;
            ++bound.members[1];
            if (tau > 0.0) bound.omega[1] = std::max(bound.omega[1], std::fabs(r) / w2[i - 1]);
        }
    }
    const Dense inv = testing_support::inverse(factorised);
    for (int g = 0; g < 2; ++g) {
        const std::vector<double>& weights = g == 0 ? w1 : w2;
        double most = 0.0;
        for (int i = 1; i <= n; ++i) {
            double s = 0.0;
            for (int j = 1; j <= n; ++j) s += std::fabs(inv(i, j)) * weights[j - 1];
            most = std::max(most, s);
        }
        bound.terms[g] = error[g] * most / xmax;
    }
    bound.total = bound.terms[0] + bound.terms[1];
    return bound;
}

TEST_F(Br48Solve, ErrorEstimateIsBelowTheBoundWithTheExactInverse) {
    // Factors of a perturbed matrix and right-hand sides that are not binary
    // fractions, so that the backward errors are not 0. The refinement stops
    // at its second iteration (CNTL(5) = 0), which improves on the first, so
    // that the solution returned is the one the weights are formed from.
    const testing_support::BlockSystem s =
        testing_support::randomBlockSystem(61, {4, 3, 5}, {false, true, false}, true);
    const std::vector<BlockSpec> blocks{{4, BlockKind::Mixed, 2}, {3, BlockKind::Triangular}, {5, BlockKind::Full}};
    const Dense near = testing_support::perturbed(s.a, 62, 0.02);
    const Br48Factors f = testing_support::buildBr48(s.a, s.rowOrder, s.colOrder, blocks, &near);
    for (bool trans : {false, true}) {
        const std::vector<float> b = toFloats(testing_support::randomVector(63, 12));
        Br48Controls c;
        c.cntl[4] = 0.0f;
        const Br48Result r = runBr48c(f, b, 4, trans, c);
        EXPECT_EQ(r.info, 0);
        EXPECT_EQ(terminal(), (std::vector<std::string>{iterationLine(2)}));
        const Dense solved = testing_support::solvedMatrix(s.a, s.rowOrder, s.colOrder, blocks, near);
        const ErrorBound bound = trans ? errorBound(testing_support::transposed(s.a), testing_support::transposed(solved),
                                                    b, r.x, r.error)
                                       : errorBound(s.a, solved, b, r.x, r.error);
        EXPECT_GT(r.error[0], 0.0f);
        EXPECT_GT(r.error[2], 0.0f) << "trans " << trans;
        EXPECT_LE(r.error[2], bound.total * (1.0 + 1e-3)) << "trans " << trans;
        EXPECT_GE(r.error[2], bound.total / 3.0) << "trans " << trans;
    }
}

// Block 1 (rows and columns 1-4) meets components near 1000, block 2
// (5-8) only components near 0.3: the rows of block 2 have |b| + |A|*|x|
// too small to weigh their residual by and form the second group. The
// factors of block 2 are poor, so that its rows keep a backward error of
// their own after a correction.
struct TwoGroupSystem {
    Dense a, factorised;
    Br48Factors f;
    std::vector<float> b;
};
TwoGroupSystem twoGroupSystem() {
    TwoGroupSystem t;
    const testing_support::BlockSystem s = testing_support::randomBlockSystem(71, {4, 4}, {false, false}, true);
    t.a = testing_support::permuted(s.a, s.rowOrder, s.colOrder);
    Dense near = t.a;
    std::mt19937 gen(72);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    for (int i = 1; i <= 8; ++i)
        for (int j = 1; j <= 8; ++j) near(i, j) *= 1.0 + (i <= 4 ? 1e-3 : 0.3) * u(gen);
    const std::vector<int> identity{1, 2, 3, 4, 5, 6, 7, 8};
    const std::vector<BlockSpec> blocks{{4, BlockKind::Full}, {4, BlockKind::Mixed, 2}};
    t.f = testing_support::buildBr48(t.a, identity, identity, blocks, &near);
    t.factorised = testing_support::solvedMatrix(t.a, identity, identity, blocks, near);
    std::vector<double> x0(8);
    for (int j = 1; j <= 8; ++j) x0[j - 1] = (j <= 4 ? 1000.0 : 0.3) * (1.2 + u(gen));
    t.b = toFloats(testing_support::times(t.a, x0));
    return t;
}

TEST_F(Br48Solve, BackwardErrorsOfBothGroupsWithoutRefinement) {
    const TwoGroupSystem t = twoGroupSystem();
    const Br48Result r = runBr48c(t.f, t.b, 2, false);
    EXPECT_EQ(r.info, 0);
    EXPECT_TRUE(terminal().empty());
    const ErrorBound bound = errorBound(t.a, t.factorised, t.b, r.x, r.error);
    ASSERT_EQ(bound.members, (std::array<int, 2>{4, 4}));
    for (int g = 0; g < 2; ++g) {
        EXPECT_GT(r.error[g], 0.0f) << g;
        EXPECT_NEAR(r.error[g], bound.omega[g], 1e-3 * bound.omega[g]) << g;
    }
    EXPECT_EQ(r.error[2], 0.0f);
}

TEST_F(Br48Solve, ErrorEstimateWeighsBothGroupsOfRows) {
    // The refinement stops at its second iteration (CNTL(5) = 0).
    const TwoGroupSystem t = twoGroupSystem();
    Br48Controls c;
    c.cntl[4] = 0.0f;
    const Br48Result r = runBr48c(t.f, t.b, 4, false, c);
    EXPECT_EQ(r.info, 0);
    EXPECT_EQ(terminal(), (std::vector<std::string>{iterationLine(2)}));
    const ErrorBound bound = errorBound(t.a, t.factorised, t.b, r.x, r.error);
    ASSERT_EQ(bound.members, (std::array<int, 2>{4, 4}));
    // The second group counts for much of the bound.
    EXPECT_GT(bound.terms[0], 0.0);
    EXPECT_GT(bound.terms[1], 0.5 * bound.total);
    EXPECT_LE(r.error[2], bound.total * (1.0 + 1e-3));
    EXPECT_GE(r.error[2], bound.total / 3.0);
}

TEST_F(Br48Solve, DiagnosticsByPrintLevel) {
    for (int level : {3, 4}) {
        const int unit = openUnit("diagnostics.txt");
        runBr48c(exactMixedFactors(), {4, 9, 5}, 4, false, Br48Controls().set(2, unit).set(3, level));
        const std::string text = unitText("diagnostics.txt");
        const auto shows = [&](const std::string& lines) { return text.find(lines) != std::string::npos; };
        EXPECT_TRUE(shows(" Entering BR48C with M =         3 N =         3 LA =        14\n"
                          " JOB =         4 TRANS = F No. of blocks =         2\n"
                          " CNTL(5)    =  5.0000E-01\n"
                          " ICNTL(1:3) =         0" + field10(unit) + field10(level) + "\n"))
            << text;
        EXPECT_EQ(shows(" Only first column of up to 10 blocks printed\n"), level == 3) << text;
        EXPECT_TRUE(shows(" Diagonal blocks\n Block         1\n Column         1\n")) << text;
        EXPECT_EQ(shows(" Column         2\n               1  1.0000E+00       2  3.0000E+00\n"), level == 4) << text;
        EXPECT_TRUE(shows(" Full block\n Row indices\n                 1\n")) << text;
        EXPECT_TRUE(shows(" IPTRL =         4         5         0\n")) << text;
        EXPECT_TRUE(shows(" MBLOCK (triangular flag and number packed rows) =\n                 1        -1\n")) << text;
        EXPECT_TRUE(shows(" RHS =    4.0000E+00  9.0000E+00  5.0000E+00\n")) << text;
        EXPECT_TRUE(shows(" Leaving BR48C with INFO(1) =         0\n"
                          " ERROR =  0.0000E+00  0.0000E+00  0.0000E+00\n"
                          " X =      1.0000E+00  1.0000E+00  1.0000E+00\n"))
            << text;
        terminal();
    }
    // Print level 2 writes nothing.
    const int unit = openUnit("quiet.txt");
    runBr48c(exactFactors(), {4, 9, 5}, 1, false, Br48Controls().set(2, unit).set(3, 2));
    EXPECT_EQ(unitText("quiet.txt"), "");
}

TEST_F(Br48Solve, PrintLevelThreeShowsTheFirstTenOfEachList) {
    // Twelve triangular blocks of 1.
    const testing_support::BlockSystem s =
        testing_support::randomBlockSystem(9, std::vector<int>(12, 1), std::vector<bool>(12, true), true);
    const Br48Factors f = testing_support::buildBr48(s.a, s.rowOrder, s.colOrder,
                                                     std::vector<BlockSpec>(12, {1, BlockKind::Triangular}));
    for (int level : {3, 4}) {
        const int unit = openUnit("diagnostics.txt");
        runBr48c(f, toFloats(testing_support::randomVector(10, 12)), 1, false,
                 Br48Controls().set(2, unit).set(3, level));
        const std::string text = unitText("diagnostics.txt");
        EXPECT_TRUE(text.find(" Block        10\n") != std::string::npos) << text;
        EXPECT_EQ(text.find(" Block        11\n") != std::string::npos, level == 4) << text;
        // The solution's values, at the end.
        const std::string x = text.substr(text.find(" X =    "));
        EXPECT_EQ(std::count(x.begin(), x.end(), 'E'), level == 4 ? 12 : 10) << x;
    }
}

#ifndef NDEBUG
TEST(Br48SolveDeath, WorkArrayBelowItsLeastLengthIsTheCallersFault) {
    const Br48Factors f = exactFactors();
    std::vector<float> w(static_cast<std::size_t>(solve::br48cWorkLength(3, 3, false, 3)) - 1);
    std::vector<float> rhs{4, 9, 5}, x(3), error(3);
    std::vector<std::int32_t> iw(3), info(20);
    const Br48Controls c;
    EXPECT_DEATH(solve::BR48C(3, 3, false, 3, f.la, f.a, f.irn, f.keep, c.cntl, c.icntl, rhs, x, error, w, iw, info),
                 "br48cWorkLength");
}
#endif

}  // namespace
