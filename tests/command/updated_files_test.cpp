// The updated and intermediate data files named and created by zgoadf:
// "updated file", "updated terminal data", "updated formula initial data",
// "intermediate file" and "intermediate extra data" statements, the names
// asked at the terminal, the defaults, the columns each run tries, the
// report lines and the name conflicts.
#include "command/data_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/command/data_files_fixture.h"

namespace {

namespace fs = std::filesystem;
using testing_support::LogicalFile;
using Lines = std::vector<std::string>;

// Fixture whose SetUp switches both kinds of update on; tests about intermediate names alone turn
// FinalUpdates off again, so that no "updated file" statement is needed. The checks read the name
// table through afn(row, column): a row for each logical file in model() order, column 2 for the
// final updated name, columns 3 to 9 for intermediate names.
class UpdatedFiles : public testing_support::DataFilesTest {
protected:
    void SetUp() override {
        DataFilesTest::SetUp();
        writeHeaderArray("data.har");
        args.Updates = true;
        args.FinalUpdates = true;
    }
    // An updated Header Array original named "data.har".
    static LogicalFile updatedFile(const std::string& name = "L") {
        LogicalFile f{name};
        f.updated = true;
        return f;
    }
    // The seven names a row holds in columns 3 to 9, in that order, so that the result compares
    // directly with named().
    static std::vector<std::string> intermediates(int row) {
        std::vector<std::string> names;
        for (int c = 3; c <= 9; ++c) names.push_back(afn(row, c));
        return names;
    }
    // The suffix number is the column number: the stem "mid" gives "mid.ud3" for column 3 up to
    // "mid.ud9" for column 9. Changing the range here needs the same change in intermediates().
    static std::vector<std::string> named(const std::string& stem) {
        std::vector<std::string> names;
        for (int c = 3; c <= 9; ++c) names.push_back(stem + ".ud" + std::to_string(c));
        return names;
    }
};

// ---- Final updated files

TEST_F(UpdatedFiles, UpdatedFileStatementsThatAreRefused) {
    struct Case {
        std::string title;
        std::string statements;
        std::string error;
        Lines wanted;
    };
    // The loop puts two "file" statements in front of each case's own, which is why the unknown
    // name is reported in statement number 3. The "twice" case writes the second name as "l" and
    // still expects a clash with L: logical names match whatever their case. The last case gives
    // no "updated file" statement at all, so the error comes from L being left without a name.
    const std::vector<Case> cases = {
        {"unknown name",
         "updated file NOSUCH = u.har ;\n",
         "E-Unknown logical file name",
         {"  updated file NOSUCH = u.har ;", "   ?", "  %% Semantic error in Command file statement number 3 near",
          "       character number 2.", "  ", "  %% Unknown logical file name 'NOSUCH'."}},
        {"a new file",
         "updated file N = u.har ;\n",
         "E-Do not update NEW file",
         {"  %% Logical file 'N' is a NEW file so must not", "   produce updated version of it."}},
        {"twice",
         "updated file L = u.har ;\nupdated file l = v.har ;\n",
         "E-Updated file name specified twice",
         {"  %% Name of updated version of file 'L'", "   has been specified twice on the Command file."}},
        {"no \"=\"",
         "updated file L u.har x ;\n",
         "E-Error in Command file statement",
         {"  Expected '=' but found 'u.har'."}},
        {"no \";\"",
         "updated file L = u.har x\n;\n",
         "E-Error in Command file statement",
         {"  Expected ';' but found 'x'."}},
        {"no file name",
         "updated file L = ;\n",
         "E-No file name in \"updated file\" statement",
         {"  %% No file name is given in this \"updated file\" statement."}},
        {"a used file without a name",
         "! none\n",
         "E-One updated data file not named",
         {"  %% No name has been given to updated data file with logical name 'L'.",
          "  (Put a statement of the form", "   \"updated file L = <file_name> ;\"", "  in your Command file.)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // L is updated and N is new, so one model serves both the cases that need a file open to
        // updating and the one that must refuse it.
        model({updatedFile(), {"N", "new"}});
        EXPECT_EQ(runCommandFile("file L = data.har ;\nfile N = new.har ;\n" + c.statements), c.error);
        EXPECT_TRUE(shows(c.wanted)) << cap.out();
        EXPECT_TRUE(printed(testing_support::traceLine("ZGOADF")));
    }
}

// Creation only reserves the name: the file must exist afterwards with no bytes in it. The
// originals come first in the report numbering, followed by the updated versions in logical-file
// order.
TEST_F(UpdatedFiles, AnUpdatedFileIsCreatedEmptyAndReported) {
    openReport();
    // The 't' makes this a text file, which the report must show as "text" where L has "HA".
    LogicalFile text{"T", "old", 't'};
    text.updated = true;
    scratch.writeFile("in.txt", "1\n");
    model({updatedFile(), text, {"N", "new"}});
    ASSERT_EQ(runCommandFile("file L = data.har ;\nfile T = in.txt ;\nfile N = new.har ;\n"
                             "updated file L = <cmf>_out.har ;\nupdated file T = out.txt ;\n"),
              "")
        << cap.out();
    // The underline is as long as the heading without its two leading blanks, 50 characters for a
    // one-letter logical name.
    EXPECT_TRUE(shows({"  UPDATED VERSION OF DATA FILE WITH LOGICAL NAME 'L'", "  " + std::string(50, '-')}));
    EXPECT_EQ(afn(1, 2), "test_out.har");
    // Creating the updated file leaves the row's status letters alone: just the first is "k",
    // although column 2 now has a name and a file on disk.
    EXPECT_EQ(statuses(1), "knnnnnnnn");
    EXPECT_TRUE(fs::exists("test_out.har"));
    EXPECT_EQ(fs::file_size("test_out.har"), 0u);
    EXPECT_TRUE(fs::exists("out.txt"));
    EXPECT_EQ(statuses(2), "knnnnnnnn");
    // Three originals take numbers 1 to 3, so the updated versions of L and T are 4 and 5 and the
    // total is 5. N is new and gets no updated entry.
    EXPECT_TRUE(testing_support::containsRun(
        reportLines(), {"Lfile 4 =     HA   updated L", "File 4 = " + full("test_out.har"), "Lfile 5 =     text updated T",
                        "File 5 = " + full("out.txt"), "Number of IOU files = 5"}))
        << testing_support::joinedFrom(reportLines(), 0);
}

TEST_F(UpdatedFiles, AnUpdatedFileStatementForDataNotUpdatedIsOnlyInformation) {
    // L is not marked as updated here, so the statement is accepted without error but has no
    // effect: column 2 stays blank and no file is made.
    model({{"L"}});
    ASSERT_EQ(runCommandFile("file L = data.har ;\nupdated file L = u.har ;\n"), "");
    EXPECT_TRUE(shows({"  %% For information only. Nothing read from logical file 'L' is",
                       "   updated so an updated version of this file will not be produced.",
                       "  [Thus a statement of the form", "   \"updated file L = ... ;\"",
                       "  is not needed in your Command file.]"}))
        << cap.out();
    EXPECT_EQ(afn(1, 2), "");
    EXPECT_FALSE(fs::exists("u.har"));
}

TEST_F(UpdatedFiles, TheTerminalDataRow) {
    struct Case {
        bool updated;
        std::string statement;
        std::string error;
        Lines wanted;
        std::string name;
    };
    // The second and third cases differ in more than the statement: a missing name is an error
    // when terminal data is updated, while a name given when nothing is updated draws a message
    // and is dropped, leaving the expected name blank.
    const std::vector<Case> cases = {
        {true, "updated terminal data = term.upd ;\n", "", {"  FILE TO CONTAIN UPDATED VERSIONS OF DATA",
                                                            "   READ INITIALLY FROM THE TERMINAL"}, "term.upd"},
        {true,
         "",
         "E-Updated terminal data file not named",
         {"  %% No name has been given to the file to hold updated versions of",
          "    data read initially from the terminal..", "  (Put a statement of the form",
          "   \"updated terminal data = <file_name> ;\"", "  in your Command file.)"},
         ""},
        {false,
         "updated terminal data = term.upd ;\n",
         "",
         {"  %% For information only. Nothing read from the terminal is updated",
          "   so an updated version of terminal data will not be produced.", "  [Thus a statement of the form",
          "   \"updated terminal data = <file_name> ;\"", "  is not needed in your Command file.]"},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement + (c.updated ? " updated" : ""));
        // The extra argument 1 adds a row after the logical files. With L as the single file,
        // terminal data is therefore row 2 in the checks below.
        model({updatedFile()}, 1);
        // This letter for row 2 decides between the cases: "y" makes a file name necessary, "n"
        // turns the statement into information only. Flag10 is on in both.
        tables::rvinc5.fludst(2).assign(c.updated ? "y" : "n");
        args.Flag10 = true;
        // L is updated too, so its own "updated file" statement has to be there; without it the
        // run would stop with an error about L instead of reaching the case's result.
        EXPECT_EQ(runCommandFile("file L = data.har ;\nupdated file L = u.har ;\n" + c.statement), c.error);
        EXPECT_TRUE(shows(c.wanted)) << cap.out();
        EXPECT_EQ(afn(2, 2), c.name);
        EXPECT_EQ(statuses(2), "nnnnnnnnn");
    }
    // The file is tried and deleted again.
    EXPECT_FALSE(fs::exists("term.upd"));
}

TEST_F(UpdatedFiles, TheFormulaInitialFile) {
    struct Case {
        std::string title;
        std::string statement;
        bool postSimulation, asked;
        std::string error;
        std::string name;
        bool reported;
    };
    // The default name is the Command file's name without its suffix plus "-suifil.ud0", so
    // "run.cmf" gives "run-suifil.ud0". It is used under post-simulation; otherwise a missing
    // statement is an error. Being asked for affects whether the default is reported, not which
    // name is chosen.
    const std::vector<Case> cases = {
        {"default under post-simulation", "", true, false, "", "run-suifil.ud0", false},
        {"default reported when asked for", "", true, true, "", "run-suifil.ud0", true},
        {"statement", "updated formula initial data = <cmf>.fi ;\n", false, true, "", "run.fi", true},
        {"no name", "", false, true, "E-Updated formula initial data file not named", "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        openReport();
        model({{"L"}}, 1);
        args.Flag12 = true;
        args.SuiInForce = true;
        args.SuiAsked = c.asked;
        // A name left from the case before could hide a missing default or a missing error, so
        // each case starts with a blank one.
        args.FormulaInitialName.clear();
        // This is program-wide state, not part of args. The last two cases set it to false, so the
        // run after the loop also goes without post-simulation.
        program::psimmod1.PostSimulationWork = c.postSimulation;
        EXPECT_EQ(runCommandFile("file L = data.har ;\n" + c.statement, "run.cmf"), c.error);
        EXPECT_TRUE(shows({"  FILE TO CONTAIN UPDATED VERSIONS OF DATA", "   SET INITIALLY VIA FORMULA(INITIAL)s"}));
        EXPECT_EQ(args.FormulaInitialName.trimmed(), c.name);
        // For the case with no name this asks about an empty path, which does not exist, so the
        // check holds there as well.
        EXPECT_FALSE(fs::exists(c.name));
        const Lines report = reportLines();
        // The one original is number 1, so the formula initial file is number 2. Both lines must
        // be absent when the case is not to be reported.
        EXPECT_EQ(testing_support::containsRun(report, {"Lfile 2 =     HA   updated", "File 2 = " + full(c.name)}),
                  c.reported)
            << testing_support::joinedFrom(report, 0);
        if (!c.error.empty()) {
            EXPECT_TRUE(shows({"  (Put a statement of the form", "   \"updated formula initial data = <file_name> ;\""}));
        }
        // Each reported case expects the same number 2, so the units are closed and the counter is
        // put back to zero before the next case opens its report.
        testing_support::closeAllUnits();
        command::niouf = 0;
    }
    // SUI is cleared when the model cannot save formula-initial data.
    model({{"L"}}, 1);
    args.Flag12 = false;
    args.SuiInForce = true;
    args.SuiAsked = true;
    // The same missing name was an error in the last case above. With Flag12 off the run succeeds,
    // because the request itself is dropped.
    ASSERT_EQ(runCommandFile("file L = data.har ;\n"), "");
    EXPECT_FALSE(args.SuiInForce);
    EXPECT_FALSE(args.SuiAsked);
}

TEST_F(UpdatedFiles, UpdatedFilesThatCannotBeCreatedOrShareAName) {
    model({updatedFile("A"), updatedFile("B")});
    // The directory "nodir" is never made, so the updated file for A cannot be created and the run
    // ends before B matters.
    EXPECT_EQ(runCommandFile("file A = data.har ;\nfile B = data.har ;\nupdated file A = nodir/u.har ;\n"
                             "updated file B = v.har ;\n"),
              "E-Unable to open updated data file");

    model({updatedFile("A"), updatedFile("B")});
    // "u.har" and "U.HAR" count as one name: the comparison ignores case, and the message quotes
    // the second spelling.
    EXPECT_EQ(runCommandFile("file A = data.har ;\nfile B = data.har ;\nupdated file A = u.har ;\n"
                             "updated file B = U.HAR ;\n"),
              "E-Update file name problem");
    EXPECT_TRUE(shows({"  %% Names for updated data files must", "   be different for different logical files.",
                       "  But you have used the same name 'U.HAR'", "   for logical files 'A' and 'B'.",
                       "  Please re-run the program and choose different names for one of these."}))
        << cap.out();

    // In recovery mode the name is asked for again.
    services::qvsrec(true);
    model({updatedFile("A"), updatedFile("B")});
    // The answers are the two originals, then "u.har" for A, "u.har" again for B, which is
    // refused, and "v.har" as the second attempt for B.
    ASSERT_EQ(runTerminal("data.har\ndata.har\nu.har\nu.har\nv.har\n"), "") << cap.out();
    EXPECT_TRUE(shows({"  Please enter your answer again."}));
    EXPECT_EQ(afn(1, 2), "u.har");
    EXPECT_EQ(afn(2, 2), "v.har");
}

// ---- Intermediate files

TEST_F(UpdatedFiles, IntermediateNamesAndTheColumnsTried) {
    // Names are what the table holds in columns 3 to 9; tried lists the columns whose files the
    // run actually opens. All seven names are set even when few or none are tried.
    struct Case {
        std::string title;
        bool finalUpdates;
        int stepCounts, firstSteps, subintervals;
        bool flag13;
        std::string statements;
        std::vector<std::string> names;
        std::vector<int> tried;
    };
    // A second step count brings in columns 5 and 6, and flag 13 adds 3 and 4. Subintervals after
    // the first use columns from 8 on: two give 8, three give 8 and 9. The default stem is the
    // final updated name without its suffix, "sim_out.har" giving "sim_out", unless an
    // "intermediate file" statement names another. A single step leaves all the names blank.
    const std::vector<Case> cases = {
        {"default stem without final updates", false, 1, 4, 1, false, "", named("QVXXX3"), {}},
        {"stem of the final updated name", true, 1, 4, 1, false, "updated file L = sim_out.har ;\n", named("sim_out"),
         {}},
        {"one step", true, 1, 1, 1, false, "updated file L = sim_out.har ;\n", std::vector<std::string>(7), {}},
        {"two step counts", false, 2, 4, 1, false, "", named("QVXXX3"), {5, 6}},
        {"two step counts, flag 13", false, 2, 4, 1, true, "", named("QVXXX3"), {3, 4, 5, 6}},
        {"three subintervals", false, 1, 4, 3, false, "", named("QVXXX3"), {8, 9}},
        {"a statement", true, 1, 4, 2, false, "updated file L = sim_out.har ;\nintermediate file L = mid ;\n",
         named("mid"), {8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // X and Y are not updated and stand before L, which makes L row 3 and leaves row 1 to show
        // what happens to files without updates.
        model({{"X"}, {"Y"}, updatedFile()});
        args.FinalUpdates = c.finalUpdates;
        args.Flag5 = true;
        args.Flag13 = c.flag13;
        args.StepCounts = c.stepCounts;
        args.FirstStepCount = c.firstSteps;
        args.Subintervals = c.subintervals;
        services::debugFlag(174) = 1;
        services::qvsefo(true);
        ASSERT_EQ(runCommandFile("file X = data.har ;\nfile Y = data.har ;\nfile L = data.har ;\n" + c.statements), "")
            << cap.out();
        EXPECT_EQ(intermediates(3), c.names);
        std::vector<int> tried;
        // Rebuilds the list of tried columns from the output, where the heading line is followed
        // by the file's name.
        for (int k = 3; k <= 9; ++k)
            if (shows({" Associated with logical file \"L\",  will be using temp update file", "    " + afn(3, k)}))
                tried.push_back(k);
        EXPECT_EQ(tried, c.tried) << cap.out();
        EXPECT_EQ(statuses(3), "knnnnnnnn");
        for (const std::string& n : c.names)
            if (!n.empty()) {
                EXPECT_FALSE(fs::exists(n)) << n;
            }
        // Nothing of the tried files was echoed, and the echo is on again.
        std::size_t mentioned = 0;
        // Counts each ".ud" in the whole output. With columns 5 and 6 tried the count must be 2,
        // one for each message, so an echo of opening or deleting a file would push it too high.
        for (std::size_t p = cap.out().find(".ud"); p != std::string::npos; p = cap.out().find(".ud", p + 1)) ++mentioned;
        EXPECT_EQ(mentioned, c.tried.size());
        // Starts as false so that the check can pass only if qvefo reports the echo as on.
        bool echo = false;
        services::qvefo(echo, err);
        EXPECT_TRUE(echo);
        // Originals that are not updated start every subinterval from
        // themselves.
        EXPECT_EQ(afn(1, 8), c.names[0].empty() ? "" : "data.har");
        EXPECT_EQ(afn(1, 9), c.names[0].empty() ? "" : "data.har");
        EXPECT_EQ(afn(1, 3), "");
    }
}

TEST_F(UpdatedFiles, IntermediateFilesThatAreRefused) {
    struct Case {
        std::string title;
        std::string statements;
        bool fromEquations;
        std::string error;
        Lines wanted;
    };
    // As with final names, "same" and "SAME" clash, but here it is the stems that are compared.
    // The Equations case gives no statements: its refusal comes from X, the one file that is not
    // updated.
    const std::vector<Case> cases = {
        {"twice",
         "intermediate file L = a ;\nintermediate file l = b ;\n",
         false,
         "E-Intermediate file name specified twice",
         {"  %% Name of intermediate version of file 'L'", "   has been specified twice on the Command file."}},
        {"no file name", "intermediate file L = ;\n", false, "E-No file name in \"intermediate file\" statement",
         {"  %% No file name is given in this \"intermediate file\" statement."}},
        {"unknown", "intermediate file Q = a ;\n", false, "E-Unknown logical file name",
         {"  %% Unknown logical file name 'Q'."}},
        {"two stems alike",
         "intermediate file L = same ;\nintermediate file M = SAME ;\n",
         false,
         "E-Intermediate file name problem",
         {"  %% Names excluding suffix for updated data files must", "   be different for different logical files.",
          "  But you have used the same name excluding suffix 'SAME'", "   for logical files 'L' and 'M'."}},
        {"from Equations and BCV files",
         "",
         true,
         "E-Must start from original data",
         {"  %% Nothing on data file with logical name 'X' is updated.",
          "  Consequently, at present you cannot carry out this",
          "   simulation starting from existing Equations and BCV files.",
          "  Please re-run this starting from the original data",
          "   files (rather than from the Equations/BCV files)."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        model({{"X"}, updatedFile("L"), updatedFile("M")});
        args.FinalUpdates = false;
        args.Flag5 = true;
        // More than one step is needed here, since a single step leaves intermediate names blank.
        args.FirstStepCount = 4;
        args.FromEquationsAndBcv = c.fromEquations;
        args.AutomaticAccuracy = c.fromEquations ? 1 : 0;
        const std::string files = c.fromEquations ? "" : "file X = data.har ;\nfile L = data.har ;\nfile M = data.har ;\n";
        EXPECT_EQ(runCommandFile(files + c.statements), c.error);
        EXPECT_TRUE(shows(c.wanted)) << cap.out();
    }
}

// The row for extra data follows the one logical file, so it is row 2. It takes its stem from its
// own statement and follows the same column rule as logical files: two step counts try 5 and 6,
// not 7.
TEST_F(UpdatedFiles, TheExtraDataRow) {
    model({updatedFile()}, 1);
    args.FinalUpdates = false;
    args.Flag5 = true;
    args.Flag11 = true;
    args.StepCounts = 2;
    args.FirstStepCount = 4;
    services::debugFlag(174) = 1;
    ASSERT_EQ(runCommandFile("file L = data.har ;\nintermediate extra data = <cmf>x ;\n"), "") << cap.out();
    EXPECT_EQ(intermediates(2), named("testx"));
    for (const auto& [name, tried] : {std::pair{"testx.ud5", true}, {"testx.ud6", true}, {"testx.ud7", false}})
        EXPECT_EQ(shows({" Will be using extra temp update file", "    " + std::string(name)}), tried) << cap.out();
    EXPECT_EQ(statuses(2), "nnnnnnnnn");
}

// At the terminal the default stem is offered only when there is a final updated name to take it
// from. The first run accepts "sim_out" with a blank third answer.
TEST_F(UpdatedFiles, IntermediateStemsAskedAtTheTerminal) {
    services::qvsrec(true);
    model({updatedFile()});
    args.Flag5 = true;
    args.FirstStepCount = 4;
    args.Subintervals = 2;
    ASSERT_EQ(runTerminal("data.har\nsim_out.har\n\n"), "") << cap.out();
    EXPECT_TRUE(shows({"  Name of file to use for intermediate updated versions", "    of data file with logical name 'L'.",
                       "  Enter carriage-return to use the name:   'sim_out'"}))
        << cap.out();
    EXPECT_EQ(intermediates(1), named("sim_out"));

    // Without a default a blank answer is refused, and asked again in
    // recovery mode.
    model({updatedFile()});
    args.FinalUpdates = false;
    // With final updates off there is no updated name to ask for, so the blank line already
    // answers the question about the stem. It is refused, and "mine" is taken on the second
    // attempt.
    ASSERT_EQ(runTerminal("data.har\n\nmine\n"), "") << cap.out();
    EXPECT_TRUE(shows({"  The first character of your answer cannot be part of a file name.",
                       "  Please enter your answer again."}));
    EXPECT_EQ(intermediates(1), named("mine"));
}

}  // namespace
