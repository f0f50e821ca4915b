// The main program's shared records: all clear when the program is loaded,
// and the start values of a run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "run_records/shared_records.h"

namespace {

using namespace program;

// The names of the records below that are not clear, each after a blank.
std::string recordsSet() {
    std::string names;
    const auto note = [&names](bool set, const char* what) {
        if (set) names += std::string(" ") + what;
    };
    note(cplog1.AccurateRun || cplog1.ApproximateRun, "cplog1");
    note(cplog5 || cplog6 || cplog7 || cplog8 || dolevl, "cplog5..cplog8,dolevl");
    note(orsng.SolveModified, "orsng");
    note(pkwens + zglowacc != 0, "pkwens,zglowacc");
    note(psimmod1.PostSimulationWork, "psimmod1");
    note(zgdspi.PageWidth + zgdspi.PageLength + zgdspi.Decimals != 0, "zgdspi");
    note(zgpf1.Subintervals != 0 || zgpf1.ReusePivots || zgpf1.IterativeRefinement, "zgpf1");
    note(zgprei.SchemeInForce, "zgprei");
    note(zgtpri.Scheme || zgtpei.Scheme || zgtpsi.Scheme || zgtpei.AllStores, "zgtpri,zgtpei,zgtpsi");
    return names;
}

// Every record named above as the program is loaded. Checked in a process
// started afresh (the "threadsafe" style runs the test program again,
// where "fast" would copy this process): an earlier test of the same run
// may have set the records. The child writes the names of those it found
// set, and exits 0 when there are none.
TEST(SharedRecords, ClearWhenLoaded) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string set = recordsSet();
            std::fprintf(stderr, "[%s]\n", set.c_str());
            std::exit(set.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

void expectStartValues() {
    EXPECT_FALSE(cplog1.AccurateRun);
    EXPECT_FALSE(cplog1.ApproximateRun);
    EXPECT_TRUE(cplog5);
    EXPECT_TRUE(cplog6);
    EXPECT_FALSE(cplog7);
    EXPECT_TRUE(cplog8);
    EXPECT_TRUE(dolevl);
    EXPECT_FALSE(orsng.SolveModified);
    EXPECT_EQ(pkwens, 0);
    EXPECT_EQ(zglowacc, 0);
    EXPECT_FALSE(psimmod1.PostSimulationWork);
    EXPECT_EQ(zgdspi.PageWidth, 80);
    EXPECT_EQ(zgdspi.PageLength, 58);
    EXPECT_EQ(zgdspi.Decimals, 6);
    EXPECT_FALSE(zgdspl.NewPagePerCoefficient || zgdspl.SuppressIdenticalRows || zgdspl.OneDimensionAsRow);
    EXPECT_EQ(zgnzbg.MMNZ + zgnzbg.MMNZ1 + zgnzbg.MMNZ2 + zgnzbg.LHSNZBIG, 0);
    EXPECT_EQ(zgpf1.Subinterval, 0);
    EXPECT_EQ(zgpf1.Subintervals, 1);
    EXPECT_EQ(zgpf1.StepCounts, 0);
    EXPECT_EQ(zgpf1.BrindleU, 0.0f);
    EXPECT_FALSE(zgpf1.ReportCpu || zgpf1.SelectXacVariables || zgpf1.DeleteSolutionFile);
    EXPECT_TRUE(zgpf1.ReusePivots);
    EXPECT_TRUE(zgpf1.IterativeRefinement);
    EXPECT_FALSE(zgpf1.WarnSolveAccuracy || zgpf1.FromEquationsAndBcv);
    EXPECT_FALSE(zgpostsim1.Pass2);
    EXPECT_TRUE(zgprei.SchemeInForce);
    EXPECT_FALSE(zgprei.PreliminaryPass || zgprei.StartPositionsGiven);
    // The scheme flags of the three stores follow the preliminary-pass
    // scheme, and so does their and.
    EXPECT_TRUE(zgtpri.Scheme);
    EXPECT_TRUE(zgtpei.Scheme);
    EXPECT_TRUE(zgtpsi.Scheme);
    EXPECT_TRUE(zgtpei.AllStores);
    EXPECT_EQ(zgtpri.RealPositions + zgtpri.IntegerPositions + zgtpei.TPSTEL + zgtpsi.NSSMP, 0);
}

TEST(SharedRecords, StartValuesOfARun) {
    setRecordStartValues();
    expectStartValues();
    // Changed during a run, then set again.
    cplog1.ApproximateRun = true;
    cplog7 = true;
    dolevl = false;
    pkwens = 12;
    zglowacc = 1;
    zgdspi.Decimals = 2;
    zgpf1.Subinterval = 3;
    zgpf1.ReportCpu = true;
    zgpf1.BrindleU = 0.5f;
    zgprei.StartPositionsGiven = true;
    zgtpei.TPSTEL = 40;
    zgtpsi.NSSMP = 7;
    zgtpri.Scheme = false;
    setRecordStartValues();
    expectStartValues();
}

}  // namespace
