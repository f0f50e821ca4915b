// The main program's shared records: all clear when the program is loaded,
// and the start values of a run.
#include <gtest/gtest.h>

#include "run_records/shared_records.h"

namespace {

using namespace program;

// Every member named below as the program is loaded. This test runs first.
TEST(SharedRecords, ClearWhenLoaded) {
    EXPECT_FALSE(cplog1.AccurateRun || cplog1.ApproximateRun);
    EXPECT_FALSE(cplog5 || cplog6 || cplog7 || cplog8 || dolevl);
    EXPECT_FALSE(orsng.SolveModified);
    EXPECT_EQ(pkwens + zglowacc, 0);
    EXPECT_FALSE(psimmod1.PostSimulationWork);
    EXPECT_EQ(zgdspi.PageWidth + zgdspi.PageLength + zgdspi.Decimals, 0);
    EXPECT_EQ(zgpf1.Subintervals, 0);
    EXPECT_FALSE(zgpf1.ReusePivots || zgpf1.IterativeRefinement);
    EXPECT_FALSE(zgprei.SchemeInForce);
    EXPECT_FALSE(zgtpri.Scheme || zgtpei.Scheme || zgtpsi.Scheme || zgtpei.AllStores);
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
