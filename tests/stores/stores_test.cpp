// The scratch arrays iwork and rwork and the accuracy-summary store: what
// the allocate and free routines record and hold, and their failures.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/memory.h"
#include "stores/accuracy_summaries.h"
#include "stores/work_arrays.h"
#include "tests/stores/store_fixture.h"

namespace {

using services::CharField;

using StoresTest = store_testing::StoreTest;

// One scratch array with its routines and their trace names.
struct Scratch {
    std::string name;
    void (*allocate)(int, CharField);
    void (*free)(CharField);
    std::string allocateTrace, freeTrace;
    bool (*allocated)();
    // What the array holds, against the size the routine noted, which recorded gives. The two
    // differ for a request of -3: extent 0, recorded -3.
    std::int64_t (*extent)();
    bool (*allZero)();
    int (*recorded)();
};

// The lambdas capture nothing, so they convert to plain function pointers, and they read the
// global stores afresh at each call. They therefore see the stores as the fixture has reset them
// and as the routines have since changed them.
const Scratch kScratch[] = {
    {"iwork", tables::qvaiw, tables::qvdiw, "QVAIW", "QVDIW",
     [] { return tables::qviwk.iwork.allocated(); }, [] { return tables::qviwk.iwork.extent(); },
     [] {
         const auto v = tables::qviwk.iwork.values();
         // True for an empty range too, so the requests for 0 and -3 elements pass this check
         // without an element to look at.
         return std::all_of(v.begin(), v.end(), [](int x) { return x == 0; });
     },
     [] { return tables::qviwk.size; }},
    {"rwork", tables::qvarw, tables::qvdrw, "QVARW", "QVDRW",
     [] { return tables::qvrwk.rwork.allocated(); }, [] { return tables::qvrwk.rwork.extent(); },
     [] {
         const auto v = tables::qvrwk.rwork.values();
         return std::all_of(v.begin(), v.end(), [](float x) { return x == 0.0f; });
     },
     [] { return tables::qvrwk.size; }},
};

TEST_F(StoresTest, ScratchArraysAreLentAndGivenBack) {
    for (const Scratch& s : kScratch) {
        SCOPED_TRACE(s.name);
        struct Size {
            int n;
            std::int64_t extent;
        };
        // A negative size is no error: it gives an allocated array of extent 0, while the size is
        // recorded as asked, here -3.
        for (const Size size : {Size{5, 5}, Size{0, 0}, Size{-3, 0}}) {
            SCOPED_TRACE(size.n);
            err.clear();
            s.allocate(size.n, err);
            ASSERT_EQ(err.trimmed(), "");
            EXPECT_TRUE(s.allocated());
            EXPECT_EQ(s.extent(), size.extent);
            EXPECT_TRUE(s.allZero());
            EXPECT_EQ(s.recorded(), size.n);
            // Must come before the next size is tried, since allocating an array that is still
            // allocated fails.
            s.free(err);
            ASSERT_EQ(err.trimmed(), "");
            EXPECT_FALSE(s.allocated());
        }
    }
}

TEST_F(StoresTest, AllocatingTwiceOrFreeingNothingFails) {
    for (const Scratch& s : kScratch) {
        SCOPED_TRACE(s.name);
        err.clear();
        s.allocate(4, err);
        ASSERT_EQ(err.trimmed(), "");

        // Still allocated: the second request fails, after recording its
        // size, and the array lent before stays as it was.
        cap.clear();
        s.allocate(9, err);
        EXPECT_EQ(err.trimmed(), "E-Insufficient memory");
        EXPECT_TRUE(hasLine("  %% Unable to allocate sufficient memory."));
        EXPECT_TRUE(traced(s.allocateTrace));
        EXPECT_EQ(s.recorded(), 9);
        EXPECT_TRUE(s.allocated());
        // The recorded size and the array now disagree: 9 is noted, but the array still has the 4
        // elements of the first request.
        EXPECT_EQ(s.extent(), 4);

        // Drops the text of the failed request, so that the empty text checked below speaks for
        // the freeing alone.
        err.clear();
        s.free(err);
        ASSERT_EQ(err.trimmed(), "");
        cap.clear();
        s.free(err);
        EXPECT_EQ(err.trimmed(), "E-Deallocation error");
        EXPECT_TRUE(hasLine("  %% Error deallocating memory."));
        EXPECT_TRUE(traced(s.freeTrace));
    }
}

TEST_F(StoresTest, SummaryLinesAreAllocatedAfresh) {
    tables::AccuracySummaryStore& store = tables::qvaccsum;
    // The data summary gets a line, a count and a type that differ from the fresh state, so that
    // any change made by the later calls for 'v' would show.
    tables::zgacsall('d', 2, err);
    ASSERT_EQ(err.trimmed(), "");
    store.DataAccSumStrings(1).assign("data line");
    store.DataAccSumCount = 1;
    store.DataAccSumType = 'o';

    tables::zgacsall('v', 3, err);
    ASSERT_EQ(err.trimmed(), "");
    ASSERT_TRUE(store.VarAccSumStrings.allocated());
    EXPECT_EQ(store.VarAccSumStrings.extent(), 3);
    EXPECT_EQ(store.VarAccSumSize, 3);
    store.VarAccSumStrings(3).assign("old line");
    store.VarAccSumCount = 3;
    store.VarAccSumType = '1';

    // Again: the old lines are gone, the new ones blank, the count 0 and
    // the type blank; the data summary is untouched.
    tables::zgacsall('v', 2, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(store.VarAccSumStrings.extent(), 2);
    EXPECT_EQ(store.VarAccSumSize, 2);
    for (int k = 1; k <= 2; ++k)
        EXPECT_EQ(store.VarAccSumStrings(k).view(), std::string(tables::kSummaryLineLength, ' '));
    EXPECT_EQ(store.VarAccSumCount, 0);
    EXPECT_EQ(store.VarAccSumType, ' ');
    // The line is filled out with blanks to its full length, hence the trimmed comparison.
    EXPECT_EQ(store.DataAccSumStrings(1).trimmed(), "data line");
    EXPECT_EQ(store.DataAccSumCount, 1);
    EXPECT_EQ(store.DataAccSumType, 'o');

    // No lines: an allocated empty array.
    for (int n : {0, -4}) {
        // The first pass replaces the array of 2 lines, the second an allocated empty one. For -4
        // the extent is 0 but the recorded size stays -4, and the count 1 and type 'o' set above
        // are reset.
        tables::zgacsall('d', n, err);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_TRUE(store.DataAccSumStrings.allocated());
        EXPECT_EQ(store.DataAccSumStrings.extent(), 0);
        EXPECT_EQ(store.DataAccSumSize, n);
        EXPECT_EQ(store.DataAccSumCount, 0);
        EXPECT_EQ(store.DataAccSumType, ' ');
    }
}

TEST_F(StoresTest, SummaryLinesThatCannotBeHad) {
    // Lines already held when the next request fails: the old array is given up before the new one
    // is asked for, so the failure leaves none.
    tables::zgacsall('v', 3, err);
    ASSERT_EQ(err.trimmed(), "");
    // Set only after the first call, which has to succeed; request 1 is then the one made for the
    // 5 lines. The hook holds until the end of the test.
    platform::AllocationOverride hook({.byteLimit = std::nullopt, .failRequest = 1});
    tables::zgacsall('v', 5, err);
    EXPECT_EQ(err.trimmed(), "E-Insufficient memory");
    // Compares the whole terminal text, so the first, successful call must have printed nothing
    // either.
    EXPECT_EQ(textLines(), store_testing::memoryReport(true, platform::kStatusAllocFailed, "ZGACSALL"));
    EXPECT_EQ(tables::qvaccsum.VarAccSumSize, 5);
    EXPECT_FALSE(tables::qvaccsum.VarAccSumStrings.allocated());
}

TEST_F(StoresTest, UnexpectedSummaryType) {
    // The capital 'V' is refused like any other letter, so the case of the type matters.
    for (char type : {'x', 'V', ' '}) {
        err.clear();
        cap.clear();
        tables::zgacsall(type, 3, err);
        EXPECT_EQ(err.trimmed(), "E-Unexpected SumType");
        EXPECT_TRUE(advised());
        EXPECT_TRUE(traced("ZGACSALL"));
        // Holds because the fixture starts with both arrays unallocated and a refused type
        // allocates neither.
        EXPECT_FALSE(tables::qvaccsum.VarAccSumStrings.allocated());
        EXPECT_FALSE(tables::qvaccsum.DataAccSumStrings.allocated());
    }
}

}  // namespace
