// The kernels of the BR48 solve: the dense solve of a full part on both
// BLAS paths (rank deficiency included), the solve with one block's factors
// (sparse, full and mixed pivots, columns without a pivot, the block's own
// column permutation, its error and diagnostics), and the walk over the
// blocks of the block triangular form.
#include "lu/block_kernels.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/common/lu_factors/br48_factors.h"
#include "tests/common/lu_factors/dense.h"
#include "tests/common/lu_factors/random_systems.h"
#include "tests/common/scratch.h"
#include "tests/common/units.h"
#include "tests/lu/lu_solve_support.h"

#include "platform/text_units.h"

namespace {

using lu_test::closeTo;
using lu_test::toDoubles;
using lu_test::toFloats;
using testing_support::BlockArea;
using testing_support::Dense;

// One block's factors as BR50C reads them.
struct Block {
    // Values, with places counted from 1 and the first two not used for entries. A pivot is stored
    // as its inverse, followed by the other entries of its column of L unscaled: 0.25 = 1/4, then
    // 2. Entries of U are divided by the pivot of their row and change sign: -0.75 = -(3/4). The
    // last value of kSparse is 1/(1 - 2*0.75) = -2.
    std::vector<float> fact;
    // irnf holds row numbers for L and pivot numbers for U; its second place holds the order of
    // the full part. iptru(k) and iptrl(k) are the last places of column k of U and of L, with U
    // in front. In kSparse column 1 of U is empty, L has places 3 and 4, then column 2 has place 5
    // for U and 6 for L.
    std::vector<std::int32_t> irnf, iptrl, iptru;
    // Columns 1 to np are worked with sparse pivots and the rest form the full part, so np = n
    // means no full part and np = 0 nothing else.
    int n = 0, np = 0;

    // The order of the braces must match the order of the members. The vectors are copied, so the
    // block outlives the area it came from.
    static Block from(const BlockArea& area, int n, int np) { return {area.fact, area.irnf, area.iptrl, area.iptru, n, np}; }
};

// The block [[2, 1], [4, 3]] with its two pivots sparse, one sparse and a
// full part of 1 by 1, and both in the full part, written out by hand.
const Block kSparse{{0, 0, 0.25f, 2, -0.75f, -2}, {0, 0, 2, 1, 1, 1}, {4, 6}, {2, 5}, 2, 2};
// After the pivot 4 in row 2, the value 1 - 2*0.75 = -0.5 is left for the full part. It is stored
// as it is, not inverted, and irnf then gives its row, 1, and its row exchange, 1.
const Block kMixed{{0, 0, 0.25f, 2, -0.75f, -0.5f, 0}, {0, 1, 2, 1, 1, 1, 1}, {4, 5}, {2, 5}, 2, 1};
// The full part is held by columns: 4 and 0.5, then 3 and -0.5. In irnf the rows 1, 2 are followed
// by the exchanges 2, 2, so row 2 with the larger entry 4 is taken first.
const Block kFull{{0, 0, 4, 0.5f, 3, -0.5f}, {0, 2, 1, 2, 2, 2}, {2, 2}, {2, 2}, 2, 0};

// The controls of BR50C: error unit, diagnostics unit, print level, BLAS.
std::array<std::int32_t, solve::kBlockControls> controls(int blas, int errorUnit = 0, int diagnosticsUnit = 0,
                                                          int level = 0) {
    // BR50C finds these by position, so the order matters; the BLAS choice is the fifth entry,
    // with 0 for the plain loops.
    return {errorUnit, diagnosticsUnit, level, 0, blas, 0, 0};
}

// X from BR50C on the block for B (M = N = the block's order); X starts as
// XSTART when given.
std::vector<float> solveBlock(const Block& k, std::vector<float> b, bool trans, int blas,
                              std::vector<std::int32_t> iq = {0}, std::vector<float> xStart = {}) {
    // The odd starting values make a component that BR50C never sets show up in the comparison.
    std::vector<float> x = xStart.empty() ? std::vector<float>(static_cast<std::size_t>(k.n), -99.0f) : xStart;
    std::vector<float> w(2 * static_cast<std::size_t>(k.n), -77.0f);
    // Starts at a value that is not success, so the 0 expected below must come from the call.
    std::array<std::int32_t, 1> info{5};
    solve::BR50C(k.n, k.n, controls(blas), iq, k.np, trans, static_cast<int>(k.fact.size()), k.fact, k.irnf, k.iptrl,
                 k.iptru, b, x, w, info);
    EXPECT_EQ(info[0], 0);
    return x;
}

// With b = (3, 7) the sparse pivot gives 7*0.25 = 1.75, row 1 becomes 3 - 2*1.75 = -0.5, the
// second pivot turns that into 1, and going back 1.75 - 0.75*1 = 1. These numbers are exact in
// binary, so the results are compared for equality and not within a tolerance.
TEST(BlockSolve, ExactTwoByTwoBlockInEveryForm) {
    struct Case {
        const char* name;
        const Block* block;
        bool trans;
        std::vector<float> b, x;
    } cases[] = {
        {"two sparse pivots", &kSparse, false, {3, 7}, {1, 1}},
        {"two sparse pivots, transposed", &kSparse, true, {6, 4}, {1, 1}},
        {"one sparse pivot and a full part", &kMixed, false, {3, 7}, {1, 1}},
        {"one sparse pivot and a full part, transposed", &kMixed, true, {6, 4}, {1, 1}},
        // With NP = 0 column 1 belongs to the full part: its value stays.
        {"full part only", &kFull, false, {3, 7}, {1, 1}},
        {"full part only, transposed", &kFull, true, {6, 4}, {1, 1}},
        {"other values", &kMixed, false, {4, 10}, {1, 2}},
    };
    for (const Case& c : cases)
        for (int blas : {0, 1}) EXPECT_EQ(solveBlock(*c.block, c.b, c.trans, blas), c.x) << c.name << ", BLAS " << blas;
}

// Later tests take their factors from blockArea, so its layout is first held against the three
// blocks written by hand. Every place is compared, those without an entry included.
TEST(BlockSolve, TheBuilderLaysOutTheHandWrittenFactors) {
    const Dense b = Dense::fromRows({{2, 1}, {4, 3}});
    for (const Block* k : {&kSparse, &kMixed, &kFull}) {
        const BlockArea area = testing_support::blockArea(b, k->np);
        EXPECT_EQ(area.fact, k->fact) << "NP " << k->np;
        EXPECT_EQ(area.irnf, k->irnf) << "NP " << k->np;
        EXPECT_EQ(area.iptrl, k->iptrl) << "NP " << k->np;
        EXPECT_EQ(area.iptru, k->iptru) << "NP " << k->np;
    }
}

// In the first case the pivot 4 leaves 1 - 2*0.5 = 0 in column 2, so x2 is 0 and x1 = 6/4 = 1.5.
// In the second, column 1 is empty and x2 = 2/2 = 1.
TEST(BlockSolve, ColumnsWithoutAPivotGiveZero) {
    struct Case {
        const char* name;
        Dense b;
        std::vector<float> rhs, x;
    } cases[] = {
        {"the last column", Dense::fromRows({{2, 1}, {4, 2}}), {3, 6}, {1.5f, 0}},
        {"column 1", Dense::fromRows({{0, 1}, {0, 2}}), {1, 2}, {0, 1}},
    };
    for (const Case& c : cases) {
        const Block k = Block::from(testing_support::blockArea(c.b, 2), 2, 2);
        // X starts at 55 and 66, so a 0 in the result was stored by the solve and not merely left
        // there.
        EXPECT_EQ(solveBlock(k, c.rhs, false, 0, {0}, {55.0f, 66.0f}), c.x) << c.name;
    }
}

// The block alone gives (1, 2) for (4, 10); IQ sends component 1 to place 2 and component 2 to
// place 1, hence (2, 1).
TEST(BlockSolve, ColumnPermutationOfTheBlock) {
    // IQ = (2, 1): the matrix solved is the block with its columns exchanged.
    EXPECT_EQ(solveBlock(kSparse, {4, 10}, false, 0, {2, 1}), (std::vector<float>{2, 1}));
    // For the transpose IQ acts on the right-hand side instead: (4, 6) is taken as (6, 4), whose
    // solution is (1, 1).
    EXPECT_EQ(solveBlock(kSparse, {4, 6}, true, 0, {2, 1}), (std::vector<float>{1, 1}));
    // A 0 in the first place of IQ means no permutation, whatever follows it.
    EXPECT_EQ(solveBlock(kSparse, {4, 10}, false, 0, {0, 1}), (std::vector<float>{1, 2}));
}

// Each block is solved all full, half sparse and all sparse. For n = 5 that is NP 0, 2 and 5; for
// n = 1 the half is 0 again.
TEST(BlockSolve, RandomBlocksAgainstTheDenseSolve) {
    for (int n : {1, 5, 12}) {
        const testing_support::BlockSystem s = testing_support::randomBlockSystem(100 + n, {n}, {false}, true);
        // The factors are built from the permuted matrix, so the reference has to solve that one
        // too and not s.a.
        const Dense b = testing_support::permuted(s.a, s.rowOrder, s.colOrder);
        for (int np : {0, n / 2, n}) {
            const Block k = Block::from(testing_support::blockArea(b, np), n, np);
            const std::vector<double> rhs = testing_support::randomVector(7 + n, n);
            for (bool trans : {false, true}) {
                // The reference is worked in double precision and the kernel in float, so the two
                // can only agree within a tolerance.
                const std::vector<double> want =
                    testing_support::denseSolve(trans ? testing_support::transposed(b) : b, rhs);
                for (int blas : {0, 1})
                    EXPECT_TRUE(closeTo(solveBlock(k, toFloats(rhs), trans, blas), want))
                        << "n " << n << " NP " << np << " trans " << trans << " BLAS " << blas;
            }
        }
    }
}

TEST(BlockSolve, FullPartOfLowerRankGivesZeroAtTheExchangedColumn) {
    // Columns 2 and 3 are equal: the full part after one sparse pivot has
    // rank 2, and its column exchange names block column 3.
    const Dense b = Dense::fromRows({{4, 1, 1, 0}, {2, 3, 3, 1}, {0, 1, 1, 2}, {1, 0, 0, 1}});
    const BlockArea area = testing_support::blockArea(b, 1);
    // This rank counts the sparse pivot as well: 1 from the sparse part and 2 from the full part.
    ASSERT_EQ(area.rank, 3);
    const Block k = Block::from(area, 4, 1);
    for (int blas : {0, 1}) {
        // The right-hand side is the matrix times (1, 2, 0, 1). As columns 2 and 3 are equal, any
        // x2 + x3 = 2 would fit; the solve picks the one with x3 = 0.
        const std::vector<float> x = solveBlock(k, {6, 9, 4, 2}, false, blas);
        EXPECT_TRUE(closeTo(x, {1, 2, 0, 1}, 1e-6)) << "BLAS " << blas;
        // The component without a pivot is set to 0 and not computed, so it must be exactly 0 and
        // not just close.
        EXPECT_EQ(x[2], 0.0f) << "BLAS " << blas;
    }
}

// Either order below 1 is refused with info -1 and X left as it was. The message appears at print
// levels 1 and 2, and level 0 keeps it back while info is still set.
TEST(BlockSolve, OrderBelowOneIsAnError) {
    testing_support::freshUnitPool();
    testing_support::ScratchDir scratch;
    testing_support::PooledUnits units;
    struct Case {
        int m, n, level;
        std::string lines;
    } cases[] = {
        {0, 2, 1, " **** Error return from BR50C ****\n M =         0 N =         2\n"},
        {3, -1, 2, " **** Error return from BR50C ****\n M =         3 N =        -1\n"},
        {0, 0, 0, ""},
    };
    for (const Case& c : cases) {
        const int unit = units.take();
        ASSERT_EQ(platform::createTextFile(unit, "errors.txt"), 0);
        std::vector<float> x{-5.0f, -5.0f}, w(4);
        // Starts at the value for success, so the -1 must come from the call.
        std::array<std::int32_t, 1> info{0};
        solve::BR50C(c.m, c.n, controls(0, unit, 0, c.level), std::vector<std::int32_t>{0}, 2, false, 6,
                     kSparse.fact, kSparse.irnf, kSparse.iptrl, kSparse.iptru, std::vector<float>{3, 7}, x, w, info);
        // The unit is given back before the text is read and before the next case creates the same
        // file again.
        units.release();
        EXPECT_EQ(info[0], -1);
        EXPECT_EQ(x, (std::vector<float>{-5.0f, -5.0f}));
        EXPECT_EQ(testing_support::ScratchDir::readFile("errors.txt"), c.lines);
    }
}

// Level 2 writes nothing, level 3 the entry, sizes, right-hand side and result, and level 4 the
// factors as well. kMixed is used because it has both a column of L and a full part to print.
TEST(BlockSolve, DiagnosticsByPrintLevel) {
    testing_support::freshUnitPool();
    testing_support::ScratchDir scratch;
    testing_support::PooledUnits units;
    for (int level : {2, 3, 4}) {
        const int unit = units.take();
        ASSERT_EQ(platform::createTextFile(unit, "diagnostics.txt"), 0);
        std::vector<float> x(2), w(4);
        std::array<std::int32_t, 1> info{0};
        solve::BR50C(2, 2, controls(0, 0, unit, level), std::vector<std::int32_t>{0}, 1, false, 7, kMixed.fact,
                     kMixed.irnf, kMixed.iptrl, kMixed.iptru, std::vector<float>{3, 7}, x, w, info);
        units.release();
        const std::string text = testing_support::ScratchDir::readFile("diagnostics.txt");
        if (level == 2) {
            EXPECT_EQ(text, "");
            continue;
        }
        EXPECT_NE(text.find(" Entering BR50C with M=         2 N =         2 NP =         1 TRANS = F\n"),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find(" Size of full submatrix         1 by         1\n"), std::string::npos) << text;
        EXPECT_NE(text.find(" B =      3.0000E+00  7.0000E+00\n"), std::string::npos) << text;
        EXPECT_NE(text.find(" Leaving BR50C with X =\n          1.0000E+00  1.0000E+00\n"), std::string::npos) << text;
        // The factors at level 4 only.
        EXPECT_EQ(text.find(" Column         1 of L\n               2  2.5000E-01       1  2.0000E+00\n") !=
                      std::string::npos,
                  level == 4)
            << text;
        EXPECT_EQ(text.find(" Full part\n") != std::string::npos, level == 4) << text;
    }
}

TEST(DenseSolve, BothBlasPathsAgree) {
    for (int n : {1, 4, 12}) {
        const testing_support::BlockSystem s = testing_support::randomBlockSystem(200 + n, {n}, {false}, true);
        const testing_support::DenseLu lu = testing_support::denseLu(s.a);
        // A full rank is needed here, because otherwise the system has no single solution to
        // compare with.
        ASSERT_EQ(lu.rank, n);
        std::vector<float> a;
        // The outer loop runs over j, so the factors are laid out column by column, with n as the
        // distance between columns.
        for (int j = 1; j <= n; ++j)
            for (int i = 1; i <= n; ++i) a.push_back(static_cast<float>(lu.lu(i, j)));
        const std::vector<double> rhs = testing_support::randomVector(9 + n, n);
        for (bool trans : {false, true}) {
            // BR50H overwrites the right-hand side with the solution, so each path gets its own
            // copy.
            std::vector<float> withBlas = toFloats(rhs), withLoops = toFloats(rhs);
            solve::BR50H(trans, n, n, a, n, lu.ipiv, withBlas, 1);
            solve::BR50H(trans, n, n, a, n, lu.ipiv, withLoops, 0);
            // The two paths work on the same float factors and are held to 1e-6; the comparison
            // with the double precision solve uses the default tolerance of closeTo.
            EXPECT_TRUE(closeTo(withLoops, toDoubles(withBlas), 1e-6)) << "n " << n << " trans " << trans;
            EXPECT_TRUE(closeTo(withBlas, testing_support::denseSolve(trans ? testing_support::transposed(s.a) : s.a, rhs)))
                << "n " << n << " trans " << trans;
        }
    }
}

TEST(DenseSolve, RankBelowTheOrderGivesZerosWhereTheColumnsWereExchanged) {
    // Column 2 is twice column 1 and column 4 is 0: rank 2.
    const Dense a = Dense::fromRows({{1, 2, 0, 0}, {2, 4, 1, 0}, {0, 0, 2, 0}, {1, 2, 1, 0}});
    const testing_support::DenseLu lu = testing_support::denseLu(a);
    ASSERT_EQ(lu.rank, 2);
    // With rank 2 the entries after the second, at indexes 2 and 3, belong to steps that found no
    // pivot. They are negative to mark an exchange of columns instead of rows.
    ASSERT_LT(lu.ipiv[2], 0);
    ASSERT_LT(lu.ipiv[3], 0);
    std::vector<float> factors;
    for (int j = 1; j <= 4; ++j)
        for (int i = 1; i <= 4; ++i) factors.push_back(static_cast<float>(lu.lu(i, j)));
    for (int blas : {0, 1}) {
        // b = column 1 + column 3.
        std::vector<float> b{1, 3, 2, 2};
        solve::BR50H(false, 4, 4, factors, 4, lu.ipiv, b, blas);
        // Components 2 and 4 are 0: column 2 depends on column 1, and column 4 is empty.
        EXPECT_EQ(b, (std::vector<float>{1, 0, 1, 0})) << "BLAS " << blas;
        // The transpose: a consistent right-hand side, solved with two of
        // the four components 0.
        std::vector<double> y0{1, 0, 1, 1};
        // Building the right-hand side (2, 4, 3, 0) from a known y0 makes sure a solution exists,
        // which an arbitrary vector would not with rank 2.
        const std::vector<double> c = testing_support::times(testing_support::transposed(a), y0);
        std::vector<float> y = toFloats(c);
        solve::BR50H(true, 4, 4, factors, 4, lu.ipiv, y, blas);
        // The solution is not unique, so y need not equal y0; it is multiplied back and the
        // product compared.
        EXPECT_TRUE(closeTo(toFloats(testing_support::times(testing_support::transposed(a), toDoubles(y))), c, 1e-6))
            << "BLAS " << blas;
        // Four components less rank 2 leaves two at exactly 0. Which two depends on the row
        // pivots, so they are only counted.
        EXPECT_EQ(std::count(y.begin(), y.end(), 0.0f), 2) << "BLAS " << blas;
    }
}

// BR48D on F's arrays for the permuted right-hand side RHS.
std::vector<float> walkBlocks(const testing_support::Br48Factors& f, std::vector<float> rhs, bool trans, int blas) {
    // A view into the integer array, from an offset counted from 0; nothing is copied, so F must
    // stay alive during the call.
    const auto keep = [&](int pos, int count) {
        return std::span<const std::int32_t>(f.keep).subspan(static_cast<std::size_t>(pos), static_cast<std::size_t>(count));
    };
    std::vector<float> x(static_cast<std::size_t>(f.n), -3.0f), w(2 * static_cast<std::size_t>(f.n));
    const std::span<const float> a(f.a);
    const std::span<const std::int32_t> irn(f.irn);
    // The first NE places of a and irn hold entries of the matrix and the block factors follow
    // them. The arrays are therefore passed twice, once from NE on and once from their start.
    solve::BR48D(f.n, f.ne, f.la - f.ne, a.subspan(static_cast<std::size_t>(f.ne)), a,
                 irn.subspan(static_cast<std::size_t>(f.ne)), irn, keep(f.iptrd(), f.n + 1), keep(f.iptro(), f.n + 1),
                 f.nb, keep(f.nblock() + 2, 3 * f.nb), keep(f.iptrl(), f.n), keep(f.iptru(), f.n), rhs, x, trans,
                 controls(blas), w);
    return x;
}

// A triangular block is solved from its own entries, so no factor area follows them and LA equals
// NE. From the last row up: 0.5/0.5 = 1, (1 - 2)/-1 = 1, (5 - 1)/4 = 1, (6 - 1 - 3)/2 = 1.
TEST(BlockWalk, OneTriangularBlockNeedsNoFactors) {
    const Dense a = Dense::fromRows({{2, 1, 0, 3}, {0, 4, 1, 0}, {0, 0, -1, 2}, {0, 0, 0, 0.5}});
    const std::vector<int> identity{1, 2, 3, 4};
    const testing_support::Br48Factors f =
        testing_support::buildBr48(a, identity, identity, {{4, testing_support::BlockKind::Triangular}});
    ASSERT_EQ(f.la, f.ne);
    // A*(1, 1, 1, 1) and transpose(A)*(1, 1, 1, 1).
    EXPECT_EQ(walkBlocks(f, {6, 5, 1, 0.5f}, false, 0), (std::vector<float>{1, 1, 1, 1}));
    EXPECT_EQ(walkBlocks(f, {2, 5, 0, 5.5f}, true, 0), (std::vector<float>{1, 1, 1, 1}));
}

TEST(BlockWalk, MixedBlocksAgainstTheDenseSolve) {
    using testing_support::BlockKind;
    // Orders and kinds must agree with the orders and triangular flags given to randomBlockSystem
    // below; together they make 3 + 4 + 1 + 3 + 1 = 12, the length of the right-hand side.
    const std::vector<testing_support::BlockSpec> blocks{
        {3, BlockKind::Triangular}, {4, BlockKind::Mixed, 2}, {1, BlockKind::Sparse}, {3, BlockKind::Full},
        {1, BlockKind::Triangular}};
    const testing_support::BlockSystem s =
        testing_support::randomBlockSystem(31, {3, 4, 1, 3, 1}, {true, false, false, false, true}, true);
    const testing_support::Br48Factors f = testing_support::buildBr48(s.a, s.rowOrder, s.colOrder, blocks);
    // BR48D works in the permuted numbering and does not go back to that of s.a, so the reference
    // solves the permuted matrix with the same right-hand side.
    const Dense p = testing_support::permuted(s.a, s.rowOrder, s.colOrder);
    const std::vector<double> rhs = testing_support::randomVector(32, 12);
    for (bool trans : {false, true})
        for (int blas : {0, 1})
            EXPECT_TRUE(closeTo(walkBlocks(f, toFloats(rhs), trans, blas),
                                testing_support::denseSolve(trans ? testing_support::transposed(p) : p, rhs)))
                << "trans " << trans << " BLAS " << blas;
}

}  // namespace
