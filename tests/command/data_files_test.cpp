// Naming and opening the data files (zgoadf): names from "file"
// statements, the model and the terminal; originals opened in turn, new
// files created with their Creation Information, converted copies, name
// conflicts and the report lines; the Display-file name check (zgntds).
#include "command/data_files.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "command/data_file_closing.h"
#include "platform/files.h"
#include "services/close_files.h"
#include "services/io_reports.h"
#include "services/open_files.h"
#include "services/run_control.h"
#include "services/unit_pool.h"
#include "tests/command/data_files_fixture.h"
#include "tests/common/child_run.h"
#include "tests/common/loop_signal.h"
#include "tests/common/other_layout.h"
#include "tests/headerarray/ha_files.h"

namespace {

namespace fs = std::filesystem;
using testing_support::LogicalFile;
using Lines = std::vector<std::string>;

Lines failure(const std::string& routine, const std::string& text) {
    return {"  ", testing_support::traceLine(routine), "   (" + text + ")"};
}

class DataFiles : public testing_support::DataFilesTest {
protected:
    // The terminal lines from the first that begins with FIRST on, N lines
    // joined (as the formatter wrapped them).
    std::string joined(const std::string& first, std::size_t n) const {
        const Lines l = out();
        for (std::size_t i = 0; i < l.size(); ++i)
            if (l[i].rfind(first, 0) == 0 && i + n <= l.size())
                return testing_support::joinedFrom(Lines(l.begin() + static_cast<long>(i),
                                                         l.begin() + static_cast<long>(i + n)),
                                                   0);
        return {};
    }
    static bool connected(int u) { return platform::unitConnected(u); }
    // The terminal names the file FULLNAME as retained at an error end.
    ::testing::AssertionResult retained(const std::string& fullName) const {
        return testing_support::holdsBlock(
            out(), {testing_support::wrapped(" (" + std::string(services::kRetainedIncomplete) + " '" + fullName + "'.)")});
    }
    static int rdun() { return command::runFileUnit(command::unit::kDataRead); }
    static int wrun() { return command::runFileUnit(command::unit::kDataWrite); }
};

// ---- Names from "file" statements and from the model

TEST_F(DataFiles, NamesFromFileStatements) {
    struct Case {
        std::string title;
        std::vector<LogicalFile> files;
        std::string cmf;
        std::string cmfName;
        std::string error;
        Lines wanted;
        std::string name;  // afn(1,1) afterwards
    };
    const std::vector<Case> cases = {
        {"unknown logical name",
         {{"L"}},
         "file NOSUCH = x.har ;\n",
         "test.cmf",
         "E-Unknown logical file name",
         {"  file NOSUCH = x.har ;", "   ?", "  %% Semantic error in Command file statement number 1 near",
          "       character number 2.", "  ", "  %% Unknown logical file name 'NOSUCH'."},
         ""},
        {"names differing in case",
         {{"L"}},
         "file L = a.har ;\nfile l = b.har ;\n",
         "test.cmf",
         "E-Original file name specified twice",
         {"  %% Name of original version of file 'L'", "   has been specified twice on the Command file."},
         "a.har"},
        {"<cmf> with a Command file ending .CMF", {{"L"}}, "file L = <cmf>.har ;\n", "sim.CMF", "", {}, "sim.har"},
        {"<cmf> with a Command file not ending .cmf",
         {{"L"}},
         "file L = <cmf>.har ;\n",
         "sim.txt",
         "E-<cmf> replacement not allowed here",
         {"  %% You are not allowed to use \"<cmf>\" as a replacement string in your",
          "   Command file since its name does not end with \".cmf\""},
         "<cmf>.har"},
        {"a name fixed in the model", {{"L", "old", 'h', "data.har"}}, "file L = other.har ;\n", "test.cmf", "", {},
         "data.har"},
        {"a file holding only updated values",
         {{"L"}, {"W", "wuv"}},
         "file L = data.har ;\nfile W = w.har ;\n",
         "test.cmf",
         "",
         {"  %% For information only. Logical file 'W' is only to hold updated",
          "  values.  Thus a statement of the form", "   \"file W = ... ;\"", "  is not needed in your Command file."},
         "data.har"},
        {"a statement without a file name",
         {{"L"}},
         "file L = ;\n",
         "test.cmf",
         "E-No file name in \"file\" statement",
         {"  %% No file name is given in this \"file\" statement."},
         ""},
        {"a used file without a name",
         {{"L"}},
         "! no file statement\n",
         "test.cmf",
         "E-One data file not named",
         {"  %% No name has been given to data file with logical name 'L'.", "  (Put a statement of the form",
          "   \"file L = <file_name> ;\"", "  in your Command file.)"},
         ""},
    };
    writeHeaderArray("data.har");
    writeHeaderArray("sim.har");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        model(c.files);
        EXPECT_EQ(runCommandFile(c.cmf, c.cmfName), c.error);
        EXPECT_TRUE(shows(c.wanted)) << cap.out();
        EXPECT_EQ(afn(1, 1), c.name);
        EXPECT_EQ(printed(testing_support::traceLine("ZGOADF")), !c.error.empty());
        if (c.files.size() > 1) {
            EXPECT_EQ(afn(2, 1), "");  // the "wuv" file
        }
    }
}

// ---- Opening original and new files

TEST_F(DataFiles, ThreeOriginalsAreOpenedInTurnAndAllKeptClosed) {
    for (const char* n : {"a.har", "b.har", "c.har"}) writeHeaderArray(n);
    model({{"A"}, {"B"}, {"C"}});
    args.LFNORD = 2;  // set to 0 at the start
    ASSERT_EQ(runCommandFile("file A = a.har ;\nfile B = b.har ;\nfile C = c.har ;\n"), "");
    EXPECT_TRUE(shows({"  (Data file with logical name 'A')", "  ", "  (Data file with logical name 'B')", "  ",
                       "  (Data file with logical name 'C')"}))
        << cap.out();
    for (int row = 1; row <= 3; ++row) EXPECT_EQ(statuses(row), "knnnnnnnn") << row;
    EXPECT_EQ(args.LFNORD, 0);
    EXPECT_FALSE(connected(rdun()));
    EXPECT_EQ(tables::rvinc5.flntru(1), 0);
}

TEST_F(DataFiles, NewFilesAreCreatedWithTheirCreationInformation) {
    model({{"H", "new"}, {"G", "new", 'g'}, {"T", "new", 't'}});
    ASSERT_EQ(runCommandFile("file H = new.har ;\nfile G = new.txt ;\nfile T = plain.txt ;\n"), "");
    for (int row = 1; row <= 3; ++row) EXPECT_EQ(statuses(row), "dnnnnnnnn") << row;
    EXPECT_FALSE(connected(wrun()));
    EXPECT_NE(ha_testing::fileBytes("new.har").find("pulsar 01-APR-2008"), std::string::npos);
    const Lines g = testing_support::lines(testing_support::ScratchDir::readFile("new.txt"));
    ASSERT_GE(g.size(), 10u);
    EXPECT_EQ(Lines(g.begin(), g.begin() + 9),
              (Lines{"*", "* In what follows, any part of a line beginning with !", "* is treated as a comment.",
                     "* [This is the QOLVENT comment style.]", "*", " ", "$offeolcom", "$eolcom !", " "}));
    const std::string plain = testing_support::ScratchDir::readFile("plain.txt");
    EXPECT_NE(plain.find("pulsar 01-APR-2008"), std::string::npos);
    EXPECT_NE(plain.rfind("*", 0), 0u);  // no preamble
}

TEST_F(DataFiles, TextFilesAskForSixteenTimesTheirLineLengthPlusOne) {
    scratch.writeFile("in.txt", "1 2 3\n");
    const struct {
        int figure;
        int used;
    } cases[] = {{10, 161}, {2, 80}, {200000000, 32000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.figure);
        model({{"T", "old", 't', "", false, c.figure}});
        ASSERT_EQ(runCommandFile("file T = in.txt ;\n"), "");
        EXPECT_EQ(tables::rvinc5.flrls(1), c.used);
        EXPECT_EQ(statuses(1), "knnnnnnnn");
    }
}

// An original in the other compiler's record layout is opened through a
// converted copy that stays until the end of the run.
TEST_F(DataFiles, AConvertedOriginalIsKeptAsItsCopy) {
    writeHeaderArray("own.har");
    std::string other = std::string(1, static_cast<char>(0xFD));
    for (const std::string& record : ha_testing::recordsOf("own.har")) other += testing_support::otherLayoutRecord(record);
    scratch.writeFile("other.har", other);
    services::runLetter(17) = 'n';
    services::runInt(49) = 100;  // the run's start: day 100 of 2024
    services::runInt(50) = 2024;
    openReport();
    model({{"O"}});
    ASSERT_EQ(runCommandFile("file O = other.har ;\n"), "");
    const std::string copy = afn(1, 1);
    EXPECT_EQ(fs::path(copy).extension(), ".tmg") << copy;
    EXPECT_TRUE(fs::exists(copy));
    EXPECT_EQ(tables::rvinc5.fltempcopy(1)[0], 'y');
    EXPECT_EQ(statuses(1), "knnnnnnnn");
    services::FixedString letter(6);
    int u = rdun();
    services::qvuni2("tempc?", u, letter, err);
    EXPECT_EQ(letter.trimmed(), "n");
    // The report names the file as the user gave it.
    const Lines report = reportLines();
    EXPECT_TRUE(testing_support::containsRun(report, {"Lfile 1 =     HA   input   O", "File 1 = other.har"}));

    // A new file is compared with the name given for the original, not
    // with that of its copy.
    model({{"O"}, {"N", "new"}});
    EXPECT_EQ(runCommandFile("file O = other.har ;\nfile N = OTHER.har ;\n"), "E-File name conflict");
}

TEST_F(DataFiles, FilesThatDoNotOpen) {
    fs::create_directory("adir");
    struct Case {
        std::vector<LogicalFile> files;
        std::string cmf;
        std::string error;
    };
    const std::vector<Case> cases = {
        {{{"O"}}, "file O = nodir/x.har ;\n", "E-File not opened"},
        {{{"O"}}, "file O = adir ;\n", "E-File not opened"},
        {{{"N", "new"}}, "file N = nodir/new.har ;\n", "E-File not opened"},
        {{{"T", "old", 't', "", false, 10}}, "file T = nodir/x.txt ;\n", "E-Unexpected input in non-recovery mode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmf);
        model(c.files);
        EXPECT_EQ(runCommandFile(c.cmf), c.error);
        EXPECT_EQ(statuses(1), "nnnnnnnnn");
    }
}

// ---- The end of a run that the opening of the data files leaves

// The LOG, which takes the lines the terminal shows, fails (a full disk)
// at each byte of what the opening of an original file writes: the line
// naming its logical file, the echo of its opening and of its Creation
// Information (or the line saying that it has none). The opening ends with
// the LOG's write error: the original, which is whole, is not blamed for
// it, with a line saying that its contents are not as expected or a
// warning that its Creation Information could not be read.
TEST_F(DataFiles, ALogThatFailsWhileAnOpeningIsEchoedBlamesNoDataFile) {
    writeHeaderArray("plain.har");
    writeHeaderArray("made.har", true);
    scratch.writeFile("in.txt", "1 2 3\n");
    const struct {
        LogicalFile file;
        std::string name;
        std::string echo;  // of the Creation Information
    } cases[] = {
        {{"D"}, "plain.har", "There is no CREATION information on this file."},
        {{"D"}, "made.har", "This file was created"},
        {{"D", "old", 't'}, "in.txt", "There is no CREATION information on this file."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The opening with the LOG taking BYTES bytes (all it is given when
        // negative); the error text.
        const auto open = [&](std::int64_t bytes) {
            fresh();
            model({c.file});
            takeCommandFile("file D = " + c.name + " ;\n");
            logTaking(bytes);
            services::qvsefo(true);
            return call();
        };
        ASSERT_EQ(open(-1), "");
        const std::string whole = testing_support::ScratchDir::readFile("run.log");
        ASSERT_NE(whole.find(c.echo), std::string::npos) << whole;
        for (std::int64_t bytes = 0; bytes < static_cast<std::int64_t>(whole.size()); ++bytes) {
            SCOPED_TRACE("the LOG takes " + std::to_string(bytes) + " of " + std::to_string(whole.size()) + " bytes");
            const std::string error = open(bytes);
            EXPECT_TRUE(services::isWriteError(error)) << error;
            const Lines shown = out();
            EXPECT_EQ(testing_support::lineHolding(shown, "are not as expected"), shown.size()) << cap.out();
            EXPECT_EQ(testing_support::lineHolding(shown, "Problem in reading"), shown.size()) << cap.out();
        }
    }
}

// A signal acted on at any check point of the opening of the data files
// (the lines echoed, a new file's Creation Information, the report file's
// lines) ends the run with every new file made so far known to the error
// end, which keeps it and names it.
TEST_F(DataFiles, ANewFileIsKnownToTheErrorEndFromItsOpening) {
    writeHeaderArray("in.har");
    for (const char form : {'h', 'g', 't'}) {
        SCOPED_TRACE(form);
        const std::string name = form == 'h' ? "out.har" : "out.txt";
        int stopped = 0;
        for (std::int64_t n = 1;; ++n) {
            fresh();
            openReport();
            model({{"O"}, {"N", "new", form}});
            takeCommandFile("file O = in.har ;\nfile N = " + name + " ;\n");
            services::qvsefo(true);
            fs::remove(name);
            if (!testing_support::runSignalledAtCheck([&] { call(); }, n).stopped) break;
            ++stopped;
            // The error end, given the units as the run hands them over.
            command::DataFileUnits units;
            command::handOverDataUnits(args, true, units);
            services::FixedString e = services::newErrorText();
            e.assign("E-Run interrupted by signal SIGTERM");
            cap.clear();
            const tables::RunTables& t = tables::rvinc5;
            command::zgcdfe(t.MMNFL, numfl, t, units, false, false, {}, e);
            if (!fs::exists(name)) continue;
            EXPECT_TRUE(retained(full(name))) << "signal at check point " << n << "\n" << cap.out();
        }
        EXPECT_GT(stopped, 0);
    }
}

TEST_F(DataFiles, AnOriginalAndANewFileMayNotShareAName) {
    writeHeaderArray("data.har");
    const std::string before = ha_testing::fileBytes("data.har");
    model({{"O"}, {"N", "new"}});
    EXPECT_EQ(runCommandFile("file O = data.har ;\nfile N = DATA.HAR ;\n"), "E-File name conflict");
    EXPECT_TRUE(shows({"  %% The same name has been given for files with", "   logical names 'N' and 'O'.",
                       "  You must change one of these since one is for",
                       "   an existing file and the other for a new file."}))
        << cap.out();
    EXPECT_TRUE(shows(failure("ZGOADF", "E-File name conflict")));

    // A new file before its original in the table is refused before it is
    // created, so the original keeps its data.
    testing_support::closeAllUnits();
    model({{"N", "new"}, {"O"}});
    EXPECT_EQ(runCommandFile("file O = data.har ;\nfile N = Data.har ;\n"), "E-File name conflict");
    EXPECT_TRUE(shows({"   logical names 'N' and 'O'."}));
    EXPECT_EQ(ha_testing::fileBytes("data.har"), before);
    EXPECT_EQ(statuses(1), "nnnnnnnnn");

    // So is one after an original that is closed by then.
    testing_support::closeAllUnits();  // the original left open by the error end
    writeHeaderArray("b.har");
    model({{"O"}, {"B"}, {"N", "new"}});
    EXPECT_EQ(runCommandFile("file O = data.har ;\nfile B = b.har ;\nfile N = data.har ;\n"), "E-File name conflict");
    EXPECT_TRUE(shows({"   logical names 'N' and 'O'."}));
    EXPECT_EQ(ha_testing::fileBytes("data.har"), before);
}

// Two originals may be one file, as both are read. Two new files may not,
// by name or as one file under two names: the second would replace the
// first, and the two outputs would write over each other; the second is
// refused before it is created.
TEST_F(DataFiles, OriginalsMayShareAFileNewFilesMayNot) {
    writeHeaderArray("data.har");
    model({{"A"}, {"B"}});
    ASSERT_EQ(runCommandFile("file A = data.har ;\nfile B = data.har ;\n"), "");
    EXPECT_EQ(statuses(1), "knnnnnnnn");
    EXPECT_EQ(statuses(2), "knnnnnnnn");

    // The same name, in another case, or another name of the same file:
    // through "./", a link to the file or a link to its folder.
    fs::create_symlink("out.har", "link.har");
    fs::create_directory("sub");
    fs::create_directory_symlink("sub", "alias");
    const std::vector<std::pair<std::string, std::string>> pairs{{"out.har", "out.har"},
                                                                 {"out.har", "OUT.HAR"},
                                                                 {"out.har", "./out.har"},
                                                                 {"out.har", "link.har"},
                                                                 {"sub/out.har", "alias/out.har"}};
    for (const auto& [first, second] : pairs) {
        SCOPED_TRACE(first + " " + second);
        testing_support::closeAllUnits();
        model({{"M", "new"}, {"N", "new"}});
        EXPECT_EQ(runCommandFile("file M = " + first + " ;\nfile N = " + second + " ;\n"), "E-File name conflict");
        EXPECT_TRUE(shows({"  %% The same file '" + second + "' has been given for the new files",
                           "   with logical names 'M' and 'N'."}))
            << cap.out();
        EXPECT_EQ(statuses(1), "dnnnnnnnn");
        EXPECT_EQ(statuses(2), "nnnnnnnnn");
        // The first file as its creation left it.
        EXPECT_FALSE(ha_testing::fileBytes(first).empty());
    }
}

// A new file that is one made before it by name and another by identity
// is refused naming the first of the two rows, whichever way it matches.
TEST_F(DataFiles, ANewFileLikeTwoBeforeItNamesTheFirst) {
    fs::create_symlink("out.har", "link.har");
    // The names of M and N; P's is link.har, which is N's name in another
    // case and M's file, or M's name in another case and N's file.
    const std::vector<std::pair<std::string, std::string>> pairs{{"out.har", "LINK.HAR"}, {"LINK.HAR", "out.har"}};
    for (const auto& [first, second] : pairs) {
        SCOPED_TRACE(first);
        testing_support::closeAllUnits();
        model({{"M", "new"}, {"N", "new"}, {"P", "new"}});
        EXPECT_EQ(runCommandFile("file M = " + first + " ;\nfile N = " + second + " ;\nfile P = link.har ;\n"),
                  "E-File name conflict");
        EXPECT_TRUE(shows({"  %% The same file 'link.har' has been given for the new files",
                           "   with logical names 'M' and 'P'."}))
            << cap.out();
        EXPECT_EQ(statuses(2), "dnnnnnnnn");
        EXPECT_EQ(statuses(3), "nnnnnnnnn");
    }
}

// Each new file is compared with every one made before it through a fixed
// number of look-ups of names on the disk, whether the run makes 10 new
// files or 1,000.
TEST_F(DataFiles, ANewFilesCheckCostsTheSameHoweverManyThereAre) {
    std::vector<double> perFile;
    for (const int n : {10, 1000}) {
        std::vector<LogicalFile> files;
        std::string cmf;
        for (int k = 1; k <= n; ++k) {
            files.emplace_back("N" + std::to_string(k), "new");
            cmf += "file N" + std::to_string(k) + " = out" + std::to_string(k) + ".har ;\n";
        }
        testing_support::closeAllUnits();
        model(files);
        const std::uint64_t before = platform::identityLookUps();
        ASSERT_EQ(runCommandFile(cmf), "");
        EXPECT_EQ(statuses(n), "dnnnnnnnn");
        perFile.push_back(static_cast<double>(platform::identityLookUps() - before) / n);
    }
    EXPECT_EQ(perFile.front(), perFile.back());
    EXPECT_LE(perFile.back(), 2.0);
}

TEST_F(DataFiles, UnusedRowsAndNewFilesWithoutWritesAreSkipped) {
    writeHeaderArray("data.har");
    LogicalFile unused{"U"};
    unused.used = false;
    model({{"A"}, unused, {"N", "new"}});
    args.DoingWrites = false;
    ASSERT_EQ(runCommandFile("file A = data.har ;\n"), "");
    EXPECT_EQ(statuses(2), "nnnnnnnnn");
    EXPECT_EQ(statuses(3), "nnnnnnnnn");
    EXPECT_FALSE(fs::exists("out.har"));
}

// ---- Names asked at the terminal

TEST_F(DataFiles, NamesAskedAtTheTerminal) {
    writeHeaderArray("data.har");
    scratch.writeFile("in.txt", "1\n");
    services::qvsrec(true);
    model({{"PDATA"}, {"TX", "old", 't', "", false, 10}, {"TERM", "old", 't'}, {"NEWT", "new", 'g'}});
    ASSERT_EQ(runTerminal("data.har\nin.txt\n\nnodir/n.txt\ny\nout.txt\n"), "") << cap.out();
    EXPECT_TRUE(shows({"  ORIGINAL DATA FILE WITH LOGICAL NAME 'PDATA'", "  " + std::string(44, '-')})) << cap.out();
    EXPECT_TRUE(shows({"  ORIGINAL DATA FILE WITH LOGICAL NAME 'TX'", "  " + std::string(41, '-')}));
    EXPECT_TRUE(shows({"  NEW DATA FILE WITH LOGICAL NAME 'NEWT'", "  " + std::string(38, '-')}));
    EXPECT_TRUE(shows({"  Please input the full name (including suffix) of this file, or",
                       "   enter a carriage-return to make this the terminal."}));
    EXPECT_TRUE(shows({"  ", "  Unable to open this.", "  ", "  Do you wish to enter a different file name?    [Y/n]"}))
        << cap.out();
    EXPECT_EQ(afn(1, 1), "data.har");
    EXPECT_EQ(afn(2, 1), "in.txt");
    EXPECT_EQ(tables::rvinc5.flrls(2), 161);
    EXPECT_EQ(afn(3, 1), "");  // the terminal
    EXPECT_EQ(statuses(3), "nnnnnnnnn");
    EXPECT_EQ(afn(4, 1), "out.txt");
    EXPECT_EQ(statuses(4), "dnnnnnnnn");
    EXPECT_TRUE(fs::exists("out.txt"));
}

TEST_F(DataFiles, TerminalFilesThatDoNotOpen) {
    struct Case {
        LogicalFile file;
        std::string answers;
        std::string error;
    };
    services::qvsrec(true);
    const std::vector<Case> cases = {
        {{"H"}, "nodir/x.har\nn\n", "E-Unable to open original data file"},
        {{"N", "new"}, "nodir/x.har\nn\n", "E-Unable to open original data file"},
        {{"T", "old", 't', "", false, 10}, "nodir/x.txt\nn\n", "E-File not opened"},
        {{"T", "old", 't'}, "nodir/x.txt\nn\n", "E-File not opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error + " " + c.file.type);
        model({c.file});
        EXPECT_EQ(runTerminal(c.answers), c.error);
        EXPECT_TRUE(shows({"   (Not attempting again to open the file.)"})) << cap.out();
    }
}

// ---- The report file

TEST_F(DataFiles, TheReportNamesEveryDataFile) {
    writeHeaderArray("data.har");
    writeHeaderArray("base.har");
    openReport();
    command::niouf = 1;  // the Display file
    const std::string twenty = "ABCDEFGHIJKLMNOPQRST";
    model({{"PDATA"}, {twenty}, {"OUT", "new"}});
    ASSERT_EQ(runCommandFile("file PDATA = data.har ;\nfile " + twenty + " = base.har ;\nfile OUT = out.har ;\n"), "");
    EXPECT_EQ(command::niouf, 4);
    const Lines report = reportLines();
    EXPECT_TRUE(testing_support::containsRun(
        report, {"Lfile 2 =     HA   input   PDATA", "File 2 = data.har", "Lfile 3 =     HA   input   " + twenty,
                 "File 3 = base.har", "Lfile 4 =     HA   output  OUT", "File 4 = " + full("out.har"),
                 "Number of IOU files = 4"}))
        << testing_support::joinedFrom(report, 0);
}

TEST_F(DataFiles, WithoutAReportTheCountStays) {
    writeHeaderArray("data.har");
    command::niouf = 3;
    model({{"PDATA"}});
    ASSERT_EQ(runCommandFile("file PDATA = data.har ;\n"), "");
    EXPECT_EQ(command::niouf, 3);
}

TEST_F(DataFiles, NoLogicalFilesLeavesOnlyTheCount) {
    openReport();
    model({});
    ASSERT_EQ(runCommandFile("! nothing\n"), "");
    EXPECT_EQ(reportLines().back(), "Number of IOU files = 0");
    bool check = true;
    services::qveci(check, err);
    EXPECT_FALSE(check);
}

// ---- The Display file's name

TEST_F(DataFiles, TheDisplayFileMayNotBeNamedLikeADataFile) {
    struct Case {
        int row, column;
        std::string kind;  // the message's first line
    };
    const std::vector<Case> cases = {
        {1, 1, "  %% The name of the output file with logical name 'OUTF'"},
        {2, 1, "  %% The name of the original file with logical name 'INF'"},
        {2, 2, "  %% The name of the updated file with logical name 'INF'"},
        {2, 5, "  %% The name of the intermediate file with logical name 'INF'"},
        {3, 2, "  %% The name of the updated terminal or formula initial file"},
        {4, 9, "  %% The name of the intermediate extra file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        model({{"OUTF", "new"}, {"INF"}}, 3);
        tables::rvinc5.afn(c.row, c.column).assign("OUT.HAR");
        tables::rvinc5.afn(1, 3).assign("other.har");
        cap.clear();
        const tables::RunTables& t = tables::rvinc5;
        const services::FixedString display(512, "out.har");
        command::zgntds(t.MMNFL, numfl, t.afn, t.fllnam, t.fltyp, true, display.view(), 7, err);
        EXPECT_EQ(err.trimmed(), "E-Display file is same as for another file");
        EXPECT_TRUE(shows({c.kind, "   must be different from the name 'out.har' of the Display file.",
                           "  You must change one of these names and rerun this."}))
            << cap.out();
        EXPECT_TRUE(shows(failure("ZGNTDS", "E-Display file is same as for another file")));
    }
    // Different names, a closed Display file, and the rows no file uses.
    model({{"OUTF", "new"}}, 3);
    tables::rvinc5.afn(1, 1).assign("out.harx");
    const tables::RunTables& t = tables::rvinc5;
    command::zgntds(t.MMNFL, numfl, t.afn, t.fllnam, t.fltyp, true, "out.har", 7, err);
    EXPECT_EQ(err.trimmed(), "");
    tables::rvinc5.afn(1, 1).assign("out.har");
    command::zgntds(t.MMNFL, numfl, t.afn, t.fllnam, t.fltyp, false, "out.har", 7, err);
    EXPECT_EQ(err.trimmed(), "");
    for (const auto& [row, column, text] : {std::tuple{2, 1, "E-Unexpected FSNO"}, {4, 2, "E-Unexpected LFNO"}}) {
        model({{"OUTF", "new"}}, 3);
        tables::rvinc5.afn(row, column).assign("out.har");
        err.clear();
        command::zgntds(t.MMNFL, numfl, t.afn, t.fllnam, t.fltyp, true, "out.har", 7, err);
        EXPECT_EQ(err.trimmed(), text);
    }
}

}  // namespace
