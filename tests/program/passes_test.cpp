// The solution and pass loops, the pass body and the end of a pass: runs of
// pulsar on the example as child processes, and the loops in-process on the
// example's tables with the test model's statement groups, which record
// every call, and with switches that pulsar never sets faked by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cfenv>
#include <cmath>
#include <filesystem>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include "command/option_records.h"
#include "program/main_program.h"
#include "program/main_records.h"
#include "program/passes.h"
#include "run_records/shared_records.h"
#include "program/run_settings.h"
#include "program/tables_phase.h"
#include "headerarray/char_arrays.h"
#include "headerarray/file_style.h"
#include "headerarray/matrices.h"
#include "platform/memory.h"
#include "services/basic_settings.h"
#include "services/debug_options.h"
#include "tables/object_sizes.h"
#include "stores/memory_work_files.h"
#include "stores/model_tables.h"
#include "stores/sparse_matrix.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"
#include "command/run_files.h"
#include "platform/files.h"
#include "services/unit_pool.h"
#include "stores/run_tables.h"
#include "tests/solution_headers/bcv_files.h"
#include "tests/common/child_run.h"
#include "tests/common/pulsar_run.h"
#include "tests/common/test_model.h"
#include "tests/program/model_run_fixture.h"
#include "tests/pulsar/har_contents.h"
#include "stores/model_tables.h"

namespace {

using namespace program;
using testing_support::GroupCall;
using testing_support::groupCalls;
using testing_support::Lines;
using testing_support::ModelRunTest;
using testing_support::shown;

const std::string kPreliminary = " --->  Beginning the preliminary pass (aimed at sets and subsets).";
const std::string kReads = " --->  Beginning the reads, formulas (etc).";

// The lines of ALL that hold TEXT, as their positions.
std::vector<long> positionsOf(const Lines& all, const std::string& text) {
    std::vector<long> at;
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].find(text) != std::string::npos) at.push_back(static_cast<long>(i));
    return at;
}

// The description headers of a coefficient value file for WORD ("all",
// "notstss", "juststss" or "none"), in order.
std::vector<std::string> valueFileHeaders(const std::string& word) {
    const std::vector<std::string> sets{"SZUB", "SSZ", "SIST", "STNM", "STTP", "STIM", "ELST", "STLB", "ELAD",
                                        "STEL", "SSMP", "SSIO", "SSMS", "SSLS", "SSBS", "STPS", "SSPS"};
    const std::vector<std::string> model{"RDTX", "RDLN", "LCNH", "CSNM", "CSNI", "CSSN",
                                         "CSLB", "CSTP", "CSMD", "CSMC", "CSPS", "IGPS"};
    std::vector<std::string> all;
    if (word == "all" || word == "notstss") all.push_back("VRNO");
    if (word == "all" || word == "juststss") all.insert(all.end(), sets.begin(), sets.end());
    if (word == "all" || word == "notstss") all.insert(all.end(), model.begin(), model.end());
    return all;
}

// The description headers among HEADERS: the headers of the coefficients
// (four digits, or a letter and three digits) left out.
std::vector<std::string> descriptionHeaders(const std::vector<std::string>& headers) {
    std::vector<std::string> out;
    for (const std::string& h : headers) {
        const bool coefficient = h.size() == 4 && std::all_of(h.begin() + 1, h.end(), [](char c) {
                                     return std::isdigit(static_cast<unsigned char>(c)) != 0;
                                 });
        if (!coefficient) out.push_back(h);
    }
    return out;
}

// N plan letters, "y" in the ranges FROM-TO (numbered from 1), "n" elsewhere.
std::string letters(int n, const std::vector<std::pair<int, int>>& ranges) {
    std::string out(static_cast<std::size_t>(n), 'n');
    for (const auto& [from, to] : ranges)
        for (int i = from; i <= to; ++i) out[static_cast<std::size_t>(i - 1)] = 'y';
    return out;
}

// ---- Runs of pulsar ------------------------------------------------------------

class PulsarPasses : public ::testing::Test {
protected:
    // Runs pulsar on the example's start.cmf with MORE after its statements
    // and WORDS after the Command file's name.
    testing_support::Outcome runExample(const std::string& more = "", const Lines& words = {}) {
        testing_support::copyExample(scratch.path());
        if (!more.empty()) {
            const std::string name = (scratch.path() / "start.cmf").string();
            scratch.writeFile("start.cmf", testing_support::ScratchDir::readFile(name) + more);
        }
        Lines all{"-cmf", "start.cmf"};
        all.insert(all.end(), words.begin(), words.end());
        return testing_support::runChild(testing_support::pulsarProgram(), all);
    }
    testing_support::ScratchDir scratch;
};

// One solution of pass 0 and pass 1: the two pass messages in order, no
// message of a simulation's passes or subintervals.
TEST_F(PulsarPasses, TwoPassesWithTheirMessages) {
    const testing_support::Outcome r = runExample();
    EXPECT_EQ(r.status, 0) << r.out;
    const Lines out = testing_support::lines(r.out);
    const auto preliminary = positionsOf(out, kPreliminary);
    const auto reads = positionsOf(out, kReads);
    ASSERT_EQ(preliminary.size(), 1u) << shown(out);
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_LT(preliminary[0], reads[0]);
    EXPECT_TRUE(positionsOf(out, "Beginning pass number").empty());
    EXPECT_TRUE(positionsOf(out, "Beginning subinterval").empty());
}

// The memory report after pass 0: one total line between the two pass
// messages.
TEST_F(PulsarPasses, TheMemoryReportAfterPassZero) {
    const testing_support::Outcome r = runExample();
    EXPECT_EQ(r.status, 0) << r.out;
    const Lines out = testing_support::lines(r.out);
    const auto total = positionsOf(out, " Total memory used ");
    ASSERT_EQ(total.size(), 1u) << shown(out);
    const std::string& line = out[static_cast<std::size_t>(total[0])];
    EXPECT_TRUE(line.starts_with("  Total memory used ")) << line;
    EXPECT_TRUE(line.ends_with(" megabytes.")) << line;
    EXPECT_LT(positionsOf(out, kPreliminary).at(0), total[0]);
    EXPECT_LT(total[0], positionsOf(out, kReads).at(0));
}

// Debug flag 14 (every read and formula on every pass) is refused at the
// plan of pass 0, after the internal-error advice.
TEST_F(PulsarPasses, DebugFlag14StopsAtThePlanOfPassZero) {
    const testing_support::Outcome r = runExample("", {"-deb=14"});
    EXPECT_NE(r.status, 0) << r.out;
    const Lines out = testing_support::lines(r.out);
    const auto advice = positionsOf(out, "This is probably the result of an internal program error.");
    const auto error = positionsOf(out, "(E-PRELIM/DOALLI problem)");
    ASSERT_EQ(error.size(), 1u) << shown(out);
    ASSERT_FALSE(advice.empty());
    EXPECT_LT(advice[0], error[0]);
    EXPECT_TRUE(positionsOf(out, kReads).empty());
}

// Debug flag 176 lists the plan of each pass, one letter a line.
TEST_F(PulsarPasses, DebugFlag176ListsEachPlan) {
    const testing_support::Outcome r = runExample("", {"-deb=176"});
    EXPECT_EQ(r.status, 0) << r.out;
    const Lines out = testing_support::lines(r.out);
    const auto heads = positionsOf(out, " DOIG values at end of TGRFTD:");
    ASSERT_EQ(heads.size(), 2u) << shown(out);
    const auto lettersAfter = [&](long head) {
        std::string letters;
        for (std::size_t i = static_cast<std::size_t>(head) + 1; i < out.size() && letters.size() < 88; ++i)
            letters += out[i] == " y" ? 'y' : out[i] == " n" ? 'n' : '?';
        return letters;
    };
    EXPECT_EQ(lettersAfter(heads[0]), letters(88, {{29, 30}}));
    EXPECT_EQ(lettersAfter(heads[1]).find('?'), std::string::npos);
}

// With the CPU report: one line per pass for the statements, the total, and
// no line for the solution, which made no simulation.
TEST_F(PulsarPasses, TheCpuReportWithoutASimulation) {
    const testing_support::Outcome r = runExample("CPU = yes ;\n");
    EXPECT_EQ(r.status, 0) << r.out;
    const Lines out = testing_support::lines(r.out);
    EXPECT_EQ(positionsOf(out, "[CPU for reads, formulas etc is ").size(), 2u) << shown(out);
    EXPECT_EQ(positionsOf(out, " [Total CPU is ").size(), 1u);
    EXPECT_TRUE(positionsOf(out, "[CPU for all of this").empty());
}

// Debug flag 161: one extra pass after pass 1 with its own reads message,
// and no other.
TEST_F(PulsarPasses, TheExtraPassOfDebugFlag161) {
    const testing_support::Outcome r = runExample("", {"-deb=161"});
    EXPECT_EQ(r.status, 0) << r.out;
    const Lines out = testing_support::lines(r.out);
    EXPECT_EQ(positionsOf(out, "[DEBG(161) set (from command line)]").size(), 1u) << shown(out);
    const auto extra = positionsOf(out, " [Doing extra pass to get updated coefficient values");
    ASSERT_EQ(extra.size(), 1u);
    ASSERT_LT(static_cast<std::size_t>(extra[0] + 1), out.size());
    EXPECT_NE(out[static_cast<std::size_t>(extra[0] + 1)].find("   from this solution.]"), std::string::npos);
    const auto reads = positionsOf(out, kReads);
    ASSERT_EQ(reads.size(), 2u);
    EXPECT_LT(reads[0], extra[0]);
    EXPECT_GT(reads[1], extra[0]);
}

// With debug flag 141 as well, the set dump comes at the start of the extra
// pass only (the pass that follows the first full pass).
TEST_F(PulsarPasses, TheSetDumpOnTheExtraPass) {
    const testing_support::Outcome r = runExample("debug options = 141 ;\n", {"-deb=161"});
    EXPECT_EQ(r.status, 0) << r.out;
    const Lines out = testing_support::lines(r.out);
    const auto dump = positionsOf(out, " NUMST=14, NUMSS=14");
    ASSERT_EQ(dump.size(), 1u) << shown(out);
    const auto extra = positionsOf(out, " [Doing extra pass");
    ASSERT_EQ(extra.size(), 1u);
    EXPECT_GT(dump[0], extra[0]);
    EXPECT_EQ(positionsOf(out, " TPSTEL=").size(), 1u);
}

// ---- The loops in-process -------------------------------------------------------

// What the Newton answer was asked with, in order (the answer itself is the
// simulation's own routine's).
struct NewtonCall {
    bool extrapolationSolution = false;
    bool newton = false;
    int shownPass = 0;
    int solution = 0;
    bool preliminaryPass = false;
};
std::vector<NewtonCall> newtonCalls;

void recordNewtonCall(bool suppress, bool allowed, std::int32_t& ask, bool newtonMethod, char& answer,
                      std::int32_t& corrections, std::int32_t stepTarget, std::int32_t& stepCount,
                      std::string_view method, std::int32_t solution, std::int32_t solutions, std::int32_t unused1,
                      std::int32_t unused2, bool preliminaryPass, bool simulation, services::CharField errtxt) {
    newtonCalls.push_back({suppress, newtonMethod, stepTarget, solution, preliminaryPass});
    solve::zgnewt(suppress, allowed, ask, newtonMethod, answer, corrections, stepTarget, stepCount, method, solution,
                  solutions, unused1, unused2, preliminaryPass, simulation, errtxt);
}

// What the shock check was asked for, in order: the faked simulations have
// no shock work file for it to read.
struct ShockCheckCall {
    std::string action;
    int solution = 0;
    int subinterval = 0;
};
std::vector<ShockCheckCall> shockCheckCalls;

void recordShockCheckCall(std::string_view when, int, std::int32_t kmstsl, std::int32_t subinterval, bool, double,
                          double, services::CharField) {
    shockCheckCalls.push_back({std::string(when), kmstsl, subinterval});
}

class Passes : public ModelRunTest {
protected:
    void SetUp() override {
        ModelRunTest::SetUp();
        // The program's name, which the store sizing checks.
        services::qvsprn("zgprog", err);
        freeValueStores();
        groupCalls().clear();
        testing_support::allocationCalls().clear();
        newtonCalls.clear();
        shockCheckCalls.clear();
        newtonAnswerRoutine = recordNewtonCall;
        shockCheckRoutine = recordShockCheckCall;
        testing_support::failRangeTestsIn = 0;
        rvkzc = true;
        zgpostsim1 = {};
        psimmod1 = {};
        cplog1 = {};
        cplog2 = {};
    }
    void TearDown() override {
        newtonAnswerRoutine = &solve::zgnewt;
        shockCheckRoutine = &solve::zgcshs;
        freeValueStores();
        services::zgdebg.fill(0);
        testing_support::failRangeTestsIn = 0;
        ModelRunTest::TearDown();
    }
    // The example's start, tables and run settings, with MORE after the
    // statements of start.cmf.
    void settle(const std::string& more = "") {
        ASSERT_EQ(startExample(more), "");
        ASSERT_EQ(run(modelTables), Next::NormalEnd) << qvmain1.trimmed();
        // The test model holds the coefficients the tables describe, so the
        // value files can copy them out.
        testing_support::setTestModelFromTables();
        ASSERT_EQ(run(runSettings), Next::NormalEnd) << qvmain1.trimmed();
        emptySets();
        cap.clear();
    }
    // The test model's statement groups only record their calls, so no set
    // statement gives a set its size or its elements: every set whose size
    // is still unknown is made empty, without known element names, and the
    // coefficients over it have no values.
    static void emptySets() {
        tables::RunTables& r = tables::rvinc5;
        for (int i = 1; i <= r.NUMST; ++i) {
            if (r.ssz(i) >= 0) continue;
            r.ssz(i) = 0;
            r.stelst(i).assign("u");
        }
    }
    // A simulation faked on the example: STEPS step counts, METHOD, with
    // or without extrapolation.
    static void fakeSimulation(std::vector<int> steps, const std::string& method, bool extrapolate) {
        RunSwitches& s = zgmain.switches;
        s.SIMPOSS = true;
        s.SIMWANT = true;
        // What a simulation's own routines would have settled before the
        // checks after the extra actions.
        s.SZENDN = true;
        s.SHDONE = true;
        s.CPAPPROX = false;
        // The Command file's Newton answers: no corrections, so that the
        // pass counts stay those of the step counts.
        command::newti = {};
        zgpf1.StepCounts = static_cast<int>(steps.size());
        for (std::size_t i = 0; i < steps.size(); ++i) zgmain.run.settings.StepCounts[i] = steps[i];
        zgmain.run.settings.Method.assign(method);
        s.EXTRAP = extrapolate;
        s.NSOL = zgpf1.StepCounts + 1;
        // The sizes of the sets, which the test model's statement groups do
        // not form, for the sizes of the simulation.
        tables::RunTables& r = tables::rvinc5;
        for (int i = 1; i <= r.NUMST; ++i) r.ssz(i) = 2;
    }
    // The solutions from their set-up to the stop.
    static void runSolutions() { runUntilStop(Next::Solutions); }
    // The states from FROM until the normal end or an error end, which is
    // not run; answers the state reached.
    static Next runPasses(Next from) {
        Next state = from;
        while (state != Next::NormalEnd && state != Next::Stop && state != Next::ErrorReturned &&
               state != Next::InternalError && state != Next::OwnError)
            state = step(state);
        return state;
    }
    // The calls of group GROUP.
    static std::vector<GroupCall> callsOf(int group) {
        std::vector<GroupCall> out;
        for (const GroupCall& c : groupCalls())
            if (c.group == group) out.push_back(c);
        return out;
    }
    std::vector<long> shownAt(const std::string& text) const { return positionsOf(shownLines(), text); }
    // A new scratch file NAME open for unformatted records on a unit of
    // the pool; answers the unit.
    int openScratchUnit(const std::string& name) {
        int unit = 0;
        services::FixedString e = services::newErrorText();
        services::qvunit("new", unit, e);
        EXPECT_EQ(e.trimmed(), "");
        const std::string path = (scratch.path() / name).string();
        EXPECT_EQ(platform::openFile(unit, path, platform::FileKind::Unformatted, platform::OpenStatus::Replace, 0),
                  0);
        return unit;
    }
    // What an Equations file holds for the preparation.
    struct Equations {
        int variables = 1;
        int rows = 0;
        int nonzeros = 4;
        // Column pointers: one more than the columns.
        int pointers = 1;
    };
    // A Header Array Equations file with the amounts E, written with our
    // writers and open for reading; answers its unit.
    int equationsFile(const Equations& e) {
        const int unit = openScratchUnit("run.eqs");
        services::FixedString e2 = services::newErrorText();
        services::FixedString style(2, "ha");
        headerarray::qvflwt("wr", unit, style.field(), e2);
        const auto ints = [&](const char* header, int n) {
            const std::vector<int> v(static_cast<std::size_t>(n) + 1, 1);
            headerarray::putiv(unit, header, v, n + 1, 1, n, 1, "integers", e2);
        };
        const auto strings = [&](const char* header, int n, std::size_t length) {
            const std::string all(static_cast<std::size_t>(n + 1) * length, 'x');
            headerarray::putcv(unit, header, {all.data(), length, static_cast<std::size_t>(n) + 1}, n + 1, 1, n,
                               static_cast<int>(length), "strings", e2);
        };
        strings("VARS", e.variables, 15);
        ints("VNCP", e.variables);
        strings("STNM", 1, 12);
        ints("VCAR", 1);
        const std::vector<int> rows{e.rows, 0};
        headerarray::putiv(unit, "NROW", rows, 2, 1, 1, 1, "rows", e2);
        ints("NONZ", e.nonzeros);
        ints("CPTR", e.pointers);
        strings("EQNM", 1, 12);
        ints("EQAR", 1);
        EXPECT_EQ(e2.trimmed(), "");
        platform::flushUnit(unit);
        return unit;
    }
    // The shown lines from the first that holds FIRST on, as far as the
    // shown lines go.
    Lines shownFrom(const std::string& first) const {
        const Lines all = shownLines();
        const auto at = positionsOf(all, first);
        if (at.empty()) return {};
        return Lines(all.begin() + at[0], all.end());
    }
};

// pulsar's two passes, as the statement groups and the planner see them.
TEST_F(Passes, TheSwitchesOfEachPass) {
    settle("CVL file = yes ;\n");
    services::debugFlag(161) = 1;
    runSolutions();
    EXPECT_EQ(qvmain1.trimmed(), "") << cap.out();
    const auto first = callsOf(1);
    ASSERT_EQ(first.size(), 3u);
    EXPECT_EQ(callsOf(2).size(), 3u);
    EXPECT_EQ(callsOf(3).size(), 3u);
    struct Expected {
        int shownPass;
        bool preliminary;
        bool firstFull;
        int rdfsno;
        int wrfsno;
        bool echo;
        bool keepZeros;
    };
    // Pass 0 keeps the zero-coefficient switch as it was; pass 1 takes it
    // from option IZ1 and the extra pass from option KZ2.
    const bool step1 = zgmain.settings.KeepZerosStep1;
    const bool later = zgmain.settings.KeepZerosLaterSteps;
    const Expected expected[] = {{0, true, false, 1, 0, true, true},
                                 {1, false, true, 1, 1, zgmain.switches.EchoAll, step1},
                                 {2, false, false, 3, 0, zgmain.switches.EchoAll, later}};
    for (std::size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const GroupCall& c = first[i];
        EXPECT_EQ(c.context.SHOWNPASS, expected[i].shownPass);
        EXPECT_EQ(c.preliminaryPass, expected[i].preliminary);
        EXPECT_EQ(c.context.FSTPAS, expected[i].firstFull);
        EXPECT_EQ(c.context.RDFSNO, expected[i].rdfsno);
        EXPECT_EQ(c.context.WRFSNO, expected[i].wrfsno);
        EXPECT_EQ(c.context.ECHORD, expected[i].echo);
        EXPECT_EQ(c.context.SHOWNPASSES, 1);
        EXPECT_EQ(c.context.Solution, 1);
        EXPECT_EQ(c.zeroDivide.Member1, 1);
        EXPECT_EQ(c.zeroDivide.Member2, 0);
        EXPECT_EQ(c.zeroDivide.ZeroByZero, 0.0f);
        EXPECT_EQ(c.zeroDivide.NonzeroByZero, 0.0f);
        EXPECT_EQ(c.setMappingValuesInUse, 0);
        EXPECT_EQ(c.keepZeros, expected[i].keepZeros);
        // What the groups hand on to the executors.
        EXPECT_EQ(c.context.AXSUN, command::runFileUnit(command::unit::kAuxStatement));
        EXPECT_EQ(c.context.DisplayUnit, command::runFileUnit(command::unit::kDisplay));
        EXPECT_EQ(c.context.Files, auxiliaryHead.NUMFL);
        EXPECT_EQ(c.context.PageWidth, zgdspi.PageWidth);
        EXPECT_EQ(c.context.DisplayMember5, zgdspi.Member5);
        EXPECT_EQ(c.context.SERTAB, zgmain.settings.ZemloElementStyle);
        EXPECT_EQ(c.context.InitialRangeTests, zgrcw2.InitialValues);
    }
    // The plans: on pass 0 only the two reads of set mappings (actions 29
    // and 30) and their coefficients 1 and 2; on pass 1, with the value
    // files, every coefficient and the reads, formulas and the write that
    // make them; on the extra pass nothing.
    EXPECT_EQ(first[0].doig, letters(88, {{29, 30}}));
    EXPECT_EQ(first[0].cscalc, letters(26, {{1, 2}}));
    EXPECT_EQ(first[1].doig, letters(88, {{29, 50}, {52, 53}, {84, 84}, {86, 88}}));
    EXPECT_EQ(first[1].cscalc, letters(26, {{1, 26}}));
    EXPECT_EQ(first[2].doig, letters(88, {}));
    // The value files only after pass 1, which writes the CVL file once
    // with every description header.
    EXPECT_TRUE(command::zgslc1.Written);
    EXPECT_FALSE(platform::unitConnected(command::zgslc1.Unit));
    pulsar_testing::HarFile cvl(std::string(zgmain.run.names.Cvl.trimmed()));
    ASSERT_EQ(cvl.error(), "");
    const std::vector<std::string> headers = cvl.headers();
    const auto at = std::find(headers.begin(), headers.end(), "VRNO");
    ASSERT_NE(at, headers.end());
    EXPECT_EQ(descriptionHeaders(std::vector<std::string>(at, headers.end())), valueFileHeaders("all"));
    // Then every coefficient, all 26 calculated on pass 1.
    EXPECT_EQ(headers.back(), "0026");
    // The extra pass was the first planned pass after the first full pass.
    EXPECT_TRUE(zgmain.switches.LaterPassPlanned);
    // The value stores were started with one element on pass 0.
    EXPECT_EQ(tables::rvinc4.DRCMEM, 1);
    // Without a simulation no Newton questions and no shock check.
    EXPECT_TRUE(newtonCalls.empty());
    EXPECT_TRUE(shockCheckCalls.empty());
}

// Without a coefficient value file nothing is written; with option IZ1
// cleared, zero coefficients are kept on pass 1.
TEST_F(Passes, NoValueFileAndOptionIz1) {
    settle("IZ1 = no ;\n");
    runSolutions();
    EXPECT_EQ(qvmain1.trimmed(), "");
    EXPECT_FALSE(command::zgslc1.Written);
    const auto calls = callsOf(1);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[1].keepZeros);
    // Without the value files pass 1 calculates the coefficients that are
    // range-tested (23 and 24, from the Table file) and those the write
    // and the displays need; the reads of 31 to 50 wait.
    EXPECT_EQ(calls[1].cscalc, letters(26, {{1, 2}, {23, 26}}));
    const std::string doig = calls[1].doig;
    EXPECT_EQ(doig.substr(30, 20), std::string(20, 'n'));
}

// A failing range test on pass 0 ends the run at the end of that pass.
TEST_F(Passes, AValueOutOfRangeEndsThePass) {
    settle();
    testing_support::failRangeTestsIn = 3;
    runSolutions();
    EXPECT_EQ(qvmain1.trimmed(), "E-Coeff out of range");
    EXPECT_EQ(groupCalls().size(), 3u);
    EXPECT_TRUE(shows(" Values of at least one coefficient are not in the required range."));
    EXPECT_TRUE(shows(" (See the earlier message.)"));
    EXPECT_TRUE(shows("ZGPROG"));
}

// Three step counts with Gragg's method and extrapolation: pass 0 only in
// solution 1, the first pass of a later solution runs no statements, the
// extrapolation solution runs none, and a CPU line per multi-step solution.
TEST_F(Passes, ASimulationOfThreeStepCounts) {
    settle("CPU = yes ;\n");
    fakeSimulation({2, 4, 6}, "gragg ", true);
    zgmain.settings.KeepZerosLaterSteps = false;
    runSolutions();
    EXPECT_EQ(qvmain1.trimmed(), "");
    std::vector<std::pair<int, int>> passes;
    for (const GroupCall& c : callsOf(1)) passes.emplace_back(c.context.Solution, c.context.SHOWNPASS);
    const std::vector<std::pair<int, int>> expected{{1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 2}, {2, 3}, {2, 4},
                                                    {2, 5}, {3, 2}, {3, 3}, {3, 4}, {3, 5}, {3, 6}, {3, 7}};
    EXPECT_EQ(passes, expected);
    for (const GroupCall& c : callsOf(1)) {
        if (c.context.SHOWNPASS >= 2) {
            EXPECT_FALSE(c.keepZeros);
            EXPECT_EQ(c.context.RDFSNO, c.context.SHOWNPASS % 2 == 0 ? 3 : 4);
            EXPECT_EQ(c.context.WRFSNO, 0);
        }
    }
    EXPECT_EQ(shownAt(" ---> Beginning the extrapolation.").size(), 1u);
    EXPECT_EQ(shownAt(" --->  Beginning pass number 1").size(), 3u) << shown(shownLines());
    EXPECT_EQ(shownAt(" of 3-pass calculation.").size(), 3u);
    EXPECT_EQ(shownAt(" of 7-pass calculation.").size(), 7u);
    EXPECT_EQ(shownAt("[CPU for all of this 2-step calculation").size(), 1u);
    EXPECT_EQ(shownAt("[CPU for all of this 4-step calculation").size(), 1u);
    EXPECT_EQ(shownAt("[CPU for all of this 6-step calculation").size(), 1u);
    EXPECT_EQ(shownAt("[CPU for all of this").size(), 3u);
    EXPECT_TRUE(shownAt(kReads).empty());
    // The Newton questions on every pass, the first passes of the later
    // solutions and the extrapolation solution's pass included; the shock
    // check once at the end of each multi-step solution, none for the
    // extrapolation.
    std::vector<std::pair<int, int>> newton;
    for (const NewtonCall& c : newtonCalls) newton.emplace_back(c.solution, c.shownPass);
    const std::vector<std::pair<int, int>> everyPass{{1, 0}, {1, 1}, {1, 2}, {1, 3}, {2, 1}, {2, 2},
                                                     {2, 3}, {2, 4}, {2, 5}, {3, 1}, {3, 2}, {3, 3},
                                                     {3, 4}, {3, 5}, {3, 6}, {3, 7}, {4, 1}};
    EXPECT_EQ(newton, everyPass);
    ASSERT_FALSE(newtonCalls.empty());
    EXPECT_TRUE(newtonCalls.front().preliminaryPass);
    EXPECT_TRUE(newtonCalls.back().extrapolationSolution);
    ASSERT_EQ(shockCheckCalls.size(), 3u);
    for (std::size_t i = 0; i < shockCheckCalls.size(); ++i) {
        EXPECT_EQ(shockCheckCalls[i].action, "endmstsl");
        EXPECT_EQ(shockCheckCalls[i].solution, static_cast<int>(i) + 1);
        EXPECT_EQ(shockCheckCalls[i].subinterval, 1);
    }
    EXPECT_TRUE(shownAt(" [This is actual Euler step number").empty());
}

// Newton's method: after each pass message of a one-subinterval
// simulation the line of the Euler step, with the pass number; none with
// several subintervals, whose pass messages name the subinterval.
class NewtonLine : public Passes, public ::testing::WithParamInterface<int> {};

TEST_P(NewtonLine, FollowsThePassMessages) {
    const int subintervals = GetParam();
    const Lines expected =
        subintervals == 1 ? Lines{"  --->  Beginning pass number 1 of 2-pass calculation.",
                                  "  [This is actual Euler step number 1.]", "  ",
                                  "  --->  Beginning pass number 2 of 2-pass calculation.",
                                  "  [This is actual Euler step number 2.]"}
                          : Lines{"  --->  Beginning pass number 1 of 2-pass calculation, subinterval 1.", "  ",
                                  "  --->  Beginning pass number 2 of 2-pass calculation, subinterval 1."};
    settle();
    fakeSimulation({2}, "euler ", false);
    zgmain.settings.Newton = true;
    zgpf1.Subintervals = subintervals;
    runSolutions();
    EXPECT_EQ(qvmain1.trimmed(), "");
    Lines passes = shownFrom(" --->  Beginning pass number 1");
    ASSERT_GE(passes.size(), expected.size()) << shown(shownLines());
    passes.resize(expected.size());
    EXPECT_EQ(passes, expected) << shown(shownLines());
    EXPECT_EQ(shownAt(" [This is actual Euler step number").size(), subintervals == 1 ? 2u : 0u);
    ASSERT_FALSE(newtonCalls.empty());
    for (const NewtonCall& c : newtonCalls) EXPECT_TRUE(c.newton);
    // A shock check at the end of each solution: the one-step-count run's
    // second solution, whose pass makes no statements, ends with one too.
    ASSERT_EQ(shockCheckCalls.size(), 2u);
    EXPECT_EQ(shockCheckCalls[0].solution, 1);
    EXPECT_EQ(shockCheckCalls[1].solution, 2);
}

INSTANTIATE_TEST_SUITE_P(Subintervals, NewtonLine, ::testing::Values(1, 2));

// One step count of the Euler method: solution 2 goes straight to the loop
// tests; several subintervals name the subinterval in the pass message.
TEST_F(Passes, OneStepCountAndSubintervals) {
    settle();
    fakeSimulation({3}, "euler ", false);
    zgpf1.Subintervals = 2;
    runSolutions();
    EXPECT_EQ(qvmain1.trimmed(), "");
    for (const GroupCall& c : groupCalls()) EXPECT_EQ(c.context.Solution, 1);
    EXPECT_EQ(callsOf(1).size(), 4u);
    EXPECT_EQ(shownAt(" +++>  Beginning subinterval number 1.").size(), 1u) << shown(shownLines());
    EXPECT_EQ(shownAt(" of 3-pass calculation, subinterval 1.").size(), 3u);
}

// The columns read on the first passes of later subintervals.
TEST_F(Passes, TheReadColumnOfLaterSubintervals) {
    for (const auto& [subinterval, column] : {std::pair{2, 8}, std::pair{3, 9}}) {
        SCOPED_TRACE(subinterval);
        // A run of its own for each: the preparation after pass 0 sizes the
        // work arrays once in a run.
        if (subinterval > 2) {
            TearDown();
            SetUp();
        }
        settle();
        ASSERT_EQ(run(setUpSolutions), Next::NormalEnd);
        zgpf1.Subinterval = subinterval;
        EXPECT_EQ(runPasses(Next::Solution), Next::NormalEnd) << qvmain1.trimmed();
        const auto calls = callsOf(1);
        ASSERT_EQ(calls.size(), 2u);
        for (const GroupCall& c : calls) EXPECT_EQ(c.context.RDFSNO, column);
    }
}

// Automatic accuracy: a subinterval ending at least 1 - 2**-21 of the way
// ends the subintervals.
TEST_F(Passes, AutomaticAccuracyEndsNearOne) {
    struct Case {
        double subend;
        int subintervals;
    };
    const Case cases[] = {{std::nextafter(0.9999995231628418, 0.0), 2},
                          {0.9999995231628418, 1},
                          {0.9999999, 1},
                          {std::numeric_limits<double>::quiet_NaN(), 2}};
    settle();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.subend);
        zgrcw1.AutomaticAccuracy = 1;
        zgmain.passes.SUBEND = c.subend;
        ASSERT_EQ(run(setUpSolutions), Next::NormalEnd) << qvmain1.trimmed();
        EXPECT_EQ(zgpf1.Subintervals, c.subintervals);
        if (c.subintervals == 1) {
            EXPECT_EQ(zgmain.passes.SUBEND, 1.0);
        }
    }
    zgrcw1.AutomaticAccuracy = 0;
}

// The refusals of the pass loop and the pass body.
TEST_F(Passes, RefusedCombinations) {
    settle();
    ASSERT_EQ(run(setUpSolutions), Next::NormalEnd);
    ASSERT_EQ(runBranch(beginSolution), Next::PassLoop);
    {
        zgpostsim1.Phase = true;
        EXPECT_EQ(step(Next::PassLoop), Next::InternalError);
        EXPECT_EQ(qvmain1.trimmed(), "E-Unexpected DoPostsim values");
        zgpostsim1.Phase = false;
    }
    struct Case {
        bool existing;
        bool newton;
        Next entry;
        const char* text;
    };
    const Case cases[] = {{true, false, Next::OwnError, "E-Subtotals and reusing old Eq file not compatible"},
                          {false, true, Next::OwnError, "E-Subtotals and Newton's method not compatible"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        qvmain1.clear();
        freeValueStores();
        tables::rvinc5.SubtotalCount = 1;
        zgpf1.FromEquationsAndBcv = c.existing;
        zgmain.settings.Newton = c.newton;
        zgpf1.Pass = -1;
        EXPECT_EQ(step(Next::ExtraPass), c.entry);
        EXPECT_EQ(qvmain1.trimmed(), c.text);
    }
    qvmain1.clear();
    zgpf1.FromEquationsAndBcv = false;
    zgmain.settings.Newton = false;
    tables::rvinc5.SubtotalCount = 2;
    zgmain.switches.CPAPPROX = true;
    cplog8 = true;
    zgsubt1 = 1;
    cplog1.ApproximateRun = true;
    freeValueStores();
    zgpf1.Pass = -1;
    EXPECT_EQ(step(Next::ExtraPass), Next::InternalError);
    EXPECT_EQ(qvmain1.trimmed(), "E-Expect NSUBTO=NSUBTOAC here");
    zgsubt1 = 0;
    tables::rvinc5.SubtotalCount = 0;
}

// A run from existing Equations and BCV files: pass 0 takes the sets from
// the BCV file and goes to the preparation at once; pass 1 runs only the
// extra actions, m00003 and the end of the pass. The set tables grow only
// beyond their size, keeping the columns the BCV file does not carry.
class BcvPasses : public Passes {
protected:
    // The example settled, then set tables of SETS rows holding NUMST sets
    // with labels, and one subset; the BCV file of three sets and one
    // subset open on the BCV unit.
    void prepare(int sets, int numst, const bcv_testing::BcvFile& file = bcv_testing::smallBcv()) {
        settle();
        tables::RunTables& r = tables::rvinc5;
        tables::rvinc6 = {};
        tables::rvinc3 = {};
        services::FixedString e = services::newErrorText();
        tables::allst("d", sets, e);
        tables::allss("d", 1, e);
        tables::allel("p", 20, e);
        ASSERT_EQ(e.trimmed(), "");
        r.NUMST = numst;
        r.NUMSS = 1;
        for (int i = 1; i <= numst; ++i) {
            r.stlb(i).assign("label " + std::to_string(i));
            r.stelhd(i).assign("H00" + std::to_string(i));
            r.stpostsim(i).assign("n");
        }
        r.sspostsim(1).assign("n");
        zgtpei.TPSTEL = 20;
        const int unit = openScratchUnit("run.bcv");
        ASSERT_TRUE(bcv_testing::writeBcv(unit, file, e)) << e.trimmed();
        command::runFileUnit(command::unit::kBcv) = unit;
        // The Equations file: one variable (the model's count faked to
        // match), no rows and columns, four nonzeros. The model's
        // coefficients are left out: their sets are not those of the file.
        tables::rvinc1.NUMBVC = 1;
        tables::rvinc1.NUMCS = 0;
        command::runFileUnit(command::unit::kEquations) = equationsFile({});
        zgpf1.FromEquationsAndBcv = true;
        zgprei.StartPositionsGiven = false;
        cap.clear();
        ASSERT_EQ(run(setUpSolutions), Next::NormalEnd);
        ASSERT_EQ(runBranch(beginSolution), Next::PassLoop);
    }
    void TearDown() override {
        zgpf1.FromEquationsAndBcv = false;
        Passes::TearDown();
    }
};

TEST_F(BcvPasses, SetsBeyondTheTableSizeGrowItKeepingTheColumns) {
    prepare(2, 2);
    EXPECT_EQ(step(Next::PassLoop), Next::Preparation) << qvmain1.trimmed();
    const tables::RunTables& r = tables::rvinc5;
    EXPECT_EQ(r.MMNST, 3);
    EXPECT_EQ(r.NUMST, 3);
    EXPECT_EQ(r.stnm(1).trimmed(), "COM");
    EXPECT_EQ(r.stnm(3).trimmed(), "IND");
    for (int i = 1; i <= 2; ++i) {
        EXPECT_EQ(r.stlb(i).trimmed(), "label " + std::to_string(i));
        EXPECT_EQ(r.stelhd(i).trimmed(), "H00" + std::to_string(i));
        EXPECT_EQ(r.stpostsim(i).trimmed(), "n");
    }
    EXPECT_EQ(r.stlb(3).trimmed(), "");
    EXPECT_EQ(r.sspostsim(1).trimmed(), "n");
    EXPECT_EQ(tables::rvinc3.stel(1).trimmed(), "c1");
    EXPECT_TRUE(groupCalls().empty());
    // Pass 1: only the third group and the end of the pass, with no plan.
    EXPECT_EQ(runPasses(Next::Preparation), Next::NormalEnd) << qvmain1.trimmed();
    ASSERT_EQ(groupCalls().size(), 1u);
    EXPECT_EQ(groupCalls()[0].group, 3);
    EXPECT_EQ(groupCalls()[0].context.WRFSNO, 0);
    EXPECT_EQ(groupCalls()[0].doig.find_first_not_of(' '), std::string::npos);
}

TEST_F(BcvPasses, SetsWithinTheTableSizeLeaveItAlone) {
    prepare(5, 2);
    EXPECT_EQ(step(Next::PassLoop), Next::Preparation) << qvmain1.trimmed();
    const tables::RunTables& r = tables::rvinc5;
    EXPECT_EQ(r.MMNST, 5);
    EXPECT_EQ(r.NUMST, 3);
    for (int i = 1; i <= 2; ++i) EXPECT_EQ(r.stlb(i).trimmed(), "label " + std::to_string(i));
}

TEST_F(BcvPasses, AnIncompatibleBcvFileIsPassedUp) {
    prepare(5, 4);
    EXPECT_EQ(step(Next::PassLoop), Next::ErrorReturned);
    EXPECT_EQ(qvmain1.trimmed(), "E-Incompatible BCV file");
}

// More known elements than an element table can hold: a failed
// allocation, before any table is made for them.
TEST_F(BcvPasses, MoreElementsThanATableCanHold) {
    bcv_testing::BcvFile file = bcv_testing::smallBcv();
    file.sizes = {2000000000, 2, 2000000000};
    file.bounds = file.sizes;
    prepare(5, 2, file);
    const int elements = tables::rvinc3.MMEL;
    EXPECT_EQ(step(Next::PassLoop), Next::OwnError);
    EXPECT_EQ(qvmain1.trimmed(), "E-Insufficient memory");
    EXPECT_EQ(tables::rvinc3.MMEL, elements);
}

// An EXS file that holds the end record alone: the loop reads it on every
// pass (rewound on the passes after the groups) and the third group runs;
// on the BCV path the loop comes after the sets are taken from the file.
// An EXS file that ends before "dn" stops the run after the first two
// groups.
TEST_F(Passes, TheExtraActionLoopBetweenTheGroups) {
    for (const bool ended : {true, false}) {
        SCOPED_TRACE(ended);
        TearDown();
        SetUp();
        settle();
        const int unit = openScratchUnit("run.exs");
        const std::string end = "    dn";
        if (ended) {
            ASSERT_EQ(platform::writeRecord(unit, std::span<const char>(end.data(), end.size())), 0);
        }
        command::runFileUnit(command::unit::kExs) = unit;
        zgmain.switches.EXSACTS = true;
        runSolutions();
        if (ended) {
            EXPECT_EQ(qvmain1.trimmed(), "") << cap.out();
            EXPECT_EQ(callsOf(3).size(), 2u);
        } else {
            EXPECT_EQ(qvmain1.trimmed(), "E--END OF FILE DURING READ");
            EXPECT_EQ(callsOf(2).size(), 1u);
            EXPECT_TRUE(callsOf(3).empty());
        }
        zgmain.switches.EXSACTS = false;
    }
}

TEST_F(BcvPasses, TheExtraActionLoopAfterTheSets) {
    prepare(5, 2);
    const int unit = openScratchUnit("run.exs");
    const std::string end = "    dn";
    ASSERT_EQ(platform::writeRecord(unit, std::span<const char>(end.data(), end.size())), 0);
    ASSERT_EQ(platform::rewindUnit(unit), 0);
    command::runFileUnit(command::unit::kExs) = unit;
    zgmain.switches.EXSACTS = true;
    EXPECT_EQ(step(Next::PassLoop), Next::Preparation) << qvmain1.trimmed();
    EXPECT_EQ(runPasses(Next::Preparation), Next::NormalEnd) << qvmain1.trimmed();
    ASSERT_EQ(groupCalls().size(), 1u);
    EXPECT_EQ(groupCalls()[0].group, 3);
    zgmain.switches.EXSACTS = false;
}

// The coefficient value files of the post-simulation passes 1 and 3 with
// the SLC, UDC and AVC files wanted, and where the run goes after them.
// No coefficient is calculated and none lies below LAST, so the AVC file
// gets its description headers and, when the averages are written, is
// closed with the SLC and UDC files reopened by their names.
TEST_F(Passes, TheValueFilesOfThePostSimulationPasses) {
    struct Case {
        int pass;
        bool pass2, pass3;
        std::vector<std::string> words;
        int averages;
        Next next;
    };
    const Case cases[] = {
        {1, false, false, {"juststss", "all", "all"}, 1, Next::NormalEnd},
        {1, true, true, {"none", "notstss", "notstss"}, 0, Next::LoopTests},
        {3, true, true, {"juststss", "juststss", "juststss"}, 1, Next::NormalEnd},
    };
    settle();
    tables::ModelTables& t = tables::rvinc1;
    for (int k = 1; k <= t.NUMCS; ++k) t.cscalc(k).assign("n");
    // The subset mappings are not formed before the preliminary pass.
    zgtpsi.NSSMP = 0;
    zgmain.NUCS = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pass);
        cap.clear();
        // No floating-point flag left over from earlier tests: the averages
        // file begins with a report of them.
        std::feclearexcept(FE_ALL_EXCEPT);
        qvmain1.clear();
        freeValueStores();
        command::RunSwitches& q = zgmain.run.switches;
        q.SlcWanted = q.UdcWanted = q.AvcWanted = true;
        const std::string stem = "pass" + std::to_string(c.pass) + (c.pass3 ? "b" : "a");
        const std::vector<std::string> names{stem + ".slc", stem + ".udc", stem + ".avc"};
        zgmain.run.names.Slc.assign((scratch.path() / names[0]).string());
        zgmain.run.names.Udc.assign((scratch.path() / names[1]).string());
        command::zgslc1 = {openScratchUnit(names[0]), true, false};
        zgmain.run.units.Udc = openScratchUnit(names[1]);
        zgmain.run.units.Avc = openScratchUnit(names[2]);
        const std::vector<int> units{command::zgslc1.Unit, zgmain.run.units.Udc, zgmain.run.units.Avc};
        // The third pass writes the sets to the Solution file.
        const std::string solution = stem + ".sl4";
        services::qvbas1.SolutionWriteStyle.assign("ha");
        command::runFileUnit(command::unit::kSolution) = c.pass3 ? openScratchUnit(solution) : 0;
        psimmod1.PostSimulationWork = true;
        psimmod1.Switch4 = c.pass2;
        psimmod1.Switch5 = c.pass3;
        zgpostsim1.Phase = true;
        zgpf1.Pass = c.pass - 1;
        zgmain.passes.ATTEMPT = 1;
        zgmain.passes.SHOWNPASS = c.pass - 1;
        EXPECT_EQ(step(Next::ExtraPass), c.next) << qvmain1.trimmed();
        // The SLC file is complete after the last post-simulation pass.
        EXPECT_EQ(command::zgslc1.Written, c.next == Next::NormalEnd);
        EXPECT_EQ(!shownAt("(Writing Average values of all Coefficients to AVC file.)").empty(), c.averages == 1)
            << cap.out();
        EXPECT_EQ(platform::unitConnected(units[2]), c.averages == 0);
        if (c.pass3) {
            platform::closeUnit(command::runFileUnit(command::unit::kSolution));
            EXPECT_EQ(std::filesystem::file_size(scratch.path() / solution) > 0, c.pass == 3);
        }
        for (const int unit : units)
            if (platform::unitConnected(unit)) platform::closeUnit(unit);
        for (std::size_t f = 0; f < names.size(); ++f) {
            pulsar_testing::HarFile file((scratch.path() / names[f]).string());
            ASSERT_EQ(file.error(), "") << names[f];
            EXPECT_EQ(descriptionHeaders(file.headers()), valueFileHeaders(c.words[f])) << names[f];
        }
    }
    command::zgslc1 = {};
    zgpostsim1 = {};
    psimmod1 = {};
}

// ---- The preparation after the preliminary pass --------------------------------

class Preparation : public Passes {
protected:
    void TearDown() override {
        tables::zgmemwf = {};
        tables::zgmnz = {};
        tables::zgstmnz = {};
        delnewtl = {};
        systemSizes = {};
        zgpf1.FromEquationsAndBcv = false;
        pknz2 = {};
        nwnz3 = false;
        Passes::TearDown();
    }
    // pulsar's pass 0, up to the preparation.
    void passZero(const std::string& more = "") {
        settle(more);
        ASSERT_EQ(run(setUpSolutions), Next::NormalEnd);
        ASSERT_EQ(runBranch(beginSolution), Next::PassLoop);
        ASSERT_EQ(step(Next::PassLoop), Next::Preparation) << qvmain1.trimmed();
        cap.clear();
    }
    // The simulation test model after its pass 0, with the set sizes pass 0
    // would have found and a simulation wanted.
    void simulationPassZero() {
        ASSERT_EQ(startModel(simulationModelWithUpdates(), "! nothing\n"), "");
        ASSERT_EQ(run(modelTables), Next::NormalEnd) << qvmain1.trimmed();
        // The backsolved-variable tables hold every condensed or
        // backsolved variable: the two of the model.
        tables::ModelTables& t = tables::rvinc1;
        t.bvcncp = {};
        t.bvcnin = {};
        t.bvcnam = {};
        t.bvctp = {};
        t.vclvc1 = {};
        t.sbcomp = {};
        t.bvclvn = {};
        tables::allbvc(2, err);
        t.NUMBVC = 2;
        // Both equations, E_X(COM) and E_TOT, in the condensed system.
        t.eqstat(1).assign("c");
        t.eqstat(2).assign("c");
        tables::RunTables& r = tables::rvinc5;
        // COM 3, MARG 2, REG 4, SREG 2, ALLT 4, FWDT 3, NMRG 1.
        const int sizes[] = {3, 2, 4, 2, 4, 3, 1};
        for (int i = 1; i <= 7; ++i) r.ssz(i) = sizes[i - 1];
        RunSwitches& s = zgmain.switches;
        s.SIMPOSS = s.SIMWANT = true;
        zgmain.run.settings.Method.assign("johansen");
        zgpf1.Pass = 0;
        zgpf1.Subintervals = 1;
        zgpf1.StepCounts = 1;
        tables::zgbpre(err);
        // The value stores, started with one element on pass 0.
        for (auto allocate : {tables::allrcm, tables::allicm, tables::allucm, tables::allcow})
            allocate("p", 1, err);
        ASSERT_EQ(err.trimmed(), "");
        cap.clear();
    }
    // The sizes recorded by the allocators of the work arrays.
    static std::vector<std::int64_t> workSizes() {
        const tables::RunTables& r = tables::rvinc5;
        return {r.MMSHK,      r.MBNCOL,    tables::simres0.DSMRES, r.LstsolSize, r.MstsolSize, r.DLEVRES,
                r.SimrwSize,  r.DVNFGA,    r.DIMMV,                r.ScaleSize};
    }
};

// pulsar has no equations and no variables: every work array gets one
// element; the memory report is printed; with memory sharing the model's
// coefficients are freed on pass 0 and allocated again.
TEST_F(Preparation, OfPulsar) {
    passZero();
    tables::zgmemwf.CoefficientsShareMemory = true;
    EXPECT_EQ(step(Next::Preparation), Next::LoopTests) << qvmain1.trimmed();
    EXPECT_TRUE(shows(" Total memory used")) << cap.out();
    EXPECT_EQ(systemSizes.Rows, 0);
    EXPECT_EQ(systemSizes.Columns, 0);
    EXPECT_EQ(workSizes(), std::vector<std::int64_t>(10, 1));
    // The equation system is not sized.
    EXPECT_EQ(tables::rvinc5.MMNROW, 0);
    EXPECT_EQ(tables::rvinc5.NewtErrSize, 1);
    EXPECT_TRUE(zgprei.StartPositionsGiven);
    const auto& calls = testing_support::allocationCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].routine, "ssdaac");
    EXPECT_EQ(calls[1].routine, "ssalac");
    EXPECT_EQ(calls[1].number, 26);
}

TEST_F(Preparation, WithoutMemorySharingTheCoefficientsStay) {
    passZero();
    EXPECT_EQ(step(Next::Preparation), Next::LoopTests) << qvmain1.trimmed();
    EXPECT_TRUE(testing_support::allocationCalls().empty());
}

// A run from an existing Equations file: every coefficient allocated in
// order, the file checked against the Auxiliary files, the sparse-matrix
// store sized from its nonzeros and the memory report again; debug flag 95
// notes the memory after it.
TEST_F(Preparation, FromAnEquationsFile) {
    passZero();
    tables::rvinc1.NUMBVC = 1;
    zgpf1.FromEquationsAndBcv = true;
    command::runFileUnit(command::unit::kEquations) = equationsFile({});
    services::debugFlag(95) = 1;
    EXPECT_EQ(step(Next::Preparation), Next::LoopTests) << qvmain1.trimmed();
    const auto& calls = testing_support::allocationCalls();
    ASSERT_EQ(calls.size(), 26u);
    for (int c = 1; c <= 26; ++c) {
        EXPECT_EQ(calls[static_cast<std::size_t>(c - 1)].routine, "ssal1c");
        EXPECT_EQ(calls[static_cast<std::size_t>(c - 1)].number, c);
    }
    // Without a simulation the store holds the nonzeros themselves.
    EXPECT_EQ(tables::zgmnz.MMNZ, 4);
    EXPECT_EQ(tables::zgmnz.MMNZ1, 4);
    EXPECT_EQ(pknz2.MMNZ, 4);
    EXPECT_EQ(pknz2.MMNZ1, 4);
    EXPECT_TRUE(nwnz3);
    EXPECT_EQ(shownAt(" Total memory used ").size(), 2u) << cap.out();
    EXPECT_EQ(shownAt("after preliminary allocation of MMNZ,MMNZ1 (USOEBC case)").size(), 1u) << cap.out();
}

// An Equations file whose variables, rows or columns differ from the
// Auxiliary files' stops the run with the two lines, at the main
// program's own entry.
TEST_F(Preparation, AnEquationsFileThatDoesNotFit) {
    const Equations cases[] = {{.variables = 2}, {.rows = 3}, {.pointers = 3}};
    for (const Equations& e : cases) {
        SCOPED_TRACE(e.variables * 100 + e.rows * 10 + e.pointers);
        TearDown();
        SetUp();
        passZero();
        tables::rvinc1.NUMBVC = 1;
        zgpf1.FromEquationsAndBcv = true;
        command::runFileUnit(command::unit::kEquations) = equationsFile(e);
        EXPECT_EQ(step(Next::Preparation), Next::OwnError);
        EXPECT_EQ(qvmain1.trimmed(), "E-Eq file not compatible with Auxiliary files");
        const Lines from = shownFrom(" Is count mismatch between some features of the");
        ASSERT_GE(from.size(), 2u) << cap.out();
        EXPECT_EQ(from[1], "   Equations file being used and the Auxiliary files.");
    }
}

// With a simulation the store takes twice the nonzeros, or the start
// sizes when larger; an allocation that fails prints the memory report
// with the size tried before the run ends with the allocator's error.
TEST_F(Preparation, TheSparseMatrixStoreOfASimulation) {
    for (const bool fails : {false, true}) {
        SCOPED_TRACE(fails);
        TearDown();
        SetUp();
        passZero();
        RunSwitches& s = zgmain.switches;
        s.SIMWANT = true;
        dolevl = false;
        tables::RunTables& r = tables::rvinc5;
        for (int i = 1; i <= r.NUMST; ++i) r.ssz(i) = 2;
        zgpf1.FromEquationsAndBcv = true;
        command::runFileUnit(command::unit::kEquations) = equationsFile({.variables = 0});
        tables::zgstmnz.MMNZ1 = fails ? 50000000 : 20;
        if (!fails) {
            EXPECT_EQ(step(Next::Preparation), Next::LoopTests) << qvmain1.trimmed();
            EXPECT_EQ(tables::zgmnz.MMNZ, 8);
            EXPECT_EQ(tables::zgmnz.MMNZ1, 20);
            EXPECT_EQ(pknz2.MMNZ, 8);
            EXPECT_EQ(pknz2.MMNZ1, 8);
            continue;
        }
        platform::AllocationOverride refuse({.byteLimit = 64u << 20});
        EXPECT_EQ(step(Next::Preparation), Next::ErrorReturned);
        EXPECT_EQ(qvmain1.trimmed(), "E-Insufficient memory");
        const auto totals = shownAt(" Total memory used ");
        ASSERT_EQ(totals.size(), 2u) << cap.out();
        EXPECT_EQ(shownAt("MMNZ=8, MMNZ1=8 and MMNZ2=8").size(), 1u) << cap.out();
        EXPECT_EQ(tables::zgmnz.MMNZ, 8);
        EXPECT_FALSE(nwnz3);
    }
}

// The simulation test model with a simulation faked: the rows, columns and
// largest variable of the equation system, and the sizes every allocator
// of the work arrays is given: with the Newton variable, and with Gragg's
// method over two subintervals, scaled equations and the work arrays shared.
TEST_F(Preparation, OfASimulation) {
    struct Case {
        bool newton;
        std::string method;
        bool shared;
        // MMNROW, NewtErr, MMNCOL, MMLIST, MMSHK, MBNCOL, DSMRES, lstsol,
        // mstsol, DLEVRES, simrw, DVNFGA, DIMMV, the scaling factors, the
        // extent of ikeep1, DUCMEM, rcow (VAL over COM and REG the largest
        // updated coefficient).
        std::vector<std::int64_t> sizes;
    };
    const Case cases[] = {
        {true, "johansen", false, {5, 6, 4, 4, 3, 7, 7, 1, 6, 6, 20, 1, 1, 1, 47, 13, 1}},
        {false, "gragg ", true, {5, 1, 4, 4, 3, 7, 7, 1, 6, 6, 1, 6, 6, 1, 17, 1, 12}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        TearDown();
        SetUp();
        simulationPassZero();
        delnewtl.Member1 = c.newton;
        zgmain.run.settings.Method.assign(c.method);
        if (c.shared) {
            zgpf1.Subintervals = 2;
            zgmain.run.settings.ScaleEquations = true;
            tables::zgmemwf.workFile(tables::slot::kSimWork).Use = true;
            tables::zgmemwf.workFile(tables::slot::kSol1).Use = true;
            tables::zgmemwf.FurtherSwitch1 = true;
        }
        EXPECT_EQ(run(prepareAfterPreliminaryPass), Next::NormalEnd) << qvmain1.trimmed();
        // Rows: E_X over COM and E_TOT; columns: x_cond over COM; the
        // largest: x_cond or x_back; the simulation columns: both.
        const SystemSizes& z = systemSizes;
        EXPECT_EQ(z.Rows, 4);
        EXPECT_EQ(z.Columns, 3);
        EXPECT_EQ(z.LargestVariable, 3);
        EXPECT_EQ(z.SimulationColumns, 6);
        const tables::RunTables& r = tables::rvinc5;
        const std::vector<std::int64_t> sizes{
            r.MMNROW,      r.NewtErrSize, r.MMNCOL, r.MMLIST, r.MMSHK,     r.MBNCOL,
            tables::simres0.DSMRES,       r.LstsolSize,      r.MstsolSize, r.DLEVRES,
            r.SimrwSize,   r.DVNFGA,      r.DIMMV,  r.ScaleSize,           r.Ikeep1Size,
            tables::rvinc7.DUCMEM,        tables::rvinc8.RcowSize};
        EXPECT_EQ(sizes, c.sizes);
        EXPECT_TRUE(shows(" Total memory used ")) << cap.out();
    }
}

// After post-simulation pass 2 only the layout of the post-simulation
// coefficients is made again: no sizes, no report, no work arrays.
TEST_F(Preparation, AfterPostSimulationPass2) {
    passZero();
    tables::zgmemwf.CoefficientsShareMemory = true;
    zgpostsim1.Phase = true;
    zgpostsim1.Pass2 = true;
    zgpf1.Pass = 2;
    EXPECT_EQ(step(Next::Preparation), Next::LoopTests) << qvmain1.trimmed();
    EXPECT_TRUE(zgprei.StartPositionsGiven);
    EXPECT_FALSE(shows(" Total memory used "));
    EXPECT_TRUE(testing_support::allocationCalls().empty());
    EXPECT_EQ(tables::rvinc5.MMSHK, 0);
}

}  // namespace
