// The memory probe: the estimate for fixed amounts of available memory (the
// growth and bisection of the search, its cap at the largest 4-byte count),
// the two report lines, and the failures of freeing a trial.
#include "services/memory_probe.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/memory.h"
#include "tests/common/capture.h"

using namespace services;
using testing_support::lines;
using Lines = std::vector<std::string>;

namespace {

constexpr std::int64_t kMB = 1048576;
const std::string kTrace = "   (ERROR RETURN FROM ROUTINE: QVHMEM)";

class MemoryProbe : public testing_support::CapturedRunTest {
protected:
    float mb = -1.0f;
};

TEST_F(MemoryProbe, ThreeHundredMegabytesAreEstimatedWithinTenBelow) {
    platform::MemoryOverride available(300 * kMB);
    qvhmem("at the start", mb, err);
    EXPECT_EQ(err.trimmed(), "");
    // 1 to 256 MB fit, 512 MB does not; bisection 384, 320, 288, 304, 296
    // MB ends with 296 and 304 MB eight megabytes apart.
    EXPECT_EQ(mb, 296.0f);
    EXPECT_EQ(lines(cap.out()), (Lines{"  ",
                                       "  (Are approx    296.0 Mb of allocatable memory available",
                                       "  at the start.)"}));
}

TEST_F(MemoryProbe, TheEstimateLiesWithinTenMegabytesBelowTheAvailableMemory) {
    const std::int64_t kGB = 1024 * kMB;
    const std::int64_t kCap = 4 * std::int64_t{2147483647};  // the largest count of 4-byte reals
    const std::int64_t sizes[] = {
        3,                // below one real: nothing fits but the empty trial
        4,                // one real
        kMB - 1,          // just below the first trial
        kMB,              // the first trial exactly
        10 * kMB,         // the bisection's step
        11 * kMB + 5,
        300 * kMB,
        1000 * kMB + 123,
        4 * kGB,          // the last doubling, to 2^30 reals, fits exactly
        6 * kGB,          // between 2^30 reals and the cap: the bisection's sum
                          // exceeds the 4-byte range
        kCap - 1,
    };
    for (const std::int64_t bytes : sizes) {
        SCOPED_TRACE(bytes);
        platform::MemoryOverride available(bytes);
        FixedString e = newErrorText();
        float estimate = -1.0f;
        qvhmem("at the end", estimate, e);
        EXPECT_EQ(e.trimmed(), "");
        const double estimated = static_cast<double>(estimate) * kMB;
        // Within the rounding of a 4-byte real to 24 bits.
        const double slack = estimated * 1.0e-7;
        EXPECT_LE(estimated, static_cast<double>(bytes) + slack);
        EXPECT_GE(estimated, static_cast<double>(bytes - 10 * kMB) - slack);
    }
    // From the cap up the estimate is the cap: 2147483647 reals.
    for (const std::int64_t bytes : {kCap, kCap + 1, 100 * kGB}) {
        SCOPED_TRACE(bytes);
        platform::MemoryOverride available(bytes);
        FixedString e = newErrorText();
        float estimate = -1.0f;
        qvhmem("at the end", estimate, e);
        EXPECT_EQ(e.trimmed(), "");
        EXPECT_EQ(estimate, 8192.0f);
    }
    EXPECT_TRUE(printed("  (Are approx   8192.0 Mb of allocatable memory available"));
}

TEST_F(MemoryProbe, BelowOneMegabyteTheTrialsHalve) {
    struct Case {
        std::int64_t bytes;
        float estimate;
        std::string line;
    } cases[] = {
        // 1 MB and 512 KB fail, 256 KB fits, 384 KB fits: 0.375 MB.
        {500 * 1024, 0.375f, "  (Are approx      0.4 Mb of allocatable memory available"},
        // 1 MB fails, 512 KB fits, 768 KB fails: 0.5 MB.
        {600 * 1024, 0.5f, "  (Are approx      0.5 Mb of allocatable memory available"},
        // Halving down to the trial of 0 reals, which always fits.
        {0, 0.0f, "  (Are approx      0.0* Mb of allocatable memory available"},
        {3, 0.0f, "  (Are approx      0.0* Mb of allocatable memory available"},
        // 4 bytes: the trial of 1 real fits, of 2 fails; 4 bytes are
        // 0.0000038 MB, written as zero with the blank marker.
        {4, 4.0f / kMB, "  (Are approx      0.0 Mb of allocatable memory available"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bytes);
        platform::MemoryOverride available(c.bytes);
        cap.clear();
        FixedString e = newErrorText();
        qvhmem("after preliminary allocation of MMNZ,MMNZ1 (USOEBC case)", mb, e);
        EXPECT_EQ(e.trimmed(), "");
        EXPECT_EQ(mb, c.estimate);
        EXPECT_EQ(lines(cap.out()),
                  (Lines{"  ", c.line, "  after preliminary allocation of MMNZ,MMNZ1 (USOEBC case).)"}));
    }
}

TEST_F(MemoryProbe, TheSystemsAvailableMemoryGivesAnEstimate) {
    // Without an override the probe measures against MemAvailable; whatever
    // the machine has, the estimate is positive and the lines are written.
    qvhmem("at the start", mb, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_GT(mb, 0.0f);
    EXPECT_LE(mb, 8192.0f);
    EXPECT_TRUE(printed("  at the start.)"));
}

TEST_F(MemoryProbe, AFailedFreeingSetsTheErrorTextOnlyWhenItWasBlank) {
    platform::MemoryOverride available(300 * kMB, /*releaseFails=*/true);
    qvhmem("at the start", mb, err);
    EXPECT_EQ(err.trimmed(), "E-Error deallocating");
    EXPECT_EQ(mb, 0.0f);
    EXPECT_TRUE(adviceWritten());
    EXPECT_TRUE(printed(kTrace));
    EXPECT_TRUE(printed("   (E-Error deallocating)"));
    EXPECT_FALSE(printed("  at the start.)"));

    // A text already there stays, without the advice; the trace is written.
    cap.clear();
    for (const std::string before : {"W-Earlier warning", "E-Earlier failure"}) {
        FixedString e(kErrorTextLength, before);
        qvhmem("at the end", mb, e);
        EXPECT_EQ(e.trimmed(), before);
        EXPECT_TRUE(printed(kTrace));
        EXPECT_TRUE(printed("   (" + before + ")"));
    }
    EXPECT_FALSE(adviceWritten());
    EXPECT_FALSE(printed("  at the end.)"));
}

TEST_F(MemoryProbe, AWarningOnEntryDoesNotStopASoundProbe) {
    platform::MemoryOverride available(300 * kMB);
    FixedString e(kErrorTextLength, "W-Earlier warning");
    qvhmem("at the end", mb, e);
    EXPECT_EQ(e.trimmed(), "W-Earlier warning");
    EXPECT_EQ(mb, 296.0f);
    EXPECT_TRUE(printed("  at the end.)"));
}

}  // namespace
