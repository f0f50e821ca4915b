// The line writers: LOG routing, modes, width checks, array writers.
#include "services/line_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/text_units.h"
#include "services/run_control.h"
#include "services/unit_pool.h"
#include "tests/common/capture.h"
#include "tests/common/child_run.h"
#include "tests/common/scratch.h"

using namespace services;
using testing_support::lines;
using testing_support::ScratchDir;

namespace {

class LineWriter : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::startRunControl();
        ASSERT_EQ(platform::createTextFile(kLog, "run.log"), 0);
        ASSERT_EQ(platform::createTextFile(kUnit, "out.txt"), 0);
        setWidth(kLog, 80);
        setWidth(kUnit, 80);
    }
    void TearDown() override {
        platform::closeUnit(kLog);
        platform::closeUnit(kUnit);
    }
    static void setWidth(int unit, int width) {
        FixedString err(70);
        qvunit("w" + std::to_string(width), unit, err);
    }
    static std::string fileText(int unit, const char* name) {
        platform::closeUnit(unit);
        return ScratchDir::readFile(name);
    }

    static constexpr int kLog = 55, kUnit = 60;
    ScratchDir scratch;
    platform::console::Capture cap;
};

TEST_F(LineWriter, TerminalLinesFollowTheLogSetting) {
    struct Case {
        char setting;
        const char* terminal;
        const char* log;
    } cases[] = {
        {'n', " hello\n", ""},
        {'l', "", " hello\n"},
        {'b', " hello\n", " hello\n"},
        {'?', "", ""},
    };
    for (const Case& c : cases) {
        cap.clear();
        ASSERT_EQ(platform::createTextFile(kLog, "run.log"), 0);
        runLetter(19) = c.setting;
        runInt(3) = kLog;
        qvtowe('t', 0, 'x', "hello   ");
        EXPECT_EQ(cap.out(), c.terminal) << c.setting;
        EXPECT_EQ(fileText(kLog, "run.log"), c.log) << c.setting;
        // The checking writer routes the same way.
        if (c.setting == '?') continue;
        cap.clear();
        ASSERT_EQ(platform::createTextFile(kLog, "run.log"), 0);
        FixedString err(70);
        qvtow('t', 0, 'x', "hello", err);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(cap.out(), c.terminal) << c.setting;
        EXPECT_EQ(fileText(kLog, "run.log"), c.log) << c.setting;
    }
}

// A LOG file that fails (a full disk) is reported once, by the checking
// writer, with its name; it is recorded as a write error of the run. It
// then takes no more lines: they go to the terminal, even with the LOG
// setting "l", without a further failure.
TEST_F(LineWriter, AFailedLogIsReportedOnceAndTheTerminalTakesItsLines) {
    testing_support::FullFile full("full.log");
    ASSERT_EQ(platform::createTextFile(kLog, "full.log"), 0);
    runLetter(19) = 'l';
    runInt(3) = kLog;
    runLetter(25) = 'n';
    FixedString err(70);
    qvtow('t', 0, 'x', std::string(70, 'x'), err);  // waits in the buffer
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(platform::flushUnit(kLog), ENOSPC);
    cap.clear();
    qvtow('t', 0, 'x', "next", err);
    EXPECT_EQ(err.trimmed(), "E-WRITE ERROR in QVTOW");
    EXPECT_EQ(runLetter(25), 'y');
    const auto l = lines(cap.out());
    EXPECT_TRUE(testing_support::containsRun(l, {"  ?? Is the disk full?"}));
    EXPECT_TRUE(testing_support::containsRun(l, {"   [File is '" + (scratch.path() / "full.log").string() + "']"}));
    EXPECT_TRUE(testing_support::containsRun(l, {"   (E-WRITE ERROR in QVTOW)"}));

    cap.clear();
    qvtowe('t', 0, 'x', "plain");
    err.clear();
    qvtow('t', 0, 'x', "checked", err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(cap.out(), " plain\n checked\n");
}

// With output to the LOG alone, a line that the LOG fails to take (a full
// disk) goes to the terminal in its place: a line of the plain writer,
// which reports nothing, and one of the checking writer, after the report
// of the failure. The lines before, which the LOG took, stay off the
// terminal.
TEST_F(LineWriter, WithTheLogAloneALineItFailsToTakeGoesToTheTerminal) {
    for (const bool checking : {false, true}) {
        SCOPED_TRACE(checking ? "checking writer" : "plain writer");
        testing_support::FullFile full("full.log", 6);
        ASSERT_EQ(platform::createTextFile(kLog, "full.log"), 0);
        // The run's LOG hands each line to the system at once.
        platform::writeThrough(kLog);
        runLetter(19) = 'l';
        runInt(3) = kLog;
        runLetter(25) = 'n';
        cap.clear();
        FixedString err(70);
        const auto write = [&](const std::string& line) {
            if (checking)
                qvtow('t', 0, 'x', line, err);
            else
                qvtowe('t', 0, 'x', line);
        };
        write("kept");
        EXPECT_EQ(cap.out(), "");
        write("retained");
        const auto l = lines(cap.out());
        ASSERT_FALSE(l.empty());
        EXPECT_EQ(l.back(), " retained");
        EXPECT_EQ(testing_support::countHolding(l, "kept"), 0u);
        EXPECT_EQ(err.trimmed(), checking ? "E-WRITE ERROR in QVTOW" : "");
        EXPECT_EQ(testing_support::containsRun(l, {"  ?? Is the disk full?"}), checking);
        platform::closeUnit(kLog);
    }
}

// Lines written as one piece are never split between the LOG and the
// terminal: with output to the LOG alone, a LOG that takes the first of
// them but not the second has the terminal show both.
TEST_F(LineWriter, LinesAsOnePieceAreShownWholeWhenTheLogFailsWithinThem) {
    testing_support::FullFile full("full.log", 8);
    ASSERT_EQ(platform::createTextFile(kLog, "full.log"), 0);
    platform::writeThrough(kLog);
    runLetter(19) = 'l';
    runInt(3) = kLog;
    cap.clear();
    const std::string piece[] = {"(first", " 'second'.)"};
    toTerminalWhole(piece);
    EXPECT_EQ(cap.out(), " (first\n  'second'.)\n");
    EXPECT_EQ(fileText(kLog, "full.log"), " (first\n");
}

// A terminal that fails (output on a full device) with output to the
// terminal and the LOG: the LOG keeps the line that the terminal lost,
// once, and the message ends there. In a process of its own, as a failed
// terminal stays off for the rest of the process.
TEST(LineWriterOnAFailedTerminal, TheLogKeepsTheLostLineOnce) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full here: a terminal that fails cannot be had";
    testing_support::ScratchDir scratch;
    testing_support::startRunControl();
    EXPECT_EXIT(
        {
            constexpr int kLog = 55;
            if (!testing_support::connectLog(kLog, "run.log", 80, 'b')) std::_Exit(2);
            FixedString err(70);
            const int full = ::open("/dev/full", O_WRONLY);
            if (full < 0 || ::dup2(full, 1) < 0) std::_Exit(2);
            qvto(R"(first line\nsecond line)", err);
            platform::closeUnit(kLog);
            const std::string log = ScratchDir::readFile("run.log");
            std::fprintf(stderr, "%s\n%s", std::string(err.trimmed()).c_str(), log.c_str());
            const auto l = lines(log);
            std::_Exit(err.trimmed() == "E-WRITE ERROR in QVTOW" && testing_support::countHolding(l, "first line") == 1 &&
                               testing_support::countHolding(l, "second line") == 0
                           ? 0
                           : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(LineWriter, PlainWriterShapes) {
    qvtowe('t', 0, 'x', "      ");
    qvtowe('t', 0, 'a', "abc");
    qvtowe('t', 0, 'y', "never");
    qvtowe('z', 0, 'x', "never");
    qvtowe('u', 0, 'x', "to terminal");
    qvtowe('u', kUnit, 'x', "to unit");
    qvtowe('f', kUnit, 'a', std::string(200, 'w'));
    EXPECT_EQ(cap.out(), "  \nabc\n to terminal\n");
    EXPECT_EQ(fileText(kUnit, "out.txt"), " to unit\n" + std::string(200, 'w') + "\n");
    qvtowe('f', 0, 'x', "second stream");
    EXPECT_EQ(cap.err(), " second stream\n");
}

TEST_F(LineWriter, CheckingWriterRefusesBadDestinationAndMode) {
    FixedString err(70);
    qvtow('q', 0, 'x', "x", err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected ACT");
    EXPECT_EQ(lines(cap.out()).back(), "   (E-Unexpected ACT)");
    err.clear();
    qvtow('t', 0, 'y', "x", err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected SPACE");
}

TEST_F(LineWriter, WidthChecks) {
    const std::string line80(80, 'z');
    FixedString err(70);
    qvtow('f', kUnit, 'x', line80, err);
    EXPECT_EQ(err.trimmed(), "E - Character string too long");
    err.clear();
    qvtow('f', kUnit, 'a', line80, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(fileText(kUnit, "out.txt"), line80 + "\n");

    setWidth(kUnit, 1);
    ASSERT_EQ(platform::createTextFile(kUnit, "out.txt"), 0);
    err.clear();
    qvtow('f', kUnit, 'a', "x", err);
    EXPECT_EQ(err.trimmed(), "E - Output line length too short");

    // The LOG copy is checked against the LOG unit's width.
    runLetter(19) = 'b';
    runInt(3) = kLog;
    err.clear();
    qvtow('t', 0, 'x', line80, err);
    EXPECT_EQ(err.trimmed(), "E - Character string too long");
}

// The lines of a writer of a whole file (FileLines, and writeFileLine)
// are written, refused and reported as qvtow('f', unit, 'a', ...) writes,
// refuses and reports them, whatever check a line fails.
TEST_F(LineWriter, FileLinesAsTheCheckingWriter) {
    struct Case {
        const char* what;
        int width;
        bool connected;
        bool failedBefore;  // the error text holds a failure already
        std::string line;
        const char* error;
        std::string written;
    };
    const std::string wide(20, 'w');
    const std::vector<Case> cases{
        {"a line", 80, true, false, "  some text   ", "", "  some text\n"},
        {"a blank line", 80, true, false, "     ", "", " \n"},
        {"an empty line", 80, true, false, "", "", " \n"},
        {"a line as wide as the unit", 20, true, false, wide + "   ", "", wide + "\n"},
        {"a line too wide", 20, true, false, wide + "w", "E - Character string too long", ""},
        {"a unit too narrow", 1, true, false, "x", "E - Output line length too short", ""},
        {"no file on the unit", 80, false, false, "x", "E-No file connected to unit", ""},
        {"after a failure", 80, true, true, "x", "E-Earlier failure", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // 0: qvtow, 1: FileLines, 2: writeFileLine.
        std::string terminal[3];
        for (int way = 0; way < 3; ++way) {
            ASSERT_EQ(platform::createTextFile(kUnit, "out.txt"), 0);
            if (!c.connected) platform::closeUnit(kUnit);
            setWidth(kUnit, c.width);
            FixedString err(70);
            if (c.failedBefore) err.assign("E-Earlier failure");
            cap.clear();
            if (way == 0) qvtow('f', kUnit, 'a', c.line, err);
            if (way == 1) FileLines(kUnit).write(c.line, err);
            if (way == 2) writeFileLine(kUnit, c.line, err);
            EXPECT_EQ(err.trimmed(), c.error) << way;
            EXPECT_EQ(fileText(kUnit, "out.txt"), c.written) << way;
            terminal[way] = cap.out();
        }
        EXPECT_EQ(terminal[1], terminal[0]);
        EXPECT_EQ(terminal[2], terminal[0]);
    }
}

// A file that fails (a full disk) under a writer of a whole file: the
// failure is reported once, with the file's name, as the checking writer
// reports it, and every later line fails without a further report.
TEST_F(LineWriter, FileLinesOnAFullDisk) {
    std::string reports[2];
    for (int way = 0; way < 2; ++way) {
        testing_support::FullFile full("full.txt");
        ASSERT_EQ(platform::createTextFile(kUnit, "full.txt"), 0);
        setWidth(kUnit, 80);
        const FileLines lines(kUnit);
        FixedString err(70);
        lines.write(std::string(70, 'x'), err);  // waits in the buffer
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(platform::flushUnit(kUnit), ENOSPC);
        runLetter(25) = 'n';
        cap.clear();
        for (int line = 0; line < 2; ++line) {
            err.clear();
            if (way == 0)
                qvtow('f', kUnit, 'a', "next", err);
            else
                lines.write("next", err);
            EXPECT_EQ(err.trimmed(), "E-WRITE ERROR in QVTOW") << way;
        }
        EXPECT_EQ(runLetter(25), 'y') << way;
        reports[way] = cap.out();
        platform::closeUnit(kUnit);
    }
    const auto l = lines(reports[1]);
    EXPECT_EQ(std::count(l.begin(), l.end(), "  ?? Is the disk full?"), 1);
    EXPECT_TRUE(testing_support::containsRun(l, {"   [File is '" + (scratch.path() / "full.txt").string() + "']"}));
    EXPECT_EQ(reports[1], reports[0]);
}

TEST_F(LineWriter, BothWritesTerminalAndUnit) {
    FixedString err(70);
    qvtow('b', kUnit, 'a', "both", err);
    EXPECT_EQ(cap.out(), "both\n");
    EXPECT_EQ(fileText(kUnit, "out.txt"), "both\n");
}

TEST_F(LineWriter, WidthOfAUnit) {
    setWidth(kUnit, 1500);
    int width = 0;
    FixedString err(70);
    qvwide(kUnit, width, err);
    EXPECT_EQ(width, 999);
}

TEST_F(LineWriter, StringArray) {
    const std::string data = "one  two  threefour ";
    CharArrayView array{data.data(), 5, 4};
    FixedString err(70);
    qvtoac('t', 0, 4, array, 2, 2, err);
    EXPECT_EQ(cap.out(), " two\n three\n");

    cap.clear();
    qvtoac('t', 0, 4, array, 1, 0, err);
    EXPECT_EQ(cap.out(), "");
    EXPECT_EQ(err.trimmed(), "");

    // A DIM beyond the four elements the array holds is refused before
    // anything is written, whatever the section.
    struct Case {
        int dim, start, count;
        const char* error;
    } cases[] = {
        {4, 1, -1, "E--TYPE: 1  POSITION: 110"},
        {4, 0, 1, "E--TYPE: 1  POSITION: 120"},
        {4, 4, 2, "E--TYPE: 1  POSITION: 130"},
        {4, 2147483647, 2147483647, "E--TYPE: 1  POSITION: 130"},
        {5, 4, 2, "E--TYPE: 1  POSITION: 140"},
        {5, 1, 1, "E--TYPE: 1  POSITION: 140"},
        {5, 1, 0, "E--TYPE: 1  POSITION: 140"},
    };
    for (const Case& c : cases) {
        cap.clear();
        err.clear();
        qvtoac('t', 0, c.dim, array, c.start, c.count, err);
        EXPECT_EQ(err.trimmed(), c.error);
        const std::vector<std::string> l = lines(cap.out());
        EXPECT_EQ(l.back(), "   (" + std::string(c.error) + ")");
        for (const char* element : {" one", " four"}) EXPECT_EQ(std::count(l.begin(), l.end(), element), 0);
    }
}

TEST_F(LineWriter, RealArrayFiveALine) {
    const float values[] = {1, 2, 3, 4, 5, 6, 7, 123456789.0f};
    FixedString err(70);
    qvtoar('f', kUnit, 8, values, 1, 6, 1, err);
    qvtoar('f', kUnit, 8, values, 2, 2, 6, err);
    EXPECT_EQ(err.trimmed(), "");
    const std::string one = "  1.0000000    ";
    EXPECT_EQ(fileText(kUnit, "out.txt"),
              "  1.0000000       2.0000000       3.0000000       4.0000000       5.0000000\n"
              "  6.0000000\n"
              "  2.0000000      1.23456792E+08\n");
    err.clear();
    qvtoar('f', kUnit, 8, values, 4, 2, 5, err);
    EXPECT_EQ(err.trimmed(), "E--TYPE: 1  POSITION: 130");
}

}  // namespace
