// The BR28 solve: an exact 2-by-2 case in both directions and both
// conventions of the last block's mark, a 1-by-1 system, random systems
// with and without block form against the dense solve, off-diagonal entries
// ignored without block form, and singular blocks giving zeros with the
// value discarded kept.
#include "lu/br28_solve.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/common/lu_factors/br28_factors.h"
#include "tests/common/lu_factors/dense.h"
#include "tests/common/lu_factors/random_systems.h"
#include "tests/lu/lu_solve_support.h"

namespace {

using lu_test::closeTo;
using lu_test::toFloats;
using testing_support::Br28Factors;
using testing_support::Dense;

// X after BR28C on F for B (kind 1: A*x = b, else the transpose).
std::vector<float> solveWith(Br28Factors& f, std::vector<float> b, int kind) {
    solve::br28g.LuStart = f.luStart;
    solve::br28g.LuEnd = f.luEnd;
    std::vector<float> w(static_cast<std::size_t>(f.n), -1.0f);
    const std::vector<std::int32_t> before = f.ikeep;
    solve::BR28C(f.n, f.a, static_cast<int>(f.a.size()), f.icn, f.ikeep, b, w, kind);
    EXPECT_EQ(f.ikeep, before);
    return b;
}

// A = [[2, 1], [4, 3]] with its rows in the order (2, 1), not in block form.
Br28Factors exactBr28Factors() {
    Br28Factors f;
    f.n = 2;
    f.a = {4, 3, -0.5f, -0.5f};
    f.icn = {1, 2, 1, 2};
    f.ikeep = {2, 2, 2, 1, 1, 2, 0, 1, -1, 0};
    f.luStart = 1;
    f.luEnd = 4;
    return f;
}

TEST(Br28Solve, ExactCaseInBothDirections) {
    const Dense a = Dense::fromRows({{2, 1}, {4, 3}});
    Br28Factors built = testing_support::buildBr28(a, {2, 1}, {1, 2}, {2}, false, false);
    Br28Factors f = exactBr28Factors();
    EXPECT_EQ(built.a, f.a);
    EXPECT_EQ(built.icn, f.icn);
    EXPECT_EQ(built.ikeep, f.ikeep);
    EXPECT_EQ(built.luStart, f.luStart);
    EXPECT_EQ(built.luEnd, f.luEnd);
    // The last row of the last block unmarked, then marked negative.
    for (int mark : {1, -1}) {
        f.rowperm(2) = mark * 1;
        solve::br30h.LargestDiscarded = solve::br28f.LargestDiscarded = 9.0f;
        EXPECT_EQ(solveWith(f, {3, 7}, 1), (std::vector<float>{1, 1})) << "mark " << mark;
        EXPECT_EQ(solve::br30h.LargestDiscarded, 0.0f);
        EXPECT_EQ(solve::br28f.LargestDiscarded, 0.0f);
        EXPECT_EQ(solveWith(f, {6, 4}, 2), (std::vector<float>{1, 1})) << "mark " << mark;
        EXPECT_EQ(solveWith(f, {6, 4}, 7), (std::vector<float>{1, 1})) << "mark " << mark;
    }
}

TEST(Br28Solve, OneByOne) {
    Br28Factors f;
    f.n = 1;
    f.a = {4};
    f.icn = {1};
    f.ikeep = {1, 1, 1, 0, -1};
    f.luStart = f.luEnd = 1;
    EXPECT_EQ(solveWith(f, {2}, 1), (std::vector<float>{0.5f}));
    EXPECT_EQ(solveWith(f, {2}, 2), (std::vector<float>{0.5f}));
}

TEST(Br28Solve, RandomSystemsAgainstTheDenseSolve) {
    struct Case {
        const char* name;
        std::vector<int> orders;
        std::vector<bool> triangular;
        bool blockForm;
    } cases[] = {
        {"one block", {12}, {false}, false},
        {"blocks", {3, 1, 4, 2, 2}, {false, false, false, true, false}, true},
        {"blocks of 1", std::vector<int>(6, 1), std::vector<bool>(6, true), true},
        {"one block in block form", {7}, {false}, true},
    };
    for (const Case& c : cases)
        for (std::uint32_t seed : {1u, 2u})
            for (bool markLast : {true, false}) {
                // Block upper triangular in the numbering of the transpose:
                // transpose it for block lower triangular form.
                const testing_support::BlockSystem s =
                    testing_support::randomBlockSystem(seed + 10 * c.orders.size(), c.orders, c.triangular, false);
                Br28Factors f = testing_support::buildBr28(s.a, s.rowOrder, s.colOrder, c.orders, c.blockForm, markLast);
                const std::vector<double> b = testing_support::randomVector(seed, f.n);
                EXPECT_TRUE(closeTo(solveWith(f, toFloats(b), 1), testing_support::denseSolve(s.a, b)))
                    << c.name << " seed " << seed;
                EXPECT_TRUE(closeTo(solveWith(f, toFloats(b), 2),
                                    testing_support::denseSolve(testing_support::transposed(s.a), b)))
                    << c.name << " seed " << seed;
                EXPECT_EQ(solve::br28f.LargestDiscarded, 0.0f);
            }
}

TEST(Br28Solve, WithoutBlockFormTheOffDiagonalEntriesAreNotRead) {
    // Factors in block form; then OFFLEN(1) = -1: the solve uses the
    // diagonal blocks alone, the matrix without its off-diagonal blocks.
    const std::vector<int> orders{2, 3, 2};
    const testing_support::BlockSystem s =
        testing_support::randomBlockSystem(5, orders, {false, false, false}, false, 1.0);
    Br28Factors f = testing_support::buildBr28(s.a, s.rowOrder, s.colOrder, orders);
    ASSERT_GT(f.luStart, 1);
    f.offlen(1) = -1;
    Dense p = testing_support::permuted(s.a, s.rowOrder, s.colOrder);
    for (int i = 3; i <= 7; ++i)
        for (int j = 1; j <= (i <= 5 ? 2 : 5); ++j) p(i, j) = 0.0;
    const std::vector<double> b = testing_support::randomVector(6, 7);
    // The solution in the permuted numbering, back in A's.
    for (int kind : {1, 2}) {
        const Dense& m = kind == 1 ? p : testing_support::transposed(p);
        const std::vector<int>& in = kind == 1 ? s.rowOrder : s.colOrder;
        const std::vector<int>& out = kind == 1 ? s.colOrder : s.rowOrder;
        std::vector<double> bp(7), want(7);
        for (int i = 1; i <= 7; ++i) bp[i - 1] = b[in[i - 1] - 1];
        const std::vector<double> xp = testing_support::denseSolve(m, bp);
        for (int i = 1; i <= 7; ++i) want[out[i - 1] - 1] = xp[i - 1];
        EXPECT_TRUE(closeTo(solveWith(f, toFloats(b), kind), want)) << "kind " << kind;
    }
}

TEST(Br28Solve, SingularBlockGivesZeroAndKeepsTheValueDiscarded) {
    // A = [[2, 1], [4, 2]]: after the pivot 4 of row 2 the last row has no
    // pivot left.
    const Dense a = Dense::fromRows({{2, 1}, {4, 2}});
    Br28Factors f = testing_support::buildBr28(a, {2, 1}, {1, 2}, {2}, false);
    ASSERT_LT(f.colperm(2), 0);
    struct Case {
        const char* name;
        int kind;
        std::vector<float> b, x;
        float discarded;
    } cases[] = {
        {"the last component", 1, {3, 7}, {1.75f, 0}, 0.5f},
        {"the transpose", 2, {6, 4}, {0, 1.5f}, 1.0f},
        // The row without a pivot is reached with 0: nothing is discarded.
        {"the transpose, consistent", 2, {4, 2}, {0, 1}, 0.0f},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(solveWith(f, c.b, c.kind), c.x) << c.name;
        EXPECT_EQ(solve::br30h.LargestDiscarded, c.discarded) << c.name;
        EXPECT_EQ(solve::br28f.LargestDiscarded, c.discarded) << c.name;
    }
}

TEST(Br28Solve, SingularBlockAmongOthers) {
    // Block 1 of 2 and a singular block 2 of 2 in block form: the
    // component of block 2 without a pivot is 0, and the others solve the
    // system without it.
    const Dense a = Dense::fromRows({{2, 0, 0, 0}, {1, 4, 0, 0}, {1, 0, 1, 2}, {0, 1, 2, 4}});
    const std::vector<int> identity{1, 2, 3, 4};
    Br28Factors f = testing_support::buildBr28(a, identity, identity, {2, 2});
    ASSERT_LT(f.colperm(4), 0);
    // Pivoting takes row 4 first in block 2, so row 3 of A and column 4
    // are left without a pivot. b = A * (1, 1, 3, 0) is solved with
    // component 4 set to 0; transpose(A) * y = (4, 4, 1, 2) with component
    // 3 set to 0.
    EXPECT_EQ(solveWith(f, {2, 5, 4, 7}, 1), (std::vector<float>{1, 1, 3, 0}));
    EXPECT_EQ(solve::br30h.LargestDiscarded, 0.0f);
    EXPECT_EQ(solveWith(f, {4, 4, 1, 2}, 2), (std::vector<float>{1.5625f, 0.875f, 0, 0.5f}));
    EXPECT_EQ(solve::br30h.LargestDiscarded, 0.0f);
}

}  // namespace
