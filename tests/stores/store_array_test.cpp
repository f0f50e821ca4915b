// The arrays of the stores: element order, extents, what allocation gives,
// and the all-or-none allocation of a group.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/io_status.h"
#include "platform/memory.h"
#include "stores/store_array.h"
#include "tests/common/loop_signal.h"

namespace {

using platform::kStatusAllocFailed;
using platform::kStatusAlreadyAllocated;
using platform::kStatusNotAllocated;
using platform::kStatusOk;
using tables::NumberArray;
using tables::TextArray;

TEST(StoreArray, TheFirstIndexRunsFastest) {
    NumberArray<std::int32_t, 3> a;
    ASSERT_EQ(a.allocate({2, 3, 4}), kStatusOk);
    EXPECT_EQ(a.size(), 24u);
    EXPECT_EQ(a.extent(1), 2);
    EXPECT_EQ(a.extent(2), 3);
    EXPECT_EQ(a.extent(3), 4);
    for (int k = 1; k <= 4; ++k)
        for (int j = 1; j <= 3; ++j)
            for (int i = 1; i <= 2; ++i) a(i, j, k) = 100 * k + 10 * j + i;
    EXPECT_EQ(a[0], 111);
    EXPECT_EQ(a[1], 112);
    EXPECT_EQ(a[2], 121);
    EXPECT_EQ(a[6], 211);
    EXPECT_EQ(a[23], 432);

    TextArray<3, 2> t;
    ASSERT_EQ(t.allocate({2, 2}), kStatusOk);
    t(2, 1).assign("ab");
    t(1, 2).assign("cde");
    EXPECT_EQ(std::string(t.chars().begin(), t.chars().end()), "   ab cde   ");
    EXPECT_EQ(t.view().element(1), "ab ");
}

TEST(StoreArray, NumbersComeZeroAndTextsBlank) {
    NumberArray<float> r;
    NumberArray<double> d;
    NumberArray<tables::Logical4> l;
    TextArray<12> names;
    ASSERT_EQ(r.allocate({1000}), kStatusOk);
    ASSERT_EQ(d.allocate({10}), kStatusOk);
    ASSERT_EQ(l.allocate({10}), kStatusOk);
    ASSERT_EQ(names.allocate({50}), kStatusOk);
    for (float v : r) EXPECT_EQ(v, 0.0f);
    for (double v : d) EXPECT_EQ(v, 0.0);
    for (bool v : l) EXPECT_FALSE(v);
    EXPECT_EQ(std::string(names.chars().begin(), names.chars().end()), std::string(600, ' '));
    l(3) = true;
    EXPECT_TRUE(l(3));
    EXPECT_EQ(sizeof(tables::Logical4), 4u);
}

// A large text array (an element table of millions of names) is filled
// with blanks in parts of a few MB, with a check point between every two:
// a signal acted on at the second of them leaves the array unallocated;
// without one the whole array is blank. From one check point to the next
// the fill takes no more than a few MB of fresh memory.
TEST(StoreArray, TheFillOfALargeTextArrayActsOnASignal) {
    constexpr std::int64_t kNames = 12000000;  // 144 MB
    TextArray<12> names;
    EXPECT_TRUE(testing_support::stoppedInLoop([&] { names.allocate({kNames}); }, 2));
    EXPECT_FALSE(names.allocated());
    EXPECT_LE(testing_support::mostFreshMemoryBetweenChecks([&] { ASSERT_EQ(names.allocate({kNames}), kStatusOk); }),
              testing_support::kFewFreshMegabytes);
    for (const std::int64_t i : {std::int64_t{1}, kNames / 2, kNames}) EXPECT_EQ(names(i).view(), std::string(12, ' ')) << i;
}

TEST(StoreArray, ExtentsBelowOneGiveAnEmptyAllocatedArray) {
    for (std::int64_t n : {0, -1, -100}) {
        NumberArray<std::int32_t, 2> a;
        ASSERT_EQ(a.allocate({n, 7}), kStatusOk);
        EXPECT_TRUE(a.allocated());
        EXPECT_EQ(a.size(), 0u);
        EXPECT_EQ(a.extent(1), 0);
        EXPECT_EQ(a.extent(2), 7);
        TextArray<4> t;
        ASSERT_EQ(t.allocate({n}), kStatusOk);
        EXPECT_TRUE(t.allocated());
        EXPECT_EQ(t.view().count, 0u);
    }
}

TEST(StoreArray, AllocatedOnceFreedOnce) {
    NumberArray<float> a;
    EXPECT_FALSE(a.allocated());
    EXPECT_EQ(a.extent(), 0);
    EXPECT_EQ(a.release(), kStatusNotAllocated);
    ASSERT_EQ(a.allocate({4}), kStatusOk);
    a(4) = 2.5f;
    // Still allocated: nothing changes.
    EXPECT_EQ(a.allocate({9}), kStatusAlreadyAllocated);
    EXPECT_EQ(a.extent(), 4);
    EXPECT_EQ(a(4), 2.5f);
    EXPECT_EQ(a.release(), kStatusOk);
    EXPECT_FALSE(a.allocated());
    EXPECT_EQ(a.size(), 0u);
    EXPECT_EQ(a.release(), kStatusNotAllocated);

    // A moved array leaves an unallocated one behind.
    ASSERT_EQ(a.allocate({3}), kStatusOk);
    NumberArray<float> b = std::move(a);
    EXPECT_FALSE(a.allocated());
    EXPECT_EQ(a.size(), 0u);
    EXPECT_TRUE(b.allocated());
    EXPECT_EQ(b.extent(), 3);
}

TEST(StoreArray, ExtentsTheAddressSpaceCannotHoldAreRefused) {
    constexpr std::int64_t big = std::numeric_limits<std::int32_t>::max();
    NumberArray<float, 3> a;
    // 2^93 bytes: more than 64 bits can count.
    EXPECT_EQ(a.allocate({big, big, big}), kStatusAllocFailed);
    EXPECT_FALSE(a.allocated());
    TextArray<512, 2> t;
    EXPECT_EQ(t.allocate({std::numeric_limits<std::int64_t>::max(), 9}), kStatusAllocFailed);
    EXPECT_FALSE(t.allocated());
}

TEST(StoreArray, AGroupIsAllocatedWholeOrNotAtAll) {
    NumberArray<std::int32_t> a, b;
    TextArray<8> c;
    {
        // The second request fails: the first array is given back.
        platform::AllocationOverride hook({.byteLimit = std::nullopt, .failRequest = 2});
        EXPECT_EQ(tables::allocateGroup({{a, {5}}, {b, {6}}, {c, {7}}}), kStatusAllocFailed);
        EXPECT_FALSE(a.allocated());
        EXPECT_FALSE(b.allocated());
        EXPECT_FALSE(c.allocated());
    }
    ASSERT_EQ(tables::allocateGroup({{a, {5}}, {b, {6}}, {c, {7}}}), kStatusOk);
    EXPECT_EQ(a.extent(), 5);
    EXPECT_EQ(b.extent(), 6);
    EXPECT_EQ(c.extent(), 7);

    // One array still allocated: nothing is done.
    ASSERT_EQ(a.release(), kStatusOk);
    EXPECT_EQ(tables::allocateGroup({{a, {1}}, {b, {1}}}), kStatusAlreadyAllocated);
    EXPECT_FALSE(a.allocated());
    EXPECT_EQ(b.extent(), 6);

    // Freeing frees what is allocated and tells of what was not.
    EXPECT_EQ(tables::releaseGroup({{a}, {b}, {c}}), kStatusNotAllocated);
    EXPECT_FALSE(b.allocated());
    EXPECT_FALSE(c.allocated());
    ASSERT_EQ(tables::allocateGroup({{a, {1}}, {b, {1}}}), kStatusOk);
    EXPECT_EQ(tables::releaseGroup({{a}, {b}}), kStatusOk);
}

}  // namespace
