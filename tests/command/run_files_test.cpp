// The units and flags of the run's main files, and clearing the flags.
#include "command/run_files.h"

#include <gtest/gtest.h>

using namespace command;

namespace {

TEST(RunFileFlags, ClearingTheFlagsLeavesTheUnits) {
    ASSERT_EQ(zglg1.size(), 29u);
    ASSERT_EQ(zgun1.size(), 29u);
    zglg1.fill(true);
    runFileUnit(unit::kEquations) = 51;
    runFileUnit(unit::kEn0) = 79;
    zgipfl();
    for (int n = 1; n <= kRunFileMembers; ++n) EXPECT_FALSE(runFileFlag(n)) << n;
    EXPECT_EQ(zgun1[0], 51);
    EXPECT_EQ(zgun1[28], 79);

    runFileFlag(flag::kNewEquationsComplete) = true;
    EXPECT_TRUE(zglg1[19]);
    zgipfl();
    EXPECT_FALSE(zglg1[19]);
    zgun1.fill(0);
}

}  // namespace
