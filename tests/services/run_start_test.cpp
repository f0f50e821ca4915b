// The start of a run: the run-control record it leaves, the temporary LOG
// (its name, its header, the banner after it) and the copy of the
// temporary LOG into the chosen LOG file.
#include "services/run_start.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/interrupts.h"
#include "services/basic_settings.h"
#include "services/command_line.h"
#include "services/line_writer.h"
#include "services/open_files.h"
#include "services/run_control.h"
#include "services/strings.h"
#include "services/unit_pool.h"
#include "tests/common/capture.h"
#include "tests/common/loop_signal.h"
#include "tests/common/scratch.h"
#include "tests/services/run_fixture.h"

using namespace services;
using testing_support::fileLines;
using testing_support::kIdent;
using testing_support::lines;
using testing_support::startAsTheProgram;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

class RunStart : public ::testing::Test {
protected:
    void SetUp() override { testing_support::resetBasicSettings(); }
    void TearDown() override { testing_support::closeAllUnits(); }
    int newUnit(const std::string& name) {
        int unit = 0;
        FixedString err = newErrorText();
        qvunit("new", unit, err);
        bool opened = false;
        opflpn(unit, name, "new", "formatted", opened, err);
        EXPECT_TRUE(opened);
        EXPECT_EQ(err.trimmed(), "");
        return unit;
    }

    testing_support::ScratchDir scratch;
    platform::console::Capture cap;
};

// Every position and element of the run-control record after the start:
// what the start sets, "?" and -1 elsewhere; the LOG is the temporary LOG.
TEST_F(RunStart, TheRunControlRecordAfterTheStart) {
    runLetter(4) = 'x';
    runInt(8) = 99;
    runInt(52) = 5;
    qvbas1.ArithmeticProblemsFatal = false;
    qvbas1.ArithmeticProblemCount = 7;
    ASSERT_EQ(startAsTheProgram(), "");

    std::string expected(128, '?');
    const std::pair<int, char> letters[] = {{1, 'r'},  {2, 'b'},  {3, 'n'},  {5, 'f'},  {7, 'n'},  {8, 'n'},
                                            {9, 'n'},  {10, 'y'}, {11, 'n'}, {12, 'Y'}, {13, 'y'}, {15, 'y'},
                                            {16, 'd'}, {17, 'y'}, {18, 'n'}, {19, 'b'}, {20, 'n'}, {21, 'n'},
                                            {22, 'n'}, {23, 'n'}, {25, 'n'}, {27, 'L'}, {28, '5'}};
    for (auto [pos, letter] : letters) expected[pos - 1] = letter;
    expected.replace(29, 8, "ZGPROG  ");
    EXPECT_EQ(std::string(qvrun.begin(), qvrun.end()), expected);

    const std::time_t now = std::time(nullptr);
    const std::tm today = *std::localtime(&now);
    std::vector<int> ints(52, -1);
    auto element = [&](int n) -> int& { return ints[n - 1]; };
    element(3) = runInt(3);
    element(4) = 0;
    element(6) = -1000;
    element(7) = -1000;
    element(14) = 90030;
    element(15) = 34000;
    element(49) = today.tm_yday + 1;
    element(50) = today.tm_year + 1900;
    element(51) = 0;
    element(52) = 0;
    EXPECT_EQ(std::vector<int>(qvruni.begin(), qvruni.end()), ints);
    // Element 3 is the temporary LOG's unit.
    EXPECT_EQ(platform::unitFileName(runInt(3)), (scratch.path() / "qvxx1.log").string());

    EXPECT_TRUE(qvbas1.ArithmeticProblemsFatal);
    EXPECT_EQ(qvbas1.ArithmeticProblemCount, 0);
}

// The temporary LOG begins with a blank line and its header; every line
// the terminal shows from then on, the banner first, follows it.
TEST_F(RunStart, TheTemporaryLogHoldsItsHeaderThenEveryTerminalLine) {
    ASSERT_EQ(startAsTheProgram(), "");
    const Lines log = fileLines("qvxx1.log", runInt(3));
    testing_support::expectLogHeader(log);

    const Lines shown = lines(cap.out());
    EXPECT_EQ(Lines(log.begin() + 6, log.end()), shown);
    ASSERT_GE(shown.size(), 6u);
    EXPECT_EQ(
        Lines(shown.begin() + 1, shown.begin() + 6),
        (Lines{" " + kIdent, "   This program accesses some of the routines in the QOLVENT software release",
               " <QOLVENT  Release 9.0-003  August 2006>", "  ",
               "  [Years of this program and its library: 2006-2008]"}));
}

// Wherever a signal comes in the start, the temporary LOG, once made, is
// the run's LOG and holds its header: its opening runs whole, so that the
// error end's lines go there and the terminal can name it.
TEST_F(RunStart, ASignalDuringTheStartFindsTheTemporaryLogWhole) {
    namespace interrupts = platform::interrupts;
    const auto startStopped = [&](std::int64_t nth) {
        testing_support::closeAllUnits();
        for (const char* name : {"qvxx1.log", "qvxx2.log"}) fs::remove(scratch.path() / name);
        testing_support::resetBasicSettings();
        const testing_support::SignalledAtCheck r =
            testing_support::runSignalledAtCheck([] { startAsTheProgram(); }, nth);
        return std::pair{r.stopped, r.counts.passed};
    };
    const std::int64_t passed = startStopped(0).second;
    ASSERT_GE(passed, 1);
    for (std::int64_t nth = 1; nth <= passed; ++nth) {
        SCOPED_TRACE(nth);
        EXPECT_TRUE(startStopped(nth).first);
        ASSERT_TRUE(fs::exists(scratch.path() / "qvxx1.log"));
        char letter = 'n';
        int unit = 0;
        FixedString err = newErrorText();
        qvlog(letter, unit, err);
        EXPECT_EQ(letter, 'b');
        EXPECT_EQ(platform::unitFileName(unit), (scratch.path() / "qvxx1.log").string());
        testing_support::expectLogHeader(fileLines("qvxx1.log", unit));
    }
}

// The temporary LOG takes the first free temporary name; when none is free
// the start fails rather than replace a file.
TEST_F(RunStart, TheTemporaryLogTakesAFreeName) {
    scratch.writeFile("qvxx1.log", "kept\n");
    ASSERT_EQ(startAsTheProgram(), "");
    EXPECT_EQ(platform::unitFileName(runInt(3)), (scratch.path() / "qvxx2.log").string());
    EXPECT_EQ(testing_support::ScratchDir::readFile("qvxx1.log"), "kept\n");
}

TEST_F(RunStart, NoFreeTemporaryNameFailsTheStart) {
    // qvxx1 .. qvxx9, qvx10 .. qvx99, qv100 .. qv999, q1000 .. q9999,
    // 10000 .. 99999
    for (int k = 1; k <= 99999; ++k) {
        std::string name = "qvxxx";
        const std::string digits = std::to_string(k);
        name.replace(5 - digits.size(), digits.size(), digits);
        std::FILE* f = std::fopen((name + ".log").c_str(), "w");
        ASSERT_NE(f, nullptr) << name;
        std::fputs("kept\n", f);
        std::fclose(f);
    }

    EXPECT_EQ(startAsTheProgram(), "E-No free temporary file name");
    const Lines shown = lines(cap.out());
    for (const char* trace :
         {"   (ERROR RETURN FROM ROUTINE: QVTMN2)", "   (ERROR RETURN FROM ROUTINE: QVTLOG)",
          "   (ERROR RETURN FROM ROUTINE: QVSTRT)"})
        EXPECT_NE(std::find(shown.begin(), shown.end(), trace), shown.end()) << trace;
    EXPECT_EQ(testing_support::ScratchDir::readFile("qvxx1.log"), "kept\n");
    EXPECT_EQ(testing_support::ScratchDir::readFile("99999.log"), "kept\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator()), 99999);
}

// qvplog copies the temporary LOG into the chosen file, each line up to its
// last non-blank character and at most 1024 characters, without the marker
// line, and deletes the temporary LOG once the file holds the copy (not
// merely its buffer: a run killed then leaves it in the file).
TEST_F(RunStart, TheTemporaryLogIsCopiedIntoTheChosenLog) {
    ASSERT_EQ(startAsTheProgram(), "");
    const int temporary = runInt(3);
    const int chosen = newUnit("chosen.log");
    const std::string longLine = std::string(1000, 'a') + std::string(100, 'b');
    qvtowe('t', 0, 'a', longLine);
    qvtowe('t', 0, 'a', "last line   ");
    const Lines before = fileLines("qvxx1.log", temporary);

    FixedString err = newErrorText();
    qvplog(chosen, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_FALSE(fs::exists(scratch.path() / "qvxx1.log"));
    EXPECT_FALSE(platform::unitConnected(temporary));

    const Lines copied = fileLines("chosen.log");
    platform::closeUnit(chosen);
    Lines expected;
    for (const std::string& line : before) {
        std::string kept(trimRight(std::string_view(line).substr(0, 1024)));
        expected.push_back(kept.empty() ? " " : kept);
    }
    EXPECT_EQ(copied, expected);
    ASSERT_GE(copied.size(), 2u);
    EXPECT_EQ(copied[copied.size() - 2], longLine.substr(0, 1024));
    EXPECT_EQ(copied.back(), "last line");
    EXPECT_EQ(std::count(copied.begin(), copied.end(), std::string(kTemporaryLogMarker)), 0);
}

// A copy that cannot be written (a full disk) leaves the temporary LOG, with
// every line, as the LOG; the failure is reported with the file's name.
TEST_F(RunStart, ACopyThatCannotBeWrittenKeepsTheTemporaryLog) {
    ASSERT_EQ(startAsTheProgram(), "");
    const int temporary = runInt(3);
    qvtowe('t', 0, 'a', "a line of the start");
    const Lines before = fileLines("qvxx1.log", temporary);
    const testing_support::FullFile full("chosen.log", 10);
    const int chosen = newUnit("chosen.log");

    FixedString err = newErrorText();
    qvplog(chosen, err);
    EXPECT_EQ(err.trimmed(), "E-WRITE ERROR");
    EXPECT_TRUE(platform::unitConnected(temporary));
    EXPECT_EQ(runInt(3), temporary);
    const Lines kept = fileLines("qvxx1.log", temporary);
    ASSERT_GE(kept.size(), before.size());
    EXPECT_EQ(Lines(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(before.size())), before);
    EXPECT_NE(cap.out().find("[File is '" + (scratch.path() / "chosen.log").string() + "']"), std::string::npos)
        << cap.out();
    EXPECT_NE(cap.out().find("   (ERROR RETURN FROM ROUTINE: QVPLOG)"), std::string::npos);
}

// A signal that comes while the temporary LOG is copied waits until the
// LOG file holds the copy and the temporary LOG is gone: the first check
// point after the copy acts on it.
TEST_F(RunStart, ASignalDuringTheCopyIsActedOnOnceTheLogHoldsIt) {
    ASSERT_EQ(startAsTheProgram(), "");
    const int temporary = runInt(3);
    const int chosen = newUnit("chosen.log");
    const Lines before = fileLines("qvxx1.log", temporary);

    FixedString err = newErrorText();
    platform::interrupts::received = SIGTERM;
    {
        const platform::interrupts::Armed armed;
        EXPECT_NO_THROW(qvplog(chosen, err));
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_FALSE(fs::exists(scratch.path() / "qvxx1.log"));
        EXPECT_EQ(fileLines("chosen.log").size(), before.size());
        EXPECT_THROW(platform::interrupts::check(), platform::interrupts::Interrupted);
    }
    platform::interrupts::resetForTests();
}

// The LOG setting must match the silent setting: "b" normally, "l" in a
// silent run; anything else is an internal error and nothing is copied.
TEST_F(RunStart, TheCopyChecksTheLogSetting) {
    struct Case {
        bool silent;
        char letter;
        bool ok;
    };
    const Case cases[] = {{false, 'b', true}, {true, 'l', true}, {true, 'b', false}, {false, 'l', false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.silent ? "silent " : "") + c.letter);
        testing_support::ScratchDir own;
        ASSERT_EQ(startAsTheProgram(), "");
        const int temporary = runInt(3);
        const int chosen = newUnit("chosen.log");
        FixedString err = newErrorText();
        qvslog(true, temporary, c.letter, err);
        qvssil(c.silent);
        cap.clear();
        qvplog(chosen, err);
        platform::closeUnit(chosen);
        EXPECT_EQ(fs::exists(own.path() / "qvxx1.log"), !c.ok);
        if (c.ok) {
            EXPECT_EQ(err.trimmed(), "");
            EXPECT_TRUE(std::regex_match(fileLines("chosen.log").at(1),
                                         std::regex(" This QOLVENT log file was created .*")));
        } else {
            EXPECT_EQ(err.trimmed(), "E-Unexpected TLOGCH");
            // The advice and the trace reach the terminal or the LOG, as
            // the LOG setting says.
            platform::flushUnit(temporary);
            const std::string shown = cap.out() + testing_support::ScratchDir::readFile("qvxx1.log");
            EXPECT_NE(shown.find("A fatal error has occurred"), std::string::npos);
            EXPECT_NE(shown.find("   (ERROR RETURN FROM ROUTINE: QVPLOG)"), std::string::npos);
            EXPECT_EQ(fileLines("chosen.log"), Lines{});
        }
        testing_support::closeAllUnits();
    }
}

}  // namespace
