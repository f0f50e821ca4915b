// The growth of the value stores: the size rule, the contents kept and the
// new entries as the store's allocator leaves them, and the refusals.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/memory.h"
#include "statements/store_growth.h"
#include "stores/value_stores.h"
#include "tests/stores/store_fixture.h"

namespace {

using StoreGrowth = store_testing::StoreTest;

// The new size is the larger of the request and one and a half times the current size, held to
// 2147483647. A request of 11 on 10 gives 15, while 40 on 10 gives 40. From 1500000000 the half
// more would be 2250000000, so the limit applies.
TEST(StoreGrowthRule, NewSizes) {
    struct Case {
        // 64 bits, as growth by half can pass the 32-bit range before the limit is applied.
        std::int64_t req, curval, size;
    };
    for (const Case& c : std::vector<Case>{{11, 10, 15},
                                           {40, 10, 40},
                                           {1, 0, 1},
                                           {2, 1, 2},
                                           {2147483647, 2000000000, 2147483647},
                                           {1500000000, 1400000000, 2100000000},
                                           {1500000001, 1500000000, 2147483647}}) {
        EXPECT_EQ(statements::grownSize(c.req, c.curval), c.size) << c.req << " " << c.curval;
    }
}

TEST_F(StoreGrowth, ElementNamesKeepTheirContentsAndNewOnesAreBlank) {
    tables::allel("p", 10, err);
    for (int i = 1; i <= 10; ++i) tables::rvinc3.stel(i).assign("E" + std::to_string(i));
    // MMEL is both the current size going in and the new size coming out, here 15.
    statements::zgincp(11, tables::rvinc3.MMEL, "MMEL", err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(tables::rvinc3.MMEL, 15);
    EXPECT_EQ(tables::rvinc3.stel.size(), 15u);
    for (int i = 1; i <= 10; ++i) EXPECT_EQ(tables::rvinc3.stel(i).trimmed(), "E" + std::to_string(i));
    for (int i = 11; i <= 15; ++i) EXPECT_EQ(tables::rvinc3.stel(i).view(), std::string(12, ' '));
}

// Each store gets a value before it grows, so a growth that loses contents shows. Half more than 2
// is 3, so the requests for 4, 40 and 5 set the size themselves.
TEST_F(StoreGrowth, EveryStoreGrowsKeepingItsValues) {
    tables::allrcm("p", 2, err);
    tables::allicm("p", 2, err);
    tables::allrcmps("p", 2, err);
    tables::allicmps("p", 2, err);
    tables::allssm("p", 2, err);
    ASSERT_EQ(err.trimmed(), "");
    tables::rvinc4.rcmem(2) = 2.5f;
    tables::rvinc4.icmem(2) = 7;
    tables::psimmod2.rcmemps(1) = 1.5f;
    tables::psimmod2.icmemps(1) = 3;
    tables::rvinc6.ssmp(2) = 9;
    statements::zgincp(4, tables::rvinc4.DRCMEM, "DRCMEM", err);
    // The trailing blanks are deliberate: a padded store name must be accepted like a bare one.
    statements::zgincp(40, tables::rvinc4.DICMEM, "DICMEM  ", err);
    statements::zgincp(3, tables::psimmod2.DRCMEMPS, "DRCMEMPS", err);
    statements::zgincp(3, tables::psimmod2.DICMEMPS, "DICMEMPS", err);
    statements::zgincp(5, tables::rvinc6.DSSMP, "DSSMP", err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(tables::rvinc4.DRCMEM, 4);
    EXPECT_EQ(tables::rvinc4.rcmem(2), 2.5f);
    EXPECT_EQ(tables::rvinc4.DICMEM, 40);
    EXPECT_EQ(tables::rvinc4.icmem(2), 7);
    EXPECT_EQ(tables::psimmod2.rcmemps.size(), 3u);
    EXPECT_EQ(tables::psimmod2.rcmemps(1), 1.5f);
    EXPECT_EQ(tables::psimmod2.icmemps(1), 3);
    EXPECT_EQ(tables::rvinc6.DSSMP, 5);
    EXPECT_EQ(tables::rvinc6.ssmp(2), 9);
    for (int i = 3; i <= 5; ++i) EXPECT_EQ(tables::rvinc6.ssmp(i), 0);
}

// A request equal to the current size is already met. The unchanged data pointer shows that the
// store was not even reallocated to the same size.
TEST_F(StoreGrowth, EnoughRoomChangesNothing) {
    tables::allssm("p", 10, err);
    tables::rvinc6.ssmp(10) = 4;
    const std::int32_t* before = tables::rvinc6.ssmp.data();
    statements::zgincp(10, tables::rvinc6.DSSMP, "DSSMP", err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(tables::rvinc6.DSSMP, 10);
    EXPECT_EQ(tables::rvinc6.ssmp.data(), before);
}

TEST_F(StoreGrowth, RefusalsLeaveTheStore) {
    tables::allssm("p", 10, err);
    tables::rvinc6.ssmp(3) = 4;
    // The size passed must agree with the store's own, and 8 against 10 is refused before anything
    // changes, the caller's variable included.
    std::int32_t stale = 8;
    statements::zgincp(20, stale, "DSSMP", err);
    EXPECT_EQ(err.trimmed(), "E-curval/DSSMP problem");
    EXPECT_TRUE(advised());
    EXPECT_TRUE(traced("ZGINCP"));
    EXPECT_EQ(stale, 8);
    EXPECT_EQ(tables::rvinc6.DSSMP, 10);
    EXPECT_EQ(tables::rvinc6.ssmp(3), 4);

    fresh();
    // A valid size and request, so only the unknown store name can be the cause of the refusal.
    std::int32_t size = 10;
    statements::zgincp(20, size, "XYZ", err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected DNAME 'XYZ'");
    EXPECT_TRUE(traced("ZGINCP"));

    fresh();
    {
        // Refuses the first allocation, the one the growth needs. The block ends the override
        // before the checks below, which may allocate strings themselves.
        platform::AllocationOverride refuse({.failRequest = 1});
        statements::zgincp(20, tables::rvinc6.DSSMP, "DSSMP", err);
    }
    EXPECT_EQ(err.trimmed(), "E-Insufficient memory");
    // The size may change only once the new memory is there; otherwise it would claim 20 entries
    // for a store of 10.
    EXPECT_EQ(tables::rvinc6.DSSMP, 10);
    EXPECT_EQ(tables::rvinc6.ssmp(3), 4);
}

}  // namespace
