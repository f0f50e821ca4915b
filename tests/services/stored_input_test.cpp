// The line reader of prompted input: answers from the terminal and from a
// Stored-input file (comments, blank lines, tabs, the 500-character limit,
// control characters and the Control-Z at the end), the SIF copy, the turn
// from an incomplete Stored-input file to the terminal, lines of text data
// files, and the line-count record.
#include "services/stored_input.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/files.h"
#include "services/run_control.h"
#include "services/start.h"
#include "services/unit_pool.h"
#include "tests/services/input_fixture.h"

using namespace services;

namespace {

using testing_support::containsRun;
using testing_support::joinedFrom;
using testing_support::Lines;
using testing_support::ScratchDir;

using testing_support::kBlankLine;

struct Read {
    bool ok = false;
    std::string line;
    std::string err;
};

Read readFrom(int unit) {
    Read r;
    FixedString e(70);
    readInputLine(unit, r.line, r.ok, e);
    r.err = std::string(e.trimmed());
    return r;
}

class StoredInput : public testing_support::InputTest {};

TEST_F(StoredInput, LineCountRecord) {
    FixedString e(70);
    char ch = ' ';
    int lineno = 0, pos = 0, count = 0;
    // Slot 1 is the terminal ("n"), slot 2 every other setting.
    qvstil('i', 'n', ch, lineno, pos, count, e);
    EXPECT_EQ(count, 1);
    qvstil('i', 'u', ch, lineno, pos, count, e);
    qvstil('i', 'a', ch, lineno, pos, count, e);
    EXPECT_EQ(count, 2);
    ch = '\x1a';
    lineno = 7;
    pos = 12;
    qvstil('s', 'u', ch, lineno, pos, count, e);
    ch = '?';
    lineno = pos = count = -1;
    qvstil('?', 'x', ch, lineno, pos, count, e);
    EXPECT_EQ(ch, '\x1a');
    EXPECT_EQ(lineno, 7);
    EXPECT_EQ(pos, 12);
    EXPECT_EQ(count, 2);
    qvstil('?', 'n', ch, lineno, pos, count, e);
    EXPECT_EQ(ch, ' ');
    EXPECT_EQ(count, 1);
    qvstil('L', 'a', ch, lineno, pos, count, e);
    EXPECT_EQ(count, 2);
    qvstil('b', '?', ch, lineno, pos, count, e);
    qvstil('?', 'u', ch, lineno, pos, count, e);
    EXPECT_EQ(ch, ' ');
    EXPECT_EQ(lineno + pos + count, 0);
    EXPECT_EQ(e.trimmed(), "");

    qvstil('x', 'n', ch, lineno, pos, count, e);
    EXPECT_EQ(e.trimmed(), "E-Unexpected ACTION=x");
    // A short error text keeps what fits of the prefix.
    FixedString shortErr(10);
    qvstil('Z', 'n', ch, lineno, pos, count, shortErr);
    EXPECT_EQ(shortErr.view(), "E-Unexpect");
}

TEST_F(StoredInput, PromptCompletionWritesAnEmptyLineAndABlankOne) {
    FixedString e(70);
    qvcpmt(e);
    EXPECT_EQ(e.trimmed(), "");
    EXPECT_EQ(cap.out(), "  \n  \n");
}

// What one answer line gives, and its echo.
TEST_F(StoredInput, AnswersFromTheTerminal) {
    struct Case {
        std::string typed;
        std::string answer;  // the non-comment part, trailing blanks kept
        std::string echo;
    } cases[] = {
        {"yes", "yes", " yes"},
        {"", " ", kBlankLine},         // an empty line is an answer of one blank
        {"    ", " ", kBlankLine},     // so is a blank line
        {"  ! note", "  ", "   ! note"},  // blanks before a comment are the answer
        {"a!!b", "a!b", " a!!b"},  // "!!" stands for one "!"
        {"!!", "!", " !!"},
        {"x!", "x", " x!"},
        {"abc !comment", "abc ", " abc !comment"},
        {"a\tb\t", "a b ", " a b"},  // a tab counts as a blank
        {"abc\r", "abc", " abc"},    // a carriage return is dropped
        {"caf\xc3\xa9", "caf\xc3\xa9", " caf\xc3\xa9"},  // codes above 127 are ordinary
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        cap.clear();
        cap.setInput(c.typed + "\n");
        Read r = readFrom(0);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.line, c.answer);
        EXPECT_EQ(out(), (Lines{kBlankLine, kBlankLine, c.echo}));
    }
}

TEST_F(StoredInput, CommentLinesAreSkippedAndPromptedAgain) {
    cap.setInput("!note\n!\nanswer\n");
    Read r = readFrom(0);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.line, "answer");
    EXPECT_EQ(out(), (Lines{kBlankLine, kBlankLine, " !note", kBlankLine, kBlankLine, " !", kBlankLine, kBlankLine, " answer"}));
}

TEST_F(StoredInput, LineIsCutOrPaddedToTheField) {
    cap.setInput("abcdef\nab\n");
    FixedString e(70), narrow(3), wide(8);
    bool ok = false;
    qvinc2(0, narrow, ok, e);
    EXPECT_TRUE(ok);
    EXPECT_EQ(narrow.view(), "abc");
    qvinc2(0, wide, ok, e);
    EXPECT_EQ(wide.view(), "ab      ");
    EXPECT_EQ(e.trimmed(), "");
}

// At most 500 characters before the comment, in recovery mode too; the
// comment may be of any length, and a data file has no limit of its own.
TEST_F(StoredInput, FiveHundredCharacterLimit) {
    const std::string five(500, 'f');
    cap.setInput(five + "\n" + "ok ! " + std::string(3000, 'c') + "\n" + five + "g\n");
    Read r = readFrom(0);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.line, five);
    r = readFrom(0);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.line, "ok ");
    cap.clear();
    r = readFrom(0);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.err, "E-Terminal input too long");
    EXPECT_TRUE(containsRun(out(), {kBlankLine, "  %% Problem reading input from terminal (or STI file).",
                                    "   Maximum number of characters accepted is 500 but",
                                    "    input line has at least 501 non-comment characters.", kBlankLine,
                                    kBlankLine, "   (ERROR RETURN FROM ROUTINE: QVINC2)",
                                    "   (E-Terminal input too long)"}));

    // The same from a Stored-input file.
    useStoredInput("x\n" + five + "!!\n");
    EXPECT_EQ(readFrom(0).line, "x");
    EXPECT_EQ(readFrom(0).err, "E-Terminal input too long");  // 500 and the "!" of "!!"

    // A data file: the first 513 characters of a longer line (more than a
    // line may hold), the rest passed over.
    const std::string longLine = std::string(700, 'd') + " e";
    const int unit = openText("data.txt", longLine + "\nnext\n");
    cap.clear();
    r = readFrom(unit);
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(r.line, std::string(513, 'd'));
    EXPECT_EQ(readFrom(unit).line, "next");
    EXPECT_EQ(cap.out(), "");  // no prompt, no echo
}

TEST_F(StoredInput, EndOfTerminalInput) {
    cap.setInput("");
    Read r = readFrom(0);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.err, "E--END OF FILE DURING READ");
    EXPECT_EQ(out(), (Lines{kBlankLine, kBlankLine, kBlankLine, "   **STOP since end of file reached during",
                            "     a read statement from default input unit *.", kBlankLine,
                            "   (ERROR RETURN FROM ROUTINE: QVINC2)", "   (E--END OF FILE DURING READ)"}));
}

// Replaying a Stored-input file: comment lines skipped, a blank line one
// blank, "!!" one "!", tabs blanks; its end is an error with setting "u".
TEST_F(StoredInput, StoredInputReplay) {
    const int unit = useStoredInput("!note\n\nfirst\na!!b\n\tx\ty\n  !two blanks\nlast");
    const std::vector<std::string> answers = {" ", "first", "a!b", " x y", "  ", "last"};
    for (const std::string& want : answers) {
        Read r = readFrom(0);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.line, want);
    }
    FixedString e(70);
    char ch = ' ';
    int lineno = 0, pos = 0, count = 0;
    qvstil('L', 'u', ch, lineno, pos, count, e);
    EXPECT_EQ(count, 7);  // every line read counts, comment lines too
    qvstil('L', 'n', ch, lineno, pos, count, e);
    EXPECT_EQ(count, 0);

    cap.clear();
    Read r = readFrom(0);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.err, "E--END OF FILE DURING READ");
    EXPECT_EQ(out(), (Lines{kBlankLine, kBlankLine, kBlankLine, "   ** END OF FILE reached during a read from",
                            "     the Stored-input file on unit number " + std::to_string(unit) + ".",
                            kBlankLine, "   (ERROR RETURN FROM ROUTINE: QVINC2)",
                            "   (E--END OF FILE DURING READ)"}));
}

// A Control-Z is accepted as the last non-blank character of a line when
// only blank lines follow; anywhere else it is refused, and so is every
// other control character.
TEST_F(StoredInput, ControlCharacters) {
    const Lines note = {" [Having such a character before the end of the file will",
                        "   confuse some compilers and editors.]", kBlankLine};
    const std::string failure = "E-Control character in Stored-input file/terminal input";
    struct Case {
        const char* what;
        std::string file;
        std::vector<std::string> answers;  // read before the failure, if any
        bool readsToEnd;
        Lines report;
    } cases[] = {
        {"Control-Z at the end, blank lines after", "a\n b\x1a\n\n   \n", {"a", " b ", " ", " "}, true, {}},
        {"a non-blank line after the Control-Z",
         "one\nz\x1a  \n\nnext\n",
         {"one", "z ", " "},
         false,
         Lines{kBlankLine, "  %% Found a Control-Z character in the Stored-input file",
               "    at character position 2 in line 2.",
               "    Please remove this character and try again.", kBlankLine}},
        {"a Control-Z before the end of the line",
         "a\x1a" "b\n",
         {},
         false,
         Lines{kBlankLine, "  %% Found a Control-Z character in the Stored-input file",
               "    at character position 2 in line 1", " a b",
               "    Please remove this character and try again.", kBlankLine}},
        {"another control character, even at the end",
         "ok\nx\x01y\x7f\n",
         {"ok"},
         false,
         Lines{kBlankLine, "  %% Found a Control Character in the Stored-input file",
               "    at character position 2 in line 2", " x y",
               "    Please remove this character and try again.", kBlankLine,
               "    [The offending character has ICHAR value 1.]", kBlankLine}},
        {"DEL at the end", "q\x7f\n", {}, false,
         Lines{kBlankLine, "  %% Found a Control Character in the Stored-input file",
               "    at character position 2 in line 1", " q",
               "    Please remove this character and try again.", kBlankLine,
               "    [The offending character has ICHAR value 127.]", kBlankLine}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        useStoredInput(c.file);
        for (const std::string& want : c.answers) {
            Read r = readFrom(0);
            ASSERT_TRUE(r.ok) << r.err;
            EXPECT_EQ(r.line, want);
        }
        cap.clear();
        Read r = readFrom(0);
        EXPECT_FALSE(r.ok);
        if (c.readsToEnd) {
            EXPECT_EQ(r.err, "E--END OF FILE DURING READ");
        } else {
            EXPECT_EQ(r.err, failure);
            Lines wanted = c.report;
            if (c.report[1].find("Control-Z") != std::string::npos)
                wanted.insert(wanted.end(), note.begin(), note.end());
            wanted.insert(wanted.end(),
                          {kBlankLine, "   (ERROR RETURN FROM ROUTINE: QVINC2)", "   (" + failure + ")"});
            EXPECT_TRUE(containsRun(out(), wanted)) << cap.out();
        }
        TearDown();
    }
}

TEST_F(StoredInput, ControlCharactersAtTheTerminal) {
    cap.setInput("end\x1a\nmore\n");
    EXPECT_EQ(readFrom(0).line, "end ");
    cap.clear();
    EXPECT_EQ(readFrom(0).err, "E-Control character in Stored-input file/terminal input");
    EXPECT_TRUE(containsRun(out(), {"  %% Found a Control-Z character in the terminal data (or input file)",
                                    "    at character position 4 in line 1."}))
        << cap.out();
}

// The SIF file receives every line read from the terminal or the
// Stored-input file: blank and comment lines too, without trailing blanks,
// tabs as blanks, at most 512 characters; lines of data files never.
TEST_F(StoredInput, SifCopy) {
    int sif = takeUnit();
    ASSERT_EQ(platform::openFile(sif, "answers.sif", platform::FileKind::Formatted,
                                 platform::OpenStatus::New),
              0);
    FixedString e(70);
    qvunit("w512", sif, e);
    qvssif(true, sif);
    const std::string longComment = "y ! " + std::string(600, 'c');
    cap.setInput("!note\n\na\tb  \nabc ! c\n" + longComment + "\n");
    const std::vector<std::string> answers = {" ", "a b", "abc ", "y "};
    for (const std::string& want : answers) {
        Read r = readFrom(0);
        ASSERT_TRUE(r.ok) << r.err;
        EXPECT_EQ(r.line, want);
    }
    const int data = openText("data.txt", "1 2 3\n");
    EXPECT_EQ(readFrom(data).line, "1 2 3");
    ASSERT_EQ(platform::closeUnit(sif), 0);
    EXPECT_EQ(ScratchDir::readFile("answers.sif"),
              "!note\n \na b\nabc ! c\n" + longComment.substr(0, 512) + "\n");
}

// An incomplete Stored-input file (setting "a") read to its end: the
// reader turns to the terminal, the LOG setting "l" becomes "b", and the
// answers typed are appended to the same file.
TEST_F(StoredInput, SwitchFromAnIncompleteStoredInputFileToTheTerminal) {
    const int log = takeUnit();
    ASSERT_EQ(platform::openFile(log, "run.log", platform::FileKind::Formatted,
                                 platform::OpenStatus::New),
              0);
    FixedString e(70);
    qvslog(true, log, 'l', e);
    const int sti = useStoredInput("first\n!c\nsecond", 'a');
    const std::string longAnswer = "third ! " + std::string(520, 'k');
    cap.setInput(longAnswer + "\nfourth\n");

    EXPECT_EQ(readFrom(0).line, "first");
    EXPECT_EQ(readFrom(0).line, "second");
    EXPECT_EQ(cap.out(), "");  // LOG only so far
    Read r = readFrom(0);
    ASSERT_TRUE(r.ok) << r.err;
    EXPECT_EQ(r.line, "third ");
    EXPECT_EQ(readFrom(0).line, "fourth");

    char setting = '?';
    int unit = 0;
    qvsti(setting, unit, e);
    EXPECT_EQ(setting, 'n');
    bool on = false;
    qvsif(on, unit, e);
    EXPECT_TRUE(on);
    EXPECT_EQ(unit, sti);
    qvlog(setting, unit, e);
    EXPECT_EQ(setting, 'b');
    EXPECT_EQ(unit, log);
    EXPECT_EQ(e.trimmed(), "");

    const Lines l = out();
    const auto finished = std::find_if(l.begin(), l.end(), [](const std::string& s) {
        return s.starts_with(" (Finished reading incomplete Stored-input file");
    });
    ASSERT_NE(finished, l.end()) << cap.out();
    const std::size_t at = static_cast<std::size_t>(finished - l.begin());
    const std::string fullName = (scratch.path() / "answers.sti").string();
    std::size_t end = at;
    while (end < l.size() && l[end].find(".)") == std::string::npos) ++end;
    EXPECT_EQ(joinedFrom(Lines(l.begin(), l.begin() + static_cast<long>(end) + 1), at),
              "(Finished reading incomplete Stored-input file '" + fullName + "'.)");
    EXPECT_EQ(Lines(l.begin() + static_cast<long>(end) + 1, l.begin() + static_cast<long>(end) + 6),
              (Lines{kBlankLine, "   Please respond to the previous prompt and to all that follow.",
                     "   Your answers will be added to this Stored-input file.", kBlankLine, kBlankLine}));
    EXPECT_TRUE(l[end + 6].starts_with(" third ! kkk"));
    EXPECT_EQ(Lines(l.end() - 3, l.end()), (Lines{kBlankLine, kBlankLine, " fourth"}));
    ASSERT_EQ(platform::closeUnit(sti), 0);
    EXPECT_EQ(ScratchDir::readFile("answers.sti"),
              "first\n!c\nsecond\n" + longAnswer.substr(0, 512) + "\nfourth\n");
}

// Lines of a text data file: comment lines skipped, no echo; the end of the
// file or a read error is OK false in recovery mode, an error in batch.
TEST_F(StoredInput, DataFileLines) {
    int unit = openText("data.txt", "1 2 ! c\n!c\n\n\t3\n");
    EXPECT_EQ(readFrom(unit).line, "1 2 ");
    EXPECT_EQ(readFrom(unit).line, " ");
    EXPECT_EQ(readFrom(unit).line, "\t3");  // tabs kept for the number reader
    EXPECT_EQ(cap.out(), "");
    Read r = readFrom(unit);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(out(), (Lines{kBlankLine, "  Error reading from file."}));

    qvsrec(false);
    cap.clear();
    r = readFrom(unit);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.err, "E-Unexpected input in non-recovery mode");
    EXPECT_EQ(out(), (Lines{kBlankLine, "  Error reading from file.", kBlankLine, "   (ERROR RETURN FROM ROUTINE: QVINC2)",
                            "   (E-Unexpected input in non-recovery mode)"}));
}

// A Stored-input file that cannot be read: asked again once in recovery
// mode, then the read error; an error at once in batch mode.
TEST_F(StoredInput, ReadErrorsFromTheStoredInputFile) {
    const int unit = takeUnit();
    ASSERT_EQ(platform::openFile(unit, "records.bin", platform::FileKind::Unformatted,
                                 platform::OpenStatus::New),
              0);
    FixedString e(70);
    qvssti('u', unit, e);
    Read r = readFrom(0);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.err, "E-Read error");
    const Lines l = out();
    EXPECT_TRUE(containsRun(l, {kBlankLine, kBlankLine, kBlankLine, "  Error reading your input.", kBlankLine,
                                "  Please input it again.", kBlankLine, kBlankLine, kBlankLine,
                                "  Error reading your input.", kBlankLine,
                                "   **STOP since error during read from unit number " +
                                    std::to_string(unit) + "."}))
        << cap.out();

    qvsrec(false);
    cap.clear();
    r = readFrom(0);
    EXPECT_EQ(r.err, "E-Unexpected input in non-recovery mode");
    EXPECT_EQ(out(), (Lines{kBlankLine, kBlankLine, kBlankLine, "  Error reading your input.", kBlankLine,
                            "   (ERROR RETURN FROM ROUTINE: QVINC2)",
                            "   (E-Unexpected input in non-recovery mode)"}));
}

// The terminal itself: standard input and standard output, without a
// capture. A carriage return before the new line is dropped, and the end
// of standard input is the end-of-file error.
TEST(StoredInputConsole, StandardInputAndOutput) {
    ScratchDir scratch;
    testing_support::startRunControl();
    FixedString e(70);
    startRunDefaults(e);
    char ch = ' ';
    int lineno = 0, pos = 0, count = 0;
    qvstil('b', 'n', ch, lineno, pos, count, e);
    scratch.writeFile("typed.txt", "first\r\n! skipped\n\nlast");
    ASSERT_NE(std::freopen("typed.txt", "r", stdin), nullptr);
    std::fflush(stdout);
    const int savedOut = dup(1);
    const int shown = ::open("shown.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(savedOut, 0);
    ASSERT_GE(shown, 0);
    dup2(shown, 1);
    std::vector<Read> reads;
    for (int i = 0; i < 4; ++i) reads.push_back(readFrom(0));
    std::fflush(stdout);
    dup2(savedOut, 1);
    ::close(savedOut);
    ::close(shown);
    std::freopen("/dev/null", "r", stdin);

    EXPECT_EQ(reads[0].line, "first");
    EXPECT_EQ(reads[1].line, " ");
    EXPECT_EQ(reads[2].line, "last");
    EXPECT_FALSE(reads[3].ok);
    EXPECT_EQ(reads[3].err, "E--END OF FILE DURING READ");
    const Lines l = testing_support::lines(ScratchDir::readFile("shown.txt"));
    EXPECT_EQ(Lines(l.begin(), l.begin() + 11),
              (Lines{kBlankLine, kBlankLine, " first", kBlankLine, kBlankLine, " ! skipped", kBlankLine, kBlankLine, kBlankLine, kBlankLine,
                     kBlankLine}));
    EXPECT_EQ(l[11], " last");
    EXPECT_TRUE(containsRun(l, {"   **STOP since end of file reached during",
                                "     a read statement from default input unit *."}));
}

}  // namespace
