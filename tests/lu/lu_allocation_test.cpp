// The LU solves allocate nothing: many right-hand sides solved with work
// arrays sized once make no heap allocation, counted by a replacement of
// the global allocation functions.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <vector>

#include "lu/br28_solve.h"
#include "lu/br48_solve.h"
#include "tests/common/allocation_watch.h"
#include "tests/common/lu_factors/br28_factors.h"
#include "tests/common/lu_factors/br48_factors.h"
#include "tests/common/lu_factors/random_systems.h"
#include "tests/lu/lu_solve_support.h"

namespace {

// Allocations are counted while counting is on.
std::atomic<bool>& counting = testing_support::allocationWatch.on;
// Both names are references into the shared allocationWatch, so setting them here switches and
// resets the very counter that the replaced allocation functions use.
std::atomic<long>& allocations = testing_support::allocationWatch.count;

using testing_support::BlockKind;

// Counts the allocations of RUN.
template <class Run>
long allocationsOf(Run run) {
    // The count is zeroed before counting starts and read after it stops, so each call reports its
    // own run alone.
    allocations = 0;
    counting = true;
    run();
    counting = false;
    return allocations;
}

TEST(LuAllocation, ManyRightHandSidesWithoutAllocation) {
    const testing_support::BlockSystem s =
        testing_support::randomBlockSystem(3, {4, 2, 6}, {false, true, false}, true);
    // The block sizes 4, 2 and 6 repeat those given to randomBlockSystem in the same order and add
    // up to the order 12 used in the calls below.
    const testing_support::Br48Factors f = testing_support::buildBr48(
        s.a, s.rowOrder, s.colOrder, {{4, BlockKind::Sparse}, {2, BlockKind::Triangular}, {6, BlockKind::Mixed, 2}});
    // Converted before any counting, because toFloats builds new vectors.
    const std::vector<std::vector<float>> rhs{lu_test::toFloats(testing_support::randomVector(1, 12)),
                                              lu_test::toFloats(testing_support::randomVector(2, 12))};
    for (int job : {1, 2})
        for (bool trans : {false, true}) {
            // Sized once, for all the solves.
            std::vector<float> w(static_cast<std::size_t>(solve::br48cWorkLength(12, 12, trans, job)));
            std::vector<std::int32_t> iw(12);
            std::vector<float> b(12), x(12), error(3);
            std::array<std::int32_t, 20> info{};
            const lu_test::Br48Controls c;
            const long count = allocationsOf([&] {
                for (int k = 0; k < 100; ++k) {
                    // Both vectors hold 12 floats, so the assignment reuses b's storage and adds
                    // nothing to the count. The refill is needed because BR48C may leave b
                    // permuted.
                    b = rhs[static_cast<std::size_t>(k % 2)];
                    solve::BR48C(12, 12, trans, job, f.la, f.a, f.irn, f.keep, c.cntl, c.icntl, b, x, error, w, iw, info);
                }
            });
            EXPECT_EQ(count, 0) << "JOB " << job << " trans " << trans;
            EXPECT_EQ(info[0], 0);
        }

    const testing_support::BlockSystem lower =
        testing_support::randomBlockSystem(4, {3, 5, 4}, {false, false, true}, false);
    testing_support::Br28Factors g = testing_support::buildBr28(lower.a, lower.rowOrder, lower.colOrder, {3, 5, 4});
    // BR28C does not take these bounds as arguments; they go through the shared br28g and must be
    // set before the first solve.
    solve::br28g.LuStart = g.luStart;
    solve::br28g.LuEnd = g.luEnd;
    std::vector<float> x(12), w(12);
    const long count = allocationsOf([&] {
        for (int k = 0; k < 100; ++k) {
            x = rhs[static_cast<std::size_t>(k % 2)];
            // The last argument alternates with the right-hand side: even k solves rhs[0] with 1,
            // odd k solves rhs[1] with 2.
            solve::BR28C(12, g.a, static_cast<int>(g.a.size()), g.icn, g.ikeep, x, w, 1 + k % 2);
        }
    });
    EXPECT_EQ(count, 0);
}

}  // namespace
