// The basic options inside a run: the twelve codes, the switches, invalid
// options interactively and in batch, the Stored-input, ASI, SIF, LOG,
// report and delete files with their accounts and refusals, applying the
// choices (qvsbop), the dialogue from the command line and at the
// terminal, help requests and the DEBUG dialogue.
#include "services/basic_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/files.h"
#include "services/basic_settings.h"
#include "services/close_files.h"
#include "services/command_line.h"
#include "services/formatter.h"
#include "services/line_writer.h"
#include "services/run_control.h"
#include "services/run_end.h"
#include "services/run_start.h"
#include "services/stored_input.h"
#include "services/unit_pool.h"
#include "tests/common/capture.h"
#include "tests/common/scratch.h"
#include "tests/common/units.h"
#include "tests/services/run_fixture.h"

using namespace services;
using testing_support::containsRun;
using testing_support::fileLines;
using testing_support::kIdent;
using testing_support::lines;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

using testing_support::kBlankLine;
const std::string kNotRecovering = "E-Unexpected input in non-recovery mode";

bool holds(const Lines& got, const std::string& line) {
    return std::find(got.begin(), got.end(), line) != got.end();
}

// The state of one dialogue, as a caller of qvpbop keeps it.
struct Flags {
    bool bat = false;
    bool bpr = false;
    char sti = 'n';
    bool sif = false;
    bool log = false;
    bool templog = true;
    bool rpt = false;
    bool klg = false;

    bool operator==(const Flags&) const = default;
};

struct Outcome {
    std::string effect;
    std::string err;
};

// A run started as the program starts it, in a scratch folder, with the
// terminal captured.
class BasicOptions : public ::testing::Test {
protected:
    void SetUp() override { start({}); }
    void TearDown() override { testing_support::closeAllUnits(); }
    // Starts the run with the command-line WORDS; answers the error text.
    std::string start(const Lines& words, bool options = false) {
        testing_support::closeAllUnits();
        // The temporary LOG of an earlier start is left behind in the
        // folder: this start takes the first name again.
        for (const auto& entry : fs::directory_iterator(fs::current_path()))
            if (entry.path().extension() == ".log") fs::remove(entry.path());
        cap.clear();
        testing_support::resetBasicSettings(words);
        const std::string err = testing_support::startAsTheProgram(options);
        tempLog = (fs::current_path() / "qvxx1.log").string();
        return err;
    }
    // Carries out ONOFF and CODE with the flags F.
    Outcome option(char onoff, const std::string& code, Flags& f) {
        FixedString effect(70);
        FixedString err = newErrorText();
        qvpbop(onoff, code, f.bat, f.bpr, f.sti, f.sif, f.log, effect, kIdent, f.templog, f.rpt, f.klg, err);
        return {std::string(effect.trimmed()), std::string(err.trimmed())};
    }
    Lines out() const { return lines(cap.out()); }
    std::string full(const std::string& name) const { return (scratch.path() / name).string(); }
    static bool recovery() {
        bool on = false;
        FixedString err = newErrorText();
        qvrec(on, err);
        return on;
    }
    // The next unit the pool would give.
    static int nextUnit() { return testing_support::nextFreeUnit(); }
    static int widthOf(int unit) {
        FixedString err = newErrorText();
        qvunit("width", unit, err);
        return unit;
    }

    testing_support::ScratchDir scratch;
    platform::console::Capture cap;
    std::string tempLog;
};

// ---- The codes and the switches ----------------------------------------------

TEST_F(BasicOptions, TheTwelveCodes) {
    const std::pair<std::string, bool> cases[] = {
        {"bat", true},  {"bpr", true},   {"asi", true},  {"sti", true},  {"sif", true},  {"log", true},
        {"rpt", true},  {"klg", true},   {"dro", true},  {"dre", true},  {"whs", true},  {"esh", true},
        {"bat  ", true}, {"BAT", false}, {"ba", false},  {"bats", false}, {"deb", false}, {" bat", false},
        {"", false},
    };
    for (const auto& [word, expected] : cases) {
        FixedString err = newErrorText();
        bool isbop = !expected;
        qvbop(word, isbop, err);
        EXPECT_EQ(isbop, expected) << "'" << word << "'";
        EXPECT_EQ(err.trimmed(), "");
    }
}

// Options that only change a switch, in both directions, and deselections
// of files that are not open: the account, nothing written, nothing closed.
TEST_F(BasicOptions, SwitchesAndTheirAccounts) {
    struct Case {
        char onoff;
        std::string code;
        std::string effect;
        Flags after;  // from the start flags
        bool writeSparse = false;
        bool echoSparse = false;
    };
    auto with = [](auto change) {
        Flags f;
        change(f);
        return f;
    };
    const Case cases[] = {
        {'+', "bat", "Running in batch", with([](Flags& f) { f.bat = true; })},
        {'+', "bpr", "Brief prompts", with([](Flags& f) { f.bpr = true; })},
        {'+', "klg", "Keeping temporary log file", with([](Flags& f) { f.klg = true; })},
        {'+', "whs", "Writing Header Arrays in sparse format", {}, true, false},
        {'+', "esh", "Echoing sparse header reads and writes", {}, false, true},
        {'-', "bat", "Not running in batch", {}},
        {'-', "bpr", "Full prompts", {}},
        {'-', "sti", "Not taking inputs from a Stored-input file", {}},
        {'-', "asi", "Not adding to an incomplete Stored-input file", {}},
        {'-', "sif", "Not storing inputs on a file", {}},
        {'-', "log", "Not sending output to a log file", {}},
        {'-', "rpt", "Not writing a Report file", {}},
        {'-', "klg", "Not keeping temporary log file", {}},
        {'-', "whs", "Not writing Header Arrays in sparse format", {}},
        {'-', "esh", "Not echoing sparse header reads and writes", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.onoff) + c.code);
        qvbas1.WriteSparse = c.onoff == '-';
        qvbas1.EchoSparse = c.onoff == '-';
        Flags f;
        if (c.onoff == '-') f.bat = f.bpr = f.klg = true;
        Flags expected = c.after;
        if (c.onoff == '-') {
            expected.bat = c.code != "bat";
            expected.bpr = c.code != "bpr";
            expected.klg = c.code != "klg";
        }
        cap.clear();
        const Outcome o = option(c.onoff, c.code, f);
        EXPECT_EQ(o.effect, c.effect);
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(f, expected);
        EXPECT_EQ(qvbas1.WriteSparse, c.onoff == '+' ? c.writeSparse : c.code != "whs");
        EXPECT_EQ(qvbas1.EchoSparse, c.onoff == '+' ? c.echoSparse : c.code != "esh");
        EXPECT_EQ(cap.out(), "");
    }
    // The temporary LOG is still the LOG.
    EXPECT_TRUE(fs::exists(tempLog));
    EXPECT_EQ(runLetter(19), 'b');
}

TEST_F(BasicOptions, OnOffMustBePlusOrMinus) {
    Flags f;
    const Outcome o = option('x', "bat", f);
    EXPECT_EQ(o.err, "E-Unexpcted ONOFF");
    EXPECT_TRUE(testing_support::adviceWritten(cap.out()));
    EXPECT_TRUE(holds(out(), "   (ERROR RETURN FROM ROUTINE: QVPBOP)"));
    EXPECT_EQ(f, Flags{});
}

// An unknown code, or a code that cannot be deselected: interactively only
// the account; in batch mode, or with inputs from a Stored-input file, the
// line "Invalid option" and the error.
TEST_F(BasicOptions, InvalidOptions) {
    struct Case {
        char onoff;
        std::string code;
        bool bat;
        char sti;
    };
    const Case cases[] = {
        {'+', "xyz", false, 'n'}, {'-', "dro", false, 'n'}, {'-', "dre", false, 'n'}, {'+', "deb", false, 'n'},
        {'+', "xyz", true, 'n'},  {'-', "dro", true, 'n'},  {'+', "xyz", false, 'u'}, {'+', "BAT", false, 'a'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(1, c.onoff) + c.code + (c.bat ? " batch" : "") + " " + c.sti);
        Flags f;
        f.bat = c.bat;
        f.sti = c.sti;
        const Flags before = f;
        cap.clear();
        const Outcome o = option(c.onoff, c.code, f);
        EXPECT_EQ(f, before);
        if (!c.bat && c.sti == 'n') {
            EXPECT_EQ(o.effect, "Invalid option");
            EXPECT_EQ(o.err, "");
            EXPECT_EQ(cap.out(), "");
        } else {
            EXPECT_EQ(o.err, kNotRecovering);
            EXPECT_TRUE(containsRun(out(), {kBlankLine, "  Invalid option", kBlankLine,
                                            "   (ERROR RETURN FROM ROUTINE: QVPBOP)",
                                            "   (" + kNotRecovering + ")"}))
                << cap.out();
            EXPECT_FALSE(testing_support::adviceWritten(cap.out()));
        }
    }
}

// Inputs from a Stored-input file cannot be turned off.
TEST_F(BasicOptions, StoredInputCannotBeTurnedOff) {
    const std::pair<std::string, std::string> cases[] = {
        {"sti", "  Cannot turn off Stored-input file input."},
        {"asi", "  Cannot turn off adding to Stored-input file."},
    };
    for (const auto& [code, message] : cases) {
        for (char sti : {'u', 'a'}) {
            SCOPED_TRACE(code + " " + sti);
            Flags f;
            f.sti = sti;
            cap.clear();
            const Outcome o = option('-', code, f);
            EXPECT_EQ(o.err, kNotRecovering);
            EXPECT_EQ(f.sti, sti);
            EXPECT_TRUE(containsRun(out(), {kBlankLine, message, kBlankLine, "   (ERROR RETURN FROM ROUTINE: QVPBOP)"}))
                << cap.out();
        }
    }
}

// ---- Stored-input and ASI files ------------------------------------------------

// STI at the terminal: the heading, the name asked for, inputs taken from
// the file in batch mode; the Creation-Information check is on afterwards.
TEST_F(BasicOptions, TakingInputsFromAStoredInputFile) {
    scratch.writeFile("a.sti", "first answer\n");
    qvseci(false);
    cap.setInput("a.sti\n");
    Flags f;
    const Outcome o = option('+', "sti", f);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.effect, "Taking inputs from a Stored-input file");
    Flags expected;
    expected.bat = true;
    expected.sti = 'u';
    EXPECT_EQ(f, expected);
    EXPECT_TRUE(containsRun(out(), {kBlankLine, "  STORED-INPUT FILE TO USE", kBlankLine,
                                    "  Input the full name (INCLUDING suffix) of this file."}))
        << cap.out();
    EXPECT_FALSE(recovery());
    EXPECT_EQ(runLetter(17), 'y');
    EXPECT_EQ(qvbas1.StiName.trimmed(), "a.sti");
    char letter = ' ';
    int unit = 0;
    FixedString err = newErrorText();
    qvsti(letter, unit, err);
    EXPECT_EQ(letter, 'u');
    EXPECT_EQ(platform::unitFileName(unit), full("a.sti"));

    // The next answer comes from the file.
    FixedString line(20);
    bool ok = false;
    qvinc2(0, line, ok, err);
    EXPECT_EQ(line.trimmed(), "first answer");

    // A second Stored-input file is refused.
    for (const std::string code : {"sti", "asi"}) {
        cap.clear();
        const Outcome again = option('+', code, f);
        EXPECT_EQ(again.err, kNotRecovering);
        EXPECT_TRUE(containsRun(out(), {"  Input is already being taken from a Stored-input file.", kBlankLine,
                                        "   (ERROR RETURN FROM ROUTINE: QVPBOP)"}))
            << cap.out();
    }
}

// A Stored-input file that does not open: interactively the account, and
// the unit goes back to the pool; in batch mode the error.
TEST_F(BasicOptions, AStoredInputFileThatDoesNotOpen) {
    const int free = nextUnit();
    cap.setInput("missing.sti\nn\n");
    Flags f;
    Outcome o = option('+', "sti", f);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.effect, "(Not taking inputs from a Stored-input file)");
    EXPECT_EQ(f, Flags{});
    EXPECT_EQ(nextUnit(), free);
    EXPECT_EQ(runLetter(9), 'n');
    EXPECT_TRUE(recovery());

    // Batch mode chosen: the same answers end the run.
    f.bat = true;
    cap.setInput("missing.sti\nn\n");
    o = option('+', "sti", f);
    EXPECT_EQ(o.err, kNotRecovering);
}

// With a LOG file in use, STI at the terminal asks where output goes; "l"
// sends it to the LOG file alone.
TEST_F(BasicOptions, StoredInputWithALogFileAsksWhereOutputGoes) {
    scratch.writeFile("a.sti", "x\n");
    cap.setInput("my.log\n");
    Flags f;
    ASSERT_EQ(option('+', "log", f).err, "");
    EXPECT_EQ(runLetter(19), 'b');
    cap.clear();
    cap.setInput("l\na.sti\n");
    const Outcome o = option('+', "sti", f);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(f.sti, 'u');
    EXPECT_EQ(runLetter(19), 'l');
    EXPECT_TRUE(containsRun(out(), {"  Do you want output to go both to the terminal and the log file   [B]",
                                    "   or just to the log file  [L]?  ([B] is the default)"}))
        << cap.out();
}

// ASI: the file is opened for adding (width 512), an open SIF file is
// closed and deleted.
TEST_F(BasicOptions, AddingToAnIncompleteStoredInputFile) {
    scratch.writeFile("part.sti", "one\n");
    cap.setInput("answers.sif\npart.sti\n");
    Flags f;
    ASSERT_EQ(option('+', "sif", f).err, "");
    ASSERT_TRUE(fs::exists(scratch.path() / "answers.sif"));
    const Outcome o = option('+', "asi", f);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.effect, "Adding to incomplete Stored-input file");
    EXPECT_EQ(f.sti, 'a');
    EXPECT_FALSE(f.sif);
    EXPECT_TRUE(f.bat);
    EXPECT_FALSE(fs::exists(scratch.path() / "answers.sif"));
    EXPECT_EQ(runLetter(11), 'n');
    char letter = ' ';
    int unit = 0;
    FixedString err = newErrorText();
    qvsti(letter, unit, err);
    EXPECT_EQ(letter, 'a');
    EXPECT_EQ(widthOf(unit), 512);
    EXPECT_EQ(platform::unitFileName(unit), full("part.sti"));
    EXPECT_EQ(testing_support::ScratchDir::readFile(full("part.sti")), "one\n");
}

// ---- SIF file ----------------------------------------------------------------

// The SIF file starts in batch mode and keeps long answers on one line;
// deselecting it deletes it.
TEST_F(BasicOptions, TheSifFile) {
    cap.setInput("answers.sif\n" + std::string(300, 'a') + "\n");
    Flags f;
    const Outcome o = option('+', "sif", f);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.effect, "Storing inputs on a file");
    EXPECT_TRUE(f.sif);
    EXPECT_TRUE(f.bat);
    EXPECT_FALSE(recovery());
    EXPECT_TRUE(containsRun(out(), {kBlankLine, "  FILE TO STORE INPUTS ON"}));
    bool on = false;
    int unit = 0;
    FixedString err = newErrorText();
    qvsif(on, unit, err);
    EXPECT_TRUE(on);
    EXPECT_EQ(widthOf(unit), 512);

    std::string answer;
    bool ok = false;
    readInputLine(0, answer, ok, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(fileLines("answers.sif", unit),
              (Lines{R"(bat  !  This runs the program in "batch" mode)", std::string(300, 'a')}));

    const Outcome off = option('-', "sif", f);
    EXPECT_EQ(off.err, "");
    EXPECT_EQ(off.effect, "Not storing inputs on a file");
    EXPECT_FALSE(f.sif);
    EXPECT_FALSE(fs::exists(scratch.path() / "answers.sif"));
    EXPECT_EQ(runLetter(11), 'n');
}

// A SIF file that does not open: the account interactively, the error in
// batch mode.
TEST_F(BasicOptions, ASifFileThatDoesNotOpen) {
    cap.setInput("no-such-folder/answers.sif\nn\n");
    Flags f;
    Outcome o = option('+', "sif", f);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.effect, "(Not storing inputs on a file)");
    EXPECT_EQ(f, Flags{});
    EXPECT_EQ(runLetter(11), 'n');
}

// ---- LOG file ----------------------------------------------------------------

// LOG at the terminal: the temporary LOG is copied into the new file and
// deleted; later lines reach the new file. A second LOG is refused.
TEST_F(BasicOptions, TheLogFileTakesOverTheTemporaryLog) {
    cap.setInput("my.log\n");
    Flags f;
    const Outcome o = option('+', "log", f);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.effect, "Sending output to a log file (and the terminal)");
    EXPECT_TRUE(f.log);
    EXPECT_FALSE(f.templog);
    EXPECT_FALSE(fs::exists(tempLog));
    EXPECT_EQ(runLetter(19), 'b');
    EXPECT_EQ(platform::unitFileName(runInt(3)), full("my.log"));
    EXPECT_EQ(qvbas1.LogName.trimmed(), "my.log");
    FixedString err = newErrorText();
    qvto(" a later line", err);
    const Lines log = fileLines("my.log", runInt(3));
    ASSERT_GE(log.size(), 3u);
    EXPECT_TRUE(std::regex_match(log[1], std::regex(" This QOLVENT log file was created .* by the program")));
    EXPECT_TRUE(holds(log, "  FILE TO WRITE OUTPUT TO"));
    EXPECT_EQ(log.back(), "  a later line");

    cap.clear();
    Outcome again = option('+', "log", f);
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(again.effect, "");
    EXPECT_EQ(out(), (Lines{"  There is already a log file in use."}));
    f.bat = true;
    again = option('+', "log", f);
    EXPECT_EQ(again.err, kNotRecovering);

    // Deselected, the LOG file is deleted and the LOG is off.
    f.bat = false;
    const Outcome off = option('-', "log", f);
    EXPECT_EQ(off.err, "");
    EXPECT_EQ(off.effect, "Not sending output to a log file");
    EXPECT_FALSE(f.log);
    EXPECT_FALSE(fs::exists(scratch.path() / "my.log"));
    EXPECT_EQ(runLetter(19), 'n');
}

// Without the temporary LOG, the new LOG file gets its own header.
TEST_F(BasicOptions, ANewLogFileGetsItsHeader) {
    FixedString err = newErrorText();
    bool tempopen = true;
    qvtlg(tempopen, false, err);
    ASSERT_EQ(err.trimmed(), "");
    cap.setInput("own.log\n");
    Flags f;
    f.templog = false;
    const Outcome o = option('+', "log", f);
    EXPECT_EQ(o.err, "");
    const Lines log = fileLines("own.log", runInt(3));
    ASSERT_EQ(log.size(), 6u);
    testing_support::expectLogHeader(log);
}

// In batch mode without -log or -lon the LOG question is asked in
// non-recovery mode: a wrong answer ends the run, and recovery mode is as
// it was afterwards. "l" sends output to the LOG file alone.
TEST_F(BasicOptions, TheLogQuestionInBatchMode) {
    cap.setInput("x\n");
    Flags f;
    f.bat = true;
    Outcome o = option('+', "log", f);
    EXPECT_EQ(o.err, "E-Unexpected choice in batch");
    EXPECT_FALSE(f.log);
    EXPECT_TRUE(recovery());

    cap.setInput("L\nquiet.log\n");
    cap.clear();
    o = option('+', "log", f);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.effect, "Sending output just to a log file");
    EXPECT_EQ(runLetter(19), 'l');
    EXPECT_TRUE(recovery());
    EXPECT_EQ(platform::unitFileName(runInt(3)), full("quiet.log"));
}

// -log on the command line cannot be undone.
TEST_F(BasicOptions, ALogFromTheCommandLineStays) {
    ASSERT_EQ(start({"-log", "x.log"}), "");
    EXPECT_EQ(platform::unitFileName(runInt(3)), full("x.log"));
    Flags f;
    f.log = true;
    f.templog = false;
    const Outcome o = option('-', "log", f);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.effect, "Cannot turn off since -LOG or -LON was on command line");
    EXPECT_TRUE(f.log);
    EXPECT_EQ(runLetter(19), 'b');
    EXPECT_TRUE(fs::exists(scratch.path() / "x.log"));
}

// ---- Report file and applying the choices ------------------------------------

// The report file's first lines, by what is known of the program's
// location; a second report file is refused; qvsbop adds the release and
// the Stored-input file; deselected, the file is deleted.
TEST_F(BasicOptions, TheReportFile) {
    for (bool known : {true, false}) {
        SCOPED_TRACE(known ? "location known" : "location unknown");
        testing_support::ScratchDir own;
        ASSERT_EQ(start({}), "");
        const std::string folder = own.path().string();
        qvbas1.ExePathKnown = known;
        qvbas1.ExePath.assign(known ? "/opt/qv/pulsar" : "");
        qvbas1.CurrentDirKnown = known;
        qvbas1.CurrentDir.assign(known ? folder : "");
        own.writeFile("a.sti", "x\n");
        cap.setInput("run.rpt\n");
        Flags f;
        const Outcome o = option('+', "rpt", f);
        EXPECT_EQ(o.err, "");
        EXPECT_EQ(o.effect, "Writing a report file");
        EXPECT_TRUE(f.rpt);
        bool open = false;
        int unit = 0;
        FixedString err = newErrorText();
        qvrpt(open, unit, err);
        ASSERT_TRUE(open);
        EXPECT_EQ(widthOf(unit), 612);

        cap.setInput("other.rpt\n");
        EXPECT_EQ(option('+', "rpt", f).effect, "Is already a report file open");
        EXPECT_FALSE(fs::exists(own.path() / "other.rpt"));

        // The Stored-input file is named after the release line.
        cap.setInput("a.sti\n");
        ASSERT_EQ(option('+', "sti", f).err, "");
        qvsrec(true);
        qvsbop(true, true, err);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_FALSE(recovery());
        EXPECT_EQ(runLetter(5), 'b');

        Lines expected = {"[Result]", "QVVer Large = 90030", "PRVer Integer = 34000", "Fortran compiler = LF95"};
        if (known) {
            expected.insert(expected.end(), {"Full path name of EXE known = yes", "Full path name of EXE = /opt/qv/pulsar",
                                             "Current directory known = yes", "CurrentDirectory = " + folder});
        } else {
            expected.insert(expected.end(), {"Full path name of EXE known = no", "Current directory known = no"});
        }
        expected.insert(expected.end(),
                        {"Release = 9.0-003  August 2006>", "STI file = " + (own.path() / "a.sti").string()});
        EXPECT_EQ(fileLines((own.path() / "run.rpt").string(), unit), expected);

        const Outcome off = option('-', "rpt", f);
        EXPECT_EQ(off.effect, "Not writing a Report file");
        EXPECT_FALSE(f.rpt);
        EXPECT_FALSE(fs::exists(own.path() / "run.rpt"));
        EXPECT_EQ(runLetter(23), 'n');
        testing_support::closeAllUnits();
    }
}

// A failed write to the report file chosen here is reported with its name;
// its unit, taken without a description, is not named.
TEST_F(BasicOptions, AFailedWriteToTheReportFileNamesTheFile) {
    // The opening's test write takes one byte; nothing more goes.
    platform::failWritesAfter("run.rpt", 1);
    cap.setInput("run.rpt\n");
    Flags f;
    const Outcome o = option('+', "rpt", f);
    platform::failWritesAfter("", 0);
    ASSERT_EQ(o.err, "");
    bool open = false;
    int unit = 0;
    FixedString err = newErrorText();
    qvrpt(open, unit, err);
    ASSERT_TRUE(open);
    cap.clear();
    writeFileLine(unit, "Status = ok", err);
    clfile(unit, "keep", err);
    EXPECT_NE(err.trimmed(), "");
    EXPECT_TRUE(containsRun(out(), {"  Is the disk full?", "  ", "   [File is '" + full("run.rpt") + "']"}))
        << cap.out();
    EXPECT_EQ(cap.out().find("[Unit is"), std::string::npos) << cap.out();
}

// qvsbop changes only what was chosen, and with an ASI file names it so.
TEST_F(BasicOptions, ApplyingTheChoices) {
    FixedString err = newErrorText();
    qvsbop(false, false, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_TRUE(recovery());
    EXPECT_EQ(runLetter(5), 'f');

    scratch.writeFile("part.sti", "x\n");
    cap.setInput("run.rpt\npart.sti\n");
    Flags f;
    ASSERT_EQ(option('+', "rpt", f).err, "");
    ASSERT_EQ(option('+', "asi", f).err, "");
    qvsbop(false, false, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(fileLines("run.rpt", runInt(5)).back(), "ASI file = " + full("part.sti"));
}

// ---- Files to delete ---------------------------------------------------------

TEST_F(BasicOptions, FilesToDeleteAtTheEnd) {
    scratch.writeFile("on-error.txt", "kept until the end\n");
    scratch.writeFile("other.txt", "x\n");
    cap.setInput("on-error.txt\n");
    Flags f;
    Outcome o = option('+', "dre", f);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.effect, "Deleting specified file if run with errors");
    EXPECT_TRUE(containsRun(out(), {kBlankLine, "  FILE TO DELETE IF RUN OK"}));
    bool on = false;
    int unit = 0;
    FixedString name(512);
    FixedString err = newErrorText();
    qvdfro("?e", on, unit, name, err);
    EXPECT_TRUE(on);
    EXPECT_EQ(name.trimmed(), "on-error.txt");
    EXPECT_EQ(platform::unitFileName(unit), full("on-error.txt"));
    // Nothing is written to it.
    EXPECT_EQ(testing_support::ScratchDir::readFile(full("on-error.txt")), "kept until the end\n");

    cap.setInput("other.txt\n");
    o = option('+', "dre", f);
    EXPECT_EQ(o.effect, "DRE already chosen");
    qvdfro("?o", on, unit, name, err);
    EXPECT_FALSE(on);

    // A file that does not open is only reported.
    cap.setInput("missing.txt\nn\n");
    o = option('+', "dro", f);
    EXPECT_EQ(o.err, "");
    EXPECT_EQ(o.effect, "(Could not open file to delete)");
    qvdfro("?o", on, unit, name, err);
    EXPECT_FALSE(on);

    cap.setInput("other.txt\n");
    o = option('+', "dro", f);
    EXPECT_EQ(o.effect, "Deleting specified file if run ok");
    qvdfro("?o", on, unit, name, err);
    EXPECT_TRUE(on);
    cap.setInput("other.txt\n");
    EXPECT_EQ(option('+', "dro", f).effect, "DRO already chosen");
}

// ---- The dialogue ------------------------------------------------------------

// -lon and -sti on the command line: the LOG file takes over the temporary
// LOG in LOG-only mode, then the Stored-input file opens; nothing is asked
// and the dialogue ends.
TEST_F(BasicOptions, TheDialogueFromTheCommandLine) {
    scratch.writeFile("a.sti", "an answer\n");
    ASSERT_EQ(start({"-lon", "x.log", "-sti", "a.sti"}), "");
    EXPECT_FALSE(fs::exists(tempLog));
    EXPECT_EQ(runLetter(19), 'l');
    EXPECT_EQ(platform::unitFileName(runInt(3)), full("x.log"));
    EXPECT_EQ(runLetter(9), 'u');
    EXPECT_EQ(platform::unitFileName(runInt(1)), full("a.sti"));
    EXPECT_FALSE(recovery());
    const Lines shown = out();
    EXPECT_TRUE(containsRun(shown, {kBlankLine, "  (Processing command line options.)", kBlankLine, kBlankLine,
                                    "  (Opening log file 'x.log')"}))
        << cap.out();
    // From the LOG file on, lines go to it alone.
    EXPECT_FALSE(holds(shown, " " + kIdent));
    const Lines log = fileLines("x.log", runInt(3));
    EXPECT_TRUE(holds(log, "  (Processing command line options.)"));
    EXPECT_TRUE(holds(log, "  (Opening Stored-input file 'a.sti')"));
    EXPECT_TRUE(holds(log, " " + kIdent));
    EXPECT_FALSE(holds(log, "Your selection >"));
}

// A Stored-input or LOG file named on the command line that does not open
// ends the run with an error that says which.
TEST_F(BasicOptions, AFileOfTheCommandLineThatDoesNotOpen) {
    fs::create_directory("folder.lg");
    const std::pair<Lines, std::string> cases[] = {
        {{"-sti", "missing.sti"}, "E-Unable to open Stored-input file"},
        {{"-cmf", "run.cmf", "-log", "folder.lg"}, "E-Unable to open log file"},
    };
    for (const auto& [words, error] : cases) {
        SCOPED_TRACE(words[0]);
        cap.clear();
        EXPECT_EQ(start(words), error);
        EXPECT_TRUE(containsRun(out(), {"   (ERROR RETURN FROM ROUTINE: QVPBOP)", "   (" + error + ")",
                                        "   (ERROR RETURN FROM ROUTINE: QVCBOP)",
                                        "   (ERROR RETURN FROM ROUTINE: QVSTRT)"}))
            << cap.out();
    }
}

// A LOG file of the command line that does not open in a run without -cmf
// or -sti (its options asked at the terminal) does not end the run: the
// temporary LOG stays the run's LOG, with the terminal (-los too), and no
// LOG file is taken to be in use; one that opens is.
TEST_F(BasicOptions, ALogOfTheCommandLineRefusedAtTheTerminal) {
    fs::create_directory("folder.lg");
    for (const std::string key : {"-log", "-lon", "-los"}) {
        for (const std::string name : {"folder.lg", "missing/x.log"}) {
            SCOPED_TRACE(key + " " + name);
            EXPECT_EQ(start({key, name}), "");
            EXPECT_EQ(runLetter(19), 'b');
            EXPECT_EQ(platform::unitFileName(runInt(3)), tempLog);
            EXPECT_FALSE(startLogInUse());
            const Lines log = fileLines(tempLog, runInt(3));
            EXPECT_TRUE(holds(log, "  (Opening log file '" + name + "')")) << cap.out();
            EXPECT_TRUE(holds(log, " " + kIdent));
        }
    }
    EXPECT_FALSE(fs::exists("missing"));
    ASSERT_EQ(start({"-lon", "x.log"}), "");
    EXPECT_TRUE(startLogInUse());
}

// The dialogue at the terminal: the menu, selections with their accounts,
// an invalid option, a redisplay, help, and a blank line to finish; the
// temporary LOG then ends.
TEST_F(BasicOptions, TheDialogueAtTheTerminal) {
    cap.clear();
    cap.setInput("xyz\n-BAT\nbat\n/\n?zzz\n?\nbat\n\n");
    FixedString err = newErrorText();
    qvcbop(kIdent, true, false, err);
    EXPECT_EQ(err.trimmed(), "");
    const Lines shown = out();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "  " + std::string(60, '+')), 2);
    EXPECT_TRUE(containsRun(shown, {" Your selection >", kBlankLine, kBlankLine, " xyz", " Invalid option", kBlankLine}))
        << cap.out();
    EXPECT_TRUE(containsRun(shown, {" -BAT", " Not running in batch", kBlankLine}));
    EXPECT_TRUE(containsRun(shown, {" bat", " Running in batch", kBlankLine}));
    // The second menu marks BAT.
    EXPECT_TRUE(holds(shown, "   --> BAT Run in batch              STI Take inputs from a Stored-input file"))
        << cap.out();
    EXPECT_TRUE(holds(shown, "  Either 'zzz' is not an option or no help is available yet."));
    EXPECT_TRUE(containsRun(shown, {" Please enter help option", kBlankLine, kBlankLine, " bat"}));
    EXPECT_TRUE(holds(shown, "  " + std::string(14, '=') + " BAT  Run in batch " + std::string(44, '=')));
    // Batch mode applied at the end; the temporary LOG is gone.
    EXPECT_FALSE(recovery());
    EXPECT_FALSE(fs::exists(tempLog));
    EXPECT_EQ(runLetter(19), 'n');
}

// KLG keeps the temporary LOG as the LOG file.
TEST_F(BasicOptions, KeepingTheTemporaryLog) {
    cap.setInput("klg\n\n");
    FixedString err = newErrorText();
    qvcbop(kIdent, false, false, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_TRUE(fs::exists(tempLog));
    EXPECT_EQ(runLetter(19), 'b');
}

// With its answers from a Stored-input file, the dialogue is in batch mode:
// an invalid option ends the run.
TEST_F(BasicOptions, AnInvalidOptionFromAStoredInputFileEndsTheRun) {
    scratch.writeFile("a.sti", "bpr\nxyz\n\n");
    EXPECT_EQ(start({"-sti", "a.sti"}, true), kNotRecovering);
    EXPECT_TRUE(containsRun(out(), {" bpr", " Brief prompts", kBlankLine}));
    EXPECT_TRUE(containsRun(out(), {" xyz", kBlankLine, "  Invalid option", kBlankLine,
                                    "   (ERROR RETURN FROM ROUTINE: QVPBOP)", "   (" + kNotRecovering + ")",
                                    "   (ERROR RETURN FROM ROUTINE: QVCBOP)"}))
        << cap.out();
}

// ---- Help requests -----------------------------------------------------------

TEST_F(BasicOptions, HelpRequests) {
    struct Case {
        std::string line;
        std::string input;
        int maxlen;
        std::string option;
        bool isbop;
        bool allhelp;
    };
    const Case cases[] = {
        {"bat", "", 3, "bat", true, false},
        {"  sif  more", "", 3, "sif", true, false},
        {"bats", "", 3, "bat", true, false},
        {"?", "", 3, "", false, true},
        {"cmf", "", 3, "cmf", false, false},
        {"", "dro\n", 3, "dro", true, false},
        {"", "\n  \nesh\n", 3, "esh", true, false},
        {"abcdef", "", 5, "abcde", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("'" + c.line + "'");
        cap.clear();
        cap.setInput(c.input);
        FixedString line(20, c.line);
        FixedString option(static_cast<std::size_t>(c.maxlen));
        bool isbop = !c.isbop;
        bool allhelp = !c.allhelp;
        FixedString err = newErrorText();
        qvibop(line, c.maxlen, option, isbop, allhelp, err);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(option.trimmed(), c.option);
        EXPECT_EQ(isbop, c.isbop);
        EXPECT_EQ(allhelp, c.allhelp);
        const Lines shown = out();
        const long asked = std::count(shown.begin(), shown.end(), " Please enter help option");
        EXPECT_EQ(asked, static_cast<long>(std::count(c.input.begin(), c.input.end(), '\n')));
    }
}

// ---- The DEBUG dialogue ------------------------------------------------------

TEST_F(BasicOptions, DebugNumbers) {
    std::array<std::int32_t, 200> flags{};
    flags[9] = 1;  // cleared by the dialogue
    cap.setInput("3\n5 0 201\n");
    FixedString err = newErrorText();
    qvdbsl(200, flags, err);
    EXPECT_EQ(err.trimmed(), "");
    std::array<std::int32_t, 200> expected{};
    expected[4] = 1;
    EXPECT_EQ(flags, expected);
    const Lines shown = out();
    EXPECT_TRUE(containsRun(shown, {kBlankLine, "  Setting DEBUG options", kBlankLine,
                                    "  Enter the total number of DEBUG options:"}))
        << cap.out();
    EXPECT_TRUE(holds(shown, "  Enter the list of DEBUG numbers:"));
    EXPECT_TRUE(holds(shown, "  DEBUG option number 0 is invalid and has been ignored."));
    EXPECT_TRUE(holds(shown, "  DEBUG option number 201 is invalid and has been ignored."));

    // No numbers: nothing more is read.
    cap.setInput("0\nnot read\n");
    qvdbsl(200, flags, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(flags, (std::array<std::int32_t, 200>{}));

    // At most 100 numbers, and at most N.
    cap.clear();
    cap.setInput("101\n3\n7 8 3\n");
    qvdbsl(5, flags, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_TRUE(holds(out(), "   (It must be between 0 and 5.)")) << cap.out();
    EXPECT_EQ(flags[2], 1);
    EXPECT_EQ(flags[6], 0);  // beyond N: ignored, and outside the flags used

    // In batch mode the first invalid number ends the dialogue.
    qvsrec(false);
    cap.setInput("2\n0 7\n");
    qvdbsl(200, flags, err);
    EXPECT_EQ(err.trimmed(), kNotRecovering);
    EXPECT_EQ(flags[6], 0);
    EXPECT_TRUE(holds(out(), "   (ERROR RETURN FROM ROUTINE: QVDBSL)"));
}

}  // namespace
