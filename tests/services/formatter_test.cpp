// The message formatter: codes, escapes, wrapping, destinations, errors.
#include "services/formatter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "platform/text_units.h"
#include "services/unit_pool.h"
#include "tests/common/capture.h"
#include "tests/common/child_run.h"
#include "tests/common/scratch.h"

using namespace services;
using testing_support::lines;
using testing_support::ScratchDir;

namespace {

class Formatter : public ::testing::Test {
protected:
    void SetUp() override { testing_support::startRunControl(); }
    void TearDown() override { platform::closeUnit(kUnit); }

    // Connects a text file to kUnit with record width WIDTH.
    void openUnit(int width) {
        ASSERT_EQ(platform::createTextFile(kUnit, "out.txt"), 0);
        FixedString err(70);
        int unit = kUnit;
        qvunit("w" + std::to_string(width), unit, err);
        ASSERT_FALSE(err.startsWith('E'));
    }
    std::string unitText() {
        platform::closeUnit(kUnit);
        return ScratchDir::readFile("out.txt");
    }
    // Runs a template to the terminal; answers the error text.
    std::string toTerminal(std::string_view f1, std::string_view f2 = R"(\x)",
                           std::string_view f3 = R"(\x)", int i1 = 0, int i2 = 0) {
        FixedString err(70);
        qvtog('t', 0, f1, f2, f3, "abc", "  ", "", i1, i2, 1.5f, -2.0f, err);
        return std::string(err.trimmed());
    }

    static constexpr int kUnit = 60;
    ScratchDir scratch;
    platform::console::Capture cap;
};

TEST_F(Formatter, LeadingNewLineWritesABlankLineFirst) {
    FixedString err(70);
    qvto(R"(\n text)", err);
    EXPECT_EQ(cap.out(), "  \n  text\n");
}

TEST_F(Formatter, BlankLinesAtTheEnd) {
    struct Case {
        const char* fmt;
        const char* expected;
    } cases[] = {
        {R"(word\n)", " word\n  \n"},
        {R"(\x)", "  \n"},
        {R"(\b)", "  \n"},
        {R"(a\nb)", " a\n b\n"},
        {R"(a\n\nb)", " a\n  \n b\n"},
        {R"(\t)", " \t\n"},
        {R"(50\%\\)", " 50%\\\n"},
    };
    for (const Case& c : cases) {
        cap.clear();
        EXPECT_EQ(toTerminal(c.fmt), "") << c.fmt;
        EXPECT_EQ(cap.out(), c.expected) << c.fmt;
    }
}

TEST_F(Formatter, ValueCodes) {
    struct Case {
        const char* fmt;
        const char* expected;
    } cases[] = {
        {"[%t]", " [abc]\n"},
        {"[%t][%t][%t]", " [abc][ ][]\n"},
        {"[%s][%s]", " [abc][  ]\n"},
        {"%i %i", " 7 -42\n"},
        {"%r %r", " 1.5000000 -2.0000000\n"},
    };
    for (const Case& c : cases) {
        cap.clear();
        EXPECT_EQ(toTerminal(c.fmt, R"(\x)", R"(\x)", 7, -42), "") << c.fmt;
        EXPECT_EQ(cap.out(), c.expected) << c.fmt;
    }
}

TEST_F(Formatter, PiecesRunOnAsOneTemplate) {
    FixedString err(70);
    qvto2("%t and ", "%t: %i %i", "first", "second", 1, 2, err);
    EXPECT_EQ(cap.out(), " first and second: 1 2\n");
}

// The LOG file of the tests of a LOG that fails.
class FormatterLog : public Formatter {
protected:
    // The file NAME as the LOG (testing_support::connectLog).
    static void openLog(const std::string& name, int width, char setting) {
        ASSERT_TRUE(testing_support::connectLog(kLog, name, width, setting));
    }
    // The lines of the LOG NAME, closed.
    static std::vector<std::string> logLines(const std::string& name) {
        platform::closeUnit(kLog);
        return lines(ScratchDir::readFile(name));
    }
    void TearDown() override {
        platform::closeUnit(kLog);
        Formatter::TearDown();
    }
    static constexpr int kLog = 55;
};

// TERMINAL, the lines a message left on the terminal, without the report
// of a LOG that failed (from the blank line before "?? Is the disk full?"
// to the error text) and without the trace lines.
std::vector<std::string> withoutTheReport(std::vector<std::string> terminal) {
    const auto report = std::find(terminal.begin(), terminal.end(), "  ?? Is the disk full?");
    const auto error = std::find(terminal.begin(), terminal.end(), "   (E-WRITE ERROR in QVTOW)");
    if (report != terminal.begin() && report < error) terminal.erase(report - 1, error + 1);
    std::erase_if(terminal, [](const std::string& line) {
        return line.find("(ERROR RETURN FROM ROUTINE:") != std::string::npos;
    });
    return terminal;
}

// A LOG that fails (a full disk) at each byte of a message, with output to
// the terminal and the LOG or to the LOG alone: the terminal shows each
// line once. The LOG takes the lines before the one it fails on; the
// terminal shows that line after the report of the failure (and, with the
// terminal and the LOG, the lines before it as they come); the message
// ends there. The message has a blank line after a blank line, and an item
// cut over two lines, which the formatter writes otherwise than the others.
TEST_F(FormatterLog, ALogThatFailsWithinAMessageLeavesEachLineShownOnce) {
    const std::string item = "an item too long for a line of the terminal, which the formatter cuts at a blank "
                             "in the right half of the line";
    const auto message = [&] {
        FixedString err(70);
        qvtog('t', 0, R"(\nOne line\n\n)", "%s", R"(\nlast)", item, " ", " ", 0, 0, 0.0f, 0.0f, err);
        return std::string(err.trimmed());
    };
    openLog("whole.log", 80, 'l');
    ASSERT_EQ(message(), "");
    const std::vector<std::string> whole = logLines("whole.log");
    ASSERT_EQ(whole.size(), 6u);
    const std::size_t bytes = ScratchDir::readFile("whole.log").size();
    for (const char setting : {'b', 'l'}) {
        for (std::size_t limit = 0; limit < bytes; ++limit) {
            SCOPED_TRACE(std::string("LOG setting ") + setting + ", the LOG takes " + std::to_string(limit) +
                         " bytes");
            testing_support::FullFile full("full.log", static_cast<std::int64_t>(limit));
            openLog("full.log", 80, setting);
            cap.clear();
            EXPECT_EQ(message(), "E-WRITE ERROR in QVTOW");
            const std::vector<std::string> logged = logLines("full.log");
            ASSERT_LT(logged.size(), whole.size());
            EXPECT_EQ(logged, std::vector<std::string>(whole.begin(), whole.begin() + logged.size()));
            const auto failed = whole.begin() + static_cast<std::ptrdiff_t>(logged.size());
            const std::vector<std::string> shown(setting == 'b' ? whole.begin() : failed, failed + 1);
            EXPECT_EQ(withoutTheReport(lines(cap.out())), shown) << cap.out();
        }
    }
}

// A line longer than the LOG's width is refused by the LOG's check: an
// error, not a write that failed. The terminal does not show it in the
// LOG's place, and the message ends there. The LOG gets the line as built,
// unchecked, once, as the terminal shows it; with the LOG alone the
// terminal shows nothing, with the terminal and the LOG it shows each line
// once. The line before, which fits, is in each place once too.
TEST_F(FormatterLog, ALineTheLogsWidthRefusesIsNotShownInItsPlace) {
    const std::string fits = "fits";
    const std::string wide = "a line wider than the LOG";
    const std::string never = "never written";
    struct Case {
        char setting;
        std::size_t onTerminal;  // times each written line is on the terminal
    } cases[] = {{'b', 1}, {'l', 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("LOG setting ") + c.setting);
        openLog("narrow.log", 20, c.setting);
        cap.clear();
        FixedString err(70);
        qvto(fits + R"(\n)" + wide + R"(\n)" + never, err);
        EXPECT_EQ(err.trimmed(), "E - Character string too long");
        const std::vector<std::string> logged = logLines("narrow.log");
        const std::vector<std::string> shown = lines(cap.out());
        EXPECT_EQ(testing_support::countHolding(shown, fits), c.onTerminal) << cap.out();
        EXPECT_EQ(testing_support::countHolding(shown, wide), c.onTerminal) << cap.out();
        EXPECT_EQ(testing_support::countHolding(logged, fits), 1u);
        EXPECT_EQ(std::count(logged.begin(), logged.end(), " " + wide), 1) << ScratchDir::readFile("narrow.log");
        EXPECT_EQ(testing_support::countHolding(shown, never) + testing_support::countHolding(logged, never), 0u);
    }
}

TEST(FormatReal, GeneralEdit) {
    struct Case {
        float value;
        const char* text;
    } cases[] = {
        {2.5f, "2.5000000"},
        {100.0f, "100.00000"},
        {1.5f, "1.5000000"},
        {-2.5f, "-2.5000000"},
        {0.0f, "0.0000000"},
        {0.25f, "0.25000000"},
        {123456789.0f, "1.23456792E+08"},
        {0.001f, "1.00000005E-03"},
        {1.0e-3f * 0.5f, "5.00000024E-04"},
        // Just below 0.1: rounding to eight digits decides the form.
        {0.1f, "0.10000000"},
        {std::nextafter(0.1f, 0.0f), "9.99999940E-02"},
        // Just below 1E8.
        {99999992.0f, "99999992."},
        {1.0e8f, "1.00000000E+08"},
        {-1.0e-5f, "-9.99999975E-06"},
        {3.4e38f, "3.39999995E+38"},
        {std::numeric_limits<float>::quiet_NaN(), "NaN"},
        {std::numeric_limits<float>::infinity(), "Infinity"},
        {-std::numeric_limits<float>::infinity(), "-Infinity"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatReal(c.value), c.text) << c.value;
}

TEST_F(Formatter, BreakMarkThenHardCut) {
    openUnit(3);
    FixedString err(70);
    qvtog('f', kUnit, R"(A\bBBBB)", R"(\x)", R"(\x)", " ", " ", " ", 0, 0, 0, 0, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(unitText(), "A\nBBB\nB\n");
}

TEST_F(Formatter, LongTextIsCutAtBlanksInTheRightHalf) {
    openUnit(20);
    FixedString err(70);
    qvtog('f', kUnit, "aaaa bbbb cccc dddd eeee ffff gggg hhhh", R"(\x)", R"(\x)", " ", " ", " ", 0,
          0, 0, 0, err);
    EXPECT_EQ(unitText(), "aaaa bbbb cccc dddd\neeee ffff gggg hhhh\n");
}

TEST_F(Formatter, CommentLinesKeepTheirMark) {
    openUnit(10);
    FixedString err(70);
    qvtog('f', kUnit, "!abcdefghijklmnopqrstuvwxyz", R"(\x)", R"(\x)", " ", " ", " ", 0, 0, 0, 0,
          err);
    EXPECT_EQ(unitText(), "!abcdefghi\n!jklmnopqr\n!stuvwxyz\n");
}

TEST_F(Formatter, CommentMessageEndedByNewLineMarksItsLastLine) {
    openUnit(40);
    FixedString err(70);
    qvtog('f', kUnit, R"(! a comment\n)", "more text", R"(\x)", " ", " ", " ", 0, 0, 0, 0, err);
    EXPECT_EQ(unitText(), "! a comment\n !more text\n");
}

TEST_F(Formatter, ACommentMarkNeverMakesTheLastLineTooLong) {
    // After a comment line the last line gets the mark " !"; a last line
    // that fills the width is then cut, not written too long.
    openUnit(12);
    FixedString err(70);
    qvtog('f', kUnit, R"(! a comment\n)", "%t", R"(\x)", "          ?", " ", " ", 0, 0, 0, 0, err);
    EXPECT_EQ(err.trimmed(), "");
    for (const std::string& line : lines(unitText())) EXPECT_LE(line.size(), 12u) << line;
}

TEST_F(Formatter, NarrowCommentLinesEndInsteadOfLooping) {
    // A width of 1 leaves no room for the continuation mark; the cut must
    // still advance, and the line writer then refuses the width.
    openUnit(1);
    FixedString err(70);
    qvtog('f', kUnit, "!abc", R"(\x)", R"(\x)", " ", " ", " ", 0, 0, 0, 0, err);
    EXPECT_EQ(err.trimmed(), "E - Output line length too short");
}

TEST_F(Formatter, BothWritesTerminalAndUnitFromTheSameValues) {
    openUnit(80);
    FixedString err(70);
    qvtog('b', kUnit, "%t=%i", R"(\x)", R"(\x)", "x", " ", " ", 5, 0, 0, 0, err);
    EXPECT_EQ(cap.out(), " x=5\n");
    EXPECT_EQ(unitText(), "x=5\n");
}

TEST_F(Formatter, FormFeedLine) {
    openUnit(80);
    FixedString err(70);
    qvtog('f', kUnit, R"(page\fnext)", R"(\x)", R"(\x)", " ", " ", " ", 0, 0, 0, 0, err);
    EXPECT_EQ(unitText(), "page\n\f\nnext\n");
}

TEST_F(Formatter, TemplateErrorsFlushAdviseAndTrace) {
    struct Case {
        const char* f1;
        const char* f2;
        const char* error;
    } cases[] = {
        {"%i %i %i", R"(\x)", "E - Too many integer strings"},
        {"%r %r %r", R"(\x)", "E - Too many real strings"},
        {"%t%t%t%t", R"(\x)", "E -Too many character strings"},
        {"%q", R"(\x)", "E - Error in percent character"},
        {"50%", R"(\x)", "E Missing percent character"},
        {R"(\q)", R"(\x)", "E Error in escape character"},
        {"a\\", R"(\x)", "E Missing escape character"},
        {"a", "", "E - Error in format message"},
    };
    for (const Case& c : cases) {
        cap.clear();
        EXPECT_EQ(toTerminal(c.f1, c.f2), c.error) << c.f1;
        auto l = lines(cap.out());
        ASSERT_GE(l.size(), 4u);
        EXPECT_EQ(l[l.size() - 2], "   (ERROR RETURN FROM ROUTINE: QVTOG )");
        EXPECT_EQ(l.back(), "   (" + std::string(c.error) + ")");
        EXPECT_NE(cap.out().find("A fatal error has occurred"), std::string::npos);
    }
    // What was built before the error is written first.
    cap.clear();
    toTerminal("%i %i %i", R"(\x)", R"(\x)", 3, 4);
    EXPECT_EQ(lines(cap.out())[0], " 3 4");
}

TEST_F(Formatter, DestinationErrors) {
    FixedString err(70);
    qvtog('b', 0, "x", R"(\x)", R"(\x)", " ", " ", " ", 0, 0, 0, 0, err);
    EXPECT_EQ(err.trimmed(), "E Unit number = 0 for 'b' output in QVTOG");

    openUnit(0);
    err.clear();
    qvtog('f', kUnit, "x", R"(\x)", R"(\x)", " ", " ", " ", 0, 0, 0, 0, err);
    EXPECT_EQ(err.trimmed(), "E Output width not positive integer");

    cap.clear();
    err.clear();
    qvtog('q', 0, "x", R"(\x)", R"(\x)", " ", " ", " ", 0, 0, 0, 0, err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected ACT");
    auto l = lines(cap.out());
    EXPECT_EQ(l.back(), "   (ERROR RETURN FROM ROUTINE: QVTOG )");
    EXPECT_EQ(l[l.size() - 2], "   (E-Unexpected ACT)");
}

TEST_F(Formatter, WarningTextIsKept) {
    FixedString err(70, "W-Have been arithmetic problems");
    qvto("ok", err);
    EXPECT_EQ(err.trimmed(), "W-Have been arithmetic problems");
    EXPECT_EQ(cap.out(), " ok\n");
}

TEST(FormatterDeath, CalledWithAnErrorTextEndsTheRun) {
    testing_support::startRunControl();
    EXPECT_EXIT(
        {
            FixedString err(70, "E-Earlier failure");
            qvto("x", err);
        },
        ::testing::ExitedWithCode(1), "");
}

}  // namespace
