// The end of a run, short of ending the process: the closing lines by the
// LOG setting, the end stamp, the report file's status lines, the chosen
// files deleted or kept; the end of the temporary LOG (qvtlg) and the file
// lines of the report file (qvfnrp, qvlfrp).
#include "services/run_end.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/io_status.h"
#include "services/basic_settings.h"
#include "services/command_line.h"
#include "services/open_files.h"
#include "services/run_control.h"
#include "services/run_start.h"
#include "services/unit_pool.h"
#include "tests/common/capture.h"
#include "tests/common/scratch.h"
#include "tests/services/run_fixture.h"

using namespace services;
using testing_support::fileLines;
using testing_support::lines;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

const std::regex kRunEnded(R"(  This run ended at \d\d:\d\d:\d\d on \d\d-[A-Z]{3}-\d{4})");
const std::string kCompleted = "  (The program has completed without error.)";
const std::string kTerminated = "  (The program terminated with an error.)";

// The lines joined, without their blanks: a text the formatter may have
// wrapped over several lines.
std::string withoutBlanks(const Lines& text) {
    std::string out;
    for (const std::string& line : text)
        for (char c : line)
            if (c != ' ') out += c;
    return out;
}

// A run started as the program starts it, in a scratch folder, with its
// temporary LOG open on the terminal and the LOG ("b").
class RunEnd : public ::testing::Test {
protected:
    void SetUp() override { start(); }
    void TearDown() override { testing_support::closeAllUnits(); }
    // Starts the run in the current folder, every unit closed first.
    void start() {
        testing_support::closeAllUnits();
        testing_support::resetBasicSettings();
        ASSERT_EQ(testing_support::startAsTheProgram(), "");
        logUnit = runInt(3);
        logName = (fs::current_path() / "qvxx1.log").string();
        runLetter(15) = 'n';  // no echo of the opens
        cap.clear();
    }
    // Opens NAME as a new text file on a new unit of WIDTH.
    int open(const std::string& name, int width = 80) {
        int unit = 0;
        FixedString err = newErrorText();
        qvunit("new", unit, err);
        qvunit("w" + std::to_string(width), unit, err);
        bool opened = false;
        int reclus = 0;
        opsfpn(unit, name, "new", "formatted", width, reclus, opened, err);
        EXPECT_TRUE(opened) << name;
        EXPECT_EQ(err.trimmed(), "");
        return unit;
    }
    // Opens the report file "run.rpt" and makes it the run's report file.
    int openReport() {
        const int unit = open("run.rpt", 612);
        qvsrpt(true, unit);
        return unit;
    }
    std::string full(const std::string& name) const { return (scratch.path() / name).string(); }

    testing_support::ScratchDir scratch;
    platform::console::Capture cap;
    int logUnit = 0;
    std::string logName;
};

// ---- qvfnrp and qvlfrp -------------------------------------------------------

TEST_F(RunEnd, AFileLineGoesToTheReportFileOnlyWhenThereIsOne) {
    const int data = open("data.txt");
    FixedString err = newErrorText();
    qvfnrp("cvl file", data, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(cap.out(), "");

    const int report = openReport();
    qvfnrp("cvl file", data, err);
    // The label at its full length: at most 612 characters in all.
    qvfnrp(std::string(700, 'L'), data, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(fileLines("run.rpt", report), (Lines{"cvl file = " + full("data.txt"), std::string(612, 'L')}));
}

// A unit with no file is an INQUIRE error, unless an error is already being
// returned or the run is stopping.
TEST_F(RunEnd, AFileLineForAUnitWithoutAFile) {
    const int report = openReport();
    const int unit = 200;
    ASSERT_FALSE(platform::unitConnected(unit));
    FixedString err = newErrorText();
    qvfnrp("cvl file", unit, err);
    EXPECT_EQ(err.trimmed(), "E-INQUIRE ERROR");
    const Lines shown = lines(cap.out());
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[1], "    ** INQUIRE ERROR on unit number    200.");
    EXPECT_TRUE(std::regex_match(shown[2], std::regex(R"(       \(IOSTAT value is +-?\d+\.\))"))) << shown[2];
    EXPECT_NE(cap.out().find("   (ERROR RETURN FROM ROUTINE: QVFNRP)"), std::string::npos);

    cap.clear();
    FixedString earlier = newErrorText();
    earlier.assign("E-Earlier problem");
    qvfnrp("cvl file", unit, earlier);
    EXPECT_EQ(earlier.trimmed(), "E-Earlier problem");
    qvsstp(true);
    FixedString stopping = newErrorText();
    qvfnrp("cvl file", unit, stopping);
    EXPECT_EQ(stopping.trimmed(), "");
    EXPECT_EQ(cap.out(), "");
    EXPECT_EQ(fileLines("run.rpt", report), Lines{});
}

// The "Log file" line: only with a report file and a LOG in use.
TEST_F(RunEnd, TheLogFileLine) {
    struct Case {
        bool report;
        char letter;
        bool line;
    };
    const Case cases[] = {{false, 'b', false}, {true, 'n', false}, {true, 'b', true}, {true, 'l', true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.report ? "report " : "") + c.letter);
        FixedString err = newErrorText();
        qvslog(c.letter != 'n', logUnit, c.letter == 'n' ? 'b' : c.letter, err);
        int report = 0;
        if (c.report) report = openReport();
        qvlfrp(err);
        EXPECT_EQ(err.trimmed(), "");
        if (c.report) {
            EXPECT_EQ(fileLines("run.rpt", report), c.line ? Lines{"Log file = " + logName} : Lines{});
            platform::closeUnit(report);
            qvsrpt(false, 0);
        } else {
            EXPECT_FALSE(fs::exists(full("run.rpt")));
        }
    }
}

// ---- qvtlg -------------------------------------------------------------------

// The temporary LOG is deleted (the LOG off) or kept as the LOG file; then
// the report file names the LOG, if there is one.
TEST_F(RunEnd, TheTemporaryLogIsDeletedOrKept) {
    struct Case {
        bool tempopen;
        bool keep;
        bool exists;
        char letter;  // the LOG setting afterwards
        Lines report;
    };
    const std::vector<Case> cases = {
        {true, false, false, 'n', {}},
        {true, true, true, 'b', {"Log file = LOG"}},
        {false, false, true, 'b', {"Log file = LOG"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.tempopen ? "open " : "") + (c.keep ? "keep" : ""));
        testing_support::ScratchDir own;
        start();
        const int report = openReport();
        bool tempopen = c.tempopen;
        FixedString err = newErrorText();
        qvtlg(tempopen, c.keep, err);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_FALSE(tempopen);
        EXPECT_EQ(fs::exists(own.path() / "qvxx1.log"), c.exists);
        EXPECT_EQ(platform::unitConnected(logUnit), c.exists);
        EXPECT_EQ(runLetter(19), c.letter);
        Lines expected = c.report;
        for (std::string& l : expected)
            if (l == "Log file = LOG") l = "Log file = " + (own.path() / "qvxx1.log").string();
        EXPECT_EQ(fileLines("run.rpt", report), expected);
        testing_support::closeAllUnits();
    }
}

TEST_F(RunEnd, TheTemporaryLogMustBeOnBoth) {
    FixedString err = newErrorText();
    qvslog(true, logUnit, 'l', err);
    bool tempopen = true;
    qvtlg(tempopen, false, err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected TLOGCH");
    EXPECT_TRUE(tempopen);
    EXPECT_TRUE(fs::exists(logName));
    platform::flushUnit(logUnit);
    const std::string shown = testing_support::ScratchDir::readFile(logName);
    EXPECT_NE(shown.find("A fatal error has occurred"), std::string::npos);
    EXPECT_NE(shown.find("   (ERROR RETURN FROM ROUTINE: QVTLG )"), std::string::npos);
}

// ---- finishRun ---------------------------------------------------------------

// The closing lines by the LOG setting: with "b" and with "l" (switched to
// "b" for them) they reach the terminal and the LOG, then the terminal names
// the LOG file; a silent run writes them to the LOG only; without a LOG
// they reach the terminal only. The LOG ends with a blank line and the end
// stamp, which the terminal never shows.
TEST_F(RunEnd, TheClosingLinesFollowTheLogSetting) {
    struct Case {
        char letter;  // 'n': the temporary LOG deleted first
        bool silent;
        bool onTerminal;
    };
    const Case cases[] = {{'b', false, true}, {'l', false, true}, {'l', true, false}, {'n', false, true}};
    const Lines closing = {"  ", kCompleted, "  "};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter) + (c.silent ? " silent" : ""));
        testing_support::ScratchDir own;
        start();
        const std::string log = (own.path() / "qvxx1.log").string();
        FixedString err = newErrorText();
        if (c.letter == 'n') {
            bool tempopen = true;
            qvtlg(tempopen, false, err);
        } else {
            qvslog(true, logUnit, c.letter, err);
        }
        qvssil(c.silent);
        cap.clear();

        EXPECT_EQ(finishRun(err), 0);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(runLetter(21), 'y');
        EXPECT_EQ(runLetter(19), 'n');
        EXPECT_FALSE(platform::unitConnected(logUnit));

        Lines shown = lines(cap.out());
        if (!c.onTerminal) {
            EXPECT_EQ(shown, Lines{});
        } else if (c.letter == 'n') {
            EXPECT_EQ(shown, closing);
        } else {
            ASSERT_GT(shown.size(), closing.size()) << cap.out();
            EXPECT_EQ(Lines(shown.begin(), shown.begin() + 3), closing);
            // The last line names the LOG, wrapped when the name is long.
            EXPECT_EQ(withoutBlanks(Lines(shown.begin() + 3, shown.end())),
                      withoutBlanks({"(Output has also been written to log file '" + log + "'.)"}));
        }
        if (c.letter != 'n') {
            const Lines logLines = fileLines(log);
            ASSERT_GE(logLines.size(), 5u);
            EXPECT_EQ(Lines(logLines.end() - 5, logLines.end() - 2), closing);
            EXPECT_EQ(logLines[logLines.size() - 2], "  ");
            EXPECT_TRUE(std::regex_match(logLines.back(), kRunEnded)) << logLines.back();
            EXPECT_EQ(testing_support::ScratchDir::readFile(log).find("Output has also"), std::string::npos);
        } else {
            EXPECT_FALSE(fs::exists(log));
        }
        EXPECT_EQ(cap.out().find("This run ended"), std::string::npos);
        testing_support::closeAllUnits();
    }
}

// The report file ends with the status; an error also gives its text; the
// exit status follows the error text.
TEST_F(RunEnd, TheReportFileGetsTheStatus) {
    struct Case {
        std::string errtxt;
        int status;
        std::string outcome;
        Lines report;
    };
    const std::vector<Case> cases = {
        {"", 0, kCompleted, {"Status = ok"}},
        {"W-Something to note", 0, kCompleted, {"Status = ok"}},
        {"E-Something went wrong", 1, kTerminated, {"Status = error", "Error = E-Something went wrong"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.errtxt);
        testing_support::ScratchDir own;
        start();
        const int report = openReport();
        FixedString err = newErrorText();
        err.assign(c.errtxt);
        EXPECT_EQ(finishRun(err), c.status);
        EXPECT_FALSE(platform::unitConnected(report));
        EXPECT_EQ(fileLines("run.rpt"), c.report);
        const Lines shown = lines(cap.out());
        ASSERT_GE(shown.size(), 2u);
        EXPECT_EQ(shown[1], c.outcome);
        testing_support::closeAllUnits();
    }
}

// A chosen file is deleted by the run's outcome: the DRO file after a run
// without error, the DRE file after a run with an error; otherwise kept.
TEST_F(RunEnd, ChosenFilesAreDeletedByTheOutcome) {
    struct Case {
        const char* action;
        std::string errtxt;
        bool deleted;
        std::string note;
    };
    const std::vector<Case> cases = {
        {"so", "", true, " (Ran ok so deleting specified file)"},
        {"so", "E-Failed", false, ""},
        {"se", "E-Failed", true, " (Ran with error so deleting specified file)"},
        {"se", "", false, ""},
        {"se", "W-Only a warning", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.action) + " " + c.errtxt);
        testing_support::ScratchDir own;
        start();
        int unit = open("chosen.out");
        bool on = true;
        FixedString name(512, "chosen.out");
        FixedString err = newErrorText();
        qvdfro(c.action, on, unit, name, err);
        ASSERT_EQ(err.trimmed(), "");
        err.assign(c.errtxt);
        finishRun(err);
        EXPECT_EQ(fs::exists(own.path() / "chosen.out"), !c.deleted);
        EXPECT_FALSE(platform::unitConnected(unit));
        const Lines shown = lines(cap.out());
        if (c.deleted) {
            EXPECT_EQ(Lines(shown.begin(), shown.begin() + 3),
                      (Lines{"  ", c.note, " (Specified file is chosen.out"}));
        } else {
            EXPECT_EQ(cap.out().find("deleting"), std::string::npos);
        }
        testing_support::closeAllUnits();
    }
}

// The Stored-input and SIF files are closed and kept; the SIF file is named.
TEST_F(RunEnd, StoredInputAndSifFilesAreKept) {
    const int sti = open("run.sti");
    const int sif = open("run.sif");
    FixedString err = newErrorText();
    qvssti('u', sti, err);
    qvssif(true, sif);
    EXPECT_EQ(finishRun(err), 0);
    EXPECT_FALSE(platform::unitConnected(sti));
    EXPECT_FALSE(platform::unitConnected(sif));
    EXPECT_TRUE(fs::exists(full("run.sti")));
    EXPECT_TRUE(fs::exists(full("run.sif")));
    EXPECT_NE(cap.out().find(" (Inputs are stored on file"), std::string::npos);
}

// The warnings note of a program of the "T" family also points to the
// Information file.
TEST_F(RunEnd, TheWarningsNoteOfTheTFamily) {
    qvsapn('T');
    int two = 2;
    qvwrn("in", two);
    FixedString err = newErrorText();
    EXPECT_EQ(finishRun(err), 0);
    const Lines shown = lines(cap.out());
    ASSERT_GE(shown.size(), 5u);
    EXPECT_EQ(Lines(shown.begin() + 1, shown.begin() + 5),
              (Lines{kCompleted, "  (There were         2 warnings.)",
                     "  (If you have a LOG file, search for '%%W' to see them.)",
                     "  (Alternatively, search the Information file for '%%W'.)"}));
}

}  // namespace
