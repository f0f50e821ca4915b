// Naming and opening the run files (zgondf): the units, the Equations and
// BCV files from the Command file or the terminal, the Solution file, the
// coefficient-value files, the XAC and Display files, the first headers of
// the new files, and the range test of initial values.
#include "command/run_file_opening.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "headerarray/char_arrays.h"
#include "headerarray/file_style.h"
#include "headerarray/matrices.h"
#include "command/data_file_closing.h"
#include "command/run_closing.h"
#include "services/close_files.h"
#include "services/io_reports.h"
#include "tests/command/run_files_fixture.h"
#include "tests/common/child_run.h"
#include "tests/common/loop_signal.h"

namespace {

namespace fs = std::filesystem;
namespace flag = command::flag;
namespace unit = command::unit;
using command::runFileFlag;
using command::runFileUnit;
using Lines = std::vector<std::string>;

// The terminal lines a failure of the run set-up leaves: the trace line
// and the error text.
Lines failure(const std::string& text) {
    // Gives the three terminal lines a failed set-up ends with, in the order that shows() looks
    // for them: a line of two blanks, the trace line of ZGONDF, and the error text indented three
    // places in brackets. So "E-Could not open Equations file" has to appear as "   (E-Could not
    // open Equations file)".
    return {"  ", testing_support::traceLine("ZGONDF"), "   (" + text + ")"};
}

// The tests work through the state inherited from the base class: RUN holds the switches, names
// and units, CAP the terminal output, ERR the error text. The helpers runCommandFile and
// runTerminal return the error text of the set-up, so an empty string means that it succeeded.
class RunFiles : public testing_support::RunFilesTest {
protected:
    // Checks the three parts of the identification together. The name and the identifier are
    // compared after trimming, so padding in the stored text makes no difference. A false result
    // does not tell which part differs.
    bool modelIs(const std::string& name, int version, const std::string& ident) const {
        return run.model.Name.trimmed() == name && run.model.Version == version &&
               run.model.Identifier.trimmed() == ident;
    }
};

// ---- Units and the files of a run that makes none

TEST_F(RunFiles, EveryUnitIsTakenInOrderAndOnlyTheRdtFileIsOpenedWithoutEquationsOrSimulation) {
    ASSERT_EQ(runCommandFile("! nothing\n"), "");
    // The rows stand in the order in which the units have to be taken, so a row moved or added
    // changes the numbers expected after it. A positive member is an index for runFileUnit. The
    // members 0 and -1 are marks of this table alone, for the two units kept outside that list, in
    // rdti and e2wk.
    const struct {
        int member;
        std::string description;
    } units[] = {
        {unit::kEquations, "EQSUN "}, {unit::kDisplay, "DSPUN "}, {unit::kBcv, "BCVUN "}, {unit::kCwk, "CWKUN "},
        {unit::kSwk, "SWKUN "},       {unit::kPwk, "PWKUN "},     {unit::kSolution, "SLNUN "},
        {unit::kDwk, "DWKUN "},       {unit::kIwk, "IWKUN "},     {unit::kXac, "SLXUN "},
        {unit::kEwk, "EWKUN "},       {unit::kUw, "UWUN  "},      {unit::kEnv, "ENVUN "}, {unit::kSh, "SHUN  "},
        {19, "UXUN1 "},               {20, "UXUN2 "},             {21, "UXUN3 "},         {22, "UXUN4 "},
        {0, "RDTUN "},                {-1, "E2KUN "},             {unit::kPn0, "PNSUN "}, {unit::kEn0, "ENSUN "},
        {unit::kSbt, "SBTUN "},
    };
    // The chain starts at the unit taken last before the run files, and each row must be one
    // higher than the row before. Were tableUnit 10, EQSUN would be 11, DSPUN 12, RDTUN (the 19th
    // row) 29 and SBTUN (the 23rd) 33.
    int previous = tableUnit;
    for (const auto& u : units) {
        SCOPED_TRACE(u.description);
        const int taken = u.member > 0 ? runFileUnit(u.member) : u.member == 0 ? command::rdti.Unit : command::e2wk.Unit;
        EXPECT_EQ(taken, previous + 1);
        EXPECT_EQ(descriptionOf(taken), u.description);
        previous = taken;
    }
    // Taking a unit and opening a file on it are separate steps: the units above all have numbers,
    // yet no open flag may be set. Code that wants to know whether a file is there has to ask the
    // flag, not the unit.
    for (int m = 1; m <= command::kRunFileMembers; ++m) EXPECT_FALSE(runFileFlag(m)) << m;
    EXPECT_EQ(command::niouf, 0);
    EXPECT_EQ(command::zgslc1.Unit, 0);
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(scratch.path())) files.push_back(entry.path().filename());
    // A directory iterator gives its entries in no fixed order, so the names are sorted before
    // they are compared with a sorted list.
    std::sort(files.begin(), files.end());
    // The RDT work file under a temporary name.
    EXPECT_EQ(files, (Lines{"model.axs", "model.axt", "qvxx1.rdt", "test.cmf"}));
    // The solution settings keep their start values.
    EXPECT_EQ(program::zgpf1.StepCounts, 1);
    EXPECT_EQ(program::zgpf1.IntegerRecordLimit, 8000);
    EXPECT_EQ(program::zgpf1.RealRecordLimit, 8000);
    EXPECT_EQ(program::zgpf1.CharacterRecordLimit, 30000);
    EXPECT_EQ(run.settings.DwkRecordSize, 200);
    EXPECT_EQ(run.settings.Method.trimmed(), "");
    EXPECT_FALSE(run.settings.Extrapolate);
}

TEST_F(RunFiles, AnUnknownCallerIsRefused) {
    cap.clear();
    // Calls the set-up directly, since the helpers always pass a caller it knows. The refusal
    // comes back as text in err and not as an exception.
    command::zgondf("xx", run, command::qvcm, err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected CALLER");
    EXPECT_TRUE(adviceWritten());
}

// ---- Equations and BCV files from the Command file

TEST_F(RunFiles, UseEquationsFileInAProgramThatCannotSimulate) {
    // Equations is on but CanSimulate is not. No e1.eq4 exists here either, so the expected text
    // also shows that the refusal comes ahead of any attempt to open the file; otherwise the error
    // would be that the Equations file could not be opened.
    run.switches.Equations = true;
    EXPECT_EQ(runCommandFile("use equations file e1 ;\n"), "E-Cannot do sim so cannot use Eq file");
    EXPECT_TRUE(shows({"  ", "  %% This program is not capable of doing simulations",
                       "  (perhaps because there are no UPDATE statements in the model),",
                       "    so cannot use Equations file.", "   You must use PELKO for simulations."}))
        << cap.out();
    EXPECT_FALSE(runFileFlag(flag::kEquationsOpen));
}

TEST_F(RunFiles, ExistingEquationsAndBcvFiles) {
    // How the names come about: without a BCV statement the BCV file takes the stem of the
    // Equations file, e1.eq4 giving e1.bcv. A suffix typed as .EQ4 is not doubled but put in small
    // letters. <cmf> stands for the stem of the Command file, here test.cmf, so <cmf>b becomes
    // testb.bcv.
    const struct {
        std::string statements;
        std::string equations;
        std::string bcv;
    } cases[] = {
        {"use equations file e1 ;\n", "e1.eq4", "e1.bcv"},
        {"use equations file e1.EQ4 ;\n", "e1.eq4", "e1.bcv"},
        {"use equations file e1 ;\nuse bcv file b1.bcv ;\n", "e1.eq4", "b1.bcv"},
        {"use equations file <cmf> ;\nuse bcv file <cmf>b ;\n", "test.eq4", "testb.bcv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statements);
        fresh();
        existingFiles(c.equations, {c.bcv});
        simulating(true);
        // Displays are asked for on purpose. With this switch off the Display file would stay
        // closed in any case, and the last check of the loop would prove nothing about runs from
        // existing files.
        run.switches.DoingDisplays = true;
        ASSERT_EQ(runCommandFile("steps = 1 ;\n" + c.statements + "model = M1 ;\n"), "");
        EXPECT_TRUE(runFileFlag(flag::kEquationsOpen));
        EXPECT_TRUE(runFileFlag(flag::kBcvOpen));
        EXPECT_TRUE(program::zgpf1.FromEquationsAndBcv);
        EXPECT_EQ(platform::unitFileName(runFileUnit(unit::kEquations)), full(c.equations));
        EXPECT_EQ(platform::unitFileName(runFileUnit(unit::kBcv)), full(c.bcv));
        EXPECT_EQ(run.names.Equations.trimmed(), c.equations);
        // The length counts the suffix but no padding: 6 for "e1.eq4", 8 for "test.eq4". It is
        // stored beside the name and has to be kept in step with it.
        EXPECT_EQ(run.names.EquationsLength, static_cast<int>(c.equations.size()));
        EXPECT_EQ(run.names.Bcv.trimmed(), c.bcv);
        EXPECT_EQ(run.names.BcvLength, static_cast<int>(c.bcv.size()));
        EXPECT_TRUE(echoed("Using existing Equations file", runFileUnit(unit::kEquations))) << cap.out();
        EXPECT_TRUE(echoed("Using existing Base Coefficient Values file", runFileUnit(unit::kBcv)));
        // The identification is the file's; the model statements are not read.
        EXPECT_TRUE(modelIs("M7", 3, "model seven"));
        EXPECT_EQ(cap.out().find("Model is"), std::string::npos);
        // A statement that has been read has a negative entry in cmst, one still unread a positive
        // one. The last statement of the file is "model = M1", so a positive entry at ncm shows
        // that nothing took it.
        EXPECT_GT(command::qvcm.cmst(command::qvcm.ncm), 0);
        // Nothing is written on them, and no Display file is opened.
        EXPECT_EQ(headersOf(c.equations), (Lines{"XXWT", "MODL"}));
        EXPECT_FALSE(runFileFlag(flag::kDisplayOpen));
    }
}

TEST_F(RunFiles, ExistingFilesThatDoNotOpen) {
    simulating(true);
    EXPECT_EQ(runCommandFile("use equations file e1 ;\n"), "E-Could not open Equations file");
    EXPECT_TRUE(shows(failure("E-Could not open Equations file")));
    // Now the Equations file exists but no e1.bcv, so the same statement gets one step further and
    // fails at the BCV file. The Equations file stays open with its flag set after that failure,
    // and it is left to the closing code to deal with it.
    existingFiles("e1.eq4", {});
    EXPECT_EQ(runCommandFile("use equations file e1 ;\n"), "E-Could not open BCV file");
    EXPECT_TRUE(runFileFlag(flag::kEquationsOpen));
    EXPECT_FALSE(runFileFlag(flag::kBcvOpen));
}

// Equations is on without CanSimulate, which is enough for a new Equations file but not for a BCV
// file. There is no Solution file to give a stem, so the EWK name comes from the Equations file:
// e1.eq4 gives e1.ewk.
TEST_F(RunFiles, ANewEquationsFileWithItsFirstHeadersReportAndEwkName) {
    run.switches.Equations = true;
    const int report = openReport();
    ASSERT_EQ(runCommandFile("equations file = e1.Eq4 ;\n"), "");
    (void)report;
    const int eq = runFileUnit(unit::kEquations);
    EXPECT_TRUE(runFileFlag(flag::kEquationsOpen));
    EXPECT_TRUE(run.switches.NewEquationsFile);
    EXPECT_EQ(run.names.Equations.trimmed(), "e1.eq4");
    EXPECT_EQ(run.names.EquationsLength, 6);
    EXPECT_TRUE(echoed("New Equations file is", eq)) << cap.out();
    EXPECT_EQ(reportLines(), (Lines{"equations file = " + platform::unitFileName(eq)}));
    EXPECT_EQ(run.names.Ewk.trimmed(), "e1.ewk");
    // A program that cannot simulate makes no BCV file.
    EXPECT_FALSE(runFileFlag(flag::kBcvOpen));
    // The order of the headers is part of the check. The creation headers come first and the
    // version number last, and a header added to new Equations files has to be entered here at its
    // place.
    EXPECT_EQ(headersOf("e1.eq4"), (Lines{"XXCR", "XXCD", "XXWT", "XXNB", "XXPG", "XXPR", "XXVN"}));
    const auto program = stringsAt("e1.eq4", "XXPG");
    EXPECT_EQ(program.values, Lines{"ZGPROG"});
    EXPECT_EQ(program.longName, "Program which created this Equations file");
    std::string longName;
    EXPECT_EQ(integersAt("e1.eq4", "XXVN", &longName), std::vector<int>{1});
    EXPECT_EQ(longName, "Equations file Version number");
    EXPECT_EQ(stringsAt("e1.eq4", "XXWT").values, Lines{"ha"});
    EXPECT_EQ(stringsAt("e1.eq4", "XXCR").values[0], testing_support::kIdent);
    // The model statements are absent: blank, 1 and blank.
    EXPECT_TRUE(modelIs("", 1, ""));
    EXPECT_TRUE(printed("  (Model is ' '.   Version number is 1.)")) << cap.out();
    // A blank identifier gets no line of its own, whereas a blank name is still shown, as ' '.
    EXPECT_EQ(cap.out().find("Model identifier"), std::string::npos);
}

TEST_F(RunFiles, TheEquationsFileTakesItsOwnWriteStyle) {
    run.switches.Equations = true;
    services::qvbas1.EquationsWriteStyle.assign("4b");
    ASSERT_EQ(runCommandFile("equations file = e1 ;\n"), "");
    // In style "4b" one CREI header takes the place of XXCR and XXCD, so there are six headers
    // where the test above has seven. The rest keep their order.
    EXPECT_EQ(headersOf("e1.eq4"), (Lines{"CREI", "XXWT", "XXNB", "XXPG", "XXPR", "XXVN"}));
    EXPECT_EQ(stringsAt("e1.eq4", "XXWT").values, Lines{"4b"});
}

TEST_F(RunFiles, NoEquationsFileWantedWithoutTheStatementASimulationOrNewton) {
    run.switches.Equations = true;
    run.switches.CanSimulate = true;
    ASSERT_EQ(runCommandFile("model = M1 ;\n"), "");
    // The switch went in as true and the set-up itself turned it off, because nothing in the run
    // calls for an Equations file. It is thus both input and result, and it has to be set again
    // before the second run of this test.
    EXPECT_FALSE(run.switches.Equations);
    EXPECT_FALSE(run.switches.NewEquationsFile);
    EXPECT_FALSE(runFileFlag(flag::kEquationsOpen));
    EXPECT_FALSE(runFileFlag(flag::kBcvOpen));

    // With Newton's method the BCV file is still made.
    run.switches.Equations = true;
    // Newton keeps Equations on although no Equations file is named or made. The two open flags
    // must therefore be looked at separately: here BCV is open and Equations is not.
    run.switches.Newton = true;
    ASSERT_EQ(runCommandFile("BCV file = b ;\n"), "");
    EXPECT_TRUE(run.switches.Equations);
    EXPECT_FALSE(runFileFlag(flag::kEquationsOpen));
    EXPECT_TRUE(runFileFlag(flag::kBcvOpen));
    EXPECT_EQ(run.names.Bcv.trimmed(), "b.bcv");
}

TEST_F(RunFiles, TheBcvFileTemporaryOrNamed) {
    // Without a BCV statement the file is temporary. It takes the stem of a Command file ending in
    // .cmf, so s.cmf gives s.bcv; with s.txt there is no such stem and the work name qvxx1.bcv is
    // used. That row also names a Solution file, because s.txt gives no name for that one either.
    // A named file is kept, with .BCV put in small letters.
    const struct {
        std::string cmf;
        std::string statements;
        std::string bcv;
        bool temporary;
    } cases[] = {
        {"s.cmf", "", "s.bcv", true},
        {"s.txt", "solution file = sol ;\n", "qvxx1.bcv", true},
        {"s.cmf", "BCV file = <cmf>-base.BCV ;\n", "s-base.bcv", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cmf + " " + c.statements);
        fresh();
        simulating(true);
        const int report = openReport();
        (void)report;
        ASSERT_EQ(runCommandFile("equations file = e1 ;\n" + c.statements, c.cmf), "");
        const int bcv = runFileUnit(unit::kBcv);
        EXPECT_TRUE(runFileFlag(flag::kBcvOpen));
        EXPECT_EQ(run.switches.TemporaryBcvFile, c.temporary);
        EXPECT_EQ(run.names.Bcv.trimmed(), c.bcv);
        EXPECT_EQ(run.names.BcvLength, static_cast<int>(c.bcv.size()));
        // A temporary file is left out of both the terminal echo and the report, as the user did
        // not ask for it by name. The two conditions have to agree, so the list expected from the
        // report below is built with the same test.
        EXPECT_EQ(echoed("New Base Coefficient Values file is", bcv), !c.temporary);
        Lines expected{"equations file = " + platform::unitFileName(runFileUnit(unit::kEquations))};
        if (!c.temporary) expected.push_back("bcv file = " + platform::unitFileName(bcv));
        EXPECT_EQ(reportLines(), expected);
        // The BCV file's Creation Information in two unformatted records.
        const Lines records = ha_testing::recordsOf(c.bcv);
        ASSERT_EQ(records.size(), 2u);
        EXPECT_EQ(records[0], "CREI");
        // The second record is 214 bytes long: four blanks, then three lines of 70 characters, 4 +
        // 3 * 70. The first of the lines starts with the identification of the program, directly
        // after the blanks.
        ASSERT_EQ(records[1].size(), 4u + 3 * 70);
        EXPECT_EQ(records[1].substr(0, 4 + testing_support::kIdent.size()), "    " + testing_support::kIdent);
    }
}

TEST_F(RunFiles, TheModelStatements) {
    run.switches.Equations = true;
    // The identifier is given with two blanks between its words and is expected back with one, so
    // runs of blanks inside a value do not survive the reading of a statement.
    ASSERT_EQ(runCommandFile("equations file = e1 ;\nmodel = M1 ;\nversion = 2 ;\nidentifier = abc  def ;\n"), "");
    EXPECT_TRUE(modelIs("M1", 2, "abc def"));
    EXPECT_TRUE(shows({"  (Model is 'M1'.   Version number is 2.)", "  (Model identifier is 'abc def'.)"}))
        << cap.out();
    // In contrast to a run from existing files, the model statements are used here. All entries
    // must be negative, since a positive one would mean a statement that nothing has read.
    for (int n = 1; n <= command::qvcm.ncm; ++n) EXPECT_LT(command::qvcm.cmst(n), 0) << n;
}

TEST_F(RunFiles, NewFilesThatDoNotOpen) {
    // A folder that already has the wanted name makes the opening of a new file fail whatever
    // rights the user has. The folders are made once before the loop, as fresh() renews the state
    // of the run but leaves what is on the disk.
    fs::create_directory("taken.eq4");
    fs::create_directory("taken.bcv");
    const struct {
        std::string statements;
        std::string error;
    } cases[] = {
        {"equations file = nofolder/e1 ;\n", "E-Could not open Equations file"},
        {"equations file = taken ;\n", "E-Could not open Equations file"},
        {"equations file = e1 ;\nbcv file = nofolder/b ;\n", "E-Could not open BCV file"},
        {"equations file = e2 ;\nbcv file = taken ;\n", "E-Could not open BCV file"},
        {"equations file = <cmf> ;\n", "E-<cmf> replacement not allowed here"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statements);
        simulating(true);
        // The Solution file is named because run.txt gives no default name for it; the error can
        // then come only from the file under test. The Solution flag must still be off, which
        // shows that the Equations and BCV files come first and that a failure there ends the
        // set-up. In the last row <cmf> is refused because the Command file does not end in .cmf.
        EXPECT_EQ(runCommandFile(c.statements + "solution file = s ;\n", "run.txt"), c.error);
        EXPECT_TRUE(printed(testing_support::traceLine("ZGONDF")));
        EXPECT_FALSE(runFileFlag(flag::kSolutionOpen));
        fresh();
    }
}

// ---- Equations and BCV files from the terminal

TEST_F(RunFiles, TheTerminalQuestionAndItsDefault) {
    run.switches.Equations = true;
    run.switches.CanSimulate = true;
    // With this switch on, the answer "n" leads to the question for a new Equations file name.
    // With it off, the questions go straight on to the model and the BCV file, as in the test of a
    // new BCV file further down.
    run.switches.NewEquationsFile = true;
    // An empty answer is "n": a new Equations file, its model asked.
    ASSERT_EQ(runTerminal("\nnew1\nM3\n4\nthird\n"), "");
    EXPECT_TRUE(shows({"  ", "  Do you want to use existing Equations and",
                       "   BCV (Base Coefficient Values) files ? [y/N]"}))
        << cap.out();
    // The five answers are used in order: an empty one for the first question, new1 for the file,
    // then M3, 4 and third for the model. An answer too many or too few would shift all that
    // follow.
    EXPECT_EQ(run.names.Equations.trimmed(), "new1.eq4");
    EXPECT_TRUE(modelIs("M3", 4, "third"));
    EXPECT_TRUE(runFileFlag(flag::kEquationsOpen));
    EXPECT_FALSE(program::zgpf1.FromEquationsAndBcv);
}

TEST_F(RunFiles, ExistingFilesFromTheTerminal) {
    existingFiles("e1.eq4", {"e1.bcv"});
    run.switches.Equations = true;
    run.switches.CanSimulate = true;
    // The BCV file's name offered is the Equations file's stem.
    ASSERT_EQ(runTerminal("y\ne1\n\n"), "");
    // The answers were "y", the name e1 and an empty line. The empty line accepts the offered
    // name, so e1 leads to e1.bcv without being typed a second time.
    EXPECT_TRUE(shows({"  ", "  Existing Equations file", "  -----------------------"})) << cap.out();
    EXPECT_TRUE(shows({"  ", "  Existing Base Coefficient Values file", "  -------------------------------------"}));
    EXPECT_TRUE(runFileFlag(flag::kEquationsOpen));
    EXPECT_TRUE(runFileFlag(flag::kBcvOpen));
    EXPECT_TRUE(program::zgpf1.FromEquationsAndBcv);
    EXPECT_EQ(platform::unitFileName(runFileUnit(unit::kBcv)), full("e1.bcv"));
    EXPECT_EQ(run.names.EquationsLength, 6);
    EXPECT_EQ(run.names.BcvLength, 6);
    EXPECT_TRUE(modelIs("M7", 3, "model seven"));
}

TEST_F(RunFiles, ExistingFilesFromTheTerminalThatFail) {
    existingFiles("e1.eq4", {});
    run.switches.Equations = true;
    run.switches.CanSimulate = true;
    // An Equations file that does not open asks the question again.
    ASSERT_EQ(runTerminal("y\nmissing\nn\nn\nM\n1\nid\nbase\n"), "") << cap.out();
    // The eight answers run like this: "y", the name missing, "n" to another name, "n" to the
    // repeated question, then M, 1 and id for the model and base for the BCV file. The first line
    // of the question must therefore be shown exactly twice.
    const Lines shown = testing_support::lines(cap.out());
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "  Do you want to use existing Equations and"), 2);
    EXPECT_FALSE(runFileFlag(flag::kEquationsOpen));
    fresh();
    run.switches.Equations = true;
    run.switches.CanSimulate = true;
    // A BCV file that does not open, and no other name tried.
    EXPECT_EQ(runTerminal("y\ne1\nmissing\nn\n"), "E-BCV file not opened");
    EXPECT_TRUE(runFileFlag(flag::kEquationsOpen));
    EXPECT_FALSE(runFileFlag(flag::kBcvOpen));
}

TEST_F(RunFiles, ANewEquationsFileFromTheTerminalThenItsBcvFile) {
    run.switches.Equations = true;
    run.switches.CanSimulate = true;
    run.switches.NewEquationsFile = true;
    const int report = openReport();
    (void)report;
    ASSERT_EQ(runTerminal("n\nnew1\nM3\n4\nthird\n"), "");
    const int eq = runFileUnit(unit::kEquations);
    const int bcv = runFileUnit(unit::kBcv);
    // None of the five answers names a BCV file. The name is taken from the new Equations file,
    // new1.eq4 giving new1.bcv, and that file is echoed and reported although no one typed its
    // name.
    EXPECT_EQ(run.names.Bcv.trimmed(), "new1.bcv");
    EXPECT_EQ(run.names.BcvLength, 8);
    EXPECT_TRUE(runFileFlag(flag::kBcvOpen));
    EXPECT_TRUE(echoed("Base Coefficient Values file is", bcv)) << cap.out();
    EXPECT_EQ(reportLines(), (Lines{"equations file = " + platform::unitFileName(eq),
                                   "bcv file = " + platform::unitFileName(bcv)}));
    EXPECT_EQ(run.names.Ewk.trimmed(), "new1.ewk");
    EXPECT_EQ(headersOf("new1.eq4").front(), "XXCR");
    EXPECT_EQ(ha_testing::recordsOf("new1.bcv").front(), "CREI");
}

TEST_F(RunFiles, ANewBcvFileFromTheTerminalWithoutAnEquationsFile) {
    run.switches.Equations = true;
    run.switches.CanSimulate = true;
    // NewEquationsFile is left off here, so after "n" no Equations file is asked for: M2, 5 and
    // "id two" describe the model and base names the BCV file.
    ASSERT_EQ(runTerminal("n\nM2\n5\nid two\nbase\n"), "");
    EXPECT_TRUE(shows({"  ", "  Type in the name of the model."})) << cap.out();
    EXPECT_TRUE(shows({"  ", "  Type in the VERSION number for the model."}));
    EXPECT_TRUE(shows({"  ", "  Type in the MODEL IDENTIFIER for this version of the model."}));
    EXPECT_TRUE(shows({"  ", "  New BCV file", "  ------------"}));
    EXPECT_TRUE(modelIs("M2", 5, "id two"));
    EXPECT_EQ(run.names.Equations.trimmed(), "");
    // A blank name has length 1 and not 0. Code that tests whether there is an Equations file must
    // not compare this length with zero.
    EXPECT_EQ(run.names.EquationsLength, 1);
    EXPECT_EQ(run.names.Bcv.trimmed(), "base.bcv");
    EXPECT_EQ(run.names.BcvLength, 8);
    EXPECT_TRUE(runFileFlag(flag::kBcvOpen));
    EXPECT_FALSE(runFileFlag(flag::kEquationsOpen));

    fresh();
    run.switches.Equations = true;
    run.switches.CanSimulate = true;
    // The last "n" declines to try another name. Only then does the set-up give up, with a text
    // that differs from the one for a Command file, "E-Could not open BCV file".
    EXPECT_EQ(runTerminal("n\nM2\n5\nid two\nnofolder/base\nn\n"), "E-Unable to open BCV file");
}

// ---- The Solution file

TEST_F(RunFiles, TheSolutionFileFromTheCommandFile) {
    // The suffix of the Command file counts in capitals too, so run3.CMF gives run3.sl4. In the
    // second row <cmf>x becomes ax. In the third the stem keeps its capital letter while the
    // suffix is put in small letters: Sol.SL4 becomes Sol.sl4.
    const struct {
        std::string cmf;
        std::string statements;
        std::string solution;
    } cases[] = {
        {"run3.CMF", "", "run3.sl4"},
        {"a.cmf", "solution file = <cmf>x ;\n", "ax.sl4"},
        {"a.txt", "solution file = Sol.SL4 ;\n", "Sol.sl4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cmf);
        fresh();
        simulating();
        ASSERT_EQ(runCommandFile(c.statements, c.cmf), "");
        const int sln = runFileUnit(unit::kSolution);
        EXPECT_TRUE(runFileFlag(flag::kSolutionOpen));
        EXPECT_EQ(platform::unitFileName(sln), full(c.solution));
        EXPECT_EQ(run.names.Solution.trimmed(), c.solution);
        EXPECT_EQ(run.names.SolutionLength, static_cast<int>(c.solution.size()));
        EXPECT_TRUE(echoed("Solution file is", sln)) << cap.out();
        // The work files and the SLC file take the stem.
        const std::string stem = c.solution.substr(0, c.solution.size() - 4);
        // The stem is the Solution name without its last four characters, ".sl4": ax.sl4 has six,
        // which leaves "ax" and gives ax.ewk, ax.uwk and ax.slc. When there is a Solution file,
        // its stem is used for the EWK name.
        EXPECT_EQ(run.names.Ewk.trimmed(), stem + ".ewk");
        EXPECT_EQ(run.names.Uwk.trimmed(), stem + ".uwk");
        EXPECT_EQ(run.names.Slc.trimmed(), stem + ".slc");
    }
}

TEST_F(RunFiles, NoSolutionFileName) {
    simulating();
    EXPECT_EQ(runCommandFile("", "run3.txt"), "E-Solution file name not specified");
    EXPECT_TRUE(shows({"  ", "  %% Solution file name has not been specified.",
                       "  (Put a statement of the form", "   \"solution file = <file_name> ;\"",
                       "  in your Command file.)",
                       " (Alternatively, change Command file name suffix to \".CMF\".",
                       "  Then Solution file will be given same name as Command file.)"}))
        << cap.out();
    EXPECT_FALSE(runFileFlag(flag::kSolutionOpen));

    // Replacement works only where the Command file name ends in .cmf. The same statement is
    // accepted with a.cmf in the test above and refused with a.txt here, before any file is
    // opened.
    EXPECT_EQ(runCommandFile("solution file = <cmf>x ;\n", "a.txt"), "E-<cmf> replacement not allowed here");
    EXPECT_FALSE(runFileFlag(flag::kSolutionOpen));
    EXPECT_EQ(runCommandFile("solution file = nofolder/s ;\n", "a.txt"), "E-Unable to open Solution file");
}

TEST_F(RunFiles, TheSolutionFileFromTheTerminal) {
    simulating();
    ASSERT_EQ(runTerminal("mysol\n"), "");
    EXPECT_TRUE(shows({"  ", "  Solution file", "  -------------"})) << cap.out();
    EXPECT_EQ(run.names.Solution.trimmed(), "mysol.sl4");
    EXPECT_EQ(run.names.SolutionLength, 9);
    EXPECT_TRUE(runFileFlag(flag::kSolutionOpen));
    // Without a Command file: the SLC file, no CMDF or CMFN.
    EXPECT_EQ(run.names.Slc.trimmed(), "mysol.slc");
    const Lines headers = headersOf("mysol.sl4");
    EXPECT_EQ(std::count(headers.begin(), headers.end(), "CMDF"), 0);
    EXPECT_EQ(std::count(headers.begin(), headers.end(), "CMFN"), 0);
}

// ---- The first headers of the Solution file

TEST_F(RunFiles, TheSolutionFilesHeadersInOrder) {
    simulating();
    services::FixedString e = services::newErrorText();
    services::BasicSettings& b = services::qvbas1;
    // The path of the program and the command line are set before the run because they are copied
    // into the headers PGNM and CMDL. The working directory is not set, so WDIR has to show "<not
    // known>".
    b.ExePath.assign("/opt/models/pulsar");
    b.ExePathKnown = true;
    b.CommandLine.assign("pulsar -cmf run3.cmf");
    ASSERT_EQ(runCommandFile("! the run\nslc file = no ;\n", "run3.cmf"), "");
    // The terminal output is copied at this point, before the helpers that read the headers back
    // are called. The checks at the end of the test then judge what the run itself wrote and
    // nothing that came later.
    const std::string shown = cap.out();
    EXPECT_EQ(headersOf("run3.sl4"), (Lines{"XXCR", "XXCD", "XXTD", "XXWT", "XXNB", "XXPG", "XXPR", "XXVN", "PGNM",
                                           "WDIR", "CMDL", "TBFL", "STFL", "XXTT", "TSFN", "CMDF", "CMFN"}));
    const auto stamp = stringsAt("run3.sl4", "XXTD");
    EXPECT_EQ(stamp.longName, "when SL4 and SLC files created");
    // rfind with position 0 is a test of the start of the text: it gives 0 if the stamp begins
    // with "at " and otherwise no position. The rest of the stamp changes from run to run and
    // cannot be compared.
    EXPECT_EQ(stamp.values[0].rfind("at ", 0), 0u) << stamp.values[0];
    const auto program = stringsAt("run3.sl4", "XXPG");
    EXPECT_EQ(program.values, Lines{"ZGPROG"});
    EXPECT_EQ(program.longName, "Program which created this Solution file");
    std::string longName;
    EXPECT_EQ(integersAt("run3.sl4", "XXVN", &longName), std::vector<int>{1});
    EXPECT_EQ(longName, "Solution file Version number");
    EXPECT_EQ(integersAt("run3.sl4", "XXNB"), std::vector<int>{4});
    EXPECT_EQ(stringsAt("run3.sl4", "PGNM").values, Lines{"/opt/models/pulsar"});
    EXPECT_EQ(stringsAt("run3.sl4", "PGNM").longName, "Full path name of program which wrote this file");
    EXPECT_EQ(stringsAt("run3.sl4", "WDIR").values, Lines{"<not known>"});
    EXPECT_EQ(stringsAt("run3.sl4", "WDIR").longName, "Working directory when this file was written");
    EXPECT_EQ(stringsAt("run3.sl4", "CMDL").values, Lines{"pulsar -cmf run3.cmf"});
    EXPECT_EQ(stringsAt("run3.sl4", "CMDL").longName, "Command line when this file was written");
    EXPECT_EQ(stringsAt("run3.sl4", "TBFL").values, (Lines{"equation E1 ...", "update ..."}));
    EXPECT_EQ(stringsAt("run3.sl4", "STFL").values, (Lines{"model", "a", "b"}));
    const auto tt = stringsAt("run3.sl4", "XXTT");
    EXPECT_EQ(tt.values, Lines{test_models::kStamp});
    EXPECT_EQ(tt.longName, "when ZEMLO created MIN,AXT/RVT files");
    EXPECT_EQ(stringsAt("run3.sl4", "TSFN").values, Lines{"model.tab"});
    EXPECT_EQ(stringsAt("run3.sl4", "TSFN").longName, "Model source file names");
    // The line "steps = 1 ;" is not in the text given above; the helper adds it to the file. The
    // CVL test further down, a run without simulation, gets no such line and stores just its own
    // three.
    EXPECT_EQ(stringsAt("run3.sl4", "CMDF").values, (Lines{"! the run", "slc file = no ;", "steps = 1 ;"}));
    const auto cmfn = stringsAt("run3.sl4", "CMFN");
    EXPECT_EQ(cmfn.values, Lines{"run3.cmf"});
    EXPECT_EQ(cmfn.longName, "Name of the Command file");
    // The echo of Header Array reads and writes is on again, and was off
    // for the long texts: nothing of them reached the terminal.
    services::FixedString echo(5);
    services::qveha(echo, e);
    // The set-up turns this echo off for a while, and the setting is shared by all later reads and
    // writes. If it were not turned on again, the rest of the run would be silent about them.
    EXPECT_EQ(echo.trimmed(), "on");
    EXPECT_EQ(shown.find("PGNM"), std::string::npos);
    EXPECT_EQ(shown.find("TBFL"), std::string::npos);
}

TEST_F(RunFiles, UnknownPathsAndMissingModelHeaders) {
    // Writes the model's table file without the three headers listed. They are optional: the
    // Solution file just goes without them, and the set-up reports no error. CMDL is written even
    // though no command line was set.
    writeModel({"TBFL", "STFL", "TSFN"});
    simulating();
    ASSERT_EQ(runCommandFile("slc file = no ;\n", "run3.cmf"), "");
    EXPECT_EQ(stringsAt("run3.sl4", "PGNM").values, Lines{"<not known>"});
    EXPECT_EQ(stringsAt("run3.sl4", "WDIR").values, Lines{"<not known>"});
    EXPECT_EQ(headersOf("run3.sl4"), (Lines{"XXCR", "XXCD", "XXTD", "XXWT", "XXNB", "XXPG", "XXPR", "XXVN", "PGNM",
                                           "WDIR", "CMDL", "XXTT", "CMDF", "CMFN"}));
}

TEST_F(RunFiles, ATableFileWithoutDtxt) {
    // DTXT, in contrast, must be there. It is the source of the stamp stored as XXTT, and without
    // it the set-up stops with an error instead of leaving the header out.
    writeModel({"DTXT"});
    simulating();
    EXPECT_EQ(runCommandFile("", "run3.cmf"), "E-Time/date stamp not found on AXT/RVT file");
    EXPECT_TRUE(adviceWritten());
    EXPECT_TRUE(shows(failure("E-Time/date stamp not found on AXT/RVT file")));
}

TEST_F(RunFiles, ACommandFileThatDoesNotOpenAgainLeavesOutOnlyItsLines) {
    simulating();
    testing_support::freeStatementStore();
    // The steps of runCommandFile are done by hand so that the file can be deleted between the
    // loading of its statements and the set-up. The statements are then known, but the lines for
    // CMDF cannot be read again. That must cost no more than the CMDF header: there is no error,
    // and CMFN still names the file.
    openCommandFile("slc file = no ;\nsteps = 1 ;\n", "gone.cmf");
    // Here "unit" is a variable of the base class and not the namespace alias at the top. Before
    // "::" the compiler looks only for namespaces and types, so unit::kXac and the like still find
    // the alias.
    command::loadCommandFile(unit, err);
    ASSERT_EQ(err.trimmed(), "");
    closeCommandFile();
    fs::remove("gone.cmf");
    services::qvbas1.CmfName.assign("gone.cmf");
    services::qvscmf(true);
    ASSERT_EQ(call(), "");
    const Lines headers = headersOf("gone.sl4");
    EXPECT_EQ(std::count(headers.begin(), headers.end(), "CMDF"), 0);
    EXPECT_EQ(headers.back(), "CMFN");
    EXPECT_EQ(stringsAt("gone.sl4", "CMFN").values, Lines{"gone.cmf"});
}

// ---- The coefficient-value files

TEST_F(RunFiles, SlcUdcAndAvcFilesFromTheSolutionStem) {
    simulating();
    // An AVC file needs an SLC and a UDC file as well. The SLC file is made by default, and the
    // UDC file is asked for here through the command line option. That case has a message in
    // square brackets, while a statement in the Command file gets round ones.
    run.options.UdcGiven = true;
    ASSERT_EQ(runCommandFile("avc file = yes ;\n", "r.cmf"), "");
    EXPECT_TRUE(printed(" [Will produce UDC file (command line).]")) << cap.out();
    EXPECT_TRUE(printed("  (Will produce AVC file.)"));
    const struct {
        int unit;
        std::string description;
        std::string name;
        std::string stampName;
    } files[] = {
        {command::zgslc1.Unit, "SLCUN ", "r.slc", "when SL4 and SLC files created"},
        {run.units.Udc, "UDCUN ", "r.udc", "when SL4 and UDC files created"},
        {run.units.Avc, "AVCUN ", "r.avc", "when SL4 and AVC files created"},
    };
    // One stamp is made for the run and copied to all the files. Equal stamps show that an SLC,
    // UDC or AVC file belongs to a certain Solution file, so the text must be the same in each,
    // while the long name tells which pair was created.
    const std::string stamp = stringsAt("r.sl4", "XXTD").values[0];
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        EXPECT_EQ(descriptionOf(f.unit), f.description);
        EXPECT_EQ(platform::unitFileName(f.unit), full(f.name));
        EXPECT_EQ(headersOf(f.name), (Lines{"XXCR", "XXCD", "XXTD", "XXWT", "XXNB", "XXTT", "TSFN", "CMFN"}));
        const auto td = stringsAt(f.name, "XXTD");
        EXPECT_EQ(td.values[0], stamp);
        EXPECT_EQ(td.longName, f.stampName);
        EXPECT_EQ(stringsAt(f.name, "CMFN").values, Lines{"r.cmf"});
    }
    EXPECT_TRUE(command::zgslc1.Open);
    EXPECT_EQ(run.names.Udc.trimmed(), "r.udc");
    EXPECT_EQ(run.names.Avc.trimmed(), "r.avc");
}

TEST_F(RunFiles, SlcAndUdcStatements) {
    simulating();
    ASSERT_EQ(runCommandFile("slc file = no ;\nudc file = yes ;\n", "r.cmf"), "");
    EXPECT_TRUE(printed("  (Will not produce SLC file.)")) << cap.out();
    EXPECT_TRUE(printed("  (Will produce UDC file.)"));
    // A unit of 0 means that the run has no SLC file. This has to be tested before the unit is
    // used, as the unit is not taken at all when the file is declined.
    EXPECT_EQ(command::zgslc1.Unit, 0);
    EXPECT_FALSE(fs::exists("r.slc"));
    EXPECT_TRUE(fs::exists("r.udc"));
}

TEST_F(RunFiles, AnAvcFileNeedsBothSlcAndUdcFiles) {
    simulating();
    // The SLC file would be made by default, so it is the missing UDC file that makes the request
    // impossible. The set-up stops rather than going on without the AVC file.
    EXPECT_EQ(runCommandFile("avc file = yes ;\n", "r.cmf"), "E-AVC/SLC/UDC problem");
    EXPECT_TRUE(shows({"  ", "  %% Can only write AVC file if producing both SLC and UDC files.", "  "}))
        << cap.out();
    EXPECT_FALSE(fs::exists("r.avc"));
}

TEST_F(RunFiles, ACvlFileInARunWithoutSimulation) {
    const int report = openReport();
    (void)report;
    ASSERT_EQ(runCommandFile("! cvl\nCVL file = Yes ;\ncvl system_coefficients = yes ;\n", "m.cmf"), "");
    EXPECT_TRUE(printed("  (Will write CVL file)")) << cap.out();
    EXPECT_TRUE(printed("  (Will write system-initiated coefficients to CVL file.)"));
    EXPECT_TRUE(run.switches.WriteSystemCoefficients);
    // The CVL file uses the same unit field as the SLC file. This cannot clash, since a CVL file
    // is written only in runs without simulation and an SLC file only in runs with it. The flag
    // Open stays off for a CVL file and so tells the two apart.
    const int cvl = command::zgslc1.Unit;
    EXPECT_EQ(descriptionOf(cvl), "CVLUN ");
    EXPECT_FALSE(command::zgslc1.Open);
    EXPECT_EQ(platform::unitFileName(cvl), full("m.cvl"));
    EXPECT_EQ(run.names.Cvl.trimmed(), "m.cvl");
    EXPECT_EQ(headersOf("m.cvl"),
              (Lines{"XXTD", "XXWT", "XXNB", "XXCR", "XXCD", "TBFL", "XXTT", "TSFN", "CMDF", "CMFN"}));
    EXPECT_EQ(stringsAt("m.cvl", "XXTD").longName, "when CVL file created");
    EXPECT_EQ(stringsAt("m.cvl", "CMDF").longName, "Lines of the Command file");
    EXPECT_EQ(stringsAt("m.cvl", "CMDF").values.size(), 3u);
    EXPECT_EQ(stringsAt("m.cvl", "CMFN").values, Lines{"m.cmf"});
    EXPECT_FALSE(fs::exists("m.sl4"));
    EXPECT_EQ(reportLines(), Lines{});
}

TEST_F(RunFiles, TheCvlFileNamedOrIgnored) {
    // The value is either yes, which gives the stem of the Command file (m.cmf gives m.cvl), or a
    // name. In this name <cmf> becomes m and .CVL is put in small letters, which makes m-v.cvl.
    ASSERT_EQ(runCommandFile("CVL file = <cmf>-v.CVL ;\n", "m.cmf"), "");
    EXPECT_EQ(run.names.Cvl.trimmed(), "m-v.cvl");
    EXPECT_TRUE(fs::exists("m-v.cvl"));
    // The system-coefficients switch keeps its value without the statement.
    EXPECT_FALSE(run.switches.WriteSystemCoefficients);

    fresh();
    simulating();
    // In a simulation the request for a CVL file is dropped with a message and is not an error.
    // The SLC file is declined as well, so that the shared unit has to be 0 at the end.
    ASSERT_EQ(runCommandFile("CVL file = yes ;\nslc file = no ;\n", "m.cmf"), "");
    EXPECT_TRUE(shows({"  ", "  Ignoring request to write CVL file since are doing simulation.", "  "}))
        << cap.out();
    EXPECT_FALSE(fs::exists("m.cvl"));
    EXPECT_EQ(command::zgslc1.Unit, 0);
}

TEST_F(RunFiles, SystemInitiatedCoefficientsOnTheSlcFile) {
    simulating();
    ASSERT_EQ(runCommandFile("slc system_coefficients = no ;\n", "r.cmf"), "");
    EXPECT_TRUE(printed("  (Will not write system-initiated coefficients to SLC file.)")) << cap.out();
    fresh();
    simulating();
    // The switch is set to true beforehand and no statement mentions it. The set-up may change it
    // only when a statement asks for that, and must not put back a default of its own.
    run.switches.WriteSystemCoefficients = true;
    ASSERT_EQ(runCommandFile("! none\n", "r.cmf"), "");
    EXPECT_TRUE(run.switches.WriteSystemCoefficients);
}

TEST_F(RunFiles, CoefficientValueFilesThatDoNotOpen) {
    const struct {
        std::string directory;
        std::string statements;
        bool simulation;
        std::string error;
    } cases[] = {
        {"r.slc", "", true, "E-Unable to open SLC file"},
        {"r.udc", "udc file = yes ;\n", true, "E-Unable to open UDC file"},
        {"r.avc", "udc file = yes ;\navc file = yes ;\n", true, "E-Unable to open AVC file"},
        {"", "cvl file = nofolder/c ;\n", false, "E-Unable to open CVL file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        // A folder in the place of the file makes its opening fail. It is removed after the run
        // because all the simulation rows use the stem r: a folder left as r.slc would stand in
        // the way of the SLC file that the later rows open too.
        if (!c.directory.empty()) fs::create_directory(c.directory);
        if (c.simulation) simulating();
        EXPECT_EQ(runCommandFile(c.statements, "r.cmf"), c.error);
        EXPECT_TRUE(printed(testing_support::traceLine("ZGONDF")));
        if (!c.directory.empty()) fs::remove(c.directory);
        fresh();
    }
}

// ---- The XAC file

TEST_F(RunFiles, TheXacFileOfASingleSolutionWithDebugFlagOne) {
    simulating();
    // The set-up looks at the request for an XAC file only with this debug flag or with
    // extrapolation. A run with a single solution has no extrapolation, so without the flag the
    // statement would go unread, as the next test shows.
    services::debugFlag(1) = 1;
    ASSERT_EQ(runCommandFile("extrapolation accuracy file = yes ;\nslc file = no ;\nsteps = 4 ;\n", "x.cmf"), "");
    const int xac = runFileUnit(unit::kXac);
    EXPECT_TRUE(runFileFlag(flag::kXacOpen));
    EXPECT_EQ(platform::unitFileName(xac), full("x.xac"));
    EXPECT_TRUE(echoed("Extrapolation Accuracy file is", xac)) << cap.out();
    const Lines l = testing_support::fileLines("x.xac", xac);
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l[0], " (Partial results from each of the 4 steps are shown here.)");
    // The echo in the file: comment lines, the name on a line of its own
    // when it does not fit, continued where it is longer than a line.
    const auto bare = [](std::string text) {
        // Drops the comment signs and the blanks, so a text broken over several comment lines
        // compares equal to the same text on one line. "! (This Extrapolation" and "(This
        // Extrapolation" both become "(ThisExtrapolation".
        std::erase_if(text, [](char c) { return c == '!' || c == ' '; });
        return text;
    };
    std::string echo;
    // Joins the lines of the echo until its end mark '.) has been seen. The mark is looked for in
    // the joined text and not in single lines, because a line break may fall inside it. How many
    // lines there are depends on the length of the scratch folder's name.
    for (std::size_t i = 1; i < l.size() && bare(echo).find("'.)") == std::string::npos; ++i) {
        EXPECT_EQ(l[i][0], '!') << l[i];
        echo += l[i];
    }
    EXPECT_EQ(bare(echo), bare("(This Extrapolation Accuracy file is '" + platform::unitFileName(xac) + "'.)"));
    EXPECT_EQ(l[1].rfind("! (This Extrapolation Accuracy file is", 0), 0u);
    // The Creation Information as a print file: comment lines naming the
    // program.
    bool named = false;
    for (const std::string& line : l) named = named || line.find(testing_support::kIdent) != std::string::npos;
    EXPECT_TRUE(named);
}

TEST_F(RunFiles, NoXacFile) {
    simulating();
    services::debugFlag(1) = 1;
    ASSERT_EQ(runCommandFile("extrapolation accuracy file = no ;\n", "x.cmf"), "");
    EXPECT_FALSE(runFileFlag(flag::kXacOpen));
    EXPECT_FALSE(fs::exists("x.xac"));
    // Without debug flag 1 and extrapolation the question is not asked.
    fresh();
    simulating();
    ASSERT_EQ(runCommandFile("extrapolation accuracy file = yes ;\n", "y.cmf"), "");
    EXPECT_FALSE(fs::exists("y.xac"));
    // The first statement is still marked as unread. The request was not refused but never looked
    // at, which is why there is also no message to check.
    EXPECT_GT(command::qvcm.cmst(1), 0);
}

TEST_F(RunFiles, XacFilesThatDoNotOpen) {
    simulating();
    services::debugFlag(1) = 1;
    // This folder stays for both halves of the test. With a Command file the failed opening ends
    // the set-up with an error; at the terminal the same failure is only reported and the run
    // continues without the file.
    fs::create_directory("x.xac");
    EXPECT_EQ(runCommandFile("extrapolation accuracy file = yes ;\n", "x.cmf"), "E-Could not open XAC file");
    EXPECT_FALSE(runFileFlag(flag::kXacOpen));
    fresh();
    simulating();
    services::debugFlag(1) = 1;
    // From the terminal the run goes on.
    ASSERT_EQ(runTerminal("x\ny\n"), "");
    EXPECT_TRUE(shows({"  ", "  Do you want an Extrapolation Accuracy file?  [y/N]"})) << cap.out();
    EXPECT_TRUE(printed("  (Not creating an Extrapolation Accuracy file)"));
    EXPECT_FALSE(runFileFlag(flag::kXacOpen));
}

// ---- The Display file

TEST_F(RunFiles, TheDisplayFile) {
    // A Display name is taken just as it is typed: "out" gets no suffix and "Out.Dis" keeps its
    // capitals, unlike the names of the other files. Only the default is built from the Command
    // file, d.cmf giving d.dis.
    const struct {
        std::string cmf;
        std::string statements;
        std::string display;
    } cases[] = {
        {"d.cmf", "display file = out ;\n", "out"},
        {"d.cmf", "", "d.dis"},
        {"d.txt", "display file = Out.Dis ;\n", "Out.Dis"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cmf + " " + c.statements);
        fresh();
        run.switches.DoingDisplays = true;
        // The width is set before the run because the opening hands it on to the unit of the new
        // file. The query through qvunit below must give the same 132.
        program::zgdspi.PageWidth = 132;
        const int report = openReport();
        ASSERT_EQ(runCommandFile(c.statements, c.cmf), "");
        const int dsp = runFileUnit(unit::kDisplay);
        EXPECT_TRUE(runFileFlag(flag::kDisplayOpen));
        EXPECT_EQ(platform::unitFileName(dsp), full(c.display));
        EXPECT_EQ(run.names.Display.trimmed(), c.display);
        EXPECT_EQ(run.names.DisplayLength, static_cast<int>(c.display.size()));
        EXPECT_TRUE(echoed("Display file is", dsp)) << cap.out();
        EXPECT_EQ(command::niouf, 1);
        // The argument works both ways: it goes in as the unit and comes back as the width. A copy
        // is passed because dsp is still needed afterwards for reading the file.
        int u = dsp;
        services::qvunit("width", u, err);
        EXPECT_EQ(u, 132);
        EXPECT_EQ(testing_support::fileLines("run.rpt", report), Lines{"display file = " + platform::unitFileName(dsp)});
        const Lines l = testing_support::fileLines(c.display, dsp);
        ASSERT_GE(l.size(), 2u);
        EXPECT_EQ(l[0].rfind("! (This Display file is", 0), 0u) << l[0];
        // The Creation Information as comment lines naming the program.
        EXPECT_NE(std::find(l.begin(), l.end(), " !  " + testing_support::kIdent), l.end());
    }
}

TEST_F(RunFiles, NoDisplayFile) {
    run.switches.DoingDisplays = true;
    EXPECT_EQ(runCommandFile("", "d.txt"), "E-Display file name not specified");
    EXPECT_TRUE(shows({"  ", "  %% Display file name has not been specified.",
                       "  (Put a statement of the form", "   \"display file = <file_name> ;\"",
                       "  in your Command file.)",
                       " (Alternatively, change Command file name suffix to \".CMF\".",
                       "  Then Display file will be given same root name as the Command file.)"}))
        << cap.out();
    EXPECT_EQ(runCommandFile("display file = nofolder/out ;\n", "d.cmf"), "E-Display file not opened");
    EXPECT_FALSE(runFileFlag(flag::kDisplayOpen));
    // The count is raised only by a successful opening: it is 1 after the Display file opens and
    // must still be 0 after this failure.
    EXPECT_EQ(command::niouf, 0);
}

TEST_F(RunFiles, TheDisplayFileFromTheTerminal) {
    run.switches.DoingDisplays = true;
    ASSERT_EQ(runTerminal("shown.txt\n"), "");
    EXPECT_TRUE(shows({"  Name of the Display file", "  ------------------------"})) << cap.out();
    EXPECT_TRUE(runFileFlag(flag::kDisplayOpen));
    EXPECT_EQ(run.names.Display.trimmed(), "shown.txt");
    EXPECT_EQ(run.names.DisplayLength, 9);
    EXPECT_EQ(command::niouf, 1);
}

// ---- Files known from their opening

// A signal acted on at any check point of the run set-up, among them those
// of each file's opening and of its echo, leaves every file opened so far
// known to the error end (zgcmf): the Display file stays and is named as
// retained, an incomplete Solution or new Equations file is deleted. No
// file is left that the error end does not know of.
TEST_F(RunFiles, EveryFileIsKnownToTheErrorEndFromItsOpening) {
    // A case has two steps because the first sets switches and must run undisturbed, while the
    // second is the run that receives the signal. KEPT says what the error end has to do with the
    // file: retain it and name it, or delete it.
    struct Case {
        std::string name;
        std::function<void()> setUp;
        std::function<void()> setUpRun;
        std::string file;
        bool kept;
    };
    const auto displays = [this] { run.switches.DoingDisplays = true; };
    const std::vector<Case> cases = {
        {"a Display file named in the Command file", displays,
         [this] { runCommandFile("display file = out.dis ;\n", "d.cmf"); }, "out.dis", true},
        {"a Display file named at the terminal", displays, [this] { runTerminal("shown.txt\n"); }, "shown.txt",
         true},
        {"a Solution file", [this] { simulating(); }, [this] { runCommandFile("", "run3.cmf"); }, "run3.sl4", false},
        {"a new Equations file named at the terminal",
         [this] {
             run.switches.Equations = true;
             run.switches.CanSimulate = true;
             run.switches.NewEquationsFile = true;
         },
         [this] { runTerminal("n\nnew1\nM3\n4\nthird\n"); }, "new1.eq4", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int made = 0;
        // Signals the run at its first check point, then at the second, and so on. The loop needs
        // no upper limit: once n is beyond the last check point the run finishes without being
        // stopped, and that ends it. New check points in the set-up are covered without a change
        // here.
        for (std::int64_t n = 1;; ++n) {
            fresh();
            c.setUp();
            if (!testing_support::runSignalledAtCheck(c.setUpRun, n).stopped) break;
            // At the early check points the file has not been made yet. The rounds in which it was
            // there are counted before the error end has a chance to delete it.
            if (fs::exists(c.file)) ++made;
            services::FixedString e = services::newErrorText();
            e.assign("E-Run interrupted by signal SIGTERM");
            cap.clear();
            command::zgcmf(run, command::RunEnd{}, e);
            if (c.kept) {
                if (fs::exists(c.file)) {
                    EXPECT_TRUE(echoedName(std::string(services::kRetainedIncomplete), full(c.file)))
                        << "signal at check point " << n << "\n"
                        << cap.out();
                }
            } else {
                EXPECT_FALSE(fs::exists(c.file)) << "signal at check point " << n;
            }
        }
        // Without this check the cases that expect a deletion would also pass if the file had
        // never been made, since then there is nothing to find after any signal.
        EXPECT_GT(made, 0);
    }
}

// A LOG that fills while the opening of a new file echoes its name fails
// the run with the file made and connected: the file is known to the error
// end (zgcmf) from its opening all the same, and is deleted as incomplete.
// The LOG is cut at the first and at the last character of each line of
// that echo.
TEST_F(RunFiles, ANewFileIsKnownToTheErrorEndWhenTheLogFillsAtItsOpening) {
    struct Case {
        std::string name;
        std::function<void()> setUp;
        std::string statements;
        std::string file;
    };
    const std::vector<Case> cases = {
        {"a new Equations file", [this] { run.switches.Equations = true; }, "equations file = e1 ;\n", "e1.eq4"},
        {"a new BCV file", [this] { simulating(true); }, "equations file = e1 ;\nbcv file = b1 ;\n", "b1.bcv"},
        {"a Solution file", [this] { simulating(); }, "slc file = no ;\n", "r.sl4"},
        {"an SLC file", [this] { simulating(); }, "", "r.slc"},
        {"an XAC file",
         [this] {
             simulating();
             services::debugFlag(1) = 1;
         },
         "extrapolation accuracy file = yes ;\nslc file = no ;\n", "r.xac"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One complete run from a clean start with a LOG that takes the given number of bytes,
        // where -1 sets no limit. The order matters: the state is renewed, old files are removed,
        // and the LOG is limited last, just before the set-up is called.
        const auto setUpRun = [&](std::int64_t bytes) {
            fresh();
            c.setUp();
            // Only the model's files: no file of an earlier run to be
            // replaced, and so the same lines each time.
            for (const std::string& f : testing_support::fileNamesIn(scratch.path()))
                if (!f.starts_with("model.")) fs::remove(f);
            takeCommandFile(c.statements, "r.cmf");
            logTaking(bytes);
            services::qvsefo(true);
            return call();
        };
        // The first run has no limit and must succeed. Its LOG is the measure for the places to
        // cut, which works only because later runs write the same lines up to that point.
        ASSERT_EQ(setUpRun(-1), "");
        // The echo "(Opened new file 'full name'.)" in the LOG, on one line
        // or spread over several, from START up to END.
        const std::string whole = testing_support::ScratchDir::readFile("run.log");
        const auto line = testing_support::findBlock(
            testing_support::lines(whole), {testing_support::wrapped(" (Opened new file '" + full(c.file) + "'.)")});
        ASSERT_TRUE(line) << whole;
        std::size_t start = 0;
        for (std::size_t n = 0; n < *line; ++n) start = whole.find('\n', start) + 1;
        const std::size_t end = whole.find("'.)", start) + 3;
        std::vector<std::size_t> cuts;
        for (std::size_t at = start; at < end; at = whole.find('\n', at) + 1)
            cuts.insert(cuts.end(), {at, std::min(whole.find('\n', at), end) - 1});
        // An echo on one line from byte 100 up to 150 gives the cuts 100, where none of it fits,
        // and 149, where just the last bracket is lost. If the line breaks at 170 and the echo
        // ends at 190, the cuts are 100, 169, 171 and 189.
        for (const std::size_t bytes : cuts) {
            SCOPED_TRACE("the LOG takes " + std::to_string(bytes) + " bytes");
            const std::string error = setUpRun(static_cast<std::int64_t>(bytes));
            ASSERT_TRUE(services::isWriteError(error)) << error;
            // The file has to be there before the error end is called. This proves that the LOG
            // failed after the file was made, so its absence afterwards is the work of zgcmf and
            // not of an opening that never happened.
            ASSERT_TRUE(fs::exists(c.file));
            services::FixedString e = services::newErrorText();
            e.assign(error);
            command::zgcmf(run, command::RunEnd{}, e);
            EXPECT_FALSE(fs::exists(c.file));
        }
    }
}

// ---- The range test of initial values

TEST_F(RunFiles, TheRangeTestOfInitialValues) {
    const struct {
        std::string statement;
        char letter;
        std::string line;
    } cases[] = {
        {"", 'w', "(Range test of initial values will produce warnings.)"},
        {"range test initial values = yes ;\n", 'y', "(Will range test initial values.)"},
        {"range test initial values = NO ;\n", 'n', "(Will not range test initial values.)"},
        {"range test initial values = warn ;\n", 'w', "(Range test of initial values will produce warnings.)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        // A letter that the set-up never chooses is put in first. The first row has no statement,
        // so without this a value left over from before could pass for the default 'w'.
        program::zgrcw2.InitialValues = '?';
        ASSERT_EQ(runCommandFile(c.statement + "! end\n"), "");
        EXPECT_EQ(program::zgrcw2.InitialValues, c.letter);
        EXPECT_TRUE(printed(" " + c.line)) << cap.out();
    }
    // An unknown value is an error and does not fall back to the default. The accepted words may
    // be written in capitals, as the row with NO shows, but a different word is refused with a
    // list of the valid ones.
    EXPECT_EQ(runCommandFile("range test initial values = extrapolated ;\n"), "E-Unexpected range test initial values");
    EXPECT_TRUE(shows({"  %% Unexpected \"range test initial values =\" value.", "     Expect 'yes' or 'no' or 'warn'.",
                       "  ", testing_support::traceLine("ZGONDF")}))
        << cap.out();
}

}  // namespace
