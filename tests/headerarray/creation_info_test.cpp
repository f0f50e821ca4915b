// Creation Information: writing it on each kind of file, reading and
// echoing it back, the file opener's warning when it cannot be read, the
// program and release integers at XXPR and the time-and-date stamps.
#include "headerarray/creation_info.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <regex>
#include <vector>

#include "headerarray/char_arrays.h"
#include "headerarray/header_search.h"
#include "headerarray/matrices.h"
#include "services/open_files.h"
#include "tests/headerarray/ha_files.h"

namespace {

using ha_testing::HeaderArrayTest;
using ha_testing::i4;
using ha_testing::nextHead;
using services::FixedString;
using Lines = std::vector<std::string>;

const std::string kRelease = "<QOLVENT  Release 9.0-003  August 2006>";
const std::string kProgram = "TESTPROG  model program for the creation tests";

std::string padded(std::string text, std::size_t length = headerarray::kCreationTextLength) {
    text.resize(length, ' ');
    return text;
}

// True when TEXT is a time-and-date text, "at HH:MM:SS on DD-MON-YYYY".
bool isTimeAndDate(std::string_view text) {
    static const std::regex form(R"(at \d\d:\d\d:\d\d on \d\d-[A-Z]{3}-\d{4})");
    return std::regex_match(std::string(services::trimRight(text)), form);
}

// The time text of the echo's creation line (the terminal's second line).
std::string echoedTime(const std::string& line) {
    const std::size_t before = std::string("  !  This file was created ").size();
    const std::size_t after = std::string(" by the program").size();
    if (line.size() < before + after) return "";
    return line.substr(before, line.size() - before - after);
}

// The next line of the text file on UNIT, cut to 80 characters.
std::string nextLine(int unit) {
    std::string line(80, ' ');
    bool longer = false;
    if (platform::readLine(unit, line, longer) != 0) return "<none>";
    return std::string(services::trimRight(line));
}

class CreationInfoTest : public HeaderArrayTest {
protected:
    // The echo of a file with Creation Information as the terminal shows it.
    static Lines echoLines(const std::string& time, const std::string& program) {
        return {"  ",
                "  !  This file was created " + time + " by the program",
                "  !    " + program,
                "  ",
                "  !  which accesses some of the routines in the QOLVENT software release",
                "  !    " + kRelease,
                "  "};
    }
    static Lines noInformationLines() {
        return {"  ", "  !  (There is no CREATION information on this file.)", "  "};
    }
    // Writes Creation Information of KIND ("header", "unformatted" or
    // "formatted") as the file NAME, then what AFTER writes, and opens the
    // file again for reading.
    int writtenAndReopened(const std::string& name, const std::string& kind,
                           const std::function<void(int)>& after = {}) {
        const bool text = kind == "formatted";
        const int unit = text ? openText(name) : openUnit(name);
        headerarray::wrcref(unit, kProgram, kind, err);
        if (after) after(unit);
        closeFile(unit);
        return text ? openText(name, platform::OpenStatus::Old) : openUnit(name, platform::OpenStatus::Old);
    }
    // Checks that the terminal shows the echo of Creation Information with a
    // time-and-date stamp.
    void expectStampedEcho() const {
        const Lines out = outLines();
        ASSERT_EQ(out.size(), 7u);
        const std::string time = echoedTime(out[1]);
        EXPECT_TRUE(isTimeAndDate(time)) << out[1];
        EXPECT_EQ(out, echoLines(time, kProgram));
    }
};

// ---- Writing -----------------------------------------------------------------

// On a Header Array file: XXCR (2 x 70) then XXCD (1 x 70), both with the
// long name "CREATION INFORMATION", ahead of what the caller writes next.
TEST_F(CreationInfoTest, HeaderArrayFileGetsXxcrThenXxcd) {
    const int unit = openUnit("new.har");
    headerarray::wrcref(unit, kProgram, "header", err);
    ASSERT_EQ(err.trimmed(), "");
    const std::array<int, 1> one{7};
    headerarray::putiv(unit, "ABCD", one, 1, 1, 1, 1, "after", err);
    ASSERT_EQ(err.trimmed(), "");
    closeFile(unit);

    const Lines records = ha_testing::recordsOf("new.har");
    ASSERT_EQ(records.size(), 9u);
    EXPECT_EQ(records[0], "XXCR");
    EXPECT_EQ(records[1], ha_testing::amountRecord("1C", "FULL", "CREATION INFORMATION", {2, 70}));
    EXPECT_EQ(records[2], "    " + i4(1) + i4(2) + i4(2) + padded(kProgram) + padded(kRelease));
    EXPECT_EQ(records[3], "XXCD");
    EXPECT_EQ(records[4], ha_testing::amountRecord("1C", "FULL", "CREATION INFORMATION", {1, 70}));
    ASSERT_EQ(records[5].size(), 16u + 70u);
    EXPECT_EQ(records[5].substr(0, 16), "    " + i4(1) + i4(1) + i4(1));
    EXPECT_TRUE(isTimeAndDate(records[5].substr(16))) << records[5].substr(16);
    EXPECT_EQ(records[5].substr(16).size(), 70u);
    EXPECT_EQ(records[6], "ABCD");
}

// An unformatted file: the record "CREI", then 4 blanks and the three texts.
TEST_F(CreationInfoTest, UnformattedFileGetsCreiAndFourItems) {
    const int unit = openUnit("new.bin");
    headerarray::wrcref(unit, kProgram, "UNFORMATTED", err);
    ASSERT_EQ(err.trimmed(), "");
    closeFile(unit);

    const Lines records = ha_testing::recordsOf("new.bin");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0], "CREI");
    ASSERT_EQ(records[1].size(), 4u + 3 * 70u);
    EXPECT_EQ(records[1].substr(0, 144), "    " + padded(kProgram) + padded(kRelease));
    EXPECT_TRUE(isTimeAndDate(records[1].substr(144))) << records[1].substr(144);
}

// A text file: "CREI" as 4 characters, then the program and release texts
// as whole 70-character lines; no time and date.
TEST_F(CreationInfoTest, FormattedFileGetsThreeLines) {
    const int unit = openText("new.txt");
    headerarray::wrcref(unit, kProgram, "Formatted", err);
    ASSERT_EQ(err.trimmed(), "");
    platform::closeUnit(unit);
    EXPECT_EQ(testing_support::ScratchDir::readFile("new.txt"),
              "CREI\n" + padded(kProgram) + "\n" + padded(kRelease) + "\n");
}

// A print file: six lines through the formatter, two of them blank, the
// texts without their trailing blanks.
TEST_F(CreationInfoTest, PrintFileGetsCommentLines) {
    const int unit = openText("new.prn");
    headerarray::wrcref(unit, kProgram, "print", err);
    ASSERT_EQ(err.trimmed(), "");
    platform::closeUnit(unit);
    const Lines lines = testing_support::lines(testing_support::ScratchDir::readFile("new.prn"));
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(services::trimmedLength(lines[0]), 0u);
    const std::string prefix = " ! This file was created ";
    const std::string suffix = " by the program";
    ASSERT_EQ(lines[1].substr(0, prefix.size()), prefix);
    ASSERT_GT(lines[1].size(), prefix.size() + suffix.size());
    EXPECT_EQ(lines[1].substr(lines[1].size() - suffix.size()), suffix);
    EXPECT_TRUE(isTimeAndDate(lines[1].substr(prefix.size(), lines[1].size() - prefix.size() - suffix.size())))
        << lines[1];
    EXPECT_EQ(lines[2], " !  " + kProgram);
    EXPECT_EQ(lines[3], " ! which accesses some of the routines in the QOLVENT software release");
    EXPECT_EQ(lines[4], " !  " + kRelease);
    EXPECT_EQ(services::trimmedLength(lines[5]), 0u);
    EXPECT_EQ(cap.out(), "");
}

// The kind is one of the four words in any letter case, on its exact length.
TEST_F(CreationInfoTest, WriterRefusesOtherKinds) {
    for (const char* kind : {"text", "header ", "head", ""}) {
        SCOPED_TRACE(std::string("'") + kind + "'");
        const int unit = openUnit("refused.bin");
        err.clear();
        cap.clear();
        headerarray::wrcref(unit, kProgram, kind, err);
        EXPECT_EQ(err.trimmed(), "E-UNEXPECTED FILE TYPE");
        EXPECT_TRUE(traced("WRCREF"));
        EXPECT_FALSE(advised());
        closeFile(unit);
        EXPECT_EQ(testing_support::ScratchDir::readFile("refused.bin"), "");
    }
}

// A file that cannot be written (opened for reading only) gives the write
// report with the unit and status value, and the trace of the writer.
TEST_F(CreationInfoTest, WriteFailuresAreReported) {
    scratch.writeFile("ro.bin", "");
    scratch.writeFile("ro.txt", "");
    const std::string stamp(40, 's');
    struct Case {
        const char* what;
        bool text;
        std::function<void(int)> write;
        const char* trace;
    };
    const Case cases[] = {
        {"unformatted", false, [&](int u) { headerarray::wrcref(u, kProgram, "unformatted", err); }, "WRCREF"},
        {"formatted", true, [&](int u) { headerarray::wrcref(u, kProgram, "formatted", err); }, "WRCREF"},
        {"stamp line", true, [&](int u) { headerarray::wrtmdt(u, "formatted", stamp, "XXTD", "n", err); }, "WRTMDT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int unit = c.text ? openText("ro.txt", platform::OpenStatus::Old)
                                : openUnit("ro.bin", platform::OpenStatus::Old);
        err.clear();
        cap.clear();
        c.write(unit);
        EXPECT_EQ(err.trimmed(), "E-WRITE ERROR");
        EXPECT_TRUE(outContains(std::to_string(platform::kStatusReadOnlyFile)));
        EXPECT_TRUE(traced(c.trace));
        platform::closeUnit(unit);
    }
    // The Header Array writers report their own failure; XXPR likewise.
    const int unit = openUnit("ro.bin", platform::OpenStatus::Old);
    err.clear();
    headerarray::wrcref(unit, kProgram, "header", err);
    EXPECT_TRUE(services::isError(err));
    EXPECT_TRUE(traced("WRCREF"));
    err.clear();
    headerarray::qvwpri(unit, err);
    EXPECT_TRUE(services::isError(err));
    EXPECT_TRUE(traced("QVWPRI"));
    EXPECT_EQ(testing_support::ScratchDir::readFile("ro.bin"), "");
}

// ---- Reading back ------------------------------------------------------------

// What wrcref writes, rcrepw reads and echoes exactly; a Header Array file
// is rewound afterwards, the others stand after their Creation Information.
TEST_F(CreationInfoTest, ReadingBackWhatWasWritten) {
    services::qvseha("off", err);  // the array reads' own echo lines are left out
    {
        SCOPED_TRACE("header");
        const int unit = writtenAndReopened("ci.har", "header", [&](int u) {
            const std::array<int, 1> one{7};
            headerarray::putiv(u, "ABCD", one, 1, 1, 1, 1, "after", err);
        });
        ASSERT_EQ(err.trimmed(), "");
        bool found = false;
        headerarray::ps4bfs(unit, "ABCD", found, err);  // somewhere in the middle
        ASSERT_TRUE(found);
        cap.clear();
        headerarray::rcrepw(unit, "header", true, 0, err);
        ASSERT_EQ(err.trimmed(), "");
        expectStampedEcho();
        EXPECT_EQ(nextHead(unit), "XXCR");
    }
    {
        SCOPED_TRACE("unformatted");
        const int unit = writtenAndReopened("ci.bin", "unformatted", [](int u) {
            ASSERT_EQ(platform::writeRecord(u, std::string_view("NEXT")), 0);
        });
        cap.clear();
        headerarray::rcrepw(unit, "unformatted", true, 0, err);
        ASSERT_EQ(err.trimmed(), "");
        expectStampedEcho();
        EXPECT_EQ(nextHead(unit), "NEXT");
    }
    {
        SCOPED_TRACE("formatted");
        const int unit = writtenAndReopened("ci.txt", "formatted", [](int u) {
            ASSERT_EQ(platform::writeLine(u, "next line"), 0);
        });
        cap.clear();
        headerarray::rcrepw(unit, "formatted", true, 0, err);
        ASSERT_EQ(err.trimmed(), "");
        // A text file holds no time and date: the time text is blank.
        EXPECT_EQ(outLines(), echoLines(" ", kProgram));
        EXPECT_EQ(nextLine(unit), "next line");
    }
}

// With a unit as the destination the echo goes to that file, without the
// terminal's leading blank.
TEST_F(CreationInfoTest, EchoToAUnit) {
    services::qvseha("off", err);
    const int unit = writtenAndReopened("ci.bin", "unformatted");
    const int report = openText("report.txt");
    headerarray::rcrepw(unit, "unformatted", true, report, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(cap.out(), "");
    platform::closeUnit(report);
    const Lines lines = testing_support::lines(testing_support::ScratchDir::readFile("report.txt"));
    ASSERT_EQ(lines.size(), 7u);
    EXPECT_EQ(lines[1].substr(0, 25), " !  This file was created");
    EXPECT_EQ(lines[2], " !    " + kProgram);
    EXPECT_EQ(lines[4], " !  which accesses some of the routines in the QOLVENT software release");
    EXPECT_EQ(lines[5], " !    " + kRelease);
}

// A second record of only three items (4 blanks, program, release) is read
// again as such: the echo has a blank time and the file stands after it.
TEST_F(CreationInfoTest, ThreeItemSecondRecordGivesBlankTime) {
    ha_testing::writeRecordsFile("three.bin", {"CREI", "    " + padded(kProgram) + padded(kRelease), "NEXT"});
    const int unit = openUnit("three.bin", platform::OpenStatus::Old);
    headerarray::rcrepw(unit, "unformatted", true, 0, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(outLines(), echoLines(" ", kProgram));
    EXPECT_EQ(nextHead(unit), "NEXT");
}

// An unformatted file whose first record is "XXCR" is a Header Array file.
TEST_F(CreationInfoTest, UnformattedFileBeginningWithXxcrIsReadAsHeaderArrayFile) {
    services::qvseha("off", err);
    const int unit = writtenAndReopened("ha.bin", "header");
    headerarray::rcrepw(unit, "unformatted", true, 0, err);
    ASSERT_EQ(err.trimmed(), "");
    const Lines out = outLines();
    ASSERT_EQ(out.size(), 7u);
    EXPECT_EQ(out[2], "  !    " + kProgram);
    EXPECT_EQ(out[5], "  !    " + kRelease);
    EXPECT_TRUE(isTimeAndDate(echoedTime(out[1]))) << out[1];
    EXPECT_EQ(nextHead(unit), "XXCR");
}

// A Header Array file with XXCR but without XXCD echoes a blank time.
TEST_F(CreationInfoTest, HeaderArrayFileWithoutXxcdGivesBlankTime) {
    services::qvseha("off", err);
    int unit = openUnit("noxxcd.har");
    const std::string texts = padded(kProgram) + padded(kRelease);
    FixedString longName(70, "CREATION INFORMATION");
    headerarray::putcv(unit, "XXCR", services::CharArrayView{texts.data(), 70, 2}, 2, 1, 2, 70, longName, err);
    ASSERT_EQ(err.trimmed(), "");
    closeFile(unit);
    unit = openUnit("noxxcd.har", platform::OpenStatus::Old);
    headerarray::rcrepw(unit, "header", true, 0, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(outLines(), echoLines(" ", kProgram));
}

// Files without Creation Information: no error, the echo says so and the
// file is rewound. An empty text file is one of them.
TEST_F(CreationInfoTest, FilesWithoutCreationInformation) {
    services::qvseha("off", err);
    struct Case {
        const char* kind;
        const char* file;
        bool text;
        std::string contents;
        const char* first;  // what a read finds afterwards
    };
    const std::array<int, 1> one{7};
    {
        const int unit = openUnit("plain.har");
        headerarray::putiv(unit, "ABCD", one, 1, 1, 1, 1, "plain", err);
        closeFile(unit);
    }
    const Case cases[] = {
        {"header", "plain.har", false, "", "ABCD"},
        {"unformatted", "other.bin", false, "", "DATA"},
        {"formatted", "other.txt", true, "first line\nsecond line\n", "first line"},
        {"formatted", "empty.txt", true, "", "<none>"},
        {"formatted", "crei-lower.txt", true, "crei\nprogram\nrelease\n", "crei"},
    };
    ha_testing::writeRecordsFile("other.bin", {"DATA", "    more"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        if (c.text) scratch.writeFile(c.file, c.contents);
        const int unit = c.text ? openText(c.file, platform::OpenStatus::Old)
                                : openUnit(c.file, platform::OpenStatus::Old);
        // Somewhere after the start.
        if (c.text) nextLine(unit); else nextHead(unit);
        cap.clear();
        err.clear();
        headerarray::rcrepw(unit, c.kind, true, 0, err);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(outLines(), noInformationLines());
        EXPECT_EQ(c.text ? nextLine(unit) : nextHead(unit), c.first);
    }
}

// A Header Array file without Creation Information is read once to learn
// it: the search for XXCR begins at the start, so it ends at the end.
TEST_F(CreationInfoTest, AFileWithoutCreationInformationIsReadOnce) {
    std::vector<std::string> records{"ABCD"};
    for (int k = 0; k < 3000; ++k) records.push_back("    value " + std::to_string(k));
    ha_testing::writeRecordsFile("long.har", records);
    const std::int64_t size = static_cast<std::int64_t>(std::filesystem::file_size("long.har"));
    const int unit = openUnit("long.har", platform::OpenStatus::Old);
    nextHead(unit);
    platform::UnitFacts before, after;
    ASSERT_EQ(platform::unitFacts(unit, before), 0);
    cap.clear();
    headerarray::rcrepw(unit, "header", true, 0, err);
    ASSERT_EQ(platform::unitFacts(unit, after), 0);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(outLines(), noInformationLines());
    EXPECT_EQ(nextHead(unit), "ABCD");
    EXPECT_LE(static_cast<std::int64_t>(after.bytesRead - before.bytesRead), size);
    EXPECT_GT(static_cast<std::int64_t>(after.bytesRead - before.bytesRead), size / 2);
}

// With the echo flag false nothing is written, and a Header Array file is
// only rewound: even a damaged XXCR is not read.
TEST_F(CreationInfoTest, NoEchoOnlyRewindsAHeaderArrayFile) {
    ha_testing::writeRecordsFile("damaged.har", {"XXCR", "    1CFULL", "ABCD"});
    int unit = openUnit("damaged.har", platform::OpenStatus::Old);
    nextHead(unit);
    nextHead(unit);
    headerarray::rcrepw(unit, "header", false, 0, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(cap.out(), "");
    EXPECT_EQ(nextHead(unit), "XXCR");

    // The other kinds are still read, quietly.
    unit = writtenAndReopened("ci.bin", "unformatted", [](int u) {
        ASSERT_EQ(platform::writeRecord(u, std::string_view("NEXT")), 0);
    });
    headerarray::rcrepw(unit, "unformatted", false, 0, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(cap.out(), "");
    EXPECT_EQ(nextHead(unit), "NEXT");
}

// Records or lines after "CREI" that cannot be read: the report, with the
// file kind and the status value, and the error.
TEST_F(CreationInfoTest, UnreadableInformationIsAnError) {
    struct Case {
        const char* what;
        const char* kind;
        bool text;
        std::vector<std::string> contents;  // records, or lines
        std::string status;                 // the status line, "" when none
    };
    const Case cases[] = {
        {"no second record", "unformatted", false, {"CREI"}, " (IOSTAT value is -1.)"},
        {"second record too short", "unformatted", false, {"CREI", "    short"},
         " (IOSTAT value is " + std::to_string(platform::kStatusRecordTooShort) + ".)"},
        {"no release line", "formatted", true, {"CREI", "program"}, " (IOSTAT value is -1.)"},
        {"XXCR of the wrong size", "header", false,
         {"XXCR", ha_testing::amountRecord("1C", "FULL", "CREATION INFORMATION", {3, 70}),
          "    " + i4(1) + i4(3) + i4(3) + std::string(210, 'x')},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string lines;
        for (const std::string& l : c.contents) lines += l + "\n";
        if (c.text)
            scratch.writeFile("bad.dat", lines);
        else
            ha_testing::writeRecordsFile("bad.dat", c.contents);
        const int unit = c.text ? openText("bad.dat", platform::OpenStatus::Old)
                                : openUnit("bad.dat", platform::OpenStatus::Old);
        err.clear();
        cap.clear();
        headerarray::rcrepw(unit, c.kind, true, 0, err);
        EXPECT_EQ(err.trimmed(), "E--ERROR READING CREATION INFORMATION");
        EXPECT_TRUE(hasLine("  **ERROR reading Creation Information from this file."));
        EXPECT_TRUE(hasLine(std::string("     (FILE TYPE IS '") + c.kind + "'.)"));
        if (!c.status.empty()) {
            EXPECT_TRUE(hasLine(" " + c.status));
        }
        EXPECT_TRUE(traced("RCREPW"));
        EXPECT_FALSE(outContains("This file was created"));
        EXPECT_FALSE(advised());
        platform::closeUnit(unit);
    }
}

// The second record must begin with 4 blanks; "CREI" must still be there
// when the record is read again as three items.
TEST_F(CreationInfoTest, CheckedLeadingBlanks) {
    ha_testing::writeRecordsFile("marked.bin", {"CREI", "XXXX" + padded(kProgram) + padded(kRelease) + padded("t")});
    int unit = openUnit("marked.bin", platform::OpenStatus::Old);
    headerarray::rcrepw(unit, "unformatted", true, 0, err);
    EXPECT_EQ(err.trimmed(), "E--TYPE: 3  POSITION: 210");
    EXPECT_TRUE(traced("RCREPW"));
    EXPECT_FALSE(outContains("This file was created"));
}

// The kinds rcrepw does not read.
TEST_F(CreationInfoTest, ReaderRefusesPrintAndOtherKinds) {
    const int unit = openText("p.txt");
    headerarray::rcrepw(unit, "PRINT", true, 0, err);
    EXPECT_EQ(err.trimmed(), "E-Print file creation read error");
    EXPECT_TRUE(advised());
    EXPECT_TRUE(traced("RCREPW"));

    for (const char* kind : {"text", "formatted "}) {
        SCOPED_TRACE(kind);
        err.clear();
        cap.clear();
        headerarray::rcrepw(unit, kind, true, 0, err);
        EXPECT_EQ(err.trimmed(), "E-UNEXPECTED FILE TYPE");
        EXPECT_FALSE(advised());
        EXPECT_TRUE(traced("RCREPW"));
    }
}

// ---- The file opener ---------------------------------------------------------

// An existing file whose Creation Information cannot be read is left
// connected (a Header Array file rewound) but comes back as not opened,
// with the warning text, one more warning counted and the lines saying so.
TEST_F(CreationInfoTest, OpenerWarnsWhenCreationInformationCannotBeRead) {
    struct Case {
        const char* type;
        std::vector<std::string> records;
        bool headerLine;  // "(Is this file really a Header Array file?)"
    };
    const Case cases[] = {
        {"header",
         {"XXCR", ha_testing::amountRecord("1C", "FULL", "CREATION INFORMATION", {3, 70}),
          "    " + i4(1) + i4(3) + i4(3) + std::string(210, 'x')},
         true},
        {"unformatted", {"CREI", "    short"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        ha_testing::writeRecordsFile("old.dat", c.records);
        int unit = 0;
        services::qvunit("new", unit, err);
        int warnings = 0;
        services::qvwrn("st", warnings);
        err.clear();
        cap.clear();
        bool opened = true;
        services::opflpn(unit, "old.dat", "old", c.type, opened, err);
        EXPECT_FALSE(opened);
        EXPECT_EQ(err.trimmed(), "W-Problem reading Creation Information");
        services::qvwrn("hm", warnings);
        EXPECT_EQ(warnings, 1);
        EXPECT_TRUE(hasLine("  **ERROR reading Creation Information from this file."));
        // The template's own full stop follows the sentence's.
        EXPECT_TRUE(hasLine("   %% WARNING. Problem in reading the Creation Information from this file.."));
        EXPECT_EQ(hasLine("     (Is this file really a Header Array file?)"), c.headerLine);
        EXPECT_TRUE(hasLine("  Despite that, continue executing the program."));
        ASSERT_TRUE(platform::unitConnected(unit));
        if (c.headerLine) {
            EXPECT_EQ(nextHead(unit), "XXCR");
        }
        platform::closeUnit(unit);
        FixedString e = services::newErrorText();
        services::qvunit("end", unit, e);
    }
}

// A file whose Creation Information reads well opens normally, quietly
// when the echo of file opening is off.
TEST_F(CreationInfoTest, OpenerReadsCreationInformationOfOldFiles) {
    services::qvseha("off", err);
    int unit = openUnit("good.har");
    headerarray::wrcref(unit, kProgram, "header", err);
    closeFile(unit);
    for (bool echo : {true, false}) {
        SCOPED_TRACE(echo ? "echo" : "no echo");
        services::qvsefo(echo);
        services::qvunit("new", unit, err);
        cap.clear();
        bool opened = false;
        services::opflpn(unit, "good.har", "old", "header", opened, err);
        EXPECT_TRUE(opened);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(hasLine("  !    " + kProgram), echo);
        EXPECT_EQ(outContains("Opened existing file"), echo);
        EXPECT_EQ(nextHead(unit), "XXCR");
        platform::closeUnit(unit);
        FixedString e = services::newErrorText();
        services::qvunit("end", unit, e);
    }
}

// ---- XXPR ----------------------------------------------------------------------

TEST_F(CreationInfoTest, ProgramAndReleaseIntegersAtXxpr) {
    services::qvspvi(34000);
    const int unit = openUnit("xxpr.har");
    headerarray::qvwpri(unit, err);
    ASSERT_EQ(err.trimmed(), "");
    std::array<int, 3> back{-1, -1, -1};
    int nr = 0, nc = 0;
    FixedString longName(70);
    headerarray::getivn(unit, "XXPR", back, 3, 1, nr, nc, longName, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(nr, 2);
    EXPECT_EQ(nc, 1);
    EXPECT_EQ(back[0], 34000);
    EXPECT_EQ(back[1], 90030);
    EXPECT_EQ(back[2], -1);
    EXPECT_EQ(longName.trimmed(), "Program and QOLVENT Release version integers");
    const Lines records = ha_testing::recordsOf("xxpr.har");
    ASSERT_GE(records.size(), 2u);
    EXPECT_EQ(records[0], "XXPR");
    EXPECT_EQ(records[1], ha_testing::amountRecord("2I", "FULL", "Program and QOLVENT Release version integers", {2, 1}));
}

// Without a program version integer set, the program's integer is 1.
TEST_F(CreationInfoTest, UnsetProgramVersionIsOne) {
    services::runInt(15) = -1;
    const int unit = openUnit("xxpr.har");
    headerarray::qvwpri(unit, err);
    ASSERT_EQ(err.trimmed(), "");
    std::array<int, 2> back{};
    int nr = 0, nc = 0;
    FixedString longName(70);
    headerarray::getivn(unit, "XXPR", back, 2, 1, nr, nc, longName, err);
    EXPECT_EQ(back[0], 1);
    EXPECT_EQ(back[1], 90030);
}

// ---- Time-and-date stamps --------------------------------------------------------

TEST_F(CreationInfoTest, StampsOnHeaderArrayFiles) {
    const std::string stamp = padded("at 10:11:12 on 05-JAN-2008", 40);
    const int unit = openUnit("stamp.har");
    headerarray::wrtmdt(unit, "unformatted", stamp, "XXTD", "Time and date of creation", err);
    ASSERT_EQ(err.trimmed(), "");
    const Lines records = ha_testing::recordsOf("stamp.har");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0], "XXTD");
    EXPECT_EQ(records[1], ha_testing::amountRecord("1C", "FULL", "Time and date of creation", {1, 40}));
    EXPECT_EQ(records[2], "    " + i4(1) + i4(1) + i4(1) + stamp);

    bool found = false;
    FixedString text(40, "old"), longName(70, "old");
    headerarray::rdtmdt(unit, "UNFORMATTED", "xxtd", found, text, longName, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_TRUE(found);
    EXPECT_EQ(text.view(), stamp);
    EXPECT_EQ(longName.trimmed(), "Time and date of creation");

    found = true;
    headerarray::rdtmdt(unit, "unformatted", "XXTT", found, text, longName, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_FALSE(found);
    EXPECT_EQ(text.view(), padded("??", 40));
    EXPECT_EQ(longName.view(), padded("?"));
}

TEST_F(CreationInfoTest, StampsOnTextFiles) {
    const std::string stamp = padded("at 10:11:12 on 05-JAN-2008", 40);
    int unit = openText("stamp.txt");
    ASSERT_EQ(platform::writeLine(unit, "first line"), 0);
    headerarray::wrtmdt(unit, "formatted", stamp, "XXTD", "not written", err);
    ASSERT_EQ(err.trimmed(), "");
    platform::closeUnit(unit);
    EXPECT_EQ(testing_support::ScratchDir::readFile("stamp.txt"), "first line\nXXTD\n" + stamp + "\n");

    unit = openText("stamp.txt", platform::OpenStatus::Old);
    nextLine(unit);
    nextLine(unit);  // past the header line: the search starts at the top
    bool found = false;
    FixedString text(40), longName(70, "kept");
    headerarray::rdtmdt(unit, "formatted", "XXTD", found, text, longName, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_TRUE(found);
    EXPECT_EQ(text.view(), stamp);
    EXPECT_EQ(longName.view(), padded("?"));

    // Not there: no error.
    found = true;
    headerarray::rdtmdt(unit, "formatted", "XXTT", found, text, longName, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_FALSE(found);
    EXPECT_EQ(text.view(), padded("??", 40));

    // The header is the last line: the end-of-file report.
    scratch.writeFile("cut.txt", "first line\nXXTD\n");
    unit = openText("cut.txt", platform::OpenStatus::Old);
    cap.clear();
    headerarray::rdtmdt(unit, "formatted", "XXTD", found, text, longName, err);
    EXPECT_TRUE(found);
    EXPECT_EQ(err.trimmed(), "E--END OF FILE DURING READ");
    EXPECT_TRUE(traced("RDTMDT"));
}

TEST_F(CreationInfoTest, StampFailures) {
    const int unit = openUnit("s.har");
    const std::string stamp(40, 's');
    struct Case {
        const char* what;
        std::string kind, text, header;
        bool reading;
        const char* error;
        bool advice;
    };
    const Case cases[] = {
        {"short text, writing", "unformatted", std::string(39, 's'), "XXTD", false, "E-Unexpected TMDATE length", true},
        {"long text, reading", "formatted", std::string(41, 's'), "XXTD", true, "E-Unexpected TMDATE length", true},
        {"other kind, writing", "header", stamp, "XXTD", false, "E-Unexpected FILTYP", true},
        {"other kind, reading", "print", stamp, "XXTD", true, "E-Unexpected FILTYP", true},
        {"long header line", "formatted", stamp, std::string(80, 'H'), true, "E-TEMPLN too short", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        err.clear();
        cap.clear();
        if (c.reading) {
            bool found = true;
            std::string text = c.text;
            FixedString longName(70);
            headerarray::rdtmdt(unit, c.kind, c.header, found, text, longName, err);
            EXPECT_FALSE(found);
            EXPECT_TRUE(traced("RDTMDT"));
        } else {
            headerarray::wrtmdt(unit, c.kind, c.text, c.header, "long name", err);
            EXPECT_TRUE(traced("WRTMDT"));
        }
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_EQ(advised(), c.advice);
    }
    closeFile(unit);
    EXPECT_EQ(testing_support::ScratchDir::readFile("s.har"), "");
}

}  // namespace
