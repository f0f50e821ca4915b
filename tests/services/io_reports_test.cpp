// The input, output and memory reports, the platform text and unit
// description blocks, and the "file on this unit" check.
#include "services/io_reports.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/io_status.h"
#include "platform/text_units.h"
#include "services/run_control.h"
#include "services/start.h"
#include "services/unit_pool.h"
#include "tests/common/capture.h"
#include "tests/common/child_run.h"
#include "tests/common/scratch.h"

using namespace services;
using testing_support::lines;
using Lines = std::vector<std::string>;

namespace {

using testing_support::kRuleLine;

// The platform-text block as the terminal shows it.

class IoReports : public ::testing::Test {
protected:
    // Run control is started before the defaults are set, and each test gets both anew. The tests
    // rely on this for unit numbers: the first unit a test takes is 51, a number written into
    // several expected texts.
    void SetUp() override {
        testing_support::startRunControl();
        FixedString e(70);
        startRunDefaults(e);
        ASSERT_EQ(e.trimmed(), "");
    }
    // Takes the next unit of the pool with description DESC.
    int takeUnit(std::string_view desc) {
        // The description is held in six characters, so a shorter one is padded with blanks:
        // "AXTUN" is shown as "[Unit is AXTUN ]" and "EQUN" as "[Unit is EQUN  ]". The error text
        // is a local one, so taking a unit leaves the fixture's err as it was.
        FixedString d(6, desc), e(70);
        int unit = 0;
        qvuni2("new", unit, d, e);
        EXPECT_EQ(e.trimmed(), "");
        return unit;
    }
    platform::console::Capture cap;
    FixedString err{70};
};

TEST_F(IoReports, ReadEndOfFileAndWriteReports) {
    const int unit = takeUnit("AXTUN");  // 51
    // Stops here if the pool starts elsewhere, since the texts below name unit 51 literally.
    ASSERT_EQ(unit, 51);
    const Lines unitLine = {"   [Unit is AXTUN ]"};

    qvrerr(unit, platform::kStatusBadFraming, err);
    EXPECT_EQ(err.trimmed(), "E-Read error");
    EXPECT_EQ(lines(cap.out()),
              testing_support::joinedLines({{"  ", "   **STOP since error during read from unit number 51.",
                       "      (IOSTAT value is 9008.)"},
                      unitLine,
                      testing_support::statusTextBlock(platform::kStatusBadFraming)}));

    // The capture keeps adding up until it is cleared, so output and error text are both emptied
    // before the next report.
    cap.clear();
    err.clear();
    qveofe(unit, err);
    EXPECT_EQ(err.trimmed(), "E--END OF FILE DURING READ");
    EXPECT_EQ(lines(cap.out()), testing_support::joinedLines({{"  ", "   **STOP since end of file reached during",
                                         "     a read statement from unit number 51."},
                                        unitLine}));

    cap.clear();
    err.clear();
    // Set to 'n' first, so that the 'y' found after the call can only have come from qvwerr.
    runLetter(25) = 'n';
    qvwerr(unit, 28, err);  // ENOSPC
    EXPECT_EQ(err.trimmed(), "E-WRITE ERROR");
    EXPECT_EQ(runLetter(25), 'y');
    // Status 28 must have a platform text, or the comparison below would not show that the report
    // includes one.
    ASSERT_FALSE(platform::statusText(28).empty());
    EXPECT_EQ(lines(cap.out()),
              testing_support::joinedLines({{"  ", "   ** ERROR during write to unit number 51.",
                       "      (IOSTAT value is 28.)", "  Is the disk full?", "  "},
                      unitLine,
                      testing_support::statusTextBlock(28)}));
}

// A failed write reported while the LOG fills within the report (with the
// terminal and the LOG): the LOG takes the report's lines before the one it
// cannot take, the terminal shows that line in its place, and the lines of
// the message after it ("Is the disk full?") are on neither; the error
// text and the file's name still come.
TEST_F(IoReports, ALogThatFillsWithinAWriteFailureReportLosesItsLaterLines) {
    // The folder outlives the lambda's files, and the data unit is closed at the end of the test
    // before the folder goes out of scope.
    testing_support::ScratchDir scratch;
    constexpr int kLog = 55;
    const int unit = takeUnit("");
    ASSERT_EQ(platform::createTextFile(unit, "data.txt"), 0);
    // Writes one failure report with a LOG connected and returns the LOG's lines. A negative ROOM
    // means a LOG without a limit; otherwise the LOG takes ROOM bytes. The limit is set before the
    // LOG is opened and lasts until the lambda returns, so it also covers closing the LOG. The
    // terminal output and err of the latest call stay behind for the checks.
    const auto report = [&](const std::string& log, std::int64_t room) {
        std::optional<testing_support::FullFile> full;
        if (room >= 0) full.emplace(log, room);
        EXPECT_TRUE(testing_support::connectLog(kLog, log, 80, 'b'));
        cap.clear();
        err.clear();
        qvwerr(unit, 28, err);
        // Closed before the file is read back, so that what was written is in it.
        platform::closeUnit(kLog);
        return lines(testing_support::ScratchDir::readFile(log));
    };
    const Lines whole = report("whole.log", -1);
    const auto iostat = std::find(whole.begin(), whole.end(), "      (IOSTAT value is 28.)");
    ASSERT_NE(iostat, whole.end());
    std::int64_t before = 0;
    // Adds up the bytes of the lines ahead of the IOSTAT line, with one more each for the newline:
    // a line of two blanks counts 3. With exactly this much room the lines before fit and the
    // IOSTAT line is the first that does not.
    for (auto l = whole.begin(); l != iostat; ++l) before += static_cast<std::int64_t>(l->size()) + 1;

    const Lines logged = report("full.log", before);
    EXPECT_EQ(err.trimmed(), "E-WRITE ERROR");
    EXPECT_EQ(logged, Lines(whole.begin(), iostat));
    const Lines shown = lines(cap.out());
    EXPECT_EQ(testing_support::countHolding(shown, "(IOSTAT value is 28.)"), 1u) << cap.out();
    // The report's own line, not the one of the LOG's failure ("?? Is ...").
    const std::string diskFull = "  Is the disk full?";
    // Shows that the line is spelled as the report writes it; otherwise the two counts of zero
    // below would pass for a misspelled text too.
    ASSERT_EQ(std::count(whole.begin(), whole.end(), diskFull), 1);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), diskFull), 0) << cap.out();
    EXPECT_EQ(std::count(logged.begin(), logged.end(), diskFull), 0);
    EXPECT_EQ(testing_support::countHolding(shown, "data.txt"), 1u) << cap.out();
    platform::closeUnit(unit);
}

// The reporters that format with a text of their own work even when the
// caller's error text already reports a failure (the formatter would end
// the run if given it), and then overwrite it; qvefer keeps it.
TEST_F(IoReports, OwnTextReportersAfterAnEarlierFailure) {
    const int unit = takeUnit("");
    struct Case {
        const char* name;
        // One signature for reporters with different parameters; the lambdas capture nothing, so
        // they convert to plain function pointers. The field is passed by value, yet the result is
        // read from err: it refers to the caller's text.
        void (*report)(int, CharField);
        const char* result;
        const char* firstLine;
    } cases[] = {
        {"qvrerr", [](int u, CharField e) { qvrerr(u, 5, e); }, "E-Read error",
         "   **STOP since error during read from unit number 51."},
        {"qveofe", [](int u, CharField e) { qveofe(u, e); }, "E--END OF FILE DURING READ",
         "   **STOP since end of file reached during"},
        {"qvwerr", [](int u, CharField e) { qvwerr(u, 5, e); }, "E-WRITE ERROR",
         "   ** ERROR during write to unit number 51."},
        {"qviwer", [](int, CharField e) { qviwer(5, e); }, "E-Internal write error",
         "   ** ERROR during internal write."},
        {"qvefer", [](int u, CharField e) { qvefer(u, 5, e); }, "E-earlier failure",
         "   **STOP since error putting ENDFILE record on unit number 51."},
    };
    for (const Case& c : cases) {
        cap.clear();
        // Set again on each pass, because the reporter before may have replaced it.
        err.assign("E-earlier failure");
        c.report(unit, err);
        EXPECT_EQ(err.trimmed(), c.result) << c.name;
        auto l = lines(cap.out());
        ASSERT_GE(l.size(), 2u) << c.name;
        EXPECT_EQ(l[1], c.firstLine) << c.name;
    }
}

TEST_F(IoReports, InternalWriteAndEndfileReports) {
    qviwer(platform::kStatusRecordTooLong, err);
    EXPECT_EQ(err.trimmed(), "E-Internal write error");
    EXPECT_EQ(lines(cap.out()),
              testing_support::joinedLines({{"  ", "   ** ERROR during internal write.", "      (IOSTAT value is 9007.)"},
                      testing_support::statusTextBlock(platform::kStatusRecordTooLong)}));

    cap.clear();
    // A warning does not survive: qvefer puts its own error over a "W-" text, while the test above
    // shows it keeping an "E-" text.
    err.assign("W-a warning");
    // Unit 60 was not taken from the pool here and has no description, so no "[Unit is" line is
    // expected.
    qvefer(60, platform::kStatusReadOnlyFile, err);
    EXPECT_EQ(err.trimmed(), "E-ENDFILE error");
    EXPECT_EQ(lines(cap.out()),
              testing_support::joinedLines({{"  ", "   **STOP since error putting ENDFILE record on unit number 60.",
                       "      (IOSTAT value is 9004.)"},
                      testing_support::statusTextBlock(platform::kStatusReadOnlyFile)}));
}

// The expected lines are spelled out in full rather than built with statusTextBlock, so a change
// in the wording or the blank lines around it shows up here.
TEST_F(IoReports, MemoryReports) {
    qvaerr(platform::kStatusAllocFailed, err);
    EXPECT_EQ(err.trimmed(), "E-Insufficient memory");
    EXPECT_EQ(lines(cap.out()),
              (Lines{"  ", "  %% Unable to allocate sufficient memory.", "  (IOSTAT value is 9101.)",
                     "  ", " %% Lahey error message is:", " Unable to allocate memory", "  "}));

    cap.clear();
    err.assign("W-a warning");
    qvderr(platform::kStatusFreeFailed, err);
    EXPECT_EQ(err.trimmed(), "E-Deallocation error");
    EXPECT_EQ(lines(cap.out()),
              (Lines{"  ", "  %% Error deallocating memory.", "  (IOSTAT value is 9102.)", "  ",
                     " %% Lahey error message is:", " Unable to release memory", "  "}));
}

TEST_F(IoReports, TextAndDescriptionBlocksWriteNothingWithoutContent) {
    // None of these values has a platform text, so qvtios stays silent, for zero and negative
    // values as well.
    for (int status : {0, 12345, -77}) qvtios(status);
    takeUnit("");        // 51, blank description
    takeUnit("SLNUN");   // 52
    FixedString e(70);
    int freed = 52;
    // Giving the unit back must also drop its description: 52 was "SLNUN" and is among the units
    // asked about next, which must write nothing.
    qvunit("end", freed, e);
    for (int unit : {0, 50, 51, 52, 53, 291, -1}) qvtun(unit);
    EXPECT_EQ(cap.out(), "");

    // The counterpart: a unit still held, with a description, does get its line.
    const int held = takeUnit("EQUN");
    qvtun(held);
    EXPECT_EQ(cap.out(), "   [Unit is EQUN  ]\n");
}

// Adds a scratch folder and a fixed unit that is not taken from the pool, so complaints about it
// carry no description line.
class FileOnUnit : public IoReports {
protected:
    static constexpr int kUnit = 57;
    testing_support::ScratchDir scratch;
};

TEST_F(FileOnUnit, ConnectedUnitAndQuietQuestion) {
    // Starts as true, so that false must have been set by qvflatun. With the second argument
    // false, a missing file is answered through OPENED alone, without output or error text.
    bool opened = true;
    qvflatun(kUnit, false, "internal", opened, err);
    EXPECT_FALSE(opened);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(cap.out(), "");

    ASSERT_EQ(platform::createTextFile(kUnit, "out.txt"), 0);
    // Complaints are asked for here, but a connected file gives no cause for one.
    qvflatun(kUnit, true, "internal", opened, err);
    EXPECT_TRUE(opened);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(cap.out(), "");
    platform::closeUnit(kUnit);
}

TEST_F(FileOnUnit, ComplaintWithAndWithoutAdvice) {
    for (const char* kind : {"internal", "fatal"}) {
        cap.clear();
        err.clear();
        bool opened = true;
        qvflatun(kUnit, true, kind, opened, err);
        EXPECT_FALSE(opened);
        EXPECT_EQ(err.trimmed(), "E-No file connected to unit");
        auto l = lines(cap.out());
        // Two lines are checked at the start and three at the end; five keeps these apart and the
        // iterators in range.
        ASSERT_GE(l.size(), 5u);
        EXPECT_EQ(l[0], "  ");
        EXPECT_EQ(l[1], "  [ %% There is no file connected to unit     57]");
        const bool advice = std::find(l.begin(), l.end(), kRuleLine) != l.end();
        // The advice block, recognised by its rule line, comes with the kind "internal" and not
        // with "fatal".
        EXPECT_EQ(advice, std::string(kind) == "internal") << kind;
        EXPECT_EQ(Lines(l.end() - 3, l.end()),
                  (Lines{"  ", "   (ERROR RETURN FROM ROUTINE: QVFLATUN)",
                         "   (E-No file connected to unit)"}));
    }
}

// After another failure, or while the run is stopping, the check only
// writes its line (with the unit's description) and keeps the error text.
TEST_F(FileOnUnit, ComplaintDuringAnErrorOrTheEndOfTheRun) {
    // A unit from the pool is used instead of kUnit because the description line is part of what
    // is checked; no file is connected to it.
    const int unit = takeUnit("LOGUN");
    // The short form names the routine within the line itself and has no blank line, advice or
    // trace lines, although the kind passed below is "internal".
    const Lines expected = {"  [QVFLATUN. %% There is no file connected to unit     51]",
                            "   [Unit is LOGUN ]"};
    bool opened = true;
    err.assign("E-first failure");
    qvflatun(unit, true, "internal", opened, err);
    EXPECT_FALSE(opened);
    EXPECT_EQ(err.trimmed(), "E-first failure");
    EXPECT_EQ(lines(cap.out()), expected);

    cap.clear();
    err.clear();
    // The error text is blank this time, so the stopping run alone brings about the short form,
    // and the text must stay blank.
    qvsstp(true);
    qvflatun(unit, true, "internal", opened, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(lines(cap.out()), expected);
}

}  // namespace
