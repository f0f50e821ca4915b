// Formatted sequential files: lines cut or padded to the caller's field,
// line ends, and the positioning rules for text.
#include <csignal>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "platform/interrupts.h"
#include "platform/text_units.h"
#include "tests/platform/unit_fixture.h"

namespace {

using namespace platform;
using testing_support::ScratchDir;
using testing_support::text;

class TextFiles : public testing_support::UnitTest {};

constexpr int kTextUnit = 70;

struct Line {
    int status;
    std::string field;
    bool longer;
};

Line nextLine(int unit, std::size_t width) {
    Line line{-99, std::string(width, '?'), false};
    line.status = readLine(unit, line.field, line.longer);
    return line;
}

// Every line of the file on UNIT, read into fields of WIDTH, until the end.
std::vector<std::string> allLines(int unit, std::size_t width) {
    std::vector<std::string> lines;
    for (;;) {
        Line line = nextLine(unit, width);
        if (line.status != 0) {
            EXPECT_EQ(line.status, kStatusEndOfFile);
            return lines;
        }
        lines.push_back(line.field);
    }
}

TEST_F(TextFiles, LinesAreCutOrPaddedToTheField) {
    std::string longLine(40000, 'x');
    longLine[0] = 'a';
    scratch.writeFile("t.txt", "abc\nabcdefghij\n\nabcde\nab\r\nabcde\r\n\r\n" + longLine + "\nlast");
    ASSERT_EQ(openFile(kTextUnit, "t.txt", FileKind::Formatted, OpenStatus::Old), 0);
    const Line expected[] = {
        {0, "abc  ", false},   // padded with blanks
        {0, "abcde", true},    // cut, and said to be longer
        {0, "     ", false},   // an empty line
        {0, "abcde", false},   // exactly the field
        {0, "ab   ", false},   // the carriage return is dropped
        {0, "abcde", false},   // ... and does not count toward the length
        {0, "     ", false},   // a line of only a carriage return
        {0, "axxxx", true},    // a line longer than the buffer
        {0, "last ", false},   // a last line without a new line
        {kStatusEndOfFile, "?????", false},
        {kStatusEndOfFile, "?????", false},  // and the end stays
    };
    for (const Line& want : expected) {
        Line got = nextLine(kTextUnit, 5);
        EXPECT_EQ(got.status, want.status);
        EXPECT_EQ(got.field, want.field);
        EXPECT_EQ(got.longer, want.longer);
    }
    // The long line is passed over whole: a wide field sees the line after.
    ASSERT_EQ(rewindUnit(kTextUnit), 0);
    std::vector<std::string> wide = allLines(kTextUnit, 512);
    ASSERT_EQ(wide.size(), 9u);
    EXPECT_EQ(wide[7], longLine.substr(0, 512));
    EXPECT_EQ(wide[8], "last" + std::string(508, ' '));
}

TEST_F(TextFiles, WholeLinesAreNeverCut) {
    // Lines longer than the buffer, across buffer refills, with and without
    // carriage returns; then the end of the file, which stays.
    std::string longLine(3 * kDirectTransferSize + 7, 'w');
    longLine[0] = 'a';
    longLine.back() = 'z';
    scratch.writeFile("whole.txt", "short\n\n" + longLine + "\r\nx\ry\r\n" + longLine + "\nlast");
    ASSERT_EQ(openFile(kTextUnit, "whole.txt", FileKind::Formatted, OpenStatus::Old), 0);
    const std::vector<std::string> expected = {"short", "", longLine, "x\ry", longLine, "last"};
    for (const std::string& want : expected) {
        std::string line = "left over";
        ASSERT_EQ(readWholeLine(kTextUnit, line), 0);
        EXPECT_EQ(line.size(), want.size());
        EXPECT_TRUE(line == want);
    }
    for (int i = 0; i < 2; ++i) {
        std::string line = "left over";
        EXPECT_EQ(readWholeLine(kTextUnit, line), kStatusEndOfFile);
        EXPECT_EQ(line, "");
    }
    // Whole-line and field reads mix on one unit; a rewind starts again.
    ASSERT_EQ(rewindUnit(kTextUnit), 0);
    EXPECT_EQ(nextLine(kTextUnit, 3).field, "sho");
    std::string line;
    ASSERT_EQ(readWholeLine(kTextUnit, line), 0);
    EXPECT_EQ(line, "");
    ASSERT_EQ(readWholeLine(kTextUnit, line), 0);
    EXPECT_EQ(line.size(), longLine.size());
}

// No line read takes more than kLongestLine bytes, so that a read of an
// endless stream without a new line ends: the line ends there, and the
// rest is read as the next line.
TEST_F(TextFiles, ALineEndsAtTheLongestLine) {
    const auto longest = static_cast<std::size_t>(kLongestLine);
    std::string text(longest + 10, 'a');
    text.append("\nnext\n");
    scratch.writeFile("long.txt", text);
    ASSERT_EQ(openFile(kTextUnit, "long.txt", FileKind::Formatted, OpenStatus::Old), 0);
    EXPECT_EQ(nextLine(kTextUnit, 3).field, "aaa");
    std::string line;
    ASSERT_EQ(readWholeLine(kTextUnit, line), 0);
    EXPECT_EQ(line, std::string(10, 'a'));
    ASSERT_EQ(readWholeLine(kTextUnit, line), 0);
    EXPECT_EQ(line, "next");
    ASSERT_EQ(rewindUnit(kTextUnit), 0);
    ASSERT_EQ(readWholeLine(kTextUnit, line), 0);
    EXPECT_EQ(line.size(), longest);

    if (::geteuid() != 0) GTEST_SKIP() << "making a device file in the scratch folder needs root";
    ASSERT_EQ(::mknod("zero", S_IFCHR | 0444, ::makedev(1, 5)), 0);
    ASSERT_EQ(openFile(kTextUnit + 1, "zero", FileKind::Formatted, OpenStatus::Old), 0);
    char field[4];
    bool longer = false;
    EXPECT_EQ(readLine(kTextUnit + 1, field, longer), 0);
    EXPECT_TRUE(longer);
    ASSERT_EQ(readWholeLine(kTextUnit + 1, line), 0);
    EXPECT_EQ(line.size(), longest);
}

// A text file read apart from the units gives the lines a unit's whole-line
// reads give (carriage returns, empty lines, lines longer than the buffer
// and than the longest line, a last line without a new line, the end that
// stays), and again from the first after a rewind. It takes no unit, and
// passes no check point: a signal waiting to be acted on is left for the
// run's next one. Only a regular file is opened: a FIFO is refused at
// once, not waited for.
TEST_F(TextFiles, AFileReadApartFromTheUnitsGivesTheUnitsLines) {
    std::string longLine(3 * kDirectTransferSize + 7, 'w');
    longLine.back() = 'z';
    const std::string text = "short\n\n" + longLine + "\r\nx\ry\r\n" +
                             std::string(static_cast<std::size_t>(kLongestLine) + 10, 'a') + "\nlast";
    scratch.writeFile("lines.txt", text);
    ASSERT_EQ(openFile(kTextUnit, "lines.txt", FileKind::Formatted, OpenStatus::Old), 0);
    std::vector<std::string> byUnit;
    for (std::string line; readWholeLine(kTextUnit, line) == 0;) byUnit.push_back(line);
    ASSERT_EQ(byUnit.size(), 7u);

    TextFileLines file("lines.txt");
    ASSERT_TRUE(file.opened());
    interrupts::resetForTests();
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        std::vector<std::string> apart;
        {
            interrupts::received = SIGINT;
            const interrupts::Armed armed;
            std::string line = "left over";
            while (file.next(line) == 0) apart.push_back(line);
            EXPECT_EQ(file.next(line), kStatusEndOfFile);
            EXPECT_EQ(line, "");
        }
        EXPECT_EQ(interrupts::received, SIGINT);
        interrupts::resetForTests();
        EXPECT_TRUE(apart == byUnit);
        ASSERT_EQ(file.rewind(), 0);
    }

    ASSERT_EQ(::mkfifo("fifo", 0600), 0);
    ::mkdir("folder", 0700);
    for (const char* name : {"fifo", "folder", "missing.txt"}) {
        SCOPED_TRACE(name);
        TextFileLines none(name);
        EXPECT_FALSE(none.opened());
        std::string line = "left over";
        EXPECT_NE(none.next(line), 0);
        EXPECT_EQ(line, "");
    }
}

TEST_F(TextFiles, WholeLinesThenAppendingOnOneUnit) {
    // A Stored-input file is read to its end and then added to on the same
    // unit; the appended lines are whole lines too.
    scratch.writeFile("sti.txt", "one\ntwo");
    ASSERT_EQ(openFile(kTextUnit, "sti.txt", FileKind::Formatted, OpenStatus::OldReadWrite), 0);
    std::string line;
    ASSERT_EQ(readWholeLine(kTextUnit, line), 0);
    ASSERT_EQ(readWholeLine(kTextUnit, line), 0);
    EXPECT_EQ(line, "two");
    EXPECT_EQ(readWholeLine(kTextUnit, line), kStatusEndOfFile);
    const std::string answer(600, 'q');
    ASSERT_EQ(writeLine(kTextUnit, answer), 0);
    ASSERT_EQ(writeLine(kTextUnit, "after"), 0);
    ASSERT_EQ(closeUnit(kTextUnit), 0);
    EXPECT_EQ(ScratchDir::readFile("sti.txt"), "one\ntwo\n" + answer + "\nafter\n");
}

TEST_F(TextFiles, WholeLineReadsRefuseOtherUnits) {
    std::string line = "x";
    EXPECT_EQ(readWholeLine(100, line), kStatusNotConnected);
    EXPECT_EQ(readWholeLine(0, line), kStatusWrongAccess);
    EXPECT_EQ(readWholeLine(7, line), kStatusBadUnit);
    ASSERT_EQ(openFile(kTextUnit, "r.bin", FileKind::Unformatted, OpenStatus::New), 0);
    EXPECT_EQ(readWholeLine(kTextUnit, line), kStatusWrongAccess);
    EXPECT_EQ(line, "");
}

TEST_F(TextFiles, AnEmptyFileHasNoLines) {
    scratch.writeFile("empty.txt", "");
    ASSERT_EQ(openFile(kTextUnit, "empty.txt", FileKind::Formatted, OpenStatus::Old), 0);
    EXPECT_EQ(nextLine(kTextUnit, 3).status, kStatusEndOfFile);
}

TEST_F(TextFiles, WrittenLinesReadBackAfterRewind) {
    ASSERT_EQ(openFile(kTextUnit, "w.txt", FileKind::Formatted, OpenStatus::New), 0);
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(writeLine(kTextUnit, "line " + std::to_string(i)), 0);
    ASSERT_EQ(rewindUnit(kTextUnit), 0);
    std::vector<std::string> lines = allLines(kTextUnit, 10);
    ASSERT_EQ(lines.size(), 5000u);
    EXPECT_EQ(lines[4999], "line 4999 ");
    ASSERT_EQ(closeUnit(kTextUnit), 0);
}

TEST_F(TextFiles, LinesOfEveryLengthAreWrittenWhole) {
    // Short lines go into the buffer as it grows; lines that do not fit
    // what is left of it, or are longer than a whole buffer, take the
    // other path. The file holds every line in order either way.
    ASSERT_EQ(openFile(kTextUnit, "mixed.txt", FileKind::Formatted, OpenStatus::New), 0);
    std::string expected;
    for (int i = 0; i < 3000; ++i) {
        const std::size_t length = i % 500 == 7 ? 20000 + static_cast<std::size_t>(i) : static_cast<std::size_t>(i % 97);
        const std::string line(length, static_cast<char>('a' + i % 26));
        ASSERT_EQ(writeLine(kTextUnit, line), 0) << i;
        expected += line + "\n";
    }
    ASSERT_EQ(closeUnit(kTextUnit), 0);
    EXPECT_EQ(ScratchDir::readFile("mixed.txt"), expected);
}

TEST_F(TextFiles, LinesStraightIntoTheBufferAreWrittenAsWriteLineWritesThem) {
    // A line goes straight into the buffer only while the unit's text file
    // is being written; otherwise nothing is done and writeLine takes it.
    auto writes = [](int unit) {
        UnitFacts facts;
        EXPECT_EQ(unitFacts(unit, facts), 0);
        return facts.writes;
    };
    for (int unit : {0, kFirstFileUnit - 1, kLastFileUnit + 1, kTextUnit})
        EXPECT_FALSE(writeLineAtOnce(unit, "no file")) << unit;
    ASSERT_EQ(openFile(kTextUnit, "s.txt", FileKind::Formatted, OpenStatus::New), 0);
    EXPECT_FALSE(writeLineAtOnce(kTextUnit, "not yet being written"));
    ASSERT_EQ(writeLine(kTextUnit, "one"), 0);
    const std::uint64_t before = writes(kTextUnit);
    EXPECT_TRUE(writeLineAtOnce(kTextUnit, "two"));
    EXPECT_TRUE(writeLineAtOnce(kTextUnit, ""));
    EXPECT_EQ(writes(kTextUnit), before + 2);
    // A line as long as a whole buffer goes the other way.
    const std::string longLine(20000, 'x');
    EXPECT_FALSE(writeLineAtOnce(kTextUnit, longLine));
    ASSERT_EQ(writeLine(kTextUnit, longLine), 0);
    // Read back, the file is no longer being written.
    ASSERT_EQ(rewindUnit(kTextUnit), 0);
    std::string got;
    ASSERT_EQ(readWholeLine(kTextUnit, got), 0);
    EXPECT_EQ(got, "one");
    EXPECT_FALSE(writeLineAtOnce(kTextUnit, "while reading"));
    ASSERT_EQ(writeLine(kTextUnit, "cut here"), 0);
    EXPECT_TRUE(writeLineAtOnce(kTextUnit, "after"));
    // Handed to the system line by line, the unit takes none at once.
    writeThrough(kTextUnit);
    EXPECT_FALSE(writeLineAtOnce(kTextUnit, "through"));
    ASSERT_EQ(closeUnit(kTextUnit), 0);
    EXPECT_EQ(ScratchDir::readFile("s.txt"), "one\ncut here\nafter\n");
    EXPECT_FALSE(writeLineAtOnce(kTextUnit, "closed"));

    // The unit opened again takes the lines of its new file; a file opened
    // to be read takes none.
    ASSERT_EQ(openFile(kTextUnit, "t.txt", FileKind::Formatted, OpenStatus::New), 0);
    ASSERT_EQ(writeLine(kTextUnit, "first"), 0);
    EXPECT_TRUE(writeLineAtOnce(kTextUnit, "second"));
    ASSERT_EQ(closeUnit(kTextUnit), 0);
    EXPECT_EQ(ScratchDir::readFile("t.txt"), "first\nsecond\n");
    ASSERT_EQ(openFile(kTextUnit, "t.txt", FileKind::Formatted, OpenStatus::Old), 0);
    ASSERT_EQ(readWholeLine(kTextUnit, got), 0);
    EXPECT_FALSE(writeLineAtOnce(kTextUnit, "read only"));
    ASSERT_EQ(closeUnit(kTextUnit), 0);
    EXPECT_EQ(ScratchDir::readFile("t.txt"), "first\nsecond\n");
}

TEST_F(TextFiles, AppendingAfterTheLastLineEndsItFirst) {
    // Answers are appended to a Stored-input file after its end was found by
    // reading; its last line may lack the new line.
    struct Case {
        const char* what;
        std::string before;
        bool backspaceAfterEnd;
        std::string after;
    };
    const Case cases[] = {
        {"last line without new line", "a\nb", false, "a\nb\nc\n"},
        {"same, after backspace at the end", "a\nb", true, "a\nb\nc\n"},
        {"last line with new line", "a\nb\n", false, "a\nb\nc\n"},
        {"CRLF line ends", "a\r\nb", true, "a\r\nb\nc\n"},
        {"empty file", "", true, "c\n"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        scratch.writeFile("sti.txt", k.before);
        ASSERT_EQ(openFile(kTextUnit, "sti.txt", FileKind::Formatted, OpenStatus::OldReadWrite), 0);
        allLines(kTextUnit, 8);
        if (k.backspaceAfterEnd) {
            ASSERT_EQ(backspaceUnit(kTextUnit), 0);
        }
        ASSERT_EQ(writeLine(kTextUnit, "c"), 0);
        ASSERT_EQ(closeUnit(kTextUnit), 0);
        EXPECT_EQ(ScratchDir::readFile("sti.txt"), k.after);
    }
}

TEST_F(TextFiles, AWriteInTheMiddleCutsTheRest) {
    scratch.writeFile("m.txt", "1\n2\n3\n");
    ASSERT_EQ(openFile(kTextUnit, "m.txt", FileKind::Formatted, OpenStatus::OldReadWrite), 0);
    ASSERT_EQ(nextLine(kTextUnit, 1).status, 0);
    ASSERT_EQ(writeLine(kTextUnit, "X"), 0);
    EXPECT_EQ(nextLine(kTextUnit, 1).status, kStatusEndOfFile);
    ASSERT_EQ(closeUnit(kTextUnit), 0);
    EXPECT_EQ(ScratchDir::readFile("m.txt"), "1\nX\n");
}

TEST_F(TextFiles, BackspaceGoesBackOneLine) {
    scratch.writeFile("b.txt", "one\n\ntwo\nlast");
    ASSERT_EQ(openFile(kTextUnit, "b.txt", FileKind::Formatted, OpenStatus::Old), 0);
    EXPECT_EQ(backspaceUnit(kTextUnit), 0);  // at the start: nothing
    EXPECT_EQ(nextLine(kTextUnit, 4).field, "one ");
    EXPECT_EQ(nextLine(kTextUnit, 4).field, "    ");
    ASSERT_EQ(backspaceUnit(kTextUnit), 0);
    EXPECT_EQ(nextLine(kTextUnit, 4).field, "    ");  // the empty line again
    EXPECT_EQ(nextLine(kTextUnit, 4).field, "two ");
    EXPECT_EQ(nextLine(kTextUnit, 4).field, "last");
    ASSERT_EQ(backspaceUnit(kTextUnit), 0);  // over a last line without new line
    EXPECT_EQ(nextLine(kTextUnit, 4).field, "last");
    EXPECT_EQ(nextLine(kTextUnit, 4).status, kStatusEndOfFile);
    ASSERT_EQ(backspaceUnit(kTextUnit), 0);  // clears the end-of-file condition only
    EXPECT_EQ(nextLine(kTextUnit, 4).status, kStatusEndOfFile);
    ASSERT_EQ(backspaceUnit(kTextUnit), 0);
    for (int i = 0; i < 4; ++i) ASSERT_EQ(backspaceUnit(kTextUnit), 0);
    EXPECT_EQ(nextLine(kTextUnit, 4).field, "one ");
}

TEST_F(TextFiles, BackspaceCrossesLinesLongerThanTheBuffer) {
    std::string longLine(3 * kDirectTransferSize + 5, 'L');
    scratch.writeFile("long.txt", "first\n" + longLine + "\nshort\n");
    ASSERT_EQ(openFile(kTextUnit, "long.txt", FileKind::Formatted, OpenStatus::Old), 0);
    allLines(kTextUnit, 5);
    ASSERT_EQ(backspaceUnit(kTextUnit), 0);
    ASSERT_EQ(backspaceUnit(kTextUnit), 0);
    ASSERT_EQ(backspaceUnit(kTextUnit), 0);
    Line line = nextLine(kTextUnit, 5);
    EXPECT_EQ(line.field, "LLLLL");
    EXPECT_TRUE(line.longer);
    EXPECT_EQ(nextLine(kTextUnit, 5).field, "short");
}

TEST_F(TextFiles, AnOldFileIsReadOnly) {
    scratch.writeFile("old.txt", "keep me\n");
    ASSERT_EQ(openFile(kTextUnit, "old.txt", FileKind::Formatted, OpenStatus::Old), 0);
    EXPECT_EQ(writeLine(kTextUnit, "overwrite"), kStatusReadOnlyFile);
    EXPECT_EQ(endFileUnit(kTextUnit), kStatusReadOnlyFile);
    EXPECT_EQ(nextLine(kTextUnit, 7).field, "keep me");
    ASSERT_EQ(closeUnit(kTextUnit), 0);
    EXPECT_EQ(ScratchDir::readFile("old.txt"), "keep me\n");
}

TEST_F(TextFiles, LineOperationsRefuseOtherKindsOfFile) {
    ASSERT_EQ(openFile(kTextUnit, "r.bin", FileKind::Unformatted, OpenStatus::New), 0);
    bool longer = false;
    char field[4];
    EXPECT_EQ(readLine(kTextUnit, field, longer), kStatusWrongAccess);
    EXPECT_EQ(writeLine(kTextUnit, "x"), kStatusWrongAccess);
}

}  // namespace
