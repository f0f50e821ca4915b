// Closing the run files at the end of a run (zgcmf), after the run set-up
// (zgondf) opened them: files kept and echoed, work files and incomplete
// new files deleted, the Solution file's summary in the report file, the
// internal errors of a normal end, debug flags 9 and 124 and the CDK file.
#include "command/run_closing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "stores/memory_work_files.h"
#include "tests/command/run_files_fixture.h"
#include "tests/common/child_run.h"

namespace {

namespace fs = std::filesystem;
namespace flag = command::flag;
namespace unit = command::unit;
using command::runFileFlag;
using command::runFileUnit;
using Lines = std::vector<std::string>;

class Closing : public testing_support::RunFilesTest {
protected:
    // Calls zgcmf with the error text ERROR (blank: a normal end); answers
    // the error text it leaves.
    std::string close(const std::string& error = "") {
        cap.clear();
        err.assign(error);
        command::zgcmf(run, end, err);
        return std::string(err.trimmed());
    }
    // A simulating run on "s.cmf" holding TEXT with the steps of a single
    // solution, the Equations file wanted when EQUATIONS.
    void simulate(const std::string& text, bool equations = false) {
        simulating(equations);
        ASSERT_EQ(runCommandFile(text + "slc file = no ;\n", "s.cmf"), "");
    }
    static std::string nameOf(int poolUnit) { return platform::unitFileName(poolUnit); }
    bool internalError(const std::string& text) const {
        return adviceWritten() && shows({"  ", testing_support::traceLine("ZGCMF"), "   (" + text + ")"});
    }
    bool commandFileLines(const std::string& name) const {
        return shows({"  ", " Inputs have been taken from the Command file", " " + name});
    }

    command::RunEnd end;
};

TEST_F(Closing, ARunWithoutSimulation) {
    // The Auxiliary Statement file open beside the Table file.
    int axs = 0;
    services::qvunit("new", axs, err);
    bool opened = false;
    services::opflpn(axs, "model.axs", "old", "unformatted", opened, err);
    ASSERT_TRUE(opened);
    runFileUnit(unit::kAuxStatement) = axs;
    runFileFlag(flag::kAxsOpen) = true;
    runFileFlag(flag::kAxtOpen) = true;
    run.switches.DoingDisplays = true;
    run.switches.DoingAssertions = true;
    ASSERT_EQ(runCommandFile("display file = shown.dis ;\n", "m.cmf"), "");
    const std::string display = nameOf(runFileUnit(unit::kDisplay));
    const std::string rdt = nameOf(command::rdti.Unit);
    ASSERT_TRUE(fs::exists(rdt));
    ASSERT_TRUE(fs::exists("qvxx1-assert-fail.har"));

    ASSERT_EQ(close(), "");
    EXPECT_FALSE(fs::exists(rdt));
    EXPECT_FALSE(fs::exists("qvxx1-assert-fail.har"));
    EXPECT_TRUE(fs::exists("shown.dis"));
    EXPECT_TRUE(echoedName("Display file is", display)) << cap.out();
    EXPECT_TRUE(fs::exists("model.axs"));
    EXPECT_TRUE(fs::exists("model.axt"));
    EXPECT_FALSE(platform::unitConnected(axs));
    EXPECT_FALSE(platform::unitConnected(tableUnit));
    EXPECT_TRUE(shows({"  ", "  (Inputs have been taken from the Command file 'm.cmf')"}));
    EXPECT_FALSE(command::rdti.InUse);
    EXPECT_FALSE(command::zgbas1.Open);
    for (int m = 1; m <= command::kRunFileMembers; ++m) EXPECT_FALSE(runFileFlag(m)) << m;
}

// The Display file is kept at any end; at an error end (an interrupted run
// among them) its echo says, as for the data files, that it may not hold
// every display.
TEST_F(Closing, AtAnErrorEndTheDisplayFileIsRetainedPossiblyIncomplete) {
    struct Case {
        std::string error;
        std::string echo;
    };
    const std::vector<Case> cases = {
        {"", "Display file is"},
        {"E-Run interrupted by signal SIGTERM", "%%Information. Retained (possibly incomplete) file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        run.switches.DoingDisplays = true;
        ASSERT_EQ(runCommandFile("display file = shown.dis ;\n", "m.cmf"), "");
        const std::string display = nameOf(runFileUnit(unit::kDisplay));
        EXPECT_EQ(close(c.error), c.error);
        EXPECT_TRUE(echoedName(c.echo, display)) << cap.out();
        EXPECT_EQ(cap.out().find(c.error.empty() ? "(%%Information." : "(Display file is"), std::string::npos)
            << cap.out();
        EXPECT_TRUE(fs::exists("shown.dis"));
        EXPECT_FALSE(runFileFlag(flag::kDisplayOpen));
    }
}

// At a normal end every output kept whose close fails, or the writing of
// what it still held, stays as far as it was written, and is named so:
// the Solution file (whose close fails; written as a Header Array file or
// in the other style), and the Display file after it (whose last writes
// fail), although the run's error is set by then. Each failure is
// reported, once, naming its file; the run's error is the first, and the
// later failure adds no error text of its own; each
// file is named once, and the error end that follows names neither again.
TEST_F(Closing, EveryKeptOutputWhoseCloseFailsAtTheNormalEndIsNamed) {
    const std::string retained = "%%Information. Retained (possibly incomplete) file";
    for (const char* style : {"ha", "4b"}) {
        SCOPED_TRACE(style);
        fresh();
        services::qvbas1.SolutionWriteStyle.assign(style);
        run.switches.DoingDisplays = true;
        // The Display file takes the byte of the opening's test line only:
        // the display it still holds at the end does not go out.
        platform::failClosingOf("s.sl4");
        platform::failWritesAfter("shown.dis", 1);
        simulate("display file = shown.dis ;\n");
        platform::failClosingOf("");
        platform::failWritesAfter("", 0);
        const std::string solution = nameOf(runFileUnit(unit::kSolution));
        const std::string display = nameOf(runFileUnit(unit::kDisplay));
        ASSERT_EQ(platform::writeLine(runFileUnit(unit::kDisplay), " A display"), 0);
        runFileFlag(flag::kNewSolutionComplete) = true;

        EXPECT_EQ(close(), "E-Error closing unit");
        const Lines out = testing_support::lines(cap.out());
        EXPECT_TRUE(echoedName(retained, solution)) << cap.out();
        EXPECT_TRUE(echoedName(retained, display)) << cap.out();
        EXPECT_EQ(testing_support::countHolding(out, retained), 2u) << cap.out();
        EXPECT_EQ(testing_support::countHolding(out, "** ERROR closing file attached to unit number"), 1u);
        EXPECT_EQ(testing_support::countHolding(out, "[File is '" + solution + "']"), 1u) << cap.out();
        EXPECT_EQ(testing_support::countHolding(out, "Is the disk full?"), 1u) << cap.out();
        EXPECT_EQ(testing_support::countHolding(out, "[File is '" + display + "']"), 1u) << cap.out();
        // The later failure adds no error text or trace of its own.
        EXPECT_EQ(testing_support::countHolding(out, "(E-"), 1u) << cap.out();
        EXPECT_EQ(testing_support::countHolding(out, "(ERROR RETURN FROM ROUTINE: ZGCMF)"), 0u) << cap.out();
        EXPECT_TRUE(fs::exists(solution));
        EXPECT_TRUE(fs::exists(display));
        EXPECT_FALSE(runFileFlag(flag::kSolutionOpen));
        EXPECT_FALSE(runFileFlag(flag::kDisplayOpen));

        EXPECT_EQ(close("E-Error closing unit"), "E-Error closing unit");
        EXPECT_EQ(cap.out().find(retained), std::string::npos) << cap.out();
    }
}

// A Solution file written in the sequential style whose last buffered
// write fails when it is closed at the normal end: the failure is reported
// and the file named, each once, and the file is closed before its unit
// goes back to the pool, so that the unit holds nothing and the next file
// opened on that number opens.
TEST_F(Closing, ASolutionFileWhoseLastWriteFailsIsClosedBeforeItsUnitGoesBack) {
    const std::string retained = "%%Information. Retained (possibly incomplete) file";
    services::qvbas1.SolutionWriteStyle.assign("4b");
    // The Solution file takes the bytes of the opening's test record (an
    // empty record) only: what it holds at its close cannot go out.
    platform::failWritesAfter("s.sl4", 8);
    simulate("");
    platform::failWritesAfter("", 0);
    const int unit = runFileUnit(unit::kSolution);
    const std::string solution = nameOf(unit);
    ASSERT_EQ(platform::writeRecord(unit, std::string_view("SOLN")), 0);
    runFileFlag(flag::kNewSolutionComplete) = true;

    EXPECT_EQ(close(), "E-WRITE ERROR");
    const Lines out = testing_support::lines(cap.out());
    EXPECT_EQ(testing_support::countHolding(out, "Is the disk full?"), 1u) << cap.out();
    EXPECT_EQ(testing_support::countHolding(out, "[File is '" + solution + "']"), 1u) << cap.out();
    EXPECT_EQ(testing_support::countHolding(out, retained), 1u) << cap.out();
    EXPECT_TRUE(echoedName(retained, solution)) << cap.out();
    EXPECT_TRUE(fs::exists(solution));
    EXPECT_FALSE(runFileFlag(flag::kSolutionOpen));
    EXPECT_FALSE(platform::unitConnected(unit));

    ASSERT_EQ(platform::openFile(unit, "next.txt", platform::FileKind::Formatted, platform::OpenStatus::New), 0);
    EXPECT_EQ(platform::unitFileName(unit), (fs::current_path() / "next.txt").string());
    ASSERT_EQ(platform::closeUnit(unit), 0);
}

TEST_F(Closing, TheAssertFailFileIsKeptWhenArraysWereWrittenToIt) {
    run.switches.DoingAssertions = true;
    ASSERT_EQ(runCommandFile("! none\n", "m.cmf"), "");
    command::zgbas1.ArraysWritten = 1;
    ASSERT_EQ(close(), "");
    EXPECT_TRUE(fs::exists("qvxx1-assert-fail.har"));
}

TEST_F(Closing, TheErrorEndDeletesIncompleteNewFilesQuietly) {
    simulate("equations file = e1 ;\nbcv file = b ;\nsteps = 2 4 ;\nsubintervals = 2 ;\n", true);
    const Lines work{"s.swk", "s.pwk", "s.dwk", "s.iwk", "s.rdt"};
    for (const std::string& f : work) ASSERT_TRUE(fs::exists(f)) << f;
    EXPECT_EQ(close("E-Failed elsewhere"), "E-Failed elsewhere");
    for (const std::string& f : Lines{"e1.eq4", "b.bcv", "s.sl4"}) EXPECT_FALSE(fs::exists(f)) << f;
    for (const std::string& f : work) EXPECT_FALSE(fs::exists(f)) << f;
    EXPECT_TRUE(printed(" (Incomplete new Equations file has been deleted.)")) << cap.out();
    EXPECT_TRUE(printed(" (Incomplete new BCV file has been deleted.)"));
    EXPECT_FALSE(adviceWritten());
    EXPECT_TRUE(commandFileLines("s.cmf")) << cap.out();
    EXPECT_EQ(cap.out().find("(Inputs have been"), std::string::npos);
}

// A run stopped during the extra statements (by a signal) leaves their EXS
// and INF scratch files open: the error end deletes both.
TEST_F(Closing, TheErrorEndDeletesTheExtraStatementsScratchFiles) {
    ASSERT_EQ(runCommandFile("! none\n", "m.cmf"), "");
    const struct {
        std::string name;
        std::int32_t& unit;
        bool& open;
        platform::FileKind kind;
    } files[] = {{"m.exs", runFileUnit(unit::kExs), runFileFlag(flag::kExsOpen), platform::FileKind::Unformatted},
                 {"m.inx", command::infi.Unit, command::infi.Open, platform::FileKind::Formatted}};
    for (const auto& f : files) {
        services::qvunit("new", f.unit, err);
        ASSERT_EQ(platform::openFile(f.unit, f.name, f.kind, platform::OpenStatus::New), 0) << f.name;
        f.open = true;
    }
    EXPECT_EQ(close("E-Run interrupted by signal SIGTERM"), "E-Run interrupted by signal SIGTERM");
    for (const auto& f : files) {
        EXPECT_FALSE(fs::exists(f.name)) << f.name;
        EXPECT_FALSE(f.open) << f.name;
        EXPECT_FALSE(platform::unitConnected(f.unit)) << f.name;
    }
}

TEST_F(Closing, CompleteNewFilesAndTheSolutionFilesSummary) {
    const int report = openReport();
    (void)report;
    end.LevelsResults = true;
    simulate("equations file = e1 ;\nsteps = 2 4 ;\nsubintervals = 2 ;\n", true);
    const std::string equations = nameOf(runFileUnit(unit::kEquations));
    const std::string bcv = nameOf(runFileUnit(unit::kBcv));
    const std::string solution = nameOf(runFileUnit(unit::kSolution));
    runFileFlag(flag::kNewEquationsComplete) = true;
    runFileFlag(flag::kNewBcvComplete) = true;
    runFileFlag(flag::kNewSolutionComplete) = true;
    ASSERT_EQ(close(), "");
    EXPECT_TRUE(echoedName("New Equations file is", equations)) << cap.out();
    EXPECT_TRUE(fs::exists("e1.eq4"));
    // The BCV file was temporary (no "BCV file =" statement).
    EXPECT_TRUE(echoedName("Deleted new Base Coefficient Values file", bcv));
    EXPECT_FALSE(fs::exists("s.bcv"));
    EXPECT_TRUE(echoedName("Solution file is", solution));
    EXPECT_TRUE(fs::exists("s.sl4"));
    const Lines l = reportLines();
    const Lines summary{"Solution file = " + solution,
                        "Cumulative solutions = yes",
                        "Individual solutions = no",
                        "Subtotal solutions = no",
                        "Levels solutions = yes",
                        "Levels STLV = yes",
                        "Number multistep solutions = 2",
                        "Solution steps 1 = 2",
                        "Solution steps 2 = 4",
                        "Number subintervals = 2",
                        "Solution method = gragg",
                        "Automatic accuracy = no",
                        "Number complementarities = 0"};
    ASSERT_GE(l.size(), summary.size());
    EXPECT_EQ(Lines(l.end() - static_cast<long>(summary.size()), l.end()), summary);
    EXPECT_TRUE(shows({"  ", "  (Inputs have been taken from the Command file 's.cmf')"})) << cap.out();
}

TEST_F(Closing, ExistingEquationsAndBcvFilesAreKeptWhateverTheirFlags) {
    for (const std::string error : {"", "E-Failed elsewhere"}) {
        SCOPED_TRACE(error);
        fresh();
        existingFiles("e1.eq4", {"e1.bcv"});
        simulate("use equations file e1 ;\n", true);
        runFileFlag(flag::kNewEquationsComplete) = false;
        runFileFlag(flag::kNewSolutionComplete) = true;
        EXPECT_EQ(close(error), error);
        EXPECT_TRUE(fs::exists("e1.eq4"));
        EXPECT_TRUE(fs::exists("e1.bcv"));
        EXPECT_FALSE(runFileFlag(flag::kEquationsOpen));
        EXPECT_FALSE(runFileFlag(flag::kBcvOpen));
        EXPECT_FALSE(adviceWritten());
    }
}

TEST_F(Closing, DebugFlagNineDeletesACompleteNewEquationsFile) {
    simulate("equations file = e1 ;\nbcv file = b ;\n", true);
    const std::string equations = nameOf(runFileUnit(unit::kEquations));
    const std::string bcv = nameOf(runFileUnit(unit::kBcv));
    runFileFlag(flag::kNewEquationsComplete) = true;
    runFileFlag(flag::kNewBcvComplete) = true;
    runFileFlag(flag::kNewSolutionComplete) = true;
    services::debugFlag(9) = 1;
    ASSERT_EQ(close(), "");
    EXPECT_TRUE(echoedName("Deleted new Equations file", equations)) << cap.out();
    EXPECT_FALSE(fs::exists("e1.eq4"));
    // A named BCV file is kept.
    EXPECT_TRUE(echoedName("New Base Coefficient Values file is", bcv));
    EXPECT_TRUE(fs::exists("b.bcv"));
}

TEST_F(Closing, MemorySharingFilesAndTheCdkFileWithAndWithoutDebugFlag124) {
    const Lines shared{"s.s1k", "s.msk", "s.smk"};
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep);
        fresh();
        tables::zgmemwf.SharingMemory = true;
        simulate("");
        for (const std::string& f : shared) ASSERT_TRUE(fs::exists(f)) << f;
        closeOwn(openOwn("s.cdk"));
        tables::zgmemwf.CdkExists = true;
        runFileFlag(flag::kNewSolutionComplete) = true;
        services::debugFlag(124) = keep ? 1 : 0;
        ASSERT_EQ(close(), "");
        for (const std::string& f : shared) EXPECT_EQ(fs::exists(f), keep) << f;
        EXPECT_EQ(fs::exists("s.cdk"), keep);
        EXPECT_EQ(tables::zgmemwf.CdkExists, keep);
        for (const tables::MemoryWorkFile& f : tables::zgmemwf.slots) EXPECT_FALSE(f.Open);
        for (const std::string& f : shared) fs::remove(f);
        fs::remove("s.cdk");
    }
    // At an error end the CDK file is deleted too, the error kept.
    fresh();
    simulate("");
    closeOwn(openOwn("s.cdk"));
    tables::zgmemwf.CdkExists = true;
    EXPECT_EQ(close("E-Failed elsewhere"), "E-Failed elsewhere");
    EXPECT_FALSE(fs::exists("s.cdk"));
    EXPECT_FALSE(tables::zgmemwf.CdkExists);
}

TEST_F(Closing, TheInternalErrorsOfANormalEnd) {
    const struct {
        std::string error;
        std::string statements;
        bool equations;
        bool solutionComplete;
        bool lu;
    } cases[] = {
        {"E-EQS should be kept", "equations file = e1 ;\n", true, true, false},
        {"E-SLN should be kept", "", false, false, false},
        {"E-SLX should be kept", "steps = 2 4 ;\nextrapolation accuracy file = yes ;\n", false, true, false},
        {"E-SAVELU should be false", "", false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        fresh();
        simulate(c.statements, c.equations);
        runFileFlag(flag::kNewSolutionComplete) = c.solutionComplete;
        int lu = 0;
        if (c.lu) {
            lu = openOwn("s.lu");
            runFileUnit(unit::kLu) = lu;
            runFileFlag(flag::kLuOpen) = true;
        }
        EXPECT_EQ(close(), c.error);
        EXPECT_TRUE(internalError(c.error)) << cap.out();
        // Later files are still closed, as at an error end.
        EXPECT_FALSE(fs::exists("s.swk"));
        EXPECT_FALSE(fs::exists("s.rdt"));
        EXPECT_FALSE(command::rdti.InUse);
        // The Command file is named by the error end that follows, once.
        EXPECT_FALSE(commandFileLines("s.cmf")) << cap.out();
        if (c.error == "E-EQS should be kept") {
            EXPECT_FALSE(fs::exists("e1.eq4"));
            EXPECT_TRUE(printed(" (Incomplete new Equations file has been deleted.)"));
        }
        if (c.error == "E-SLN should be kept") {
            EXPECT_TRUE(runFileFlag(flag::kSolutionOpen));
            EXPECT_TRUE(platform::unitConnected(runFileUnit(unit::kSolution)));
        }
        if (c.error == "E-SLX should be kept") {
            EXPECT_FALSE(fs::exists("s.xac"));
        }
        if (c.lu) {
            EXPECT_TRUE(platform::unitConnected(lu));
            EXPECT_TRUE(runFileFlag(flag::kLuOpen));
        }
        const std::string normalEnd = cap.out();
        EXPECT_EQ(close(c.error), c.error);
        EXPECT_TRUE(commandFileLines("s.cmf")) << normalEnd << cap.out();
    }
    // At an error end the LU file is deleted.
    fresh();
    simulate("");
    runFileUnit(unit::kLu) = openOwn("s.lu");
    runFileFlag(flag::kLuOpen) = true;
    EXPECT_EQ(close("E-Failed elsewhere"), "E-Failed elsewhere");
    EXPECT_FALSE(fs::exists("s.lu"));
    EXPECT_TRUE(printed(" (Incomplete new LU file has been deleted.)"));
    EXPECT_FALSE(adviceWritten());
}

}  // namespace

namespace {

// A CVL file opened by the run set-up and never written is deleted at the
// end of the run; one written before the end is kept; without a CVL file
// the unit word keeps its start value and nothing is closed on it.
TEST_F(Closing, ACvlFileThatWasNeverWritten) {
    ASSERT_EQ(runCommandFile("CVL file = yes ;\n", "m.cmf"), "");
    ASSERT_TRUE(fs::exists("m.cvl"));
    const int cvl = command::zgslc1.Unit;
    EXPECT_EQ(close("E-Failed elsewhere"), "E-Failed elsewhere");
    EXPECT_FALSE(fs::exists("m.cvl"));
    EXPECT_FALSE(platform::unitConnected(cvl));
}

TEST_F(Closing, ACvlFileWrittenBeforeAnErrorIsKept) {
    ASSERT_EQ(runCommandFile("CVL file = yes ;\n", "m.cmf"), "");
    // As the coefficient-value writer leaves it.
    ASSERT_EQ(platform::closeUnit(command::zgslc1.Unit), 0);
    command::zgslc1.Written = true;
    EXPECT_EQ(close("E-Coeff out of range"), "E-Coeff out of range");
    EXPECT_TRUE(fs::exists("m.cvl"));
}

TEST_F(Closing, NoCvlFileLeavesTheStartUnitAlone) {
    ASSERT_EQ(runCommandFile("! no CVL file\n", "start.cmf"), "");
    ASSERT_EQ(command::zgslc1.Unit, 0);
    EXPECT_EQ(close("E-Failed elsewhere"), "E-Failed elsewhere");
    EXPECT_TRUE(platform::unitConnected(0));
    EXPECT_EQ(platform::writeLine(0, ""), 0);
}

}  // namespace
