// The command line: the rebuilt line, the keys with their file names, the
// other words and every refusal; the program's location; the suite folder.
#include "services/command_line.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "services/basic_settings.h"
#include "services/run_control.h"
#include "tests/common/capture.h"
#include "tests/common/scratch.h"

using namespace services;
using testing_support::lines;
using Words = std::vector<std::string>;

namespace {

class CommandLine : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::startRunControl();
        qvbas1 = BasicSettings{};
        qvbas1.DimOtherWords = 15;
    }
    void TearDown() override { setCommandLineWords({}); }

    // Parses WORDS for KIND; the error text comes back trimmed.
    std::string parse(const Words& words, std::string_view kind = "ZGPROG") {
        setCommandLineWords(words);
        FixedString err = newErrorText();
        qvpcml(kind, err);
        return std::string(err.trimmed());
    }
    bool shows(const std::string& line) const {
        const auto l = lines(cap.out());
        return std::find(l.begin(), l.end(), line) != l.end();
    }

    platform::console::Capture cap;
};

TEST_F(CommandLine, WordsAreRebuiltIntoOneLineWithQuotesAroundBlanks) {
    setCommandLineWords({"-cmf", "my run.cmf", "-in=a b.har", "", "x\ty", "SI"});
    FixedString line(1024);
    FixedString err = newErrorText();
    qvcml(line, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(line.trimmed(), "-cmf \"my run.cmf\" -in=\"a b.har\" \"\" \"x\ty\" SI");
}

// A line cut short could name another file: a line too long is refused, at
// 1024 characters and at the length of the caller's field.
TEST_F(CommandLine, ALineTooLongIsRefusedNotCut) {
    FixedString err = newErrorText();
    FixedString line(1024);
    setCommandLineWords({std::string(512, 'a'), std::string(511, 'b')});  // 1024 with the blank
    qvcml(line, err);
    EXPECT_EQ(err.trimmed(), "");
    setCommandLineWords({std::string(512, 'a'), std::string(512, 'b')});
    qvcml(line, err);
    EXPECT_EQ(err.trimmed(), "E-Command line too long");
    EXPECT_TRUE(shows("   (ERROR RETURN FROM ROUTINE: QVCML )"));

    FixedString shortLine(10);
    FixedString err2 = newErrorText();
    setCommandLineWords({"-cmf", "abcdefgh"});
    qvcml(shortLine, err2);
    EXPECT_EQ(err2.trimmed(), "E-Command line too long");

    EXPECT_EQ(parse({std::string(600, 'a'), std::string(600, 'b')}), "E-Command line too long");
}

TEST_F(CommandLine, AnEmptyLineOnlyClearsTheSilentSetting) {
    runLetter(8) = '?';
    EXPECT_EQ(parse({}), "");
    EXPECT_EQ(runLetter(8), 'n');
    EXPECT_FALSE(qvbas1.CmfGiven);
    EXPECT_EQ(qvbas1.NumOtherWords, 0);
    EXPECT_EQ(qvbas1.CommandLine.trimmed(), "");
}

// Accepted command lines and what they leave in qvbas1.
TEST_F(CommandLine, AcceptedLines) {
    struct Case {
        Words words;
        std::function<void()> check;
    };
    const BasicSettings& b = qvbas1;
    const std::vector<Case> cases = {
        {{"-CMF", "My.cmf"},
         [&] {
             EXPECT_TRUE(b.CmfGiven);
             EXPECT_EQ(b.CmfName.trimmed(), "My.cmf");
             EXPECT_EQ(b.CommandLine.trimmed(), "-CMF My.cmf");
             EXPECT_EQ(b.CommandLine.size(), 2048u);
         }},
        {{"-cmf", "my run.cmf"}, [&] { EXPECT_EQ(b.CmfName.trimmed(), "my run.cmf"); }},
        {{"SI", "-cmf", "a.cmf", "\"Steps\""},
         [&] {
             EXPECT_EQ(b.NumOtherWords, 2);
             EXPECT_EQ(b.OtherWords[0].trimmed(), "si");
             EXPECT_EQ(b.OtherWords[1].trimmed(), "steps");
         }},
        // Keys are compared on four characters: -logx is an other word.
        {{"-logx", "a"},
         [&] {
             EXPECT_FALSE(b.LogGiven);
             EXPECT_EQ(b.NumOtherWords, 2);
             EXPECT_EQ(b.OtherWords[0].trimmed(), "-logx");
         }},
        // A key followed by another key takes it as the file name.
        {{"-cmf", "-sti"},
         [&] {
             EXPECT_EQ(b.CmfName.trimmed(), "-sti");
             EXPECT_FALSE(b.StiGiven);
         }},
        {{"-sti", "run.sti", "-log", "%sti"},
         [&] {
             EXPECT_TRUE(b.StiGiven);
             EXPECT_TRUE(b.LogGiven);
             EXPECT_EQ(b.StiName.trimmed(), "run.sti");
             EXPECT_EQ(b.LogName.trimmed(), "run.log");
         }},
        {{"-sti", "run.sti", "-log", "#sti-2.txt"}, [&] { EXPECT_EQ(b.LogName.trimmed(), "run-2.txt"); }},
        {{"-cmf", "dir.x/Model.cmf", "-lon", "%CMF"},
         [&] {
             EXPECT_TRUE(b.LonGiven);
             EXPECT_EQ(b.LogName.trimmed(), "dir.x/Model.log");
         }},
        {{"-log", "plain.log"}, [&] { EXPECT_EQ(b.LogName.trimmed(), "plain.log"); }},
        // Each word is one word as given: a name that looks like a quoted
        // key word, or holds a double quote the line splits as one word.
        {{"-cmf", "-in=a b"}, [&] { EXPECT_EQ(b.CmfName.trimmed(), "-in=a b"); }},
        {{"-sti", "a\"b.sti", "-log", "x\ty.log"},
         [&] {
             EXPECT_EQ(b.StiName.trimmed(), "a\"b.sti");
             EXPECT_EQ(b.LogName.trimmed(), "x\ty.log");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.empty() ? "" : c.words[0] + " ...");
        qvbas1 = BasicSettings{};
        qvbas1.DimOtherWords = 15;
        runLetter(8) = '?';
        EXPECT_EQ(parse(c.words), "");
        EXPECT_EQ(runLetter(8), 'n');
        c.check();
    }
}

// Every refusal writes its message, sets its text and the QVPCML trace.
TEST_F(CommandLine, RefusedLines) {
    struct Case {
        Words words;
        std::string error;
        std::string message;  // a line the terminal shows ("" for none checked)
    };
    Words sixteen;
    for (int i = 1; i <= 16; ++i) sixteen.push_back("w" + std::to_string(i));
    const std::vector<Case> cases = {
        {{"-cmf", "b.cmf", "-in=x.har"},
         "E-No -in=<filename> allowed on the Command line here",
         "  %% Found -in=x.har on the Command line"},
        // A quoted name with a blank after "=" is taken whole, then refused.
        {{"-in=my file.har"},
         "E-No -in=<filename> allowed on the Command line here",
         "  %% Found -in=\"my file.har\" on the Command line"},
        {{"-out=o.har"}, "E-No -out=<filename> allowed on the Command line here",
         "  %% Found -out=o.har on the Command line"},
        {sixteen, "E-Too many extra words on the Command line", "  %% Found w16 on the Command line"},
        {{"-cmf"}, "E-File name missing on command line",
         "  %% Expected a file name to follow '-cmf' on the command line."},
        {{"-cmf", "a", "-cmf", "b"}, "E-Repeated key on command line",
         "  %% \"-cmf\" appears twice on the command line."},
        {{"-los", "a", "-lon", "b"}, "E-Repeated key on command line",
         "  %% \"-lon\" appears twice on the command line."},
        {{"-log", "a", "-lon", "b"}, "E-log and lon both on command line",
         "  %% Both \"-log\" and \"-lon\" appear on the command line."},
        {{"-lon", "a", "-log", "b"}, "E-log and lon both on command line", ""},
        {{"-sti", "a", "-cmf", "b"}, "E-sti and cmf both on command line",
         "  %% Both \"-sti\" and \"-cmf\" appear on the command line."},
        {{"-cmf", "b", "-sti", "a"}, "E-sti and cmf both on command line", ""},
        {{"-log", "%sti"}, "E-Need \"-sti\" first",
         "  %% \"-log %sti\" can only appear after \"-sti\" part of the command line."},
        {{"-log", "%sti", "-sti", "run.sti"}, "E-Need \"-sti\" first", ""},
        {{"-lon", "#CMF.txt"}, "E-Need \"-cmf\" first",
         "  %% \"-log #CMF.txt\" can only appear after \"-cmf\" part of the command line."},
        {{"-in=\"my"}, "E-Did not find matching \" after -in=\"my",
         "  %% Processing command line. Did not find matching \" after -in=\"my."},
        // A word whose double quotes the line would split differently from
        // the program's own words names no file: it is refused before any
        // name is used.
        {{"-cmf", "a.cmf", "-log", "a\" b.log"}, "E-Double quotes split a word on command line",
         "  %% Processing command line. The word a\" b.log cannot be taken as one word:"},
        {{"-sti", "s\" t.sti"}, "E-Double quotes split a word on command line",
         "  its double quotes would split the line into other words."},
        {{"-cmf", "\"a.cmf"}, "E-Double quotes split a word on command line",
         "  %% No matching quote for quote in position 6."},
        {{"-cmf", "\"a\"b"}, "E-Double quotes split a word on command line", ""},
        // An empty name names no file.
        {{"-log", ""}, "E-File name missing on command line",
         "  %% Expected a file name to follow '-log' on the command line."},
        {{"-cmf", "\"\""}, "E-File name missing on command line", ""},
        {{"-sti", "   "}, "E-File name missing on command line", ""},
        // A file name longer than its 512-character field is refused, not cut.
        {{"-cmf", std::string(513, 'n')}, "E-File name too long on command line", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words[0] + " ... " + c.error);
        qvbas1 = BasicSettings{};
        qvbas1.DimOtherWords = 15;
        cap.clear();
        EXPECT_EQ(parse(c.words), c.error);
        if (!c.message.empty()) {
            EXPECT_TRUE(shows(c.message)) << cap.out();
        }
        EXPECT_TRUE(shows("   (ERROR RETURN FROM ROUTINE: QVPCML)")) << cap.out();
        if (c.error.starts_with("E-Double quotes")) {
            EXPECT_FALSE(qvbas1.CmfGiven || qvbas1.StiGiven || qvbas1.LogGiven);
            EXPECT_EQ(qvbas1.LogName.trimmed(), "");
        }
    }
}

TEST_F(CommandLine, OtherWordsNeedRoomForThem) {
    qvbas1.DimOtherWords = 0;
    EXPECT_EQ(parse({"si"}), "E-No extra words allowed on the Command line");
    EXPECT_TRUE(shows("  %% Found unexpected word si on the Command line."));

    // Room for more words than the record holds: the record's twenty are
    // the limit, never written past.
    qvbas1 = BasicSettings{};
    qvbas1.DimOtherWords = 25;
    Words many;
    for (int i = 1; i <= 21; ++i) many.push_back("o" + std::to_string(i));
    EXPECT_EQ(parse(many), "E-Too many extra words on the Command line");
    EXPECT_EQ(qvbas1.NumOtherWords, 21);
    EXPECT_EQ(qvbas1.OtherWords.size(), 20u);
    EXPECT_EQ(qvbas1.OtherWords[19].trimmed(), "o20");
}

TEST_F(CommandLine, CmfIsRefusedForOtherProgramKinds) {
    EXPECT_EQ(parse({"-cmf", "a.cmf"}, "OTHER"), "E-\"-cmf\" not allowed here on command line");
    EXPECT_TRUE(shows("  %% \"-cmf\" cannot appear on the command line with this program."));
    for (const char* kind : {"RUNVEK", "PELKO"}) {
        qvbas1 = BasicSettings{};
        EXPECT_EQ(parse({"-cmf", "a.cmf"}, kind), "");
    }
}

// -los acts as -lon and turns the open temporary LOG into the LOG alone,
// with the silent setting.
TEST_F(CommandLine, LosSwitchesTheOpenLogToLogOnlyAndSilent) {
    FixedString err = newErrorText();
    qvslog(true, 77, 'b', err);
    EXPECT_EQ(parse({"-los", "x.log"}), "");
    EXPECT_TRUE(qvbas1.LonGiven);
    EXPECT_FALSE(qvbas1.LogGiven);
    EXPECT_EQ(qvbas1.LogName.trimmed(), "x.log");
    EXPECT_EQ(runLetter(19), 'l');
    EXPECT_EQ(runInt(3), 77);
    EXPECT_EQ(runLetter(8), 's');

    // Without the temporary LOG on both, -los is an internal error.
    qvbas1 = BasicSettings{};
    qvslog(false, 0, 'n', err);
    EXPECT_EQ(parse({"-los", "x.log"}), "E-Unexpected TLOGCH");
}

TEST_F(CommandLine, ProgramPathAndCurrentDirectoryAreRecorded) {
    testing_support::ScratchDir scratch;
    qvbas1.ExePath.assign("stale");
    FixedString err = newErrorText();
    qvpncd(err);
    EXPECT_EQ(err.trimmed(), "");
    char exe[600] = {};
    ASSERT_GT(::readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    EXPECT_TRUE(qvbas1.ExePathKnown);
    EXPECT_EQ(qvbas1.ExePath.trimmed(), exe);
    EXPECT_TRUE(qvbas1.CurrentDirKnown);
    const std::string dir = std::filesystem::current_path().string();
    EXPECT_EQ(qvbas1.CurrentDir.trimmed(), dir);
    // Each line names the path after its text, on the next line when the
    // path does not fit beside it; a path longer than a screen line goes on
    // over continuation lines that start with a blank.
    std::string out = cap.out();
    for (std::size_t at; (at = out.find("\n ")) != std::string::npos;) out.erase(at, 2);
    const std::size_t exeLine = out.find(" Full path name of running EXE is:");
    const std::size_t dirLine = out.find(" Current directory is:");
    ASSERT_NE(exeLine, std::string::npos);
    ASSERT_NE(dirLine, std::string::npos);
    EXPECT_NE(out.find(exe, exeLine), std::string::npos);
    EXPECT_NE(out.find(dir, dirLine), std::string::npos);
}

// A current directory longer than the field counts as unknown.
TEST_F(CommandLine, ADirectoryTooLongForItsFieldIsUnknown) {
    testing_support::ScratchDir scratch;
    std::filesystem::path deep = scratch.path();
    while (deep.string().size() <= kLocationLength) deep /= std::string(60, 'd');
    std::filesystem::create_directories(deep);
    std::filesystem::current_path(deep);
    FixedString err = newErrorText();
    qvpncd(err);
    std::filesystem::current_path(scratch.path());
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_FALSE(qvbas1.CurrentDirKnown);
    EXPECT_EQ(qvbas1.CurrentDir.trimmed(), "");
    EXPECT_TRUE(shows("  Cannot find current directory."));
}

TEST(SuiteFolder, IsReadOnceAfterAReset) {
    // Before any reset the lookup is refused. Checked in a process started
    // afresh (the "threadsafe" style runs the test program again, where
    // "fast" would copy this process): an earlier test of the same run may
    // have reset the lookup, and nothing brings it back to its first state.
    // The child writes the error text it had, and exits 0 when it is the
    // one expected.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            FixedString folder(kLocationLength);
            int len = 0;
            FixedString err = newErrorText();
            qvlahenv('c', folder, len, err);
            std::fprintf(stderr, "[%s]\n", std::string(err.trimmed()).c_str());
            std::exit(err.trimmed() == "E-Unexpected ENVKN ?" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");

    platform::console::Capture cap;
    testing_support::startRunControl();
    FixedString folder(kLocationLength);
    int len = 0;

    struct Case {
        std::optional<std::string> lower, upper;
        std::string folder, error;
    };
    const std::vector<Case> cases = {
        {std::nullopt, std::nullopt, "C:\\QV", ""},
        {"  ", std::nullopt, "C:\\QV", ""},
        {"/opt/qv  ", "/other", "/opt/qv", ""},
        {std::nullopt, "/upper/qv", "/upper/qv", ""},
        {std::string(98, 'q'), std::nullopt, std::string(98, 'q'), ""},
        {std::string(99, 'q'), std::nullopt, "", "E-ENV2 too short"},
        {std::string(300, 'q'), std::nullopt, "", "E-ENV2 too short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder + c.error);
        testing_support::EnvVar lower("qvdir", c.lower);
        testing_support::EnvVar upper("QVDIR", c.upper);
        FixedString e = newErrorText();
        qvlahenv('s', folder, len, e);
        folder.assign("junk");
        qvlahenv('c', folder, len, e);
        EXPECT_EQ(e.trimmed(), c.error);
        if (c.error.empty()) {
            EXPECT_EQ(folder.trimmed(), c.folder);
            EXPECT_EQ(len, static_cast<int>(c.folder.size()));
        }
    }

    // Fetched once, the folder is remembered whatever the environment says.
    {
        testing_support::EnvVar lower("qvdir", "/first");
        FixedString e = newErrorText();
        qvlahenv('s', folder, len, e);
        qvlahenv('c', folder, len, e);
    }
    testing_support::EnvVar lower("qvdir", "/second");
    FixedString e = newErrorText();
    qvlahenv('c', folder, len, e);
    EXPECT_EQ(folder.trimmed(), "/first");
    EXPECT_EQ(len, 6);

    FixedString shortFolder(100);
    qvlahenv('c', shortFolder, len, e);
    EXPECT_EQ(e.trimmed(), "E-ENV/ENVSAV problem");
    FixedString e2 = newErrorText();
    qvlahenv('x', folder, len, e2);
    EXPECT_EQ(e2.trimmed(), "E-Unexpected ACTION");
}

}  // namespace
