// The end of a run whose LOG file fails at its end: a write of its last
// lines that fails (as on a full disk, at each byte of them), a close check
// that fails, in a run without and with an error already, silent or not;
// and the close check itself. The outcome the terminal shows is decided
// after the LOG has taken its last lines: a failed LOG never lets the run
// show the line of success, always gives the error text with the LOG
// named, and is never claimed to hold the output.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "services/close_files.h"
#include "services/open_files.h"
#include "services/run_control.h"
#include "services/run_end.h"
#include "services/unit_pool.h"
#include "tests/common/capture.h"
#include "tests/common/child_run.h"
#include "tests/common/scratch.h"
#include "tests/services/run_fixture.h"

using namespace services;
using testing_support::countHolding;
using testing_support::fileLines;
using testing_support::lineHolding;
using testing_support::lines;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

// Named, as the tests are compiled together with others (unity builds).
namespace run_end_log {
namespace {

const std::string kCompleted = "  (The program has completed without error.)";
const std::string kTerminated = "  (The program terminated with an error.)";
const std::string kIncomplete = "  %%WARNING. The log file is not complete: a write to it failed.";
const std::string kCloseFailed = "  %%WARNING. The log file is not complete: its close failed.";
const std::string kClaim = "Output has also been written to log file";
// The lines a LOG ends with in place of closing lines that it cannot keep:
// a blank line and the line of the error outcome.
const std::string kErrorLines = "  \n" + kTerminated + "\n";

// SHOWN, the terminal's lines of a run whose LOG LOG failed at its end,
// tells the truth: no line of success and no claim that the LOG holds the
// output; the failure with the LOG named, then the error text ERROR (when
// not empty: the run had no error before) before the line saying that the
// run terminated with an error (which the terminal shows in place of the
// LOG even in a silent run); the warning WARNING that the LOG is not
// complete, with its name, last.
::testing::AssertionResult endsTruthfully(const Lines& shown, const std::string& log, const std::string& error,
                                          const std::string& warning = kIncomplete) {
    auto failure = [&](const std::string& why) {
        std::string all;
        for (const std::string& l : shown) all += "|" + l + "\n";
        return ::testing::AssertionFailure() << why << "\n" << all;
    };
    if (lineHolding(shown, kCompleted) != shown.size()) return failure("the line of success is shown");
    if (lineHolding(shown, kClaim) != shown.size()) return failure("the LOG is claimed to hold the output");
    const std::size_t named = lineHolding(shown, "   [File is '" + log + "']");
    if (named == shown.size()) return failure("the LOG is not named");
    std::size_t after = named;
    if (!error.empty()) {
        after = lineHolding(shown, "   (" + error + ")", named);
        if (after == shown.size()) return failure("no " + error + " after the LOG is named");
    }
    const std::size_t terminated = lineHolding(shown, kTerminated);
    if (terminated == shown.size()) return failure("no line says that the run terminated with an error");
    if (terminated < after) return failure("the error comes after the closing lines");
    if (shown.size() < 2 || shown[shown.size() - 2] != warning ||
        shown.back() != "   (The log file is '" + log + "'.)")
        return failure("the run does not end with the warning that the LOG is not complete");
    return ::testing::AssertionSuccess();
}

// The LOG LOG, whose closing lines began at byte CLOSING, keeps none of
// them, so no line of success: it ends there, or, with WITH_ERROR, with
// the lines of the error outcome after them.
::testing::AssertionResult logEndsWithout(const std::string& log, std::int64_t closing, bool withError) {
    const std::string text = testing_support::ScratchDir::readFile(log);
    const std::string wanted = withError ? kErrorLines : "";
    const auto at = static_cast<std::size_t>(closing);
    if (text.size() == at + wanted.size() && text.compare(at, std::string::npos, wanted) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the LOG's closing lines began at byte " << closing << "; its "
                                         << text.size() << " bytes end with\n"
                                         << text.substr(text.size() - std::min<std::size_t>(text.size(), 200));
}

// A run started as the program starts it, its temporary LOG on the
// terminal and the LOG ("b"); each case starts anew in a scratch folder of
// its own, with the failures of the file layer's test hooks set for the
// LOG, so that the LOGs of all the cases are alike up to their ends.
class RunEndLog : public ::testing::Test {
protected:
    void TearDown() override {
        platform::failWritesAfter("", 0);
        platform::failClosingOf("");
        platform::failSyncsPast("", 0);
        testing_support::closeAllUnits();
    }
    // Starts the run in the current folder, every unit closed first, the
    // LOG taking LOG_BYTES bytes (all it is given when negative); with
    // FAIL_CLOSE its close (and its close check) fails; its syncs fail
    // once it is longer than SYNC_BYTES bytes (never when negative).
    void start(std::int64_t logBytes = -1, bool failClose = false, std::int64_t syncBytes = -1) {
        testing_support::closeAllUnits();
        testing_support::resetBasicSettings();
        if (logBytes >= 0) platform::failWritesAfter("qvxx1.log", logBytes);
        if (failClose) platform::failClosingOf("qvxx1.log", true);
        if (syncBytes >= 0) platform::failSyncsPast("qvxx1.log", syncBytes);
        ASSERT_EQ(testing_support::startAsTheProgram(), "");
        platform::failWritesAfter("", 0);
        platform::failClosingOf("");
        platform::failSyncsPast("", 0);
        logUnit = runInt(3);
        logName = (fs::current_path() / "qvxx1.log").string();
        runLetter(15) = 'n';  // no echo of the opens
        cap.clear();
    }
    // Opens the report file "run.rpt" and makes it the run's report file.
    void openReport() {
        int unit = 0;
        FixedString err = newErrorText();
        qvunit("new", unit, err);
        qvunit("w612", unit, err);
        bool opened = false;
        int reclus = 0;
        opsfpn(unit, "run.rpt", "new", "formatted", 612, reclus, opened, err);
        ASSERT_TRUE(opened);
        qvsrpt(true, unit);
        cap.clear();
    }
    // Opens the report file as openReport does, its status line failing
    // (WRITE_FAILS: the open's test write takes its one byte, a new line
    // cut off) or else its close.
    void openFailingReport(bool writeFails) {
        if (writeFails)
            platform::failWritesAfter("run.rpt", 1);
        else
            platform::failClosingOf("run.rpt");
        openReport();
        platform::failWritesAfter("", 0);
        platform::failClosingOf("");
    }
    std::int64_t logSize() const { return static_cast<std::int64_t>(fs::file_size(logName)); }
    // The size of the LOG's lines of the start, from a run started as
    // start() does and then ended, its LOG removed: in this folder, a LOG
    // started anew is of that size until its closing lines.
    std::int64_t sizeOfTheStart() {
        start();
        const std::int64_t before = logSize();
        testing_support::closeAllUnits();
        fs::remove(logName);
        return before;
    }
    // Starts the run as start() does, with a LOG that takes the lines of
    // the start and ten bytes more.
    void startWithALogThatFailsSoon() { start(sizeOfTheStart() + 10); }

    testing_support::ScratchDir scratch;
    platform::console::Capture cap;
    int logUnit = 0;
    std::string logName;
};

// The LOG's writes fail at each byte of its last lines (the closing lines
// and the end stamp, which it takes unchecked): the run ends with an error,
// the failed write named, the error text "E-WRITE ERROR" with its trace
// before the line saying that the run terminated with an error, the
// warning that the LOG is not complete last, and the report file says
// "Status = error". The LOG keeps none of its closing lines: the cut gives
// back the room of those it took, and where the LOG has room for the lines
// of the error outcome from there, they take the place of the closing
// lines. Given room for all of them, the run completes without error and
// names the LOG as holding the output.
TEST_F(RunEndLog, TheLastLinesOfTheLogFailingAtEachByte) {
    std::int64_t before = 0;
    std::int64_t after = 0;
    {
        testing_support::ScratchDir own;
        start();
        before = logSize();
        FixedString err = newErrorText();
        ASSERT_EQ(finishRun(err), 0);
        after = logSize();
        ASSERT_GT(after, before);
    }
    for (std::int64_t bytes = before; bytes <= after; ++bytes) {
        SCOPED_TRACE("the LOG takes " + std::to_string(bytes) + " of " + std::to_string(after) + " bytes");
        testing_support::ScratchDir own;
        start(bytes);
        openReport();
        FixedString err = newErrorText();
        const int status = finishRun(err);
        const Lines shown = lines(cap.out());
        const Lines report = fileLines("run.rpt");
        if (bytes == after) {
            EXPECT_EQ(status, 0);
            EXPECT_EQ(err.trimmed(), "");
            EXPECT_LT(lineHolding(shown, kCompleted), shown.size());
            EXPECT_LT(lineHolding(shown, kClaim), shown.size());
            EXPECT_EQ(lineHolding(shown, "The log file is not complete"), shown.size());
            EXPECT_EQ(logSize(), after);
            EXPECT_EQ(report, Lines{"Status = ok"});
            continue;
        }
        EXPECT_EQ(status, 1);
        EXPECT_EQ(err.trimmed(), "E-WRITE ERROR");
        EXPECT_TRUE(endsTruthfully(shown, logName, "E-WRITE ERROR"));
        EXPECT_EQ(countHolding(shown, "** ERROR during write to unit number"), 1u);
        EXPECT_LT(lineHolding(shown, "   (ERROR RETURN FROM ROUTINE: QVSTOP)"), lineHolding(shown, kTerminated));
        EXPECT_EQ(report, (Lines{"Status = error", "Error = E-WRITE ERROR"}));
        EXPECT_FALSE(platform::unitConnected(logUnit));
        EXPECT_TRUE(logEndsWithout(logName, before, bytes - before >= static_cast<std::int64_t>(kErrorLines.size())));
    }
}

// Only the LOG's last sync fails, after its closing lines (its writes, its
// close and its sync before the closing lines work), as when the system
// took the lines but could not put them on its disk: the run ends with an
// error as for a failed write of them, and the LOG keeps none of them, the
// lines of the error outcome failing alike.
TEST_F(RunEndLog, TheLastSyncOfTheLogFailing) {
    testing_support::ScratchDir own;
    // Its syncs fail once it is longer than the lines of the start: its
    // last sync, after the closing lines.
    const std::int64_t before = sizeOfTheStart();
    start(-1, false, before);
    openReport();
    FixedString err = newErrorText();
    EXPECT_EQ(finishRun(err), 1);
    EXPECT_EQ(err.trimmed(), "E-WRITE ERROR");
    EXPECT_TRUE(endsTruthfully(lines(cap.out()), logName, "E-WRITE ERROR"));
    EXPECT_EQ(fileLines("run.rpt"), (Lines{"Status = error", "Error = E-WRITE ERROR"}));
    EXPECT_TRUE(logEndsWithout(logName, before, false));
}

// The LOG's text from byte FROM on ends as the LOG of a run that failed on
// the file NAME ends: the failure with the file named, then the error text
// ERROR, the line of the error outcome and the end stamp last; it holds no
// line of success.
::testing::AssertionResult logEndsWithTheFailureOf(const std::string& log, std::int64_t from, const std::string& name,
                                                   const std::string& error) {
    const std::string text = testing_support::ScratchDir::readFile(log);
    const Lines end = lines(text.substr(std::min(text.size(), static_cast<std::size_t>(from))));
    const std::size_t named = lineHolding(end, "[File is '" + name + "']");
    const std::size_t failure = lineHolding(end, "   (" + error + ")", named);
    const std::size_t terminated = lineHolding(end, kTerminated, failure);
    if (named < end.size() && failure < end.size() && terminated < end.size() &&
        lineHolding(end, kCompleted) == end.size() && end.back().rfind("  This run ended at ", 0) == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the LOG does not end with the failure of " << name << " and " << error
                                         << "; from byte " << from << " it holds\n"
                                         << testing_support::shown(end);
}

// The report file fails at its end, after the LOG has taken closing lines
// that tell of a success: its status line cannot be written (a full disk),
// or its close fails. The run ends with an error, the report file named and
// the error text given before the line saying that the run terminated with
// an error; the report file never says "Status = ok" (it says the error
// where it can take it), and, kept, is named as possibly incomplete, once,
// after the error text. The LOG keeps the reason: its closing lines are
// cut off, and it ends as the LOG of any failing run does, with the
// failure naming the report file, the error text, the line of the error
// outcome and the end stamp; so it is named as holding the output.
TEST_F(RunEndLog, AReportFileFailingAtItsEndLeavesNoSuccessInTheLog) {
    struct Case {
        const char* name;
        bool writeFails;  // else its close fails
        std::string error;
        Lines report;
    };
    const std::vector<Case> cases = {
        {"its status line cannot be written", true, "E-WRITE ERROR", {}},
        {"its close fails", false, "E-Error closing unit", {"Status = error", "Error = E-Error closing unit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::ScratchDir own;
        start();
        openFailingReport(c.writeFails);
        const std::int64_t before = logSize();
        FixedString err = newErrorText();
        EXPECT_EQ(finishRun(err), 1);
        EXPECT_EQ(err.trimmed(), c.error);
        const Lines shown = lines(cap.out());
        const std::string report = (fs::current_path() / "run.rpt").string();
        const std::size_t named = lineHolding(shown, "[File is '" + report + "']");
        const std::size_t error = lineHolding(shown, "   (" + c.error + ")", named);
        const std::size_t terminated = lineHolding(shown, kTerminated);
        EXPECT_LT(named, error) << testing_support::shown(shown);
        // The line may take two when the name is long.
        const testing_support::Expects retained = {
            testing_support::wrapped("(" + std::string(kRetainedIncomplete) + " '" + report + "'.)")};
        const std::optional<std::size_t> at = testing_support::findBlock(shown, retained);
        ASSERT_TRUE(at.has_value()) << testing_support::shown(shown);
        EXPECT_LT(error, *at);
        EXPECT_LT(*at, terminated);
        EXPECT_EQ(countHolding(shown, std::string(kRetainedIncomplete)), 1u);
        const Lines logged = lines(testing_support::ScratchDir::readFile(logName));
        EXPECT_TRUE(testing_support::findBlock(logged, retained).has_value()) << testing_support::shown(logged);
        EXPECT_EQ(countHolding(logged, std::string(kRetainedIncomplete)), 1u);
        EXPECT_LT(error, terminated);
        EXPECT_LT(terminated, shown.size());
        EXPECT_EQ(lineHolding(shown, kCompleted), shown.size());
        EXPECT_LT(lineHolding(shown, kClaim), shown.size());
        EXPECT_EQ(lineHolding(shown, "The log file"), shown.size());
        EXPECT_EQ(fileLines("run.rpt"), c.report);
        EXPECT_TRUE(logEndsWithTheFailureOf(logName, before, report, c.error));
    }
}

// The same, with the report file removed during the run: it has lost
// what the run wrote, and is reported so, with its name, before the LOG's
// closing lines; the run ends with "E-Output file lost", the one error
// text shown, whether its status line or its close then fails. It is not
// named as a file retained possibly incomplete, on the terminal or in the
// LOG (there is none under its name), and the failure does not make it
// anew.
TEST_F(RunEndLog, AReportFileRemovedDuringTheRunIsLostNotRetained) {
    struct Case {
        const char* name;
        bool writeFails;  // else its close fails
    };
    const Case cases[] = {{"its status line cannot be written", true}, {"its close fails", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::ScratchDir own;
        start();
        openFailingReport(c.writeFails);
        const std::string report = (fs::current_path() / "run.rpt").string();
        ASSERT_TRUE(fs::remove(report));
        FixedString err = newErrorText();
        EXPECT_EQ(finishRun(err), 1);
        EXPECT_EQ(err.trimmed(), "E-Output file lost");
        const Lines shown = lines(cap.out());
        const std::size_t lost =
            lineHolding(shown, "%% An output file of this run has been removed or replaced during the run:");
        const std::size_t named = lineHolding(shown, "   [File is '" + report + "']", lost);
        const std::size_t error = lineHolding(shown, "   (E-Output file lost)", named);
        const std::size_t terminated = lineHolding(shown, kTerminated, error);
        EXPECT_LT(terminated, shown.size()) << testing_support::shown(shown);
        EXPECT_EQ(countHolding(shown, "   (E-"), 1u) << testing_support::shown(shown);
        EXPECT_EQ(countHolding(shown, std::string(kRetainedIncomplete)), 0u) << testing_support::shown(shown);
        EXPECT_EQ(lineHolding(shown, kCompleted), shown.size());
        const Lines logged = lines(testing_support::ScratchDir::readFile(logName));
        EXPECT_EQ(countHolding(logged, std::string(kRetainedIncomplete)), 0u) << testing_support::shown(logged);
        EXPECT_LT(lineHolding(logged, "   (E-Output file lost)"), logged.size()) << testing_support::shown(logged);
        EXPECT_EQ(lineHolding(logged, kCompleted), logged.size());
        EXPECT_FALSE(fs::exists(report));
    }
}

// The same, with a LOG that takes its closing lines of success but not, at
// each byte of them, all the lines that replace them (the failure of the
// report file, the closing lines of the error outcome, the end stamp): its
// failure is reported with its name, and it keeps only the line of the
// error outcome in place of its closing lines; the terminal says that it
// is not complete. Given room for them all, it holds them.
TEST_F(RunEndLog, TheLogFailingWhileItTakesTheFailureOfTheReportFile) {
    // The LOG's size before its closing lines, after those of success, and
    // after those that replace them.
    std::int64_t before = 0;
    std::int64_t success = 0;
    std::int64_t failure = 0;
    const auto end = [&](std::int64_t logBytes) {
        start(logBytes);
        platform::failWritesAfter("run.rpt", 1);
        openReport();
        platform::failWritesAfter("", 0);
        before = logSize();
        FixedString err = newErrorText();
        const int status = finishRun(err);
        EXPECT_EQ(err.trimmed(), "E-WRITE ERROR");
        return status;
    };
    {
        testing_support::ScratchDir own;
        start();
        FixedString err = newErrorText();
        ASSERT_EQ(finishRun(err), 0);
        success = logSize();
    }
    {
        testing_support::ScratchDir own;
        ASSERT_EQ(end(-1), 1);
        failure = logSize();
        ASSERT_GT(failure, success);
    }
    for (std::int64_t bytes = success; bytes <= failure; ++bytes) {
        SCOPED_TRACE("the LOG takes " + std::to_string(bytes) + " of " + std::to_string(failure) + " bytes");
        testing_support::ScratchDir own;
        EXPECT_EQ(end(bytes), 1);
        const Lines shown = lines(cap.out());
        const std::string name = (fs::current_path() / "run.rpt").string();
        EXPECT_LT(lineHolding(shown, "[File is '" + name + "']"), shown.size()) << testing_support::shown(shown);
        if (bytes == failure) {
            EXPECT_TRUE(logEndsWithTheFailureOf(logName, before, name, "E-WRITE ERROR"));
            EXPECT_LT(lineHolding(shown, kClaim), shown.size());
            continue;
        }
        EXPECT_TRUE(endsTruthfully(shown, logName, ""));
        EXPECT_EQ(countHolding(shown, "[File is '" + logName + "']"), 1u);
        EXPECT_TRUE(logEndsWithout(logName, before, true));
    }
}

// A LOG that cannot be cut back (one on a null device) when the report
// file fails after the LOG took closing lines of success: the terminal
// says that the LOG does not give the run's outcome because its closing
// lines could not be cut back, never that a write to it failed (none did),
// and does not claim that it holds the output.
TEST_F(RunEndLog, ALogThatCannotBeCutBackIsSaidSo) {
    testing_support::ScratchDir own;
    start();
    FixedString err = newErrorText();
    int unit = 0;
    qvunit("new", unit, err);
    bool opened = false;
    int reclus = 0;
    opsfpn(unit, "/dev/null", "new", "formatted", 0, reclus, opened, err);
    ASSERT_TRUE(opened) << err.trimmed();
    qvslog(true, unit, 'b', err);
    platform::failClosingOf("run.rpt");
    openReport();
    platform::failClosingOf("");
    cap.clear();
    EXPECT_EQ(finishRun(err), 1);
    EXPECT_EQ(err.trimmed(), "E-Error closing unit");
    const Lines shown = lines(cap.out());
    EXPECT_EQ(lineHolding(shown, "a write to it failed"), shown.size()) << testing_support::shown(shown);
    EXPECT_EQ(lineHolding(shown, kClaim), shown.size());
    EXPECT_EQ(lineHolding(shown, kCompleted), shown.size());
    const Lines last(shown.end() - std::min<std::ptrdiff_t>(3, static_cast<std::ptrdiff_t>(shown.size())), shown.end());
    EXPECT_EQ(last, (Lines{"  %%WARNING. The log file does not give the run's outcome: its closing lines",
                           "   could not be cut back.", "   (The log file is '/dev/null'.)"}));
}

// The same in a run that is ending with an error already: the failed write
// is named, the run's own error text stays, and the LOG is not claimed.
TEST_F(RunEndLog, TheLastLinesOfTheLogFailingInARunWithAnError) {
    testing_support::ScratchDir own;
    startWithALogThatFailsSoon();
    FixedString err = newErrorText();
    err.assign("E-Something went wrong");
    EXPECT_EQ(finishRun(err), 1);
    EXPECT_EQ(err.trimmed(), "E-Something went wrong");
    EXPECT_TRUE(endsTruthfully(lines(cap.out()), logName, ""));
}

// A silent run with the LOG only whose LOG fails at its last lines: the
// terminal, which shows no closing lines while the LOG takes them, shows
// them in its place, after the failure and the error text, and the
// warning that the LOG is not complete.
TEST_F(RunEndLog, TheLastLinesOfTheLogFailingInASilentRun) {
    testing_support::ScratchDir own;
    startWithALogThatFailsSoon();
    FixedString err = newErrorText();
    qvslog(true, logUnit, 'l', err);
    qvssil(true);
    EXPECT_EQ(finishRun(err), 1);
    EXPECT_EQ(err.trimmed(), "E-WRITE ERROR");
    EXPECT_TRUE(endsTruthfully(lines(cap.out()), logName, "E-WRITE ERROR"));
}

// The LOG's close check fails (a write the close would report lost; its
// sync works): the run ends with an error, the failed close reported once
// with the LOG named and "E-Error closing unit" with its trace before the
// closing lines; the LOG takes no more lines, and the terminal gives the
// warning that it is not complete because its close failed, never the
// claim that it holds the output. So also in a run with an error already,
// and in a silent run.
TEST_F(RunEndLog, AFailedCloseCheckOfTheLogEndsTheRunWithAnError) {
    struct Case {
        const char* name;
        std::string errtxt;  // before the end
        bool silent;
        std::string error;  // the error text the end writes
    };
    const std::vector<Case> cases = {
        {"no error before", "", false, "E-Error closing unit"},
        {"an error before", "E-Something went wrong", false, ""},
        {"silent, LOG only", "", true, "E-Error closing unit"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::ScratchDir own;
        start(-1, true);
        FixedString err = newErrorText();
        if (c.silent) {
            qvslog(true, logUnit, 'l', err);
            qvssil(true);
        }
        err.assign(c.errtxt);
        EXPECT_EQ(finishRun(err), 1);
        EXPECT_EQ(err.trimmed(), c.errtxt.empty() ? "E-Error closing unit" : c.errtxt);
        const Lines shown = lines(cap.out());
        EXPECT_TRUE(endsTruthfully(shown, logName, c.error, kCloseFailed));
        EXPECT_EQ(countHolding(shown, "** ERROR closing file attached to unit number"), 1u);
        EXPECT_EQ(lineHolding(fileLines(logName), "(The program"), fileLines(logName).size());
    }
}

// The close check of a file whose close would fail answers so: false, the
// failure reported with the file named and counted as reported,
// "E-Error closing unit" with the trace of the routine; with an error
// already, that error stays. A file whose close works passes.
TEST_F(RunEndLog, TheCloseCheckAnswersAFailure) {
    start();
    int unit = 0;
    FixedString err = newErrorText();
    qvunit("new", unit, err);
    bool opened = false;
    int reclus = 0;
    platform::failClosingOf("late.txt", true);
    opsfpn(unit, "late.txt", "new", "formatted", 80, reclus, opened, err);
    platform::failClosingOf("");
    ASSERT_TRUE(opened);
    ASSERT_EQ(platform::writeLine(unit, "one line"), 0);
    cap.clear();
    EXPECT_FALSE(checkClose(unit, "TESTER", err));
    EXPECT_EQ(err.trimmed(), "E-Error closing unit");
    EXPECT_TRUE(platform::failureReported(unit));
    const Lines shown = lines(cap.out());
    EXPECT_LT(lineHolding(shown, "[File is '" + (fs::current_path() / "late.txt").string() + "']"), shown.size());
    EXPECT_LT(lineHolding(shown, "   (ERROR RETURN FROM ROUTINE: TESTER)"), shown.size());
    EXPECT_LT(lineHolding(shown, "   (E-Error closing unit)"), shown.size());

    cap.clear();
    err.assign("E-Earlier");
    EXPECT_FALSE(checkClose(unit, "TESTER", err));
    EXPECT_EQ(err.trimmed(), "E-Earlier");
    EXPECT_LT(lineHolding(lines(cap.out()), "** ERROR closing file attached to unit number"), lines(cap.out()).size());

    err.clear();
    EXPECT_TRUE(checkClose(logUnit, "TESTER", err));
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_FALSE(platform::failureReported(logUnit));
    platform::closeUnit(unit);
}

}  // namespace
}  // namespace run_end_log
