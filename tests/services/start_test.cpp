// The first settings of a run: run-control defaults, an empty unit pool and
// the compiler code, leaving everything else as it was.
#include "services/start.h"

#include <gtest/gtest.h>

#include "services/run_control.h"
#include "services/unit_pool.h"
#include "tests/common/capture.h"

using namespace services;

namespace {

TEST(StartRunDefaults, SetsTheDefaultsAndKeepsTheRest) {
    platform::console::Capture cap;
    resetRunControl();
    qvspvi(34000);
    runInt(49) = 123;  // the start day, recorded before
    runInt(50) = 2008;
    runInt(3) = 77;
    runInt(4) = 5;
    qvsstp(true);
    FixedString err(70);
    startRunDefaults(err);
    EXPECT_EQ(err.trimmed(), "");

    const std::pair<int, char> expected[] = {
        {1, 'r'},  {3, 'n'},  {5, 'f'},  {7, 'n'},  {9, 'n'},  {10, 'y'}, {11, 'n'},
        {12, 'Y'}, {13, 'y'}, {15, 'y'}, {17, 'y'}, {19, 'n'}, {20, 'n'}, {21, 'n'},
        {22, 'n'}, {23, 'n'}, {25, 'n'}, {27, 'L'}, {28, '5'},
        // Not its business: the family letter, the silent setting, the
        // duplicate-header policy, the program name.
        {2, '?'},  {8, '?'},  {16, '?'}, {18, '?'}, {30, '?'},
    };
    for (auto [pos, letter] : expected) EXPECT_EQ(runLetter(pos), letter) << pos;
    EXPECT_EQ(runInt(4), 0);
    EXPECT_EQ(runInt(6), -1000);
    EXPECT_EQ(runInt(7), -1000);
    EXPECT_EQ(runInt(3), 77);  // LOG off leaves the LOG unit alone
    EXPECT_EQ(runInt(15), 34000);
    EXPECT_EQ(runInt(49), 123);
    EXPECT_EQ(runInt(50), 2008);
    EXPECT_EQ(runInt(1), -1);
    EXPECT_EQ(cap.out(), "");
}

TEST(StartRunDefaults, EmptiesTheUnitPool) {
    platform::console::Capture cap;
    FixedString err(70);
    startRunDefaults(err);
    int unit = 0;
    for (int i = 0; i < 5; ++i) qvunit("new", unit, err);
    ASSERT_EQ(unit, 55);
    startRunDefaults(err);
    qvunit("new", unit, err);
    EXPECT_EQ(unit, 51);
    EXPECT_EQ(err.trimmed(), "");
}

}  // namespace
