// Whole runs as child processes: the pulsar program and the run driver,
// each in a fresh scratch folder, with their terminal lines, their files and
// their exit status. Times, dates and full paths are matched by pattern;
// lines that hold a full path may be wrapped by the formatter and are
// compared over as many lines as they take.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/common/capture.h"
#include "tests/common/child_run.h"
#include "tests/common/pseudo_terminal.h"
#include "tests/common/pulsar_run.h"
#include "tests/common/scratch.h"

using testing_support::Expect;
using testing_support::Expects;
using testing_support::Lines;
using testing_support::Outcome;
using testing_support::endsWith;
using testing_support::exact;
using testing_support::findBlock;
using testing_support::holdsBlock;
using testing_support::lines;
using testing_support::lineHolding;
using testing_support::linesAre;
using testing_support::matchesFrom;
using testing_support::re;
using testing_support::runChild;
using testing_support::shown;
using testing_support::wrapped;
namespace fs = std::filesystem;

namespace {

const std::string kIdent = "<pulsar 01-APR-2008 (a ZEMLO-generated program)>";
const std::string kRelease = "<QOLVENT  Release 9.0-003  August 2006>";

const Expect kBlank = re(" *");
const std::string kAt =
    R"(at [0-2][0-9]:[0-5][0-9]:[0-5][0-9] on [0-3][0-9]-(JAN|FEB|MAR|APR|MAY|JUN|JUL|AUG|SEP|OCT|NOV|DEC)-[0-9]{4})";

// How many lines of ACTUAL are LINE.
long countOf(const Lines& actual, const std::string& line) {
    return std::count(actual.begin(), actual.end(), line);
}

bool anyLineHolds(const Lines& actual, const std::string& text) {
    return std::any_of(actual.begin(), actual.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// The terminal line that names the LOG file LOG at the end of the run.
Expect outputAlsoIn(const std::string& log) {
    return wrapped(" (Output has also been written to log file '" + log + "'.)");
}

// The words SCENARIO followed by WORDS.
Lines joinedWords(const std::string& scenario, const Lines& words) {
    Lines out{scenario};
    out.insert(out.end(), words.begin(), words.end());
    return out;
}

Expects joined(std::initializer_list<Expects> parts) {
    Expects out;
    for (const Expects& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// ---- The fixture -------------------------------------------------------------

class ProgramRun : public ::testing::Test {
protected:
    // Runs the pulsar program with WORDS.
    Outcome pulsar(const Lines& words) { return runChild(PULSAR_EXE, words); }
    // Runs the pulsar program on a Command file "run.cmf" of comments and
    // the data files' names, written in the current folder beside the data
    // file, with WORDS after "-cmf run.cmf".
    Outcome cleanRun(const Lines& words = {}) {
        testing_support::writeRunnableCommandFile(".", "run.cmf", "! comments only\n");
        Lines all = {"-cmf", "run.cmf"};
        all.insert(all.end(), words.begin(), words.end());
        return runChild(PULSAR_EXE, all);
    }
    // As cleanRun, with the options menu answered from the Stored-input
    // file "a.sti": option KLG, which keeps the temporary LOG as the LOG
    // file, and the Command file.
    Outcome keptLogRun() {
        testing_support::writeRunnableCommandFile(".", "run.cmf", "! comments only\n");
        std::ofstream("a.sti") << "klg\ncmf\nrun.cmf\n";
        return runChild(PULSAR_EXE, {"-sti", "a.sti"});
    }
    // Runs the driver's SCENARIO with WORDS.
    Outcome driver(const std::string& scenario, Lines words = {}, const char* stdoutPath = nullptr) {
        words.insert(words.begin(), scenario);
        return runChild(RUN_DRIVER_EXE, words, stdoutPath);
    }
    // The full name of NAME in the scratch folder.
    std::string full(const std::string& name) const { return (scratch.path() / name).string(); }
    Lines fileLines(const std::string& name) const {
        return lines(testing_support::ScratchDir::readFile(full(name)));
    }
    bool exists(const std::string& name) const { return fs::exists(scratch.path() / name); }
    // The terminal line that names the LOG file NAME at the end of the run.
    Expect outputAlsoInLog(const std::string& name = "qvxx1.log") const { return outputAlsoIn(full(name)); }

    // The lines of a clean start: the banner, the notice, the program's
    // location and the compiler, as the terminal shows them.
    Expects startLines(const std::string& exe) const { return startLines(exe, scratch.path()); }
    // The same for a run in FOLDER.
    static Expects startLines(const std::string& exe, const fs::path& folder) {
        return {kBlank,
                exact(" " + kIdent),
                exact("   This program accesses some of the routines in the QOLVENT software release"),
                exact(" " + kRelease),
                kBlank,
                re("  .*2006-2008.*"),
                kBlank,
                wrapped("  Full path name of running EXE is: " + fs::canonical(exe).string()),
                kBlank,
                wrapped("  Current directory is: " + folder.string()),
                kBlank,
                re("  Fortran compiler = \\S.*")};
    }
    // The header of the temporary LOG.
    static Expects logHeader() {
        return {kBlank,
                re(" This QOLVENT log file was created " + kAt + " by the program"),
                exact("  " + kIdent),
                exact(" which accesses some of the routines in the QOLVENT software release"),
                exact("  " + kRelease),
                kBlank};
    }
    // The LOG's last lines.
    static Expects logEnd() { return {kBlank, re("  This run ended " + kAt)}; }

    testing_support::ScratchDir scratch;
};

const Expect kCompleted = exact("  (The program has completed without error.)");
const Expect kTerminated = exact("  (The program terminated with an error.)");

// OUT ends the run with the error ERROR, written with the trace of the
// run's end after line AFTER (which says why) and before the line saying
// that the run terminated with an error; no line says that it completed.
::testing::AssertionResult endsWithErrorAfter(const Lines& out, std::size_t after, const std::string& error) {
    const std::optional<std::size_t> at =
        findBlock(out, {exact("   (ERROR RETURN FROM ROUTINE: QVSTOP)"), exact("   (" + error + ")")});
    if (!at || *at <= after || *at >= lineHolding(out, "(The program terminated with an error.)") ||
        holdsBlock(out, {kCompleted}))
        return ::testing::AssertionFailure() << "no " << error << " between line " << after
                                             << " and the closing lines\n"
                                             << shown(out);
    return ::testing::AssertionSuccess();
}

// OUT reports a write to the LOG file LOG (its full name) that failed at
// the end of the run: the failure, the LOG named, then the error
// "E-WRITE ERROR" as endsWithErrorAfter says.
::testing::AssertionResult endsOnAFailedLogWrite(const Lines& out, const std::string& log) {
    const std::size_t named = lineHolding(out, "[File is '" + log + "']");
    if (named == out.size() || lineHolding(out, "** ERROR during write to unit number") > named)
        return ::testing::AssertionFailure() << "the failed write of " << log << " is not reported\n" << shown(out);
    return endsWithErrorAfter(out, named, "E-WRITE ERROR");
}

const Expect kWarningsHint = exact("  (If you have a LOG file, search for '%%W' to see them.)");

Expect warningsLine(int n) {
    std::string count = std::to_string(n);
    return exact("  (There were " + std::string(9 - count.size(), ' ') + count + " warnings.)");
}

// ---- pulsar ------------------------------------------------------------------

// A run on a Command file of comments: the banner first and the end lines
// last on the terminal; the temporary LOG holds its header, every terminal
// line up to the status and the end stamp; exit status 0 and no arithmetic
// problem.
TEST_F(ProgramRun, ACleanRunShowsTheBannerAndEndsWithoutError) {
    const Outcome r = cleanRun();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const Lines out = lines(r.out);
    EXPECT_TRUE(matchesFrom(out, 0, startLines(PULSAR_EXE), false)) << shown(out);
    // Without a LOG file the temporary LOG ended with the run settings.
    EXPECT_TRUE(endsWith(out, {wrapped("  (Inputs have been taken from the Command file '" + full("run.cmf") + "')"),
                               kBlank, kCompleted, kBlank}))
        << shown(out);
    EXPECT_TRUE(holdsBlock(out, {exact("  (Taking inputs from a command file.)")}));
    EXPECT_FALSE(anyLineHolds(out, "rithmetic"));
    EXPECT_FALSE(anyLineHolds(out, "This run ended"));
    EXPECT_FALSE(anyLineHolds(out, "Output has also been written"));
    EXPECT_FALSE(exists("qvxx1.log"));
    // Nothing else is left in the folder besides the data files and the
    // Display file.
    EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator()), 4);
}

// The temporary LOG, kept as the LOG file (option KLG), takes the first
// free name and leaves other files alone; it holds its header, every
// terminal line up to the status and the end stamp.
TEST_F(ProgramRun, TheTemporaryLogTakesTheFirstFreeName) {
    scratch.writeFile("qvxx1.log", "not ours\n");
    const Outcome r = keptLogRun();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(testing_support::ScratchDir::readFile(full("qvxx1.log")), "not ours\n");
    ASSERT_TRUE(exists("qvxx2.log"));
    const Lines out = lines(r.out);
    EXPECT_TRUE(endsWith(out, {kBlank, kCompleted, kBlank, outputAlsoInLog("qvxx2.log")}));
    const auto status = std::find(out.begin(), out.end(), "  (The program has completed without error.)");
    ASSERT_NE(status, out.end());
    Expects terminal;
    for (auto line = out.begin(); line <= status + 1; ++line) terminal.push_back(exact(*line));
    EXPECT_TRUE(linesAre(fileLines("qvxx2.log"), joined({logHeader(), terminal, logEnd()})));
}

// A folder that holds the temporary LOGs of 99 earlier runs: the next run
// still starts, with the LOG qv100.log.
TEST_F(ProgramRun, TheHundredthRunInAFolderStillStarts) {
    for (int k = 1; k <= 99; ++k) {
        const std::string digits = std::to_string(k);
        std::string stem = "qvxxx";
        stem.replace(5 - digits.size(), digits.size(), digits);
        scratch.writeFile(stem + ".log", "");
    }
    const Outcome r = keptLogRun();
    EXPECT_EQ(r.status, 0) << r.out;
    ASSERT_TRUE(exists("qv100.log"));
    EXPECT_TRUE(matchesFrom(fileLines("qv100.log"), 0, logHeader(), false));
    EXPECT_TRUE(endsWith(lines(r.out), {outputAlsoInLog("qv100.log")}));
    EXPECT_EQ(testing_support::ScratchDir::readFile(full("qvx99.log")), "");
}

// Command lines the program accepts run to a clean end: the Command file
// under names of any case or with a blank, and fifteen program options.
TEST_F(ProgramRun, AcceptedCommandLines) {
    Lines fifteen = {"-cmf", "run.cmf"};
    for (int i = 1; i <= 15; ++i) fifteen.push_back("-aa");
    const std::vector<Lines> cases = {{"-CMF", "My.cmf"}, {"-cmf", "my run.cmf"}, fifteen};
    for (const Lines& words : cases) {
        SCOPED_TRACE(words[1] + " " + std::to_string(words.size()));
        testing_support::ScratchDir own;  // a fresh folder for each run
        testing_support::writeRunnableCommandFile(own.path(), words[1], "! comments only\n");
        const Outcome r = runChild(PULSAR_EXE, words);
        EXPECT_EQ(r.status, 0);
        const Lines out = lines(r.out);
        EXPECT_TRUE(holdsBlock(out, {exact(" " + kIdent)}));
        EXPECT_TRUE(endsWith(out, {kBlank, kCompleted, kBlank}));
    }
}

// Every refusal of the command line ends the run before the banner: the
// message, the error text with the traces of the start, the end lines, and
// exit status 1; the LOG holds the same lines and the end stamp.
TEST_F(ProgramRun, RefusedCommandLinesEndTheRun) {
    struct Case {
        Lines words;
        Expects lines;  // from the message to the error text
        // A file that does not open: its full name ends the report, before
        // the last four lines (the error's trace).
        std::string tried = "";
    };
    auto refusal = [](std::string error, Expects message) {
        return joined(
            {std::move(message),
             {kBlank, exact("   (ERROR RETURN FROM ROUTINE: QVPCML)"), exact("   (" + error + ")")}});
    };
    Lines sixteen;
    for (int i = 1; i <= 16; ++i) sixteen.push_back("w" + std::to_string(i));
    const std::vector<Case> cases = {
        {{"-cmf", "b.cmf", "-in=x.har"},
         refusal("E-No -in=<filename> allowed on the Command line here",
                 {exact("  %% Found -in=x.har on the Command line")})},
        {{"-in=my file.har"},
         refusal("E-No -in=<filename> allowed on the Command line here",
                 {exact("  %% Found -in=\"my file.har\" on the Command line")})},
        {{"-out=o.har"},
         refusal("E-No -out=<filename> allowed on the Command line here",
                 {exact("  %% Found -out=o.har on the Command line")})},
        {sixteen, refusal("E-Too many extra words on the Command line",
                          {exact("  %% Found w16 on the Command line")})},
        {{"-cmf", "a.cmf", "-cmf", "b.cmf"},
         refusal("E-Repeated key on command line",
                 {kBlank, exact("  %% \"-cmf\" appears twice on the command line.")})},
        {{"-sti", "a.sti", "-cmf", "b.cmf"},
         refusal("E-sti and cmf both on command line",
                 {kBlank, exact("  %% Both \"-sti\" and \"-cmf\" appear on the command line.")})},
        {{"-cmf", "b.cmf", "-sti", "a.sti"},
         refusal("E-sti and cmf both on command line",
                 {kBlank, exact("  %% Both \"-sti\" and \"-cmf\" appear on the command line.")})},
        {{"-log", "a.log", "-lon", "b.log"},
         refusal("E-log and lon both on command line",
                 {kBlank, exact("  %% Both \"-log\" and \"-lon\" appear on the command line.")})},
        {{"-log", "%sti", "-sti", "run.sti"},
         refusal(
             "E-Need \"-sti\" first",
             {kBlank, exact("  %% \"-log %sti\" can only appear after \"-sti\" part of the command line.")})},
        {{"-cmf"},
         refusal("E-File name missing on command line",
                 {kBlank, exact("  %% Expected a file name to follow '-cmf' on the command line.")})},
        // A rebuilt line over 1024 characters is refused, not cut.
        {{std::string(600, 'a'), std::string(600, 'b')},
         {exact("   (ERROR RETURN FROM ROUTINE: QVCML )"), exact("   (E-Command line too long)"),
          exact("   (ERROR RETURN FROM ROUTINE: QVPCML)")}},
        // A Stored-input file named on the command line that does not open.
        {{"-sti", "run.sti"},
         {exact("  **UNABLE TO OPEN FILE 'run.sti'."), kBlank, re("  This may be because .*"), re(".*"),
          re(".*"), re(".*"), re(".*"), re(".*"), kBlank, exact("   (ERROR RETURN FROM ROUTINE: QVPBOP)"),
          exact("   (E-Unable to open Stored-input file)"), exact("   (ERROR RETURN FROM ROUTINE: QVCBOP)")},
         "run.sti"},
    };
    const Expects traces = {exact("   (ERROR RETURN FROM ROUTINE: QVSTRT)"),
                            exact("   (ERROR RETURN FROM ROUTINE: ZGPROG)"), kBlank, kTerminated, kBlank};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0] + " ... " + c.lines.back().pattern);
        testing_support::ScratchDir own;
        Expects expected = c.lines;
        if (!c.tried.empty()) {
            expected.insert(expected.end() - 4,
                            wrapped("  (The full name tried is '" + (own.path() / c.tried).string() + "'.)"));
        }
        const Outcome r = runChild(PULSAR_EXE, c.words);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "");
        const Lines out = lines(r.out);
        const std::string log = (own.path() / "qvxx1.log").string();
        EXPECT_TRUE(endsWith(out, joined({expected, traces, {outputAlsoIn(log)}})));
        EXPECT_FALSE(holdsBlock(out, {exact(" " + kIdent)}));
        const Lines logLines = lines(testing_support::ScratchDir::readFile(log));
        EXPECT_TRUE(matchesFrom(logLines, 0, logHeader(), false));
        EXPECT_TRUE(endsWith(logLines, joined({expected, traces, logEnd()})));
    }
}

// A word of the command line is one name as given: one whose double quotes
// the rebuilt line would split differently, or an empty name, is refused
// before any file is opened, and the user's files of similar names stay.
TEST_F(ProgramRun, NoFileIsNamedByAWordCutDifferently) {
    const std::vector<Lines> cases = {
        {"-cmf", "a.cmf", "-log", "a\" b.log"}, {"-sti", "s\" t.sti"}, {"-log", ""}, {"-log", "\"\""}};
    for (const Lines& words : cases) {
        SCOPED_TRACE(words.back());
        testing_support::ScratchDir own;
        own.writeFile("a", "the user's a\n");
        own.writeFile("s", "bat\n");
        const Outcome r = runChild(PULSAR_EXE, words);
        EXPECT_EQ(r.status, 1);
        const Lines out = lines(r.out);
        EXPECT_FALSE(anyLineHolds(out, "has been deleted"));
        EXPECT_FALSE(anyLineHolds(out, "Opening"));
        EXPECT_TRUE(anyLineHolds(out, words.size() == 4 || words[0] == "-sti"
                                          ? "E-Double quotes split a word on command line"
                                          : "E-File name missing on command line"));
        EXPECT_EQ(testing_support::ScratchDir::readFile((own.path() / "a").string()), "the user's a\n");
        EXPECT_EQ(testing_support::ScratchDir::readFile((own.path() / "s").string()), "bat\n");
        // The folder holds the two files and the temporary LOG, nothing else.
        EXPECT_EQ(std::distance(fs::directory_iterator(own.path()), fs::directory_iterator()), 3);
    }
}

// The LOG file named on the command line takes over the temporary LOG,
// which is deleted: with -log the run goes on showing every line; with
// -lon the LOG file alone receives the lines after it opened, until the
// closing lines; -los keeps even those off the terminal. A Stored-input
// file named on the command line is opened after the LOG file.
TEST_F(ProgramRun, TheLogFileOfTheCommandLine) {
    struct Case {
        Lines words;
        std::string log;
        char mode;  // "b" terminal and LOG, "l" LOG only, "s" silent
    };
    const std::vector<Case> cases = {
        {{"-log", "x.log", "-cmf", "run.cmf"}, "x.log", 'b'},
        {{"-lon", "x.log", "-sti", "a.sti"}, "x.log", 'l'},
        {{"-sti", "a.sti", "-log", "%sti"}, "a.log", 'b'},
        {{"-los", "x.log", "-cmf", "run.cmf"}, "x.log", 's'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0] + " " + c.words[1]);
        testing_support::ScratchDir own;
        // The Stored-input file answers the options menu.
        own.writeFile("a.sti", "cmf\nrun.cmf\n");
        testing_support::writeRunnableCommandFile(own.path(), "run.cmf", "! comments only\n");
        const Outcome r = runChild(PULSAR_EXE, c.words);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        const bool sti = c.words[0] == "-sti" || c.words[2] == "-sti";
        const std::string log = (own.path() / c.log).string();
        const std::string stiName = (own.path() / "a.sti").string();
        // Lines of the start that reach the temporary LOG ...
        Expects early = {kBlank, exact("  (Processing command line options.)"), kBlank};
        if (sti && c.words[0] == "-sti") {
            early.insert(early.end(), {kBlank, exact("  (Opening log file 'a.log')")});
        } else {
            early.insert(early.end(), {kBlank, exact("  (Opening log file 'x.log')")});
        }
        early.push_back(wrapped(" (Opened new file '" + log + "'.)"));
        // ... and those that follow.
        Expects later;
        if (sti) {
            later = {kBlank, exact("  (Opening Stored-input file 'a.sti')"),
                     wrapped(" (Opened existing file '" + stiName + "'.)")};
        }
        const Expects start = startLines(PULSAR_EXE, own.path());
        later.insert(later.end(), start.begin(), start.end());
        const Expects closing = {kBlank, kCompleted, kBlank};

        const Lines out = lines(r.out);
        if (c.mode == 'b') {
            EXPECT_TRUE(matchesFrom(out, 0, joined({early, later}), false)) << shown(out);
            EXPECT_TRUE(endsWith(out, joined({closing, {outputAlsoIn(log)}})));
        } else if (c.mode == 'l') {
            EXPECT_TRUE(linesAre(out, joined({early, closing, {outputAlsoIn(log)}})));
        } else {
            EXPECT_EQ(r.out, "");
        }
        const Lines logLines = lines(testing_support::ScratchDir::readFile(log));
        EXPECT_TRUE(matchesFrom(logLines, 0, joined({logHeader(), early, later}), false)) << shown(logLines);
        EXPECT_TRUE(endsWith(logLines, joined({closing, logEnd()})));
        EXPECT_TRUE(holdsBlock(logLines, {exact("  (Taking inputs from a command file.)")}));
        EXPECT_FALSE(anyLineHolds(logLines, "Output has also been written"));
        EXPECT_FALSE(fs::exists(own.path() / "qvxx1.log"));
        EXPECT_EQ(testing_support::ScratchDir::readFile(stiName), "cmf\nrun.cmf\n");
    }
}

// A LOG of -los that cannot be opened (a file the run reads, a folder, a
// name in a missing folder, a terminal) leaves the run's lines in the
// temporary LOG: the run then shows on the terminal what -lon shows, the
// refusal and the error line among them, and names the temporary LOG as
// the file that holds them. Asked at the terminal (no Command file), the
// run goes on with the temporary LOG as with -lon (the options' questions
// find the end of the input here).
TEST_F(ProgramRun, ALosLogThatCannotBeOpenedIsShownAsWithLon) {
    const testing_support::PseudoTerminal pty;
    testing_support::writeRunnableCommandFile(".", "run.cmf", "! comments only\n");
    fs::create_directory("folder");
    struct Case {
        Lines words;  // after the LOG's key and name
        std::string log;
        std::string refusal;  // the first line of the refusal
        std::string error;
    };
    std::vector<Case> cases = {
        {{"-cmf", "run.cmf"}, "pulsar_in.har", "  %% Cannot open 'pulsar_in.har' as a new file: it is the same file as",
         "   (E-Unable to open log file)"},
        {{"-cmf", "run.cmf"}, "folder", "  %% Cannot open 'folder' as a new file: it is a folder,",
         "   (E-Unable to open log file)"},
        {{"-cmf", "run.cmf"}, "missing/x.log", "  **UNABLE TO OPEN NEW FILE 'missing/x.log'.",
         "   (E-Unable to open log file)"},
        {{}, "folder", "  %% Cannot open 'folder' as a new file: it is a folder,", "   (E--END OF FILE DURING READ)"},
    };
    if (!pty.name().empty()) {
        cases.push_back({{"-cmf", "run.cmf"}, pty.name(),
                         "  %% Cannot use '" + pty.name() + "' as the log file: it is a terminal, not a file.",
                         "   (E-Unable to open log file)"});
    }
    const std::string input = testing_support::ScratchDir::readFile(full("pulsar_in.har"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log + (c.words.empty() ? " at the terminal" : ""));
        Lines lon = {"-lon", c.log};
        lon.insert(lon.end(), c.words.begin(), c.words.end());
        Lines los = {"-los", c.log};
        los.insert(los.end(), c.words.begin(), c.words.end());
        const Outcome withLon = pulsar(lon);
        fs::remove(full("qvxx1.log"));
        const Outcome r = pulsar(los);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(withLon.status, 1);
        EXPECT_EQ(r.err, "");
        const Lines out = lines(r.out);
        EXPECT_EQ(out, lines(withLon.out));
        EXPECT_TRUE(holdsBlock(out, {kBlank, exact("  (Processing command line options.)"), kBlank, kBlank,
                                     exact("  (Opening log file '" + c.log + "')")}))
            << shown(out);
        EXPECT_TRUE(holdsBlock(out, {exact(c.refusal)}));
        EXPECT_TRUE(holdsBlock(out, {exact(c.error)}));
        // Asked at the terminal too, the temporary LOG stays the run's LOG
        // to its end.
        EXPECT_TRUE(endsWith(out, {kTerminated, kBlank, outputAlsoInLog()}));
        // The temporary LOG holds the same lines, each once.
        const Lines held = fileLines("qvxx1.log");
        EXPECT_EQ(testing_support::countHolding(held, c.refusal), 1u) << shown(held);
        EXPECT_EQ(testing_support::countHolding(out, c.refusal), 1u);
        EXPECT_EQ(testing_support::countHolding(held, "(Processing command line options.)"), 1u);
        EXPECT_TRUE(holdsBlock(held, {exact(c.error)}));
        fs::remove(full("qvxx1.log"));
    }
    EXPECT_EQ(testing_support::ScratchDir::readFile(full("pulsar_in.har")), input);
    EXPECT_TRUE(fs::is_directory("folder"));
}

// A LOG of -log, -lon or -los that cannot be opened (a folder, a name in a
// missing folder, a terminal) in a run whose options are answered at the
// terminal leaves the run on the temporary LOG, as a run without the
// option: the menu does not mark LOG, the Command file is asked for without
// the LOG question, and the run ends without error, naming the temporary
// LOG, which holds its lines (-los shown as -lon). A "log file" statement
// of the Command file takes the temporary LOG over.
TEST_F(ProgramRun, ALogOfTheCommandLineRefusedAtTheMenuLeavesTheTemporaryLog) {
    const testing_support::PseudoTerminal pty;
    testing_support::writeRunnableCommandFile(".", "run.cmf", "! comments only\n");
    testing_support::writeRunnableCommandFile(".", "log.cmf", "log file = own.log ;\n");
    fs::create_directory("folder");
    Lines names = {"folder", "missing/x.log"};
    if (!pty.name().empty()) names.push_back(pty.name());
    const std::set<std::string> inputs = testing_support::fileNamesIn(scratch.path());
    std::map<std::string, Lines> withLon;
    for (const std::string key : {"-lon", "-los", "-log"}) {
        for (const std::string& name : names) {
            for (const std::string cmf : {"run.cmf", "log.cmf"}) {
                SCOPED_TRACE(key + " " + name + " " + cmf);
                const Outcome r =
                    testing_support::runChildIn(PULSAR_EXE, {key, name}, {".", {}, "cmf\n" + cmf + "\n\n"});
                EXPECT_EQ(r.status, 0);
                EXPECT_EQ(r.err, "");
                const Lines out = lines(r.out);
                EXPECT_TRUE(holdsBlock(out, {exact("  (Opening log file '" + name + "')")})) << shown(out);
                EXPECT_FALSE(anyLineHolds(out, "--> LOG"));
                EXPECT_TRUE(holdsBlock(out, {exact(" cmf"), kBlank, exact("  Command file to use")}));
                EXPECT_FALSE(anyLineHolds(out, "Do you want output to go"));
                EXPECT_FALSE(anyLineHolds(out, "ERROR RETURN"));
                const std::string log = cmf == "run.cmf" ? "qvxx1.log" : "own.log";
                EXPECT_TRUE(endsWith(out, {kCompleted, kBlank, outputAlsoInLog(log)}));
                const Lines held = fileLines(log);
                EXPECT_EQ(testing_support::countHolding(held, "(Opening log file '" + name + "')"), 1u)
                    << shown(held);
                EXPECT_TRUE(holdsBlock(held, {exact("  (Taking inputs from a command file.)")}));
                EXPECT_TRUE(holdsBlock(held, {kCompleted}));
                EXPECT_EQ(exists("qvxx1.log"), cmf == "run.cmf");
                if (key == "-lon") {
                    withLon[name + cmf] = out;
                } else if (key == "-los") {
                    EXPECT_EQ(out, withLon[name + cmf]);
                }
                // The next run finds none of the files this one wrote.
                for (const std::string& written : testing_support::fileNamesIn(scratch.path()))
                    if (!inputs.contains(written)) fs::remove(full(written));
            }
        }
    }
    EXPECT_TRUE(fs::is_directory("folder"));
    EXPECT_FALSE(fs::exists("missing"));
}

// ---- The driver: report file -------------------------------------------------

// The report file names the LOG file and another file, and ends with the
// run's status; without a LOG the temporary LOG is deleted and not named.
TEST_F(ProgramRun, TheReportFileEndsWithTheStatus) {
    struct Case {
        std::string outcome;
        int status;
        bool log;
        Lines tail;
    };
    const std::vector<Case> cases = {
        {"ok", 0, true, {"Status = ok"}},
        {"error", 1, true, {"Status = error", "Error = E-Arithmetic problem -  division by zero"}},
        {"nolog", 0, false, {"Status = ok"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outcome);
        testing_support::ScratchDir own;
        const Outcome r = runChild(RUN_DRIVER_EXE, {"report", c.outcome});
        EXPECT_EQ(r.status, c.status);
        Lines expected;
        if (c.log) expected.push_back("Log file = " + (own.path() / "qvxx1.log").string());
        expected.push_back("cvl file = " + (own.path() / "data.txt").string());
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(lines(testing_support::ScratchDir::readFile((own.path() / "run.rpt").string())), expected);
        EXPECT_EQ(fs::exists(own.path() / "qvxx1.log"), c.log);
        const Lines out = lines(r.out);
        EXPECT_TRUE(holdsBlock(out, {c.status == 0 ? kCompleted : kTerminated}));
        EXPECT_EQ(anyLineHolds(out, "Output has also been written to log file"), c.log);
    }
}

// ---- The driver: basic options -----------------------------------------------

// The basic-options dialogue of the start, answered from a Stored-input
// file: a report file chosen there begins with the basic options' lines
// (the program's location is recorded only after the dialogue), then the
// release, the Stored-input file and, with KLG, the temporary LOG kept as
// the LOG file; the run's status comes last.
TEST_F(ProgramRun, TheReportFileOfTheBasicOptions) {
    for (const bool keep : {false, true}) {
        SCOPED_TRACE(keep ? "klg" : "no klg");
        testing_support::ScratchDir own;
        own.writeFile("a.sti", std::string("rpt\nrun.rpt\n") + (keep ? "klg\n" : "") + "\n");
        const Outcome r = runChild(RUN_DRIVER_EXE, {"options", "-sti", "a.sti"});
        EXPECT_EQ(r.status, 0);
        Lines expected = {"[Result]",
                          "QVVer Large = 90030",
                          "PRVer Integer = 34000",
                          "Fortran compiler = LF95",
                          "Full path name of EXE known = no",
                          "Current directory known = no",
                          "Release = 9.0-003  August 2006>",
                          "STI file = " + (own.path() / "a.sti").string()};
        if (keep) expected.push_back("Log file = " + (own.path() / "qvxx1.log").string());
        expected.push_back("Status = ok");
        EXPECT_EQ(lines(testing_support::ScratchDir::readFile((own.path() / "run.rpt").string())), expected);
        EXPECT_EQ(fs::exists(own.path() / "qvxx1.log"), keep);
        EXPECT_TRUE(holdsBlock(lines(r.out), {exact(" rpt"), kBlank, exact("  FILE TO WRITE REPORTS TO")}));
    }
}

// The files chosen with DRO and DRE are deleted or kept by the run's
// outcome; an invalid option read from the Stored-input file is the error.
TEST_F(ProgramRun, FilesDeletedByTheOutcome) {
    struct Case {
        std::string code;
        bool fail;
        bool deleted;
        std::string note;
    };
    const std::vector<Case> cases = {
        {"dro", false, true, "(Ran ok so deleting specified file)"},
        {"dro", true, false, ""},
        {"dre", false, false, ""},
        {"dre", true, true, "(Ran with error so deleting specified file)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code + (c.fail ? " error" : " ok"));
        testing_support::ScratchDir own;
        own.writeFile("chosen.txt", "some data\n");
        own.writeFile("a.sti", c.code + "\nchosen.txt\n" + (c.fail ? "xyz\n" : "\n"));
        const Outcome r = runChild(RUN_DRIVER_EXE, {"options", "-sti", "a.sti"});
        EXPECT_EQ(r.status, c.fail ? 1 : 0);
        const Lines out = lines(r.out);
        EXPECT_TRUE(holdsBlock(out, {exact(" " + c.code), kBlank, exact("  FILE TO DELETE IF RUN OK")}));
        if (c.fail) {
            EXPECT_TRUE(holdsBlock(out, {exact(" xyz"), kBlank, exact("  Invalid option"), kBlank,
                                         exact("   (ERROR RETURN FROM ROUTINE: QVPBOP)"),
                                         exact("   (E-Unexpected input in non-recovery mode)")}));
        }
        EXPECT_EQ(fs::exists(own.path() / "chosen.txt"), !c.deleted);
        if (c.deleted) {
            EXPECT_TRUE(holdsBlock(out, {kBlank, exact(" " + c.note), exact(" (Specified file is chosen.txt")}));
        } else {
            EXPECT_EQ(testing_support::ScratchDir::readFile((own.path() / "chosen.txt").string()), "some data\n");
            EXPECT_FALSE(anyLineHolds(out, "deleting specified file"));
        }
        EXPECT_TRUE(holdsBlock(out, {c.fail ? kTerminated : kCompleted}));
    }
}

// ---- The driver: warnings ----------------------------------------------------

// The warnings note: the count, the hint, and the last warning's text when
// the run ends with a "W-" text.
TEST_F(ProgramRun, TheWarningsNote) {
    const std::string x40(40, 'x');
    const std::string y40(40, 'y');
    struct Case {
        Lines words;
        int status;
        Expects tail;  // from the outcome line to the blank line after the note
    };
    const std::vector<Case> cases = {
        {{"3"}, 0, {kCompleted, warningsLine(3), kWarningsHint, kBlank}},
        // The error text holds 70 characters: the note shows them from the
        // third on.
        {{"2", "W-" + x40 + y40},
         0,
         {kCompleted, warningsLine(2), kWarningsHint, exact("  (The last was:"),
          exact("   '" + x40 + y40.substr(0, 28) + "')"), kBlank}},
        {{"1000000000"}, 0, {kCompleted, exact("  (There have been warnings.)"), kWarningsHint, kBlank}},
        {{"1", "E-Stop"}, 1, {kTerminated, warningsLine(1), kWarningsHint, kBlank}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0]);
        testing_support::ScratchDir own;
        Lines args = c.words;
        args.insert(args.begin(), "warnings");
        const Outcome r = runChild(RUN_DRIVER_EXE, args);
        EXPECT_EQ(r.status, c.status);
        const std::string log = (own.path() / "qvxx1.log").string();
        EXPECT_TRUE(endsWith(lines(r.out), joined({{kBlank}, c.tail, {outputAlsoIn(log)}})));
        EXPECT_TRUE(endsWith(lines(testing_support::ScratchDir::readFile(log)),
                             joined({{kBlank}, c.tail, logEnd()})));
    }
}

// ---- The driver: arithmetic problems -----------------------------------------

TEST_F(ProgramRun, ArithmeticProblems) {
    const std::string errorHeading = "  %% Have encountered the following arithmetic problem(s)";
    const std::string warningHeading = "  %%WARNING. Have encountered the following arithmetic problem(s)";
    struct Case {
        Lines words;
        int status;
        long errorHeadings;
        long warningHeadings;
        Expects tail;  // the last lines before the "Output has also" line
    };
    const std::vector<Case> cases = {
        // In error mode the first problem ends the run.
        {{"error", "3"},
         1,
         1,
         0,
         {exact("   [See section 15.3 of QVD-3 about arithmetic problems.]"), kBlank,
          exact("   (ERROR RETURN FROM ROUTINE: QVAPW2)"),
          exact("   (E-Arithmetic problem -  division by zero)"),
          exact("   (ERROR RETURN FROM ROUTINE: QVAPRW)"), exact("   (ERROR RETURN FROM ROUTINE: ZGPROG)"),
          kBlank, kTerminated, kBlank}},
        // In warning mode the first 20 are explained, all are counted.
        {{"warning", "25"},
         0,
         0,
         20,
         {kBlank, exact("  %%WARNING. There have been   25 arithmetic problems."),
          exact("  Search for \"arithmetic problem\" in your LOG file"),
          exact("   to see the first   20 of these."), kBlank, kCompleted, warningsLine(26), kWarningsHint,
          exact("  (The last was:"), exact("   'Have been arithmetic problems')"), kBlank}},
        {{"warning", "3"},
         0,
         0,
         3,
         {exact("   [See section 15.3 of QVD-3 about arithmetic problems.]"), kBlank,
          exact("  %%WARNING. There have been    3 arithmetic problems."),
          exact("  Search for \"arithmetic problem\" in your LOG file to see them."), kBlank, kCompleted,
          warningsLine(4), kWarningsHint, exact("  (The last was:"),
          exact("   'Have been arithmetic problems')"), kBlank}},
        // Flags still raised at the end are read there, in the run's mode.
        {{"error", "0", "leftover"},
         1,
         0,
         0,
         {re("  Fortran compiler = .*"), exact(" %% Have encountered the arithmetic problem:"),
          exact("  arithmetic overflow"), kBlank, kTerminated, kBlank}},
        {{"warning", "0", "leftover"},
         0,
         0,
         0,
         {re("  Fortran compiler = .*"), exact(" %%WARNING. Have encountered the arithmetic problem:"),
          exact("  arithmetic overflow"), kBlank, kCompleted, kBlank}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0] + " " + c.words[1]);
        testing_support::ScratchDir own;
        Lines args = c.words;
        args.insert(args.begin(), "arithmetic");
        const Outcome r = runChild(RUN_DRIVER_EXE, args);
        EXPECT_EQ(r.status, c.status);
        const Lines out = lines(r.out);
        const std::string log = (own.path() / "qvxx1.log").string();
        EXPECT_TRUE(endsWith(out, joined({c.tail, {outputAlsoIn(log)}})));
        EXPECT_EQ(countOf(out, errorHeading), c.errorHeadings);
        EXPECT_EQ(countOf(out, warningHeading), c.warningHeadings);
        // The LOG holds the same explanations.
        const Lines logLines = lines(testing_support::ScratchDir::readFile(log));
        EXPECT_EQ(countOf(logLines, warningHeading), c.warningHeadings);
        EXPECT_TRUE(endsWith(logLines, joined({c.tail, logEnd()})));
    }
}

// ---- The driver: Creation Information ----------------------------------------

// A file written with its Creation Information shows it when it is opened
// again; a text file carries no time.
TEST_F(ProgramRun, CreationInformationIsEchoedWhenTheFileIsReopened) {
    struct Case {
        std::string kind;
        std::string file;
        std::string created;  // the pattern of the creation line
    };
    const std::vector<Case> cases = {
        {"header", "ci.har", "  !  This file was created " + kAt + " by the program"},
        {"unformatted", "ci.bin", "  !  This file was created " + kAt + " by the program"},
        {"formatted", "ci.txt", "  !  This file was created +by the program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        testing_support::ScratchDir own;
        const Outcome r = runChild(RUN_DRIVER_EXE, {"creation-info", c.kind});
        EXPECT_EQ(r.status, 0);
        Lines shownLines;
        for (const std::string& l : lines(r.out))
            if (l.find_first_not_of(' ') != std::string::npos) shownLines.push_back(l);
        const std::string file = (own.path() / c.file).string();
        EXPECT_TRUE(holdsBlock(
            shownLines,
            {wrapped(" (Opened existing file '" + file + "'.)"), re(c.created), exact("  !    " + kIdent),
             exact("  !  which accesses some of the routines in the QOLVENT software release"),
             exact("  !    " + kRelease), kCompleted}));
    }
}

TEST_F(ProgramRun, APrintFileGetsCommentLines) {
    const Outcome r = driver("creation-info", {"print"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(
        linesAre(fileLines("ci.prn"),
                 {kBlank, re(" ! This file was created " + kAt + " by the program"), exact(" !  " + kIdent),
                  exact(" ! which accesses some of the routines in the QOLVENT software release"),
                  exact(" !  " + kRelease), kBlank}));
}

TEST_F(ProgramRun, AFileWithoutCreationInformationSaysSo) {
    scratch.writeFile("plain.txt", "just a line\n");
    const Outcome r = driver("open-old", {"formatted", "plain.txt"});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(
        holdsBlock(lines(r.out), {wrapped(" (Opened existing file '" + full("plain.txt") + "'.)"), kBlank,
                                  exact("  !  (There is no CREATION information on this file.)")}));
}

// ---- The driver: duplicate headers -------------------------------------------

// A new file with headers ABCD and abcd, under each policy: "d" deletes it
// and stops, "k" keeps it and stops, "w" and "i" keep it and go on, with
// the warning at the end that names the first such file.
TEST_F(ProgramRun, DuplicateHeadersUnderEachPolicy) {
    struct Case {
        Lines words;
        int status;
        bool kept;
        std::string closing;  // the closing line of clnwhf ("" for none)
        int warnings;
    };
    const std::vector<Case> cases = {
        {{"d"}, 1, false, " This new Header Array file deleted because of the above errors.", 1},
        {{"k"}, 1, true, " This new Header Array file kept despite the above errors.", 1},
        {{"w", "2"}, 0, true, "", 3},
        {{"i"}, 0, true, "", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0]);
        testing_support::ScratchDir own;
        Lines args = c.words;
        args.insert(args.begin(), "duplicates");
        const Outcome r = runChild(RUN_DRIVER_EXE, args);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(fs::exists(own.path() / "dup1.har"), c.kept);
        const Lines out = lines(r.out);
        const std::string first = (own.path() / "dup1.har").string();
        EXPECT_TRUE(holdsBlock(
            out, {exact("  **** Below are details of two (or more) identical headers. ***"), kBlank,
                  exact("    POSITION ON FILE        HEADER"), kBlank, re(" +1 +ABCD"), re(" +2 +abcd"),
                  exact(" **** END OF WARNING about duplicate headers.  ********"), kBlank,
                  wrapped(" (Headers above are on file '" + first + "'.)")}));
        const Expects endWarning = {
            exact(" %%WARNING. There have been duplicate headers on at least one file."),
            exact(" First such file is"), wrapped(" " + first),
            exact(" See the LOG file (if is one) for details.")};
        if (c.status == 1) {
            EXPECT_TRUE(holdsBlock(out, {exact("   (E-Duplicate headers)"), exact(c.closing),
                                         exact("   (ERROR RETURN FROM ROUTINE: CLNWHF)")}));
            EXPECT_FALSE(anyLineHolds(out, "There have been duplicate headers"));
            EXPECT_TRUE(holdsBlock(out, {kTerminated, warningsLine(c.warnings)}));
        } else {
            const std::string last = c.words.size() > 1 ? c.words[1] : "1";
            EXPECT_TRUE(fs::exists(own.path() / ("dup" + last + ".har")));
            EXPECT_TRUE(holdsBlock(
                out, joined({endWarning,
                             {kBlank, kBlank, kCompleted, warningsLine(c.warnings), kWarningsHint,
                              exact("  (The last was:"), exact("   'Have been duplicate headers')")}})));
            const Lines log =
                lines(testing_support::ScratchDir::readFile((own.path() / "qvxx1.log").string()));
            EXPECT_TRUE(holdsBlock(log, endWarning));
        }
    }
}

// ---- Files the run must not lose or replace ----------------------------------

// A write that fails (as on a full disk) is reported with the file's name
// and "Is the disk full?" as soon as it shows, and at the latest before the
// closing lines; the run then never claims to have completed without
// error, the report file says "Status = error", and a LOG that lost lines
// is not claimed to hold the output.
TEST_F(ProgramRun, AFailedWriteIsNamedBeforeTheClosingLines) {
    struct Case {
        std::string file;
        std::string bytes;
        std::string lines;
        std::string error;  // the error line of the report file
        bool logComplete;
    };
    const std::vector<Case> cases = {
        // Found when the output still held is written before the end.
        {"data.txt", "5", "3", "Error = E-WRITE ERROR", true},
        // Found in the middle of the run, at the line that does not fit:
        // the LOG takes each line as it is written (the run's start-up
        // lines, with their paths, take well under 3000 bytes).
        {"qvxx1.log", "3000", "100", "Error = E-WRITE ERROR in QVTOW", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file + " " + c.lines);
        testing_support::ScratchDir own;
        const Outcome r = runChild(RUN_DRIVER_EXE, {"fill", c.file, c.bytes, c.lines});
        EXPECT_EQ(r.status, 1);
        const Lines out = lines(r.out);
        const std::string file = (own.path() / c.file).string();
        const std::size_t report = lineHolding(out, "Is the disk full?");
        ASSERT_LT(report, out.size()) << shown(out);
        EXPECT_LT(lineHolding(out, "[File is '" + file + "']"), lineHolding(out, "(The program terminated"));
        EXPECT_LT(report, lineHolding(out, "(The program terminated"));
        EXPECT_EQ(countOf(out, "  Is the disk full?") + countOf(out, "  ?? Is the disk full?"), 1);
        EXPECT_FALSE(holdsBlock(out, {kCompleted}));
        EXPECT_EQ(anyLineHolds(out, "Output has also been written to log file"), c.logComplete);
        if (!c.logComplete) {
            EXPECT_TRUE(holdsBlock(out, {exact("  %%WARNING. The log file is not complete: a write to it failed."),
                                         exact("   (The log file is '" + (own.path() / "qvxx1.log").string() + "'.)")}));
        }
        const Lines rpt = lines(testing_support::ScratchDir::readFile((own.path() / "run.rpt").string()));
        EXPECT_TRUE(endsWith(rpt, {exact("Status = error"), exact(c.error)}));
    }
}

// A small tmpfs, full or nearly full, under the run: a temporary LOG that
// cannot even be made names itself and the reason, and leaves no file; one
// that fills up during the run is reported as it happens.
TEST_F(ProgramRun, AFullDiskUnderTheRun) {
    {
        testing_support::SmallTmpfs disk("small", "64k");
        if (!disk.mounted()) GTEST_SKIP() << disk.why();
        disk.fill(0);
        fs::current_path(disk.path());
        const Outcome r = pulsar({});
        fs::current_path(scratch.path());
        EXPECT_EQ(r.status, 1);
        const Lines out = lines(r.out);
        EXPECT_TRUE(holdsBlock(out, {kBlank, wrapped("  %% Unable to open the temporary log file '" +
                                                     (disk.path() / "qvxx1.log").string() + "'."),
                                     exact("      (IOSTAT value is 28.)")}))
            << shown(out);
        EXPECT_TRUE(anyLineHolds(out, "E-Unable to open temporary log file"));
        EXPECT_FALSE(holdsBlock(out, {exact(" " + kIdent)}));
        // Only the filler is there: no empty temporary LOGs left behind.
        EXPECT_EQ(std::distance(fs::directory_iterator(disk.path()), fs::directory_iterator()), 1);
    }
    {
        testing_support::SmallTmpfs disk("small", "64k");
        disk.fill(8192);
        fs::current_path(disk.path());
        const Outcome r = driver("fill", {"", "0", "300"});
        fs::current_path(scratch.path());
        EXPECT_EQ(r.status, 1);
        const Lines out = lines(r.out);
        EXPECT_LT(lineHolding(out, "Is the disk full?"), lineHolding(out, "Line 300 of the run"));
        EXPECT_TRUE(anyLineHolds(out, "[File is '" + (disk.path() / "qvxx1.log").string() + "']"));
        EXPECT_FALSE(holdsBlock(out, {kCompleted}));
        EXPECT_TRUE(holdsBlock(out, {kTerminated}));
    }
}

// The LOG's disk full when the run comes to its end: the last lines, which
// the LOG takes unchecked (as it takes the closing lines), are lost there,
// and the check of the LOG before the closing lines finds it. The run ends
// with an error before the line of success, saying why: the failed write
// with the LOG named, then the error text with its trace.
TEST_F(ProgramRun, ALogWhoseDiskIsFullAtItsCloseEndsWithTheErrorText) {
    testing_support::SmallTmpfs disk("small", "64k");
    if (!disk.mounted()) GTEST_SKIP() << disk.why();
    fs::current_path(disk.path());
    const Outcome r = driver("log-fills-up");
    fs::current_path(scratch.path());
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(endsOnAFailedLogWrite(lines(r.out), (disk.path() / "qvxx1.log").string()));
}

// Standard output on a full device: the first terminal line that cannot be
// written is reported (in the LOG file, which keeps the lines) and ends
// the run with an error, exit status 1.
TEST_F(ProgramRun, AFailedTerminalWriteEndsTheRunWithAnError) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
    const Outcome r = driver("warnings", {"0"}, "/dev/full");
    EXPECT_EQ(r.status, 1);
    const Lines log = fileLines("qvxx1.log");
    const Expects report = {exact("   **ERROR during write to unit *"),
                            exact("      (IOSTAT value is           28.)"),
                            kBlank,
                            exact(" %% Lahey error message is:"),
                            re(" .+"),
                            kBlank};
    const std::optional<std::size_t> at = findBlock(log, report);
    ASSERT_TRUE(at) << shown(log);
    // The line that failed is the first line of the banner; the LOG has it.
    EXPECT_TRUE(matchesFrom(log, 0, joined({logHeader(), {kBlank}, report}), false)) << shown(log);
    EXPECT_EQ(countOf(log, "   **ERROR during write to unit *"), 1);
    EXPECT_TRUE(holdsBlock(log, {kBlank, exact("   (ERROR RETURN FROM ROUTINE: QVTOW )"),
                                 exact("   (E-WRITE ERROR in QVTOW)")}));
    EXPECT_TRUE(holdsBlock(log, {kTerminated}));
    EXPECT_FALSE(holdsBlock(log, {kCompleted}));
}

// A working folder where no file can be made: the first failure that is
// not a name already taken names the temporary LOG and the reason.
TEST_F(ProgramRun, AReadOnlyFolderNamesTheTemporaryLog) {
    testing_support::SmallTmpfs readOnly("ro", "64k", true);
    if (!readOnly.mounted()) {
        if (::geteuid() == 0) GTEST_SKIP() << readOnly.why();
        fs::permissions(readOnly.path(), fs::perms::owner_read | fs::perms::owner_exec);
    }
    fs::current_path(readOnly.path());
    const Outcome r = pulsar({});
    fs::current_path(scratch.path());
    if (!readOnly.mounted()) fs::permissions(readOnly.path(), fs::perms::owner_all);
    EXPECT_EQ(r.status, 1);
    const Lines out = lines(r.out);
    const std::string status = readOnly.mounted() ? "30" : "13";
    EXPECT_TRUE(holdsBlock(out, {kBlank, wrapped("  %% Unable to open the temporary log file '" +
                                                 (readOnly.path() / "qvxx1.log").string() + "'."),
                                 exact("      (IOSTAT value is " + status + ".)")}))
        << shown(out);
    EXPECT_TRUE(holdsBlock(out, {exact("   (ERROR RETURN FROM ROUTINE: QVTLOG)"),
                                 exact("   (E-Unable to open temporary log file)")}));
}

// A TEMP folder that is missing, or a file rather than a folder, is named
// with the reason when an old file in the other record layout needs a
// converted copy there; no internal-error banner.
TEST_F(ProgramRun, ATemporaryFolderThatTakesNoCopyIsNamed) {
    // A Header Array file of one header record in the Lahey layout.
    scratch.writeFile("lahey.har", std::string("\xFD\x10" "ABCD\x01\x06", 8));
    scratch.writeFile("plain", "a file\n");
    for (const std::string temp : {"missing", "plain"}) {
        SCOPED_TRACE(temp);
        testing_support::EnvVar folder("TEMP", full(temp));
        const Outcome r = driver("open-old", {"header", "lahey.har"});
        EXPECT_EQ(r.status, 1);
        const Lines out = lines(r.out);
        EXPECT_TRUE(holdsBlock(out, {kBlank, wrapped("  %% Unable to create a temporary file in the folder '" +
                                                     full(temp) + "',"),
                                     exact("  the folder named by the environment variable TEMP.")}))
            << shown(out);
        EXPECT_TRUE(anyLineHolds(out, "(E-Cannot create temporary file in TEMP folder)"));
        EXPECT_FALSE(anyLineHolds(out, "internal program error"));
    }
}

// The LOG never replaces what it should not: a FIFO is refused at once, the
// Stored-input or Command file of the run is refused under any of its
// names, and a private null device takes the LOG in place and stays.
TEST_F(ProgramRun, TheLogNeverReplacesWhatItShouldNot) {
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);
    scratch.writeFile("in.sti", "bat\n");
    scratch.writeFile("run.cmf", "! the Command file\n");
    ASSERT_EQ(::link("run.cmf", "same.cmf"), 0);
    struct Case {
        Lines words;
        std::string why;  // the end of the refusal
    };
    const std::vector<Case> cases = {
        {{"-cmf", "run.cmf", "-log", "pipe"}, "it is a FIFO (named pipe),"},
        {{"-sti", "in.sti", "-log", "in.sti"}, "the Stored-input file 'in.sti' named on the command line."},
        {{"-cmf", "run.cmf", "-log", "./run.cmf"}, "the Command file 'run.cmf' named on the command line."},
        {{"-cmf", "run.cmf", "-lon", "same.cmf"}, "the Command file 'run.cmf' named on the command line."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[1] + " " + c.words[3]);
        const Outcome r = pulsar(c.words);
        EXPECT_EQ(r.status, 1);
        const Lines out = lines(r.out);
        EXPECT_TRUE(anyLineHolds(out, "  %% Cannot open '" + c.words[3] + "' as a new file:")) << shown(out);
        EXPECT_TRUE(anyLineHolds(out, c.why));
        EXPECT_TRUE(anyLineHolds(out, "(E-Unable to open log file)"));
        EXPECT_FALSE(anyLineHolds(out, "has been deleted"));
        EXPECT_EQ(fs::status("pipe").type(), fs::file_type::fifo);
        EXPECT_EQ(testing_support::ScratchDir::readFile(full("in.sti")), "bat\n");
        EXPECT_EQ(testing_support::ScratchDir::readFile(full("run.cmf")), "! the Command file\n");
        fs::remove(full("qvxx1.log"));
    }

    if (::geteuid() != 0) GTEST_SKIP() << "making device files in the scratch folder needs root";
    ASSERT_EQ(::mknod("null", S_IFCHR | 0666, ::makedev(1, 3)), 0);
    ASSERT_EQ(::mknod("full", S_IFCHR | 0666, ::makedev(1, 7)), 0);
    Outcome r = cleanRun({"-log", "null"});
    EXPECT_EQ(r.status, 0);
    EXPECT_FALSE(exists("qvxx1.log"));
    EXPECT_EQ(fs::status("null").type(), fs::file_type::character);
    r = pulsar({"-cmf", "run.cmf", "-log", "full"});
    EXPECT_EQ(r.status, 1);
    const Lines out = lines(r.out);
    EXPECT_TRUE(anyLineHolds(out, "Is the disk full?"));
    EXPECT_TRUE(anyLineHolds(out, "[File is '" + full("full") + "']"));
    EXPECT_FALSE(holdsBlock(out, {kCompleted}));
    EXPECT_EQ(fs::status("full").type(), fs::file_type::character);
}

// A terminal (here the far end of a pseudo-terminal that the test holds
// open) is refused as the LOG file, named on the command line or in a
// Command file, and as the report file or the LOG chosen at the options
// menu: each write to it would fail, as it takes no positioning. The
// refusal names it, at the opening, which says nothing of the terminal as
// opened; a LOG refused ends the run with "E-Unable to open log file". At
// the menu, a terminal is passed over as a folder is: another name may be
// given; a report file given up is not written and the run goes on. In a
// Stored-input file it ends the run.
TEST_F(ProgramRun, ATerminalIsRefusedAsTheLogOrTheReportFile) {
    const testing_support::PseudoTerminal pty;
    if (pty.name().empty()) GTEST_SKIP() << "no pseudo-terminal to be had here";
    const std::string& terminal = pty.name();
    const std::string refusal = "  %% Cannot use '" + terminal + "' as the ";
    const std::string openedTerminal = "(Opened new file '" + terminal + "'.)";
    const Expect askAgain = exact("  Do you wish to enter a different file name?    [Y/n]");
    testing_support::writeRunnableCommandFile(".", "run.cmf", "! comments only\n");
    testing_support::writeRunnableCommandFile(".", "log.cmf", "log file = " + terminal + " ;\n");
    for (const Lines& words : {Lines{"-cmf", "run.cmf", "-log", terminal}, Lines{"-cmf", "log.cmf"}}) {
        SCOPED_TRACE(words.back());
        const Outcome r = pulsar(words);
        EXPECT_EQ(r.status, 1);
        const Lines out = lines(r.out);
        EXPECT_TRUE(holdsBlock(out, {exact(refusal + "log file: it is a terminal, not a file.")})) << shown(out);
        EXPECT_TRUE(anyLineHolds(out, "(E-Unable to open log file)"));
        for (const std::string& wrong : {std::string("Is the disk full?"), openedTerminal, std::string("**UNABLE")})
            EXPECT_FALSE(anyLineHolds(out, wrong)) << wrong;
        fs::remove(full("qvxx1.log"));
    }
    // The report file given up, the LOG given another name.
    const Outcome r = testing_support::runChildIn(
        PULSAR_EXE, {},
        {".", {}, "rpt\n" + terminal + "\nn\nlog\n" + terminal + "\ny\nown.log\ncmf\nb\nrun.cmf\n\n"});
    EXPECT_EQ(r.status, 0);
    const Lines out = lines(r.out);
    EXPECT_TRUE(holdsBlock(out, {exact(refusal + "report file: it is a terminal, not a file."), kBlank, askAgain}))
        << shown(out);
    EXPECT_TRUE(holdsBlock(out, {exact("   (Not attempting again to open the file.)"),
                                 exact(" (Not writing a report file)")}));
    EXPECT_TRUE(holdsBlock(out, {exact(refusal + "log file: it is a terminal, not a file."), kBlank, askAgain}));
    EXPECT_TRUE(holdsBlock(out, {exact(" Sending output to a log file (and the terminal)")}));
    for (const std::string& wrong : {openedTerminal, std::string("**UNABLE"), std::string("Not sending output")})
        EXPECT_FALSE(anyLineHolds(out, wrong)) << wrong;
    EXPECT_TRUE(holdsBlock(out, {kCompleted}));
    EXPECT_TRUE(anyLineHolds(fileLines("own.log"), "(The program has completed without error.)"));

    // In a Stored-input file, which can give no other name, a terminal as
    // the LOG or the report file ends the run, as a folder does there.
    for (const auto& [answers, what] : {std::pair{"log\nb\n" + terminal + "\n", "log file"},
                                        std::pair{"rpt\n" + terminal + "\n", "report file"}}) {
        SCOPED_TRACE(what);
        std::ofstream("a.sti") << answers;
        const Outcome s = runChild(RUN_DRIVER_EXE, {"options", "-sti", "a.sti"});
        EXPECT_EQ(s.status, 1);
        const Lines stored = lines(s.out);
        EXPECT_TRUE(holdsBlock(stored, {exact(refusal + what + ": it is a terminal, not a file.")})) << shown(stored);
        EXPECT_TRUE(holdsBlock(stored, {exact("   (E-Unexpected input in non-recovery mode)")}));
        EXPECT_FALSE(anyLineHolds(stored, "Do you wish to enter a different file name?"));
        fs::remove(full("qvxx1.log"));
    }
}

// A LOG that a file-size limit (or a full disk) stops is named in the
// report of the failed write: the LOG of a "log file" statement by its
// unit "LOGUN " too; the LOG named on the command line (or at the start-up
// menu) is on a unit taken without a description, which is not named.
TEST_F(ProgramRun, AFailedWriteToTheLogNamesIt) {
    testing_support::writeRunnableCommandFile(".", "run.cmf", "! comments only\n");
    testing_support::writeRunnableCommandFile(".", "log.cmf", "log file = own.log ;\n");
    struct Case {
        Lines words;
        std::string log;
        std::string unit;  // "" for none
    };
    const std::vector<Case> cases = {
        {{"-cmf", "run.cmf", "-log", "x.log"}, "x.log", ""},
        {{"-cmf", "log.cmf"}, "own.log", "LOGUN "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.log);
        // The whole LOG first; then the run may write 1,000 bytes less to
        // any file: the LOG is then the one file cut short, as every other
        // file the run writes is smaller, and so is the temporary LOG that
        // a "log file" statement's LOG takes over.
        ASSERT_EQ(pulsar(c.words).status, 0);
        const auto whole = static_cast<std::int64_t>(fs::file_size(full(c.log)));
        const Outcome r = testing_support::runChildWithFileSizeLimit(PULSAR_EXE, c.words, whole - 1000);
        EXPECT_EQ(r.status, 1);
        const Lines out = lines(r.out);
        if (c.unit.empty()) {
            EXPECT_TRUE(holdsBlock(out, {exact("  ?? Is the disk full?"), exact("   [File is '" + full(c.log) + "']")}))
                << shown(out);
            EXPECT_FALSE(anyLineHolds(out, "[Unit is"));
        } else {
            EXPECT_TRUE(holdsBlock(out, {exact("   [Unit is " + c.unit + "]"), exact("   [File is '" + full(c.log) + "']")}))
                << shown(out);
        }
        fs::remove(full("qvxx1.log"));
    }
}

// A Display file named like the run's LOG or report file is refused as
// the same file, naming what that file is: the report file chosen at the
// options menu and the LOG of a "log file" statement by what they are, the
// LOG of the command line by its name alone.
TEST_F(ProgramRun, AnOutputNamedLikeTheLogOrTheReportFileIsRefused) {
    struct Case {
        Lines words;
        std::string statements;  // before the Display file's
        std::string name;        // the Display file's, the LOG's or the report file's
        std::string what;        // the line that names what it is ("" for none)
        std::string end;         // the end of the refusal, after the file's full name
    };
    const std::vector<Case> cases = {
        {{"-sti", "a.sti"}, "", "run.rpt", "  the report file,", "', which this run writes."},
        {{"-cmf", "run.cmf"}, "log file = own.log ;\n", "own.log", "  the LOG file of the \"log file\" statement,",
         "', which this run writes."},
        {{"-cmf", "run.cmf", "-log", "x.log"}, "", "x.log", "", "', which this run has open."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::writeRunnableCommandFile(".", "run.cmf", c.statements + "display file = " + c.name + " ;\n");
        std::ofstream("a.sti") << "rpt\nrun.rpt\ncmf\nrun.cmf\n";
        const Outcome r = pulsar(c.words);
        EXPECT_EQ(r.status, 1);
        const Lines out = lines(r.out);
        const Expect refusal = exact("  %% Cannot open '" + c.name + "' as a new file: it is the same file as");
        EXPECT_TRUE(holdsBlock(out, c.what.empty() ? Expects{refusal} : Expects{refusal, exact(c.what)}))
            << shown(out);
        const std::size_t at = lineHolding(out, "%% Cannot open '" + c.name + "'");
        if (c.what.empty() && at + 1 < out.size()) {
            EXPECT_FALSE(out[at + 1].starts_with("  the ")) << shown(out);
        }
        // The full name, which the formatter may wrap anywhere, follows.
        std::string rest;
        for (std::size_t k = at; k < out.size() && k < at + 6; ++k) rest += testing_support::withoutBlanks(out[k]);
        EXPECT_NE(rest.find(testing_support::withoutBlanks("'" + full(c.name) + c.end)), std::string::npos) << rest;
        EXPECT_TRUE(anyLineHolds(out, "(E-Display file not opened)"));
        fs::remove(full("qvxx1.log"));
    }
}

// The start-up menu opens a report or store-inputs file typed there at
// once, before the Command file is named, so the program cannot know the
// files it will read: such a file named like the data file or the Command
// file replaces it. The report file typed as the Command file's name
// replaces it with the report, which the run then cannot take as its
// Command file; the store-inputs file typed as the data file's name
// replaces it with the inputs stored.
TEST_F(ProgramRun, AFileTypedAtTheMenuReplacesAFileOfTheSameName) {
    struct Case {
        std::string input;     // the Stored-input file's lines
        std::string replaced;  // the file replaced
        std::string holds;     // what it holds then
    };
    const std::vector<Case> cases = {
        {"rpt\nrun.cmf\ncmf\nrun.cmf\n", "run.cmf", "Status = error\n"},
        {"sif\npulsar_in.har\ncmf\nrun.cmf\n", "pulsar_in.har", "cmf\nrun.cmf\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.input);
        testing_support::writeRunnableCommandFile(".", "run.cmf", "! comments only\n");
        std::ofstream("a.sti") << c.input;
        const Outcome r = pulsar({"-sti", "a.sti"});
        EXPECT_EQ(r.status, 1);
        const std::string now = testing_support::ScratchDir::readFile(full(c.replaced));
        EXPECT_NE(now.find(c.holds), std::string::npos) << now;
        EXPECT_EQ(now.find(testing_support::kDataFileStatements), std::string::npos) << now;
    }
}

// A terminal is refused as any other new output file too, the Display file
// and a new data file among them, at its opening: the refusal names it,
// and the run ends with that file's own error, without a failed write to
// the terminal; the Command file is named once.
TEST_F(ProgramRun, ATerminalIsRefusedAsANewOutputFile) {
    const testing_support::PseudoTerminal pty;
    if (pty.name().empty()) GTEST_SKIP() << "no pseudo-terminal to be had here";
    const std::string& terminal = pty.name();
    struct Case {
        std::string statements;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"display file = " + terminal + " ;\n" + testing_support::kDataFileStatements, "(E-Display file not opened)"},
        {"file PDATA = pulsar_in.har ;\nfile POUT = " + terminal + " ;\n", "(E-File not opened)"},
    };
    // The data file beside the Command files.
    testing_support::writeRunnableCommandFile(".", "run.cmf", "");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        std::ofstream("term.cmf") << c.statements;
        const Outcome r = pulsar({"-cmf", "term.cmf"});
        EXPECT_EQ(r.status, 1);
        const Lines out = lines(r.out);
        EXPECT_TRUE(holdsBlock(out, {exact("  %% Cannot open '" + terminal + "' as a new file: it is a terminal, not a file.")}))
            << shown(out);
        EXPECT_EQ(testing_support::countHolding(out, "   (E-"), 1u) << shown(out);
        EXPECT_TRUE(anyLineHolds(out, c.error));
        EXPECT_EQ(testing_support::countHolding(out, "Inputs have been taken from the Command file"), 1u);
        for (const char* wrong : {"Illegal seek", "WRITE ERROR"}) EXPECT_FALSE(anyLineHolds(out, wrong)) << wrong;
        fs::remove(full("qvxx1.log"));
    }
}

// A LOG removed by hand during the run, or replaced by another file, has
// lost the run's output: the run says so with its name before the closing
// lines and ends with an error, and never claims the LOG holds the output;
// a file that took its name is never deleted by the run, not even when the
// run deletes its temporary LOG (which loses nothing: the run ends well).
TEST_F(ProgramRun, ALogRemovedOrReplacedDuringTheRun) {
    struct Case {
        Lines words;
        bool lost;
        std::string left;  // what qvxx1.log holds at the end ("" when gone)
    };
    const std::vector<Case> cases = {
        {{"remove"}, true, ""},
        {{"replace"}, true, "another run's LOG\n"},
        {{"replace", "delete"}, false, "another run's LOG\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.back());
        testing_support::ScratchDir own;
        const Outcome r = runChild(RUN_DRIVER_EXE, joinedWords("log", c.words));
        EXPECT_EQ(r.status, c.lost ? 1 : 0);
        const Lines out = lines(r.out);
        EXPECT_FALSE(anyLineHolds(out, "Output has also been written to log file"));
        const std::string log = (own.path() / "qvxx1.log").string();
        if (c.lost) {
            EXPECT_TRUE(holdsBlock(out, {exact("  %% An output file of this run has been removed or replaced during "
                                               "the run:"),
                                         exact("   its output is lost."), exact("   [File is '" + log + "']")}))
                << shown(out);
            EXPECT_TRUE(endsWith(out, {kBlank, kTerminated, kBlank}));
        } else {
            EXPECT_TRUE(endsWith(out, {kBlank, kCompleted, kBlank}));
        }
        EXPECT_EQ(fs::exists(log), !c.left.empty());
        if (!c.left.empty()) {
            EXPECT_EQ(testing_support::ScratchDir::readFile(log), c.left);
        }
    }
}

// Runs pulsar on the Command file CMF in FOLDER (the current folder) with
// WORDS after it, a run that ends with an error: its terminal lines, or,
// when it shows none (the LOG alone), those of its temporary LOG.
Lines failedRunOn(const std::string& cmf, const fs::path& folder, const Lines& words) {
    Lines all = {"-cmf", cmf};
    all.insert(all.end(), words.begin(), words.end());
    const Outcome r = runChild(PULSAR_EXE, all);
    EXPECT_EQ(r.status, 1);
    return r.out.empty() ? lines(testing_support::ScratchDir::readFile((folder / "qvxx1.log").string()))
                         : lines(r.out);
}

// The line that refuses NAME as a new file, the same file as one the run
// reads or has open.
Expect refusedAsTheSameFile(const std::string& name) {
    return exact("  %% Cannot open '" + name + "' as a new file: it is the same file as");
}

// No output of the run replaces a file it reads, whether named on the
// command line or in the Command file, as typed or by another name of the
// same file: it is refused before anything is deleted, naming both files,
// and the run ends with an error saying which file did not open; the input
// stays byte for byte.
TEST_F(ProgramRun, NoOutputReplacesAFileTheRunReads) {
    struct Case {
        Lines words;
        std::string statement;  // a statement of the Command file, before the data files'
        std::string refused;    // the name refused
        std::string error;
        bool open = false;      // the input is open (it is named so) when the output is refused
    };
    const std::vector<Case> cases = {
        {{"-log", "pulsar_in.har"}, "", "pulsar_in.har", "E-Unable to open log file"},
        {{"-lon", "./pulsar_in.har"}, "", "./pulsar_in.har", "E-Unable to open log file"},
        {{"-los", "pulsar_in.har"}, "", "pulsar_in.har", "E-Unable to open log file"},
        {{"-log", "other.har"}, "", "other.har", "E-Unable to open log file"},
        {{}, "log file = pulsar_in.har ;", "pulsar_in.har", "E-Unable to open log file"},
        {{}, "display file = pulsar_in.har ;", "pulsar_in.har", "E-Display file not opened"},
        {{}, "file POUT = other.har ;", "other.har", "E-File not opened", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement.empty() ? c.words[0] : c.statement);
        testing_support::ScratchDir own;
        // A statement naming a data file replaces the data files' own.
        const bool dataFile = c.statement.starts_with("file ");
        testing_support::writeRunnableCommandFile(own.path(), "run.cmf", dataFile ? "" : c.statement + "\n");
        if (dataFile) own.writeFile("run.cmf", "file PDATA = pulsar_in.har ;\n" + c.statement + "\n");
        // Another name of the data file.
        ASSERT_EQ(::link("pulsar_in.har", "other.har"), 0);
        const std::string input = testing_support::ScratchDir::readFile("pulsar_in.har");
        const Lines out = failedRunOn("run.cmf", own.path(), c.words);
        EXPECT_TRUE(holdsBlock(out, {refusedAsTheSameFile(c.refused)})) << shown(out);
        // A LOG file is opened before the model's logical files are known:
        // the data file may be read or written then.
        const bool logFile = c.error == "E-Unable to open log file";
        const std::string reads = logFile ? "which this run reads or writes." : "which this run reads.";
        EXPECT_TRUE(holdsBlock(out, {wrapped(c.open ? " '" + (own.path() / "pulsar_in.har").string() +
                                                          "', which this run has open."
                                                    : " the data file 'pulsar_in.har' of the logical file PDATA, " +
                                                          reads)}));
        if (!c.error.empty()) {
            EXPECT_TRUE(holdsBlock(out, {exact("   (" + c.error + ")")}));
        }
        EXPECT_TRUE(holdsBlock(out, {kTerminated}));
        EXPECT_FALSE(anyLineHolds(out, "has been deleted"));
        EXPECT_EQ(testing_support::ScratchDir::readFile("pulsar_in.har"), input);
    }
}

// A file that an "xfile" statement reads (OLD, or no origin, which is the
// same) is an input like the data file of a "file" statement: no output of
// the run replaces it, under its own name, another spelling or a link,
// however many words come before its name in the statement, and it stays
// byte for byte. A new "xfile" file that comes before the reading
// one is refused as such; one that comes after it finds the input open.
TEST_F(ProgramRun, NoOutputReplacesAFileAnExtraStatementReads) {
    struct Case {
        std::string input;      // the file the "xfile" statement reads
        std::string reading;    // the "xfile" statement that reads it
        std::string statement;  // a statement naming it as an output, before or after the reading one
        Lines words;            // more words of the command line
        std::string refused;    // the name refused
        std::string error;
        bool open = false;      // the input is open (it is named so) when the output is refused
    };
    const std::string old = "xfile (old) XIN \"xin.har\" ;";
    const std::string plain = "xfile XIN \"xin.har\" ;";
    // Valid statements whose name comes after many words: an information
    // of 38 one-letter words, one of "k=v" pairs ("=" is a word of its
    // own) and one after a qualifier list written with blanks.
    std::string letters;
    for (int k = 0; k < 38; ++k) letters += std::string(k == 0 ? "" : " ") + static_cast<char>('a' + k % 26);
    std::string pairs;
    for (int k = 0; k < 13; ++k)
        pairs += std::string(k == 0 ? "" : " ") + static_cast<char>('a' + k) + "=" + static_cast<char>('0' + k % 10);
    const std::string manyLetters = "xfile (old) XIN #" + letters + "# \"xin.har\" ;";
    const std::string manyPairs = "xfile XIN #" + pairs + "# \"xin.har\" ;";
    const std::string spacedList = "xfile ( old , header ) XIN #" + letters.substr(0, 71) + "# \"xin.har\" ;";
    const std::string disp = "E-Display file not opened";
    const std::string log = "E-Unable to open log file";
    const std::string data = "E-File not opened";
    const std::vector<Case> cases = {
        {"xin.har", old, "display file = xin.har ;", {}, "xin.har", disp},
        {"xin.har", plain, "display file = ./xin.har ;", {}, "./xin.har", disp},
        {"xin.har", old, "display file = other.har ;", {}, "other.har", disp},
        {"xin.har", plain, "log file = xin.har ;", {}, "xin.har", log},
        {"xin.har", old, "log only = other.har ;", {}, "other.har", log},
        {"xin.har", plain, "", {"-log", "xin.har"}, "xin.har", log},
        {"xin.har", old, "", {"-los", "./xin.har"}, "./xin.har", log},
        {"in.cvl", "xfile (old, header) XIN \"in.cvl\" ;", "CVL file = in.cvl ;", {}, "in.cvl",
         "E-Unable to open CVL file"},
        {"in.cvl", "xfile XIN \"in.cvl\" ;", "CVL file = other.cvl ;", {}, "other.cvl", "E-Unable to open CVL file"},
        {"xin.har", plain, "xfile (new) XOUT \"other.har\" ;", {}, "other.har", data},
        {"xin.har", old, "xfile (new) XOUT \"./xin.har\" ;", {}, "./xin.har", data},
        {"xin.har", old, "xfile (new) XOUT \"other.har\" ;", {}, "other.har", data, true},
        {"xin.har", manyLetters, "display file = xin.har ;", {}, "xin.har", disp},
        {"xin.har", manyLetters, "", {"-log", "xin.har"}, "xin.har", log},
        {"xin.har", manyPairs, "display file = xin.har ;", {}, "xin.har", disp},
        {"xin.har", manyPairs, "", {"-log", "xin.har"}, "xin.har", log},
        {"xin.har", spacedList, "display file = xin.har ;", {}, "xin.har", disp},
        {"xin.har", spacedList, "", {"-log", "xin.har"}, "xin.har", log},
    };
    for (const Case& c : cases) {
        const bool newExtra = c.statement.starts_with("xfile");
        // A new "xfile" file refused before the input is open comes first.
        const std::string text = newExtra && !c.open ? c.statement + "\n" + c.reading + "\n"
                                                     : c.reading + "\n" + c.statement + "\n";
        SCOPED_TRACE(text + (c.words.empty() ? "" : c.words[0]));
        testing_support::ScratchDir own;
        testing_support::writeRunnableCommandFile(own.path(), "run.cmf", text);
        fs::copy_file("pulsar_in.har", c.input);
        // Another name of the input.
        const std::string link = "other" + fs::path(c.input).extension().string();
        ASSERT_EQ(::link(c.input.c_str(), link.c_str()), 0);
        const std::string input = testing_support::ScratchDir::readFile(c.input);
        const Lines out = failedRunOn("run.cmf", own.path(), c.words);
        EXPECT_TRUE(holdsBlock(out, {refusedAsTheSameFile(c.refused)})) << shown(out);
        EXPECT_TRUE(holdsBlock(out, {wrapped(c.open ? " '" + (own.path() / c.input).string() + "', which this run has open."
                                                    : " the data file '" + c.input +
                                                          "' of the logical file XIN, which this run reads.")}))
            << shown(out);
        EXPECT_TRUE(holdsBlock(out, {exact("   (" + c.error + ")")})) << shown(out);
        EXPECT_TRUE(holdsBlock(out, {kTerminated}));
        EXPECT_FALSE(anyLineHolds(out, "has been deleted"));
        EXPECT_EQ(testing_support::ScratchDir::readFile(c.input), input);
        EXPECT_EQ(testing_support::ScratchDir::readFile(link), input);
    }
}

// The lines of a verbal description after its first are text, each taken
// whole, up to a line whose last character is ";": a double quote without
// its closing quote there does not take the statements after the
// description into it, and a ";" and an "xfile" statement within such a
// line are no statements. The files the run reads are those the run's
// reading of the Command file finds: such an input stays whole and an
// output of its name is refused, while an output named only in the
// description's text is the run's own.
TEST_F(ProgramRun, TheInputsAreTheStatementsTheRunReadsAfterADescription) {
    const std::string lone = "verbal description = Tariff cut\nof the \"base case ;\n";
    const std::string reading = "xfile (old) XIN \"xin.har\" ;\n";
    struct Case {
        std::string text;       // the Command file's statements before the data files'
        Lines words;            // more words of the command line
        std::string input;      // the input that an output is named after
        std::string logical;    // its logical file
        std::string error;
    };
    const std::string disp = "E-Display file not opened";
    const std::string log = "E-Unable to open log file";
    const std::vector<Case> cases = {
        {lone, {"-log", "pulsar_in.har"}, "pulsar_in.har", "PDATA", log},
        {lone + "display file = pulsar_in.har ;\n", {}, "pulsar_in.har", "PDATA", disp},
        {lone + reading, {"-log", "xin.har"}, "xin.har", "XIN", log},
        {lone + reading + "display file = xin.har ;\n", {}, "xin.har", "XIN", disp},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + (c.words.empty() ? "" : c.words[0]));
        testing_support::ScratchDir own;
        testing_support::writeRunnableCommandFile(own.path(), "run.cmf", c.text);
        if (c.input != "pulsar_in.har") fs::copy_file("pulsar_in.har", c.input);
        const std::string input = testing_support::ScratchDir::readFile(c.input);
        const Lines out = failedRunOn("run.cmf", own.path(), c.words);
        EXPECT_TRUE(holdsBlock(out, {refusedAsTheSameFile(c.input)})) << shown(out);
        // The data file of a "file" statement may be read or written when
        // the LOG is opened, before the model's logical files are known.
        const bool either = c.logical == "PDATA" && c.error == log;
        const std::string reads = either ? ", which this run reads or writes." : ", which this run reads.";
        EXPECT_TRUE(
            holdsBlock(out, {wrapped(" the data file '" + c.input + "' of the logical file " + c.logical + reads)}))
            << shown(out);
        EXPECT_TRUE(holdsBlock(out, {exact("   (" + c.error + ")")})) << shown(out);
        EXPECT_FALSE(anyLineHolds(out, "has been deleted"));
        EXPECT_EQ(testing_support::ScratchDir::readFile(c.input), input);
    }

    // An "xfile" statement within a description's line reads nothing: the
    // Display file it names is the run's own.
    testing_support::ScratchDir own;
    testing_support::writeRunnableCommandFile(
        own.path(), "run.cmf",
        "verbal description = Tariff cut\nsee notes; xfile (old) XD \"run.dis\" ;\ndisplay file = run.dis ;\n");
    const Outcome r = runChild(PULSAR_EXE, {"-cmf", "run.cmf"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_FALSE(anyLineHolds(lines(r.out), "Cannot open"));
    EXPECT_TRUE(anyLineHolds(lines(testing_support::ScratchDir::readFile((own.path() / "run.dis").string())),
                             "Display of (all of) 'TMSK_L("));
}

// Nor does an output replace the running program or its Auxiliary files
// beside it (a run in the program's folder).
TEST_F(ProgramRun, NoOutputReplacesTheProgramOrItsAuxiliaryFiles) {
    const fs::path program = fs::canonical(PULSAR_EXE);
    for (const std::string suffix : {"", ".axs", ".axt"})
        fs::copy_file(program.string() + suffix, full("pulsar" + suffix));
    testing_support::writeRunnableCommandFile(".", "run.cmf", "! comments only\n");
    const std::string statements = testing_support::ScratchDir::readFile(full("pulsar.axs"));
    const std::string table = testing_support::ScratchDir::readFile(full("pulsar.axt"));
    const auto size = fs::file_size("pulsar");
    struct Case {
        std::string name;
        std::string what;
    };
    const std::vector<Case> cases = {
        {"pulsar.axt", " the Auxiliary Table file '" + full("pulsar.axt") + "' of the program."},
        {"./pulsar.axs", " the Auxiliary Statement file '" + full("pulsar.axs") + "' of the program."},
        {"pulsar", " the program '" + full("pulsar") + "', which is running."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome r = runChild(full("pulsar"), {"-cmf", "run.cmf", "-log", c.name});
        EXPECT_EQ(r.status, 1);
        const Lines out = lines(r.out);
        EXPECT_TRUE(holdsBlock(out, {refusedAsTheSameFile(c.name)})) << shown(out);
        EXPECT_TRUE(holdsBlock(out, {wrapped(c.what)}));
        EXPECT_TRUE(holdsBlock(out, {exact("   (E-Unable to open log file)")}));
        fs::remove(full("qvxx1.log"));
    }
    EXPECT_EQ(testing_support::ScratchDir::readFile(full("pulsar.axs")), statements);
    EXPECT_EQ(testing_support::ScratchDir::readFile(full("pulsar.axt")), table);
    EXPECT_EQ(fs::file_size("pulsar"), size);
    // The copy still runs.
    EXPECT_EQ(runChild(full("pulsar"), {"-cmf", "run.cmf"}).status, 0);
}

// A file that another run is writing (it holds the file's lock) is not
// replaced: the run says it cannot write the new file, ends with an
// error, and the file stays as the other run left it.
TEST_F(ProgramRun, AFileAnotherRunHoldsIsNotReplaced) {
    struct Case {
        std::string file;
        Lines words;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"pulsar_out.txt", {}, "E-File not opened"},
        {"run.log", {"-log", "run.log"}, "E-Unable to open log file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        testing_support::ScratchDir own;
        own.writeFile(c.file, "another run's output\n");
        testing_support::FileLock lock(c.file);
        ASSERT_TRUE(lock.take());
        testing_support::writeRunnableCommandFile(own.path(), "run.cmf", "! comments only\n");
        Lines words = {"-cmf", "run.cmf"};
        words.insert(words.end(), c.words.begin(), c.words.end());
        const Outcome r = runChild(PULSAR_EXE, words);
        EXPECT_EQ(r.status, 1);
        const Lines out = lines(r.out);
        EXPECT_TRUE(holdsBlock(out, {exact("  **UNABLE TO OPEN NEW FILE '" + c.file + "'."),
                                     exact("  Unable to write to new file"), exact(" " + c.file),
                                     exact("  Is this file open in another application or"),
                                     exact("  is writing not permitted in this directory?")}))
            << shown(out);
        EXPECT_TRUE(holdsBlock(out, {exact("   (" + c.error + ")")}));
        EXPECT_EQ(testing_support::ScratchDir::readFile(c.file), "another run's output\n");
    }
}

// A text output removed, or replaced by another file, between two writes
// of the run (while it is open, or between its close and its reopening to
// add to it) has lost the run's output: the run names it and ends with an
// error, before its closing lines; the other file is left as it is, and
// nothing is appended to it.
TEST_F(ProgramRun, AnOutputRemovedOrReplacedDuringTheRunFailsIt) {
    for (const std::string how : {"remove", "replace"}) {
        for (const std::string when : {"open", "closed"}) {
            SCOPED_TRACE(how + " " + when);
            testing_support::ScratchDir own;
            const Outcome r = runChild(RUN_DRIVER_EXE, {"output", how, when});
            EXPECT_EQ(r.status, 1);
            const Lines out = lines(r.out);
            const std::size_t lost =
                lineHolding(out, "%% An output file of this run has been removed or replaced during the run:");
            EXPECT_LT(lost, out.size()) << shown(out);
            EXPECT_TRUE(holdsBlock(out, {exact("   its output is lost."),
                                         exact("   [File is '" + (own.path() / "out.txt").string() + "']"),
                                         kBlank, exact("   (ERROR RETURN FROM ROUTINE: " +
                                                       std::string(when == "open" ? "CLFILE" : "OPSEQ2") + ")"),
                                         exact("   (E-Output file lost)")}));
            EXPECT_LT(lost, lineHolding(out, "(The program terminated with an error.)"));
            EXPECT_FALSE(holdsBlock(out, {kCompleted}));
            const std::string file = (own.path() / "out.txt").string();
            EXPECT_EQ(fs::exists(file), how == "replace");
            if (how == "replace") {
                EXPECT_EQ(testing_support::ScratchDir::readFile(file), "another run's output\n");
            }
        }
    }
}

// A run that fails after making its EL2 scratch file (here, the EXS or the
// INF scratch file cannot be made: a folder has its name) deletes the
// scratch files it made, as a run that ends normally does.
TEST_F(ProgramRun, AFailedRunLeavesNoScratchFiles) {
    struct Case {
        std::string folder;
        std::string error;
    };
    const std::vector<Case> cases = {{"run.exs", "E-Unable to open EXS file"}, {"run.inx", "E-Unable to open INF file"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        testing_support::ScratchDir own;
        testing_support::writeRunnableCommandFile(own.path(), "run.cmf", "! comments only\n");
        fs::create_directory(c.folder);
        const Outcome r = runChild(PULSAR_EXE, {"-cmf", "run.cmf"});
        EXPECT_EQ(r.status, 1);
        EXPECT_TRUE(holdsBlock(lines(r.out), {exact("   (" + c.error + ")")})) << r.out;
        for (const std::string scratchFile : {"run.el2", "run.exs", "run.inx"}) {
            if (scratchFile != c.folder) {
                EXPECT_FALSE(fs::exists(own.path() / scratchFile)) << scratchFile;
            }
        }
        EXPECT_TRUE(fs::is_directory(own.path() / c.folder));
    }
}

// A lost write that the file system reports only at the close: for the
// LOG it shows when the LOG is checked before the closing lines (whether
// syncing it shows the failure or only its close does), which then say the
// run failed (the LOG, whose write failed, is not claimed to be complete);
// for another file the failed close names the file. Either way the run
// ends with the error's text, and the exit status is 1.
TEST_F(ProgramRun, AFailedCloseIsReportedWithTheFileName) {
    {
        const Outcome r = driver("close-only-fails", {"qvxx1.log"});
        EXPECT_EQ(r.status, 1);
        const Lines out = lines(r.out);
        EXPECT_TRUE(holdsBlock(out, {re("    \\*\\* ERROR closing file attached to unit number +[0-9]+\\."),
                                     exact("   [File is '" + full("qvxx1.log") + "']"),
                                     exact("       (IOSTAT value is      5.)")}))
            << shown(out);
        const std::string closing = "** ERROR closing file";
        EXPECT_TRUE(endsWithErrorAfter(out, lineHolding(out, closing), "E-Error closing unit"));
        EXPECT_FALSE(holdsBlock(out, {kCompleted}));
        EXPECT_EQ(std::count_if(out.begin(), out.end(),
                                [&](const std::string& l) { return l.find(closing) != std::string::npos; }),
                  1);
        EXPECT_FALSE(holdsBlock(fileLines("qvxx1.log"), {kCompleted}));
        fs::remove(full("qvxx1.log"));
    }
    {
        const Outcome r = driver("close-fails", {"qvxx1.log"});
        EXPECT_EQ(r.status, 1);
        const Lines out = lines(r.out);
        EXPECT_TRUE(endsOnAFailedLogWrite(out, full("qvxx1.log")));
        EXPECT_FALSE(anyLineHolds(out, "ERROR closing"));
        // The LOG, whose write failed, takes no closing lines.
        EXPECT_FALSE(holdsBlock(fileLines("qvxx1.log"), {kCompleted}));
        fs::remove(full("qvxx1.log"));
    }
    {
        const Outcome r = driver("close-fails", {"data.txt"});
        EXPECT_EQ(r.status, 1);
        const Lines out = lines(r.out);
        EXPECT_TRUE(holdsBlock(out, {re("    \\*\\* ERROR closing file attached to unit number +[0-9]+\\."),
                                     exact("   [File is '" + full("data.txt") + "']"),
                                     exact("       (IOSTAT value is      5.)")}))
            << shown(out);
        EXPECT_TRUE(holdsBlock(out, {exact("   (E-Error closing unit)")}));
        EXPECT_TRUE(holdsBlock(out, {kTerminated}));
    }
}

// Standard output a pipe whose reader has gone: the run is not killed; its
// first terminal line that cannot be written is reported in the LOG file,
// and the run ends with an error, exit status 1.
TEST_F(ProgramRun, AClosedPipeOnStandardOutputEndsTheRunWithAnError) {
    const Outcome r = testing_support::runChildIntoClosedPipe(RUN_DRIVER_EXE, {"warnings", "0"});
    EXPECT_EQ(r.status, 1);
    const Lines log = fileLines("qvxx1.log");
    EXPECT_TRUE(holdsBlock(log, {exact("   **ERROR during write to unit *"),
                                 exact("      (IOSTAT value is           32.)")}))
        << shown(log);
    EXPECT_TRUE(holdsBlock(log, {exact("   (E-WRITE ERROR in QVTOW)")}));
    EXPECT_TRUE(holdsBlock(log, {kTerminated}));
    EXPECT_TRUE(endsWith(log, logEnd()));
}

// A Command file in a folder where no file can be made: the EL2 scratch
// file named after it cannot be made, and the report says where and why.
TEST_F(ProgramRun, TheScratchFileOfAReadOnlyFolderIsNamedWithTheReason) {
    testing_support::SmallTmpfs folder("ro", "64k");
    if (!folder.mounted()) GTEST_SKIP() << folder.why();
    testing_support::writeRunnableCommandFile(folder.path(), "run.cmf", "! comments only\n");
    ASSERT_TRUE(folder.makeReadOnly());
    const Outcome r = pulsar({"-cmf", "ro/run.cmf"});
    EXPECT_EQ(r.status, 1);
    const Lines out = lines(r.out);
    EXPECT_TRUE(holdsBlock(out, {exact("      (IOSTAT value is 30.)"), kBlank, exact(" %% Lahey error message is:"),
                                 exact(" Read-only file system")}))
        << shown(out);
    EXPECT_TRUE(holdsBlock(out, {exact("  %% Unable to create the scratch file"),
                                 wrapped(" '" + (folder.path() / "run.el2").string() + "'"),
                                 wrapped(" in the folder '" + folder.path().string() + "'.")}))
        << shown(out);
    EXPECT_TRUE(holdsBlock(out, {exact("   (E-EL2UN not open)")}));
}

// A file statement without a file name names no file, and is refused with
// the statement; an existing output that may not be written (read-only)
// is not replaced. Either way no file is made or changed.
TEST_F(ProgramRun, EmptyAndReadOnlyOutputNamesAreRefused) {
    struct Case {
        std::string statements;
        bool readOnlyOutput;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"file PDATA = pulsar_in.har ;\nfile POUT = ;\n", false, "E-No file name in \"file\" statement"},
        {testing_support::kDataFileStatements, true, "E-File not opened"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        testing_support::ScratchDir own;
        testing_support::writeRunnableCommandFile(own.path(), "run.cmf", "");
        own.writeFile("run.cmf", c.statements);
        if (c.readOnlyOutput) {
            own.writeFile("pulsar_out.txt", "read-only\n");
            fs::permissions("pulsar_out.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
        }
        const Outcome r = runChild(PULSAR_EXE, {"-cmf", "run.cmf"});
        EXPECT_EQ(r.status, 1);
        const Lines out = lines(r.out);
        EXPECT_TRUE(holdsBlock(out, {exact("   (" + c.error + ")")})) << shown(out);
        EXPECT_FALSE(fs::exists(own.path() / ";"));
        if (c.readOnlyOutput) {
            EXPECT_TRUE(holdsBlock(out, {exact("  Unable to write to new file"), exact(" pulsar_out.txt")}));
            EXPECT_EQ(testing_support::ScratchDir::readFile("pulsar_out.txt"), "read-only\n");
        } else {
            EXPECT_FALSE(fs::exists(own.path() / "pulsar_out.txt"));
        }
    }
}

// An endless Stored-input file without a new line (a private device of
// zeros) does not hang the run: opening it reads a bounded first line, and
// the first answer read from it (by the options menu, or by the basic
// options) is refused.
TEST_F(ProgramRun, AnEndlessStoredInputFileEndsTheRun) {
    if (::geteuid() != 0) GTEST_SKIP() << "making a device file in the scratch folder needs root";
    ASSERT_EQ(::mknod("zero", S_IFCHR | 0444, ::makedev(1, 5)), 0);
    Outcome r = pulsar({"-sti", "zero"});
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(holdsBlock(lines(r.out), {exact("   (ERROR RETURN FROM ROUTINE: ZGCOP )"),
                                          exact("   (ERROR RETURN FROM ROUTINE: ZGPROG)")}))
        << r.out;
    r = driver("options", {"-sti", "zero"});
    EXPECT_EQ(r.status, 1);
    const Lines out = lines(r.out);
    EXPECT_TRUE(holdsBlock(out, {exact("   (ERROR RETURN FROM ROUTINE: QVINCS)"),
                                 exact("   (ERROR RETURN FROM ROUTINE: QVCBOP)")}))
        << shown(out);
}

}  // namespace
