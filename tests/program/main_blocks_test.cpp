// Blocks of the main program run in-process, with the state the test sets:
// the start values of a run, the settings fixed after the option
// statements, the branches of the normal end and the entries of the error
// end.
#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>
#include <string>
#include <vector>

#include "command/option_records.h"
#include "command/run_files.h"
#include "command/statement_store.h"
#include "program/main_program.h"
#include "program/main_records.h"
#include "program/normal_end.h"
#include "run_records/shared_records.h"
#include "program/start_up.h"
#include "services/basic_settings.h"
#include "services/debug_options.h"
#include "services/run_control.h"
#include "services/run_end.h"
#include "stores/interpreter_sizes.h"
#include "stores/memory_work_files.h"
#include "stores/model_tables.h"
#include "stores/sparse_matrix.h"
#include "tests/common/capture.h"
#include "tests/common/scratch.h"
#include "tests/program/model_run_fixture.h"

namespace {

using namespace program;

// The start values of a run, with the terminal captured, in a scratch
// folder.
class MainBlocks : public testing_support::ModelRunTest {
protected:
    // The normal end run until the stop; answers the error text.
    std::string endRun() {
        runUntilStop(Next::NormalEnd);
        return std::string(qvmain1.trimmed());
    }
};

// Every member that the start-up gives a start value, after it changed.
TEST_F(MainBlocks, StartValuesOfTheRecords) {
    tables::rvmxi.fill(9);
    shsolcheck1 = {1, 2.0f, 3};
    for (services::FixedString& line : shsolcheck2) line.assign("old line");
    command::e2wk = {7, false, true};
    command::zglg1.fill(true);
    command::sh0x.NoneExogenousOk = true;
    dolevl = false;
    command::rdti.InUse = true;
    tables::rvinc1.SCSHM = 1;
    cd9077 = {true, false};
    cinril = true;
    pkwens = 4;
    pknz2 = {5, 6, 7};
    cplog1 = {true, true};
    cplog1a = true;
    cplog2 = {true, true};
    cplog3 = true;
    cplog5 = cplog6 = cplog8 = false;
    cplog7 = true;
    cpch2 = 'x';
    orsng = {true, true};
    command::zgincf = {false, 2.0f};
    tables::zgmemwf.workFile(1).Use = true;
    tables::zgmemwf.workFile(2).Unit = 60;
    tables::zgmemwf.ZGMEM1Total = 8;
    zgnzbg = {1, 2, 3, 4};
    command::zgmkow = command::zg48or = true;
    command::newtl = {true, true, true, true};
    command::newtc = 'u';
    command::newti = {7, 8};
    command::newtr = 1.0f;
    command::newtrptlog = {false, true, true, true, true};
    delnewtl = {true, true};
    zgpostsim1 = {true, true, true, true};
    psimmod1 = {true, true, true, true};
    zglowacc = 1;
    services::zgdebg.fill(1);
    services::qvbas1.DimOtherWords = 3;
    zgmain.switches = {.ZGRUN = false, .RVRUN = true, .LOGNOTED = true, .TABLESDONE = true, .CPAPPROX = false};
    zgmain.settings.LuTranspose = true;

    setIdentity();
    setStartValues();

    EXPECT_TRUE(zgmain.switches.ZGRUN);
    EXPECT_FALSE(zgmain.switches.RVRUN);
    EXPECT_EQ(zgmain.Caller.view(), "zg");
    EXPECT_EQ(zgmain.ProgramName.trimmed(), "pulsar");
    EXPECT_EQ(zgmain.ProgramName.size(), 512u);
    EXPECT_EQ(zgmain.settings.AuxStatementName.trimmed(), "pulsar");
    EXPECT_EQ(zgmain.settings.AuxTableName.trimmed(), "pulsar");
    for (int n = 1; n <= 7; ++n) EXPECT_EQ(tables::interpreterSize(n), 0) << n;
    EXPECT_EQ(tables::interpreterSize(8), 9);
    EXPECT_EQ(shsolcheck1.Problem, 0);
    EXPECT_EQ(shsolcheck1.Problems, 0);
    for (const services::FixedString& line : shsolcheck2) EXPECT_EQ(line.trimmed(), "");
    EXPECT_FALSE(command::e2wk.Open);
    EXPECT_TRUE(command::e2wk.Needed);
    EXPECT_TRUE(std::none_of(command::zglg1.begin(), command::zglg1.end(), [](bool b) { return b; }));
    EXPECT_FALSE(command::sh0x.NoneExogenousOk);
    EXPECT_TRUE(dolevl);
    EXPECT_FALSE(command::rdti.InUse);
    EXPECT_EQ(tables::rvinc1.SCSHM, 0);
    EXPECT_FALSE(cd9077.Member1);
    EXPECT_TRUE(cd9077.PreliminaryScheme);
    EXPECT_FALSE(cinril);
    EXPECT_EQ(pkwens, 0);
    EXPECT_EQ(pknz2.MMNZ, 1);
    EXPECT_EQ(pknz2.MMNZ1, 1);
    EXPECT_FALSE(cplog1.AccurateRun || cplog1.ApproximateRun);
    EXPECT_FALSE(cplog1a || cplog2.Member1 || cplog2.Member2 || cplog3);
    EXPECT_TRUE(cplog5 && cplog6 && cplog8);
    EXPECT_FALSE(cplog7);
    EXPECT_EQ(cpch2, ' ');
    EXPECT_FALSE(orsng.Singular || orsng.SolveModified);
    EXPECT_TRUE(command::zgincf.Initialise);
    EXPECT_EQ(command::zgincf.Value, 0.0f);
    EXPECT_FALSE(tables::zgmemwf.workFile(1).Use);
    EXPECT_EQ(tables::zgmemwf.workFile(2).Unit, 0);
    EXPECT_EQ(tables::zgmemwf.ZGMEM1Total, 0);
    EXPECT_EQ(zgnzbg.MMNZ + zgnzbg.MMNZ1 + zgnzbg.MMNZ2 + zgnzbg.LHSNZBIG, 0);
    EXPECT_FALSE(command::zgmkow || command::zg48or);
    EXPECT_FALSE(command::newtl.CorrectionAdded || command::newtl.ChosenAtMenu ||
                 command::newtl.ChosenInCommandFile || command::newtl.MethodIsNewton);
    EXPECT_EQ(command::newtc, 'c');
    EXPECT_EQ(command::newti.StepsPerEuler, 2);
    EXPECT_EQ(command::newti.ExtraStepsAtEnd, 4);
    EXPECT_EQ(command::newtr, 0.0f);
    EXPECT_TRUE(command::newtrptlog.AtStart);
    EXPECT_FALSE(command::newtrptlog.AfterEachSubinterval || command::newtrptlog.AfterSimulation ||
                 command::newtrptlog.AtAllStages || command::newtrptlog.MainProgramMark);
    EXPECT_FALSE(delnewtl.Member1 || delnewtl.Member2);
    EXPECT_FALSE(zgpostsim1.Phase || zgpostsim1.Pass1 || zgpostsim1.Pass2 || zgpostsim1.Pass3);
    EXPECT_FALSE(psimmod1.Switch2 || psimmod1.PostSimulationWork || psimmod1.Switch4 || psimmod1.Switch5);
    EXPECT_EQ(zglowacc, 0);
    EXPECT_TRUE(std::all_of(services::zgdebg.begin(), services::zgdebg.end(), [](int f) { return f == 0; }));
    EXPECT_EQ(services::qvbas1.DimOtherWords, 15);

    // The run switches.
    const RunSwitches& s = zgmain.switches;
    EXPECT_FALSE(s.LOGNOTED || s.TABLESDONE || s.SIMWANT);
    EXPECT_TRUE(s.CPAPPROX);
    const command::OptionSettings& o = zgmain.settings;
    EXPECT_FALSE(o.CommandFileInput);
    EXPECT_EQ(o.CommandFileUnit, 0);
    EXPECT_TRUE(o.TempLogInUse);
    EXPECT_FALSE(o.KeepTempLog || o.Newton || o.LuTranspose || o.NoSimulation || o.NoPostSimulation);
    EXPECT_TRUE(o.UseBR48);
    EXPECT_TRUE(o.Randomize);
    EXPECT_TRUE(o.DoApproxRun);
}

// The preliminary-pass scheme and the scheme flags follow cd9077 member 2.
TEST_F(MainBlocks, ThePreliminaryPassScheme) {
    for (const bool scheme : {true, false}) {
        SCOPED_TRACE(scheme);
        cd9077.PreliminaryScheme = scheme;
        zgprei = {!scheme, true, true};
        zgtpri.Scheme = zgtpei.Scheme = zgtpsi.Scheme = zgtpei.AllStores = !scheme;
        fixPreliminaryScheme();
        EXPECT_EQ(zgprei.SchemeInForce, scheme);
        EXPECT_FALSE(zgprei.PreliminaryPass || zgprei.StartPositionsGiven);
        EXPECT_EQ(zgtpri.Scheme, scheme);
        EXPECT_EQ(zgtpei.Scheme, scheme);
        EXPECT_EQ(zgtpsi.Scheme, scheme);
        EXPECT_EQ(zgtpei.AllStores, scheme);
    }
}

// After the option statements: the figures of accuracy kept within 0 and
// 6, the write styles by debug flag 184, the approximate complementarity
// run by its statement.
TEST_F(MainBlocks, SettingsFixedAfterTheOptionStatements) {
    struct Case {
        int figures;
        int expected;
        bool flag184;
        bool approx;
    };
    for (const Case& c : {Case{-3, 0, false, true}, Case{4, 4, true, false}, Case{9, 6, false, false}}) {
        SCOPED_TRACE(c.figures);
        zgmain.settings.rvinc1 = c.figures;
        services::debugFlag(184) = c.flag184 ? 1 : 0;
        zgmain.settings.DoApproxRun = c.approx;
        EXPECT_EQ(runBlock(settleRunSettings, Next::NormalEnd), Next::NormalEnd);
        EXPECT_EQ(zgmain.settings.rvinc1, c.expected);
        const std::string style = c.flag184 ? "4b" : "ha";
        EXPECT_EQ(services::qvbas1.SolutionWriteStyle.view(), style);
        EXPECT_EQ(services::qvbas1.EquationsWriteStyle.view(), style);
        EXPECT_EQ(zgmain.switches.CPAPPROX, c.approx);
        EXPECT_EQ(zgmain.switches.CpApproxAtStart, c.approx);
    }
}

// Without a Command file: the store keeps one statement and one
// character, and the extra statements count zero.
TEST_F(MainBlocks, NoCommandFileReadsNothing) {
    zgmain.extra = {1, 2, 3, 4, 5, 6, 7};
    EXPECT_EQ(runBlock(readCommandFile, Next::NormalEnd), Next::NormalEnd);
    EXPECT_EQ(runBlock(countExtraStatements, Next::NormalEnd), Next::NormalEnd);
    EXPECT_EQ(command::qvcm.MMCM, 1);
    EXPECT_EQ(command::qvcm.MMCMCH, 1);
    EXPECT_EQ(command::qvcm.ncm, 0);
    const ExtraStatementCounts& n = zgmain.extra;
    EXPECT_EQ(n.NEXFL + n.NEXST + n.NEXSS + n.NEXWR + n.NEXDS + n.NEXIG + n.NEXTR, 0);
    EXPECT_EQ(qvmain1.trimmed(), "");
}

// A run without anything to report ends blank and quiet.
TEST_F(MainBlocks, AQuietNormalEnd) {
    EXPECT_EQ(endRun(), "");
    EXPECT_FALSE(shows("CPU"));
    EXPECT_FALSE(shows("MMNZ"));
    EXPECT_EQ(services::finishRun(errorText()), 0);
}

// The CPU total only when the CPU report was asked for; the compression
// time only above 150 seconds.
TEST_F(MainBlocks, TheCpuLines) {
    zgpf1.ReportCpu = true;
    services::qvbas1.CompressionCpu = 150.5f;
    EXPECT_EQ(endRun(), "");
    EXPECT_TRUE(shows(" [Total CPU is "));
    EXPECT_TRUE(shows("  Total CPU time for compressions in BR48A was about 150.5"));
    EXPECT_TRUE(shows("  You might like to consider not allowing compressions"));
    EXPECT_TRUE(shows("   {though larger values of MMNZ may then be needed)."));
    EXPECT_TRUE(shows("  [See the section in QVD-5 about compressions in BR48.]"));

    cap.clear();
    zgpf1.ReportCpu = false;
    services::qvbas1.CompressionCpu = 150.0f;
    EXPECT_EQ(endRun(), "");
    EXPECT_FALSE(shows("CPU"));
}

// With a simulation wanted: the minimum sizes (MMNZ2 as MMNZ1 with BR28),
// the advice to set them higher unless the growth setting begins "no ",
// and the reallocation advice with its quoted statement.
TEST_F(MainBlocks, TheSparseSizeAdvice) {
    zgmain.switches.SIMWANT = true;
    pknz2 = {10, 20, 5};
    zgmain.settings.UseBR48 = false;
    services::qvbas1.CompressBR48.assign("yes");
    tables::zgmnz.IncreaseCount = 3;
    services::qvbas1.ReallocationCpu = 5.0f;
    services::debugFlag(178) = 1;
    EXPECT_EQ(endRun(), "");
    const std::vector<std::string> out = shownLines();
    EXPECT_TRUE(testing_support::containsRun(out, {"  (Minimum values for successful completion seem to be:",
                                                   "    MMNZ=10, MMNZ1=20, MMNZ2=20.)"}))
        << cap.out();
    EXPECT_TRUE(testing_support::containsRun(out, {"   (But if you reset these parameters,",
                                                   "     ideally set them a few percent higher.)"}))
        << cap.out();
    EXPECT_TRUE(testing_support::containsRun(
        out, {"  %% ADVICE. During this run MMNZ,MMNZ1 were", "       reallocated 3 times. This may have",
              "     slowed down this run considerably."}));
    EXPECT_TRUE(shows("These reallocations added about 5"));
    EXPECT_TRUE(testing_support::containsRun(out, {"   We strongly suggest that you include an appropriate",
                                                   R"(     statement of the form "start with mmnz = <value> ;")",
                                                   "      (see section 13.3 of QVD-3) in your Command file."}));
    EXPECT_TRUE(shows("  [Be guided by the minimum values shown just above.]"));
    // The total-memory report with the store's sizes.
    EXPECT_TRUE(shows("Total memory used so far for all arrays is approximately"));

    // BR48 keeps MMNZ2; "no " growth and no reallocation: the sizes alone.
    cap.clear();
    qvmain1.clear();
    zgmain.settings.UseBR48 = true;
    services::qvbas1.CompressBR48.assign("no ");
    tables::zgmnz.IncreaseCount = 0;
    pknz2 = {10, 20, 5};
    EXPECT_EQ(endRun(), "");
    EXPECT_TRUE(shows("    MMNZ=10, MMNZ1=20, MMNZ2=5.)"));
    EXPECT_FALSE(shows("ideally"));
    EXPECT_FALSE(shows("ADVICE"));
    tables::zgmnz = tables::SparseMatrixStore{};
}

// A structurally singular left-hand-side matrix ends the run with the
// main program's own error.
TEST_F(MainBlocks, AStructurallySingularMatrix) {
    orsng.Singular = true;
    EXPECT_EQ(endRun(), "E-LHS Structurally Singular");
    const std::vector<std::string> out = shownLines();
    EXPECT_TRUE(testing_support::containsRun(
        out, {"  %% LHS Matrix was structurally singular and have",
              "    modified one or more equations in order to solve the model.", "   [See section 15.2 of QVD-3.]",
              "   Check the LOG file to see the details.", "   Keep this in mind when looking at the simulation",
              "    results and updated data."}))
        << cap.out();
    EXPECT_TRUE(printed(testing_support::traceLine("ZGPROG")));
    EXPECT_TRUE(printed("   (E-LHS Structurally Singular)"));
    EXPECT_FALSE(adviceWritten());
    EXPECT_EQ(services::finishRun(errorText()), 1);
}

// The shock check's problem: the lines that are not blank, the size, the
// count line only for several problems, then the internal error.
TEST_F(MainBlocks, AShockCheckProblem) {
    for (const int problems : {1, 3}) {
        SCOPED_TRACE(problems);
        cap.clear();
        qvmain1.clear();
        shsolcheck1 = {1, 0.25f, problems};
        shsolcheck2[0].assign("first line");
        shsolcheck2[1].clear();
        shsolcheck2[2].assign("third line");
        EXPECT_EQ(endRun(), "E-Shock/Solution check problem");
        const std::vector<std::string> out = shownLines();
        std::vector<std::string> expected = {" first line", " third line", "  [Size of error is 0.25000000.]"};
        if (problems > 1) {
            expected.push_back(" There were a total of 3 such errors during the run.");
            expected.push_back(" The information above relates to the first of these.");
        }
        expected.push_back(" Sorry, the above probably indicates a bug in this program.");
        EXPECT_TRUE(testing_support::containsRun(out, expected)) << cap.out();
        EXPECT_TRUE(adviceWritten());
        EXPECT_TRUE(printed("   (E-Shock/Solution check problem)"));
    }
}

// The three entries of the error end: a returned error traces the program
// alone; the main program's own error adds the text; an internal error
// writes the advice first.
TEST_F(MainBlocks, TheEntriesOfTheErrorEnd) {
    struct Case {
        Next entry;
        bool textShown;
        bool advice;
    };
    for (const Case& c : {Case{Next::ErrorReturned, false, false}, Case{Next::OwnError, true, false},
                          Case{Next::InternalError, true, true}}) {
        SCOPED_TRACE(static_cast<int>(c.entry));
        cap.clear();
        errorText().assign("E-Some failure");
        runUntilStop(c.entry);
        EXPECT_EQ(qvmain1.trimmed(), "E-Some failure");
        EXPECT_TRUE(printed(testing_support::traceLine("ZGPROG")));
        EXPECT_EQ(printed("   (E-Some failure)"), c.textShown);
        EXPECT_EQ(adviceWritten(), c.advice);
    }
}

// The input-output entries report and go on as the main program's own
// error: a failed allocation is "E-Insufficient memory" traced "ZGPROG".
TEST_F(MainBlocks, TheInputOutputEntries) {
    const Next entry = runBlock([] { allocationError(12); }, Next::NormalEnd);
    EXPECT_EQ(entry, Next::OwnError);
    EXPECT_TRUE(shows("Unable to allocate sufficient memory."));
    runUntilStop(entry);
    EXPECT_EQ(qvmain1.trimmed(), "E-Insufficient memory");
    const std::vector<std::string> out = shownLines();
    EXPECT_TRUE(testing_support::containsRun(out, {testing_support::traceLine("ZGPROG"), "   (E-Insufficient memory)"}))
        << cap.out();

    cap.clear();
    qvmain1.clear();
    EXPECT_EQ(runBlock([] { deallocationError(3); }, Next::NormalEnd), Next::OwnError);
    EXPECT_EQ(qvmain1.trimmed(), "E-Deallocation error");
}

// A failure inside the normal end goes to the error end's first entry.
TEST_F(MainBlocks, AFailureInTheNormalEndIsAReturnedError) {
    zgmain.switches.SIMWANT = true;
    pknz2 = {-1, 1, -1};
    zgmain.settings.UseBR48 = true;
    EXPECT_EQ(runBlock(adviseSparseSizes, Next::Stop), Next::ErrorReturned);
    EXPECT_EQ(qvmain1.trimmed(), "E-Negative integer not allowed here");
}

}  // namespace
