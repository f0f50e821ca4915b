// The memory reports: zgmem1's figures and lines for each group of
// switches and both callers, the megabyte texts at their boundaries,
// zgmem2's table, zgtmem with and without BR48 and memory sharing, on a
// failure path, and figures beyond the 4-byte range.
#include "tables/memory_reports.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/debug_options.h"
#include "services/formatter.h"
#include "stores/memory_work_files.h"
#include "tests/common/capture.h"

namespace {

using tables::zgmemwf;
using testing_support::lines;

constexpr float kMB = 1.0F / 1048576.0F;

class MemoryReports : public testing_support::CapturedRunTest {
protected:
    void SetUp() override {
        CapturedRunTest::SetUp();
        zgmemwf = tables::MemoryWorkFiles{};
        debug.fill(0);
    }
    void TearDown() override { zgmemwf = tables::MemoryWorkFiles{}; }
    std::string mem1(const tables::CoefficientMemoryRequest& q) {
        cap.clear();
        err.clear();
        tables::zgmem1(q, debug, err);
        return std::string(err.trimmed());
    }
    std::string total(const tables::TotalMemoryRequest& q, std::string_view in = "") {
        cap.clear();
        err.assign(in);
        tables::zgtmem(q, debug, err);
        return std::string(err.trimmed());
    }
    // The terminal lines, each with the terminal's leading blank.
    std::vector<std::string> out() const { return lines(cap.out()); }
    // True when the terminal holds the lines WANTED one after the other.
    bool printedAll(const std::vector<std::string>& wanted) const {
        return testing_support::containsRun(out(), wanted);
    }
    tables::DebugFlags debug{};
};

// The ZGMEM1 lines for a megabyte text.
std::vector<std::string> zgmem1Lines(const std::string& mb) {
    return {"  Memory required for coefficient and sim-related", "   arrays (ZGMEM1 part) in this program is",
            "    approximately " + mb + " MB (megabytes)."};
}

TEST_F(MemoryReports, EverySwitchOff) {
    tables::CoefficientMemoryRequest q;
    q.RealPositions = 100;
    q.IntegerPositions = 50;
    q.TLVAL = 10;
    ASSERT_EQ(mem1(q), "");
    // Coefficients 600 bytes, levels 4 x 10 x 4, Sim1Mem 5R + 26I.
    EXPECT_EQ(zgmemwf.ZGMEM1Total, 600 + 160 + 124);
    EXPECT_EQ(out(), (std::vector<std::string>{"  ", "  Memory required for coefficient and sim-related",
                                               "   arrays (ZGMEM1 part) in this program is",
                                               "    approximately  0.00 MB (megabytes).",
                                               "   [This includes 600 bytes for the Coefficients and",
                                               "    0 bytes for the Updated Coefficients.]"}));
    EXPECT_EQ(zgmemwf.CoefficientBytes, 600);
    EXPECT_EQ(zgmemwf.FormulasMem, 600);
    EXPECT_EQ(zgmemwf.LUSolveMemExcMMNZ, 124);
    EXPECT_EQ(zgmemwf.UnShareableZGMem1, 0);  // all of it is SIMWKMEM (the levels), Sim1Mem and coefficients
    EXPECT_EQ(zgmemwf.SOL1MEM + zgmemwf.MSTSOLMEM + zgmemwf.VNFGAMEM + zgmemwf.DIMMVMEM + zgmemwf.SubmatricesMem, 0);
}

// A simulation with the Euler method: 10 rows, 20 columns, 30 components,
// 100 simulation results, 40 solution columns, 50 updated values.
tables::CoefficientMemoryRequest eulerSimulation() {
    tables::CoefficientMemoryRequest q;
    q.Simulation = true;
    q.Method = "euler ";
    q.MMNROW = 10;
    q.MMNCOL = 20;
    q.MMCOMP = 30;
    q.DSMRES = 100;
    q.MBNCOL = 40;
    q.DUCMEM = 50;
    return q;
}

// The formula of each block, caller "zg" counting the simulation results
// twice and "rv" once.
TEST_F(MemoryReports, SimulationCallers) {
    tables::CoefficientMemoryRequest q = eulerSimulation();
    q.Equations = true;
    struct Case {
        const char* caller;
        std::int64_t total;
        const char* variables;
    };
    // R(110) + I(197); R(k 100 + 1 + 40 + 41 + 80 + 4) + SOL1MEM 320 +
    // MSTSOLMEM 160 + I + 6 + 1; R x DUCMEM.
    const Case cases[] = {{"zg", 1228 + 4 * 366 + 491 + 200, "   [It also includes 800 bytes for the Variables.]"},
                          {"rv", 1228 + 4 * 266 + 491 + 200, "   [It also includes 400 bytes for the Variables.]"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caller);
        q.Caller = c.caller;
        ASSERT_EQ(mem1(q), "");
        EXPECT_EQ(zgmemwf.ZGMEM1Total, c.total);
        EXPECT_TRUE(printedAll({c.variables, "   [This does NOT include memory related to MMNZ,MMNZ1.]"})) << cap.out();
        EXPECT_EQ(zgmemwf.UpdatedCoefficientBytes, 200);
        EXPECT_EQ(zgmemwf.SimulationResultBytes, 400);
        EXPECT_EQ(zgmemwf.SOL1MEM, 320);
        EXPECT_EQ(zgmemwf.MSTSOLMEM, 160);
        EXPECT_EQ(zgmemwf.VNFGAMEM, 6);
        EXPECT_EQ(zgmemwf.DIMMVMEM, 21);
        EXPECT_EQ(zgmemwf.LUSolveMemExcMMNZ, 1228 + 160);
        EXPECT_EQ(zgmemwf.BacksolveMem, 400 + 21 + 320 + 160);
        EXPECT_EQ(zgmemwf.UpdateMem, 600);
        EXPECT_EQ(zgmemwf.ExtrapMem, 6 + 21 + 160);
        EXPECT_EQ(zgmemwf.UnShareableZGMem1, 228);
    }
    // "gragg" keeps every subtotal's solution and the largest updated
    // coefficient: SOL1MEM = MBNCOL (S + 3) R.
    q.Caller = "zg";
    q.Method = "gragg ";
    q.LargestUpdated = 25;
    q.Subtotals = 1;
    ASSERT_EQ(mem1(q), "");
    EXPECT_EQ(zgmemwf.SOL1MEM, 40 * 4 * 4);
    EXPECT_EQ(zgmemwf.MSTSOLMEM, 40 * 2 * 4);
}

TEST_F(MemoryReports, DebugLines) {
    tables::CoefficientMemoryRequest q = eulerSimulation();
    q.SystemArrays = true;
    q.Subintervals = 2;
    debug[95] = 1;
    ASSERT_EQ(mem1(q), "");
    EXPECT_TRUE(printedAll({"  ", "   [XMNROWMEM=44 (MMNROW=10).]", "   [XMNCOLMEM=521 (MMNCOL=20).]",
                            "   [MMLISTMEM=336 (MMLIST=21).]", "   [MCOMEM=480 (MMCOMP=30).]",
                            "   [XBNCOLMEM=320 (MBNCOL=40).]", "   [XBNCOLMEM was 4160 for Release 8.0.]",
                            "   [MMSHKMEM=164 (MMSHK=41).]", "   [DIMMVMEM=840 (DIMMV=40).]",
                            "   [VNFGAMEM=240 (DVNFGA=40).]", "   [LEVRESMEM is 160 (DLEVRES=40).]",
                            "   [SOL1MEM is 320 (MBNCOL=40).]", "   [MSTSOLMEM is 160 (MBNCOL=40).]",
                            "   [MMLVALMEM is 0 (TLVAL=0).]", "   [SIMWKMEM is 820.]",
                            "   [FormulasMem is 200, LUSolveMemExcMMNZ is 1388.]",
                            "   [BacksolveMem is 1720, UpdateMem is 600.]"}))
        << cap.out();
    const tables::MemoryWorkFiles& m = zgmemwf;
    EXPECT_TRUE(printed(services::withFigures("   [ExtrapMem is %i, UnShareableZGMem1 is %i.]",
                                              {m.ExtrapMem, m.UnShareableZGMem1})));
    EXPECT_TRUE(printed("   [SubmatricesMem is 480, Sim1Mem is 1228.]"));

    // Without the system arrays and the simulation only the lines of
    // every run.
    q = {};
    ASSERT_EQ(mem1(q), "");
    EXPECT_EQ(cap.out().find("XMNROWMEM"), std::string::npos);
    EXPECT_EQ(cap.out().find("XBNCOLMEM"), std::string::npos);
    EXPECT_TRUE(printed("   [MMLVALMEM is 0 (TLVAL=0).]"));
    EXPECT_TRUE(printed("   [SubmatricesMem is 0, Sim1Mem is 124.]"));
}

// The megabyte text at its boundaries, with every switch off so that the
// total is 4 x the real positions + 124 bytes; the coefficient bytes pass
// 2147483647 from the second case on and are printed in full.
TEST_F(MemoryReports, MegabyteTexts) {
    struct Case {
        std::int64_t totalBytes;
        const char* text;
    };
    const Case cases[] = {
        {10475276, " 9.99"},          // 9.990002 MB
        {10485760, "  10.0"},         // 10.0 MB
        {10485655144, "9999.9"},      // 9999.9 MB
        {10485718060, "   10000.0"},  // 9999.96 MB
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        tables::CoefficientMemoryRequest q;
        q.RealPositions = (c.totalBytes - 124) / 4;
        ASSERT_EQ(mem1(q), "");
        EXPECT_EQ(zgmemwf.ZGMEM1Total, c.totalBytes);
        EXPECT_TRUE(printedAll(zgmem1Lines(c.text))) << cap.out();
        EXPECT_TRUE(printed(" " + services::withFigures("  [This includes %i bytes for the Coefficients and",
                                                        {c.totalBytes - 124})));
    }
    std::string text;
    EXPECT_TRUE(tables::megabyteText(9999.95F, text));
    EXPECT_EQ(text, "   10000.0");
    EXPECT_TRUE(tables::megabyteText(9999.94F, text));
    EXPECT_EQ(text, "9999.9");
    EXPECT_TRUE(tables::megabyteText(9.994F, text));
    EXPECT_EQ(text, " 9.99 ");
}

TEST_F(MemoryReports, TableArrays) {
    tables::TableMemoryCounts c;
    for (std::int64_t* n : {&c.NUMCMV, &c.Actions, &c.ActionCoefficientRefs, &c.Sets, &c.Subsets, &c.NUMCS,
                            &c.NCSSTN, &c.Writes, &c.NUMRD, &c.LogicalFiles, &c.NUMVC, &c.NVCSTN, &c.NUMEQ,
                            &c.NEQSTN, &c.CondensedVariables, &c.BacksolvedVariables, &c.CondensedArguments,
                            &c.BacksolvedArguments})
        *n = 1;
    c.P = 2;
    c.Interpreter = {1, 2, 3, 4, 5, 6, 7};
    struct Case {
        const char* caller;
        bool equations, simulation;
        std::int64_t total;
    };
    const Case cases[] = {
        {"zg", false, false, 4 * 45 + 1510},
        {"zg", true, false, 4 * (45 + 27) + 1510 + 247},
        {"zg", false, true, 4 * (45 + 5) + 1510 + 29},
        // P (member 6 + member 7) + member 2 + member 4 words, member 5 (P +
        // 1) reals, 2 x member 1 bytes.
        {"rv", true, true, 4 * (77 + 32) + 4 * 15 + 1786 + 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.caller << k.equations << k.simulation);
        cap.clear();
        err.clear();
        tables::zgmem2(k.caller, k.equations, k.simulation, c, debug, err);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(zgmemwf.ZGMEM2Total, k.total);
        EXPECT_TRUE(printedAll({"  ", "  Memory required for arrays whose size is",
                                "    determined by the ZEMLO file and condensation",
                                services::withFigures("   (the ZGMEM2 part) in this program is %i bytes.", {k.total})}))
            << cap.out();
        EXPECT_EQ(printed("   [This does NOT include memory related to MMNZ,MMNZ1.]"), k.equations);
    }
    // Beyond the 4-byte range.
    c.Sets = 100000000;
    cap.clear();
    tables::zgmem2("zg", false, false, c, debug, err);
    EXPECT_EQ(zgmemwf.ZGMEM2Total, 4 * (45 + 8 * 99999999LL) + 1510 + 104 * 99999999LL);
    EXPECT_TRUE(printed("   (the ZGMEM2 part) in this program is 13600001554 bytes.")) << cap.out();
}

TEST_F(MemoryReports, UnexpectedCaller) {
    tables::CoefficientMemoryRequest q;
    q.Caller = "xx";
    EXPECT_EQ(mem1(q), "E-Unexpected CALLER");
    EXPECT_TRUE(adviceWritten());
    EXPECT_NE(cap.out().find("ZGMEM1"), std::string::npos);
    cap.clear();
    err.clear();
    tables::zgmem2("pk", false, false, {}, debug, err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected CALLER");
    EXPECT_TRUE(adviceWritten());
    EXPECT_NE(cap.out().find("ZGMEM2"), std::string::npos);
}

// BR48 with 1000 in each size and LHSNZBIG 2000: 16000 bytes for the
// second use of the store, 12000 for the first and without sharing.
TEST_F(MemoryReports, Br48) {
    tables::TotalMemoryRequest q;
    q.First = {1000, 1000, 1000};
    q.BR48 = true;
    q.LHSNZBIG = 2000;
    debug[95] = 1;
    ASSERT_EQ(total(q), "");
    using services::formatReal;
    EXPECT_TRUE(printedAll({"  ", "  Total memory used so far for all arrays is approximately  0.00 megabytes.",
                            "  [This includes memory relating to  MMNZ=1000, MMNZ1=1000 and MMNZ2=1000.]",
                            "  [Add about 5-10 megabytes for the memory used by the code.]",
                            "  [FormulasMem=0, LUSolveMemExcMMNZ=0.]", "  [BacksolveMem=0, UpdateMem=0.]",
                            "  [ExtrapMem=0.]", "  [LHSNZBIG=2000.]",
                            "  In megabytes, LUSolveMemUse_RMB = " + formatReal(12000 * kMB),
                            "  In megabytes, TmemUseIfShare_RMB = " + formatReal(0.0F),
                            "  In megabytes, ZGMem1UseIfShare_RMB= " + formatReal(0.0F),
                            "  In megabytes, LUSolveMemUseIfShare_RMB = " + formatReal(16000 * kMB) + ",",
                            "                LUSolveMemUseNoShare_RMB = " + formatReal(12000 * kMB),
                            "  In megabytes, BR48AMMNZMemUseIfShare_RMB= " + formatReal(12000 * kMB),
                            "                BR48BMMNZMemUseIfShare_RMB= " + formatReal(16000 * kMB),
                            "  In megabytes, MMNZMemUseIfShare_RMB = " + formatReal(16000 * kMB) + ",",
                            "                MMNZMemUseNoShare_RMB = " + formatReal(12000 * kMB), "  "}))
        << cap.out();
    // Without the debug flag only the three lines of every report.
    debug[95] = 0;
    ASSERT_EQ(total(q), "");
    EXPECT_EQ(out().size(), 4U) << cap.out();
}

// Memory sharing asked for: 1 MB that cannot be shared, 1 MB of tables,
// 2 MB of coefficients (all of FormulasMem) and 3 MB of the sparse store
// by the second triple. Without sharing the total is 7 MB; with it, the
// larger of the coefficients and the solve (3 MB) plus the rest, 5 MB.
TEST_F(MemoryReports, Sharing) {
    tables::MemoryWorkFiles& m = zgmemwf;
    tables::TotalMemoryRequest q;
    q.EquationsWithoutSimulation = true;
    q.Second = {262144, 262144, 262144};
    q.First = {1, 1, 1};
    const auto figures = [&m] {
        m.UnShareableZGMem1 = 1048576;
        m.ZGMEM2Total = 1048576;
        m.CoefficientBytes = 2097152;
        m.FormulasMem = 2097152;
    };
    struct Case {
        const char* what;
        bool sharingMemory, coefficientsShare;
        const char* total;
        bool sharingLine;
    };
    const Case cases[] = {
        {"sharing asked for, coefficients not shared", true, false, " 7.00", false},
        {"sharing in effect", true, true, " 5.00", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m = {};
        figures();
        m.SharingMemory = c.sharingMemory;
        m.CoefficientsShareMemory = c.coefficientsShare;
        debug[95] = 1;
        ASSERT_EQ(total(q), "");
        EXPECT_TRUE(printed(std::string("  Total memory used so far for all arrays is approximately ") + c.total +
                            " megabytes."))
            << cap.out();
        // The second triple in the sizes (the line broken at its break
        // mark) and in the solve's figure.
        EXPECT_TRUE(printedAll({"  [This includes memory relating to", "  MMNZ=262144, MMNZ1=262144 and MMNZ2=262144.]"}))
            << cap.out();
        EXPECT_TRUE(printed("  In megabytes, LUSolveMemUse_RMB = " + services::formatReal(3.0F)));
        EXPECT_EQ(printed("  [If memory sharing was not being used, this would be approx  7.00 megabytes.]"),
                  c.sharingLine);
        EXPECT_EQ(printed("  [Total size of work files used to share memory is about        5.5 MB.]"), c.sharingLine)
            << cap.out();
    }
    // A simulation shares only when its SOL1 and MSTSOL groups live in
    // their work files, and with several subintervals the MV and FGA ones.
    q.EquationsWithoutSimulation = false;
    q.Simulation = true;
    q.Subintervals = 2;
    for (int used = 0; used <= 4; ++used) {
        m = {};
        figures();
        m.SharingMemory = m.CoefficientsShareMemory = true;
        const int slots[] = {tables::slot::kSol1, tables::slot::kMstsol, tables::slot::kMv, tables::slot::kFga};
        for (int s = 0; s < used; ++s) m.workFile(slots[s]).Use = true;
        ASSERT_EQ(total(q), "");
        EXPECT_EQ(cap.out().find("If memory sharing") != std::string::npos, used == 4) << used;
    }
}

// Called on a failure path: the detailed lines whatever the debug flags,
// the error text given back as it came; large figures in full.
TEST_F(MemoryReports, FailurePath) {
    zgmemwf.FormulasMem = 5000000000;
    zgmemwf.LUSolveMemExcMMNZ = 7;
    tables::TotalMemoryRequest q;
    q.First = {400, 400, 400};
    EXPECT_EQ(total(q, "E-Insufficient memory"), "E-Insufficient memory");
    EXPECT_TRUE(printed("  [This includes memory relating to  MMNZ=400, MMNZ1=400 and MMNZ2=400.]")) << cap.out();
    EXPECT_TRUE(printed("  [FormulasMem=5000000000, LUSolveMemExcMMNZ=7.]"));
    EXPECT_TRUE(printed("  In megabytes, ZGMem1UseIfShare_RMB= " + services::formatReal(0.0F)));
    // Without a failure coming in, nothing of that.
    EXPECT_EQ(total(q), "");
    EXPECT_EQ(cap.out().find("FormulasMem"), std::string::npos);
}

}  // namespace
