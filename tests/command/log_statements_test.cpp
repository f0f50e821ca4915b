// The LOG statements of the Command file: the LOG file opened by "log
// file" and "log only", the temporary start-up LOG copied into it, the
// names "yes" and "<cmf>", the header of a LOG file that follows no
// temporary LOG, and the refusals.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "command/option_statements.h"
#include "platform/files.h"
#include "platform/interrupts.h"
#include "services/basic_settings.h"
#include "services/formatter.h"
#include "services/run_control.h"
#include "services/strings.h"
#include "services/unit_pool.h"
#include "tests/command/option_fixture.h"
#include "tests/common/units.h"

using testing_support::fileLines;
using testing_support::traceLine;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

// A run started as the program starts it: the temporary start-up LOG
// (qvxx1.log) is the run's LOG; the Command file is t1.CMF.
class LogStatements : public testing_support::OptionStatementTest {
protected:
    void SetUp() override {
        OptionStatementTest::SetUp();
        ASSERT_EQ(testing_support::startAsTheProgram(), "");
        services::qvbas1.CmfName.assign("t1.CMF");
        settings.TempLogInUse = true;
        temporary = logUnit();
    }
    void TearDown() override {
        OptionStatementTest::TearDown();
        testing_support::closeAllUnits();
    }

    // The LOG setting and unit.
    char logLetter() {
        char letter = ' ';
        int unit = 0;
        services::qvlog(letter, unit, err);
        return letter;
    }
    int logUnit() {
        char letter = ' ';
        int unit = 0;
        services::qvlog(letter, unit, err);
        return unit;
    }
    // The unit the pool gives next.
    int nextUnit() { return testing_support::nextFreeUnit(); }
    // The lines of the temporary LOG as a copy keeps them: up to their last
    // non-blank character, at least one character.
    Lines temporaryLogAsCopied() {
        Lines kept;
        for (const std::string& line : fileLines("qvxx1.log", temporary)) {
            const std::string trimmed(services::trimRight(line));
            kept.push_back(trimmed.empty() ? " " : trimmed);
        }
        return kept;
    }
    // True when the folder holds no file NAME.
    static bool absent(const std::string& name) { return !fs::exists(name); }
    // True when LINE begins the echo of the opening of the new file NAME:
    // the whole echo, or its start alone when the name, with the current
    // folder's path, goes on to lines of its own.
    static bool beginsOpeningEcho(const std::string& line, const std::string& name) {
        const std::string start = " (Opened new file";
        return line == start || line == start + " '" + (fs::current_path() / name).string() + "'.)";
    }

    int temporary = 0;
};

// "log file = yes ;" names the LOG after the Command file; the temporary
// LOG is copied into it and deleted, and the LOG goes on there.
TEST_F(LogStatements, LogFileYesTakesTheCommandFilesStem) {
    loadFile("log file = yes ;\nCPU = yes ;\n", "t1.CMF");
    Lines expected = temporaryLogAsCopied();
    ASSERT_EQ(take(), "");
    expected.insert(expected.end(), {" ", "  (Writing output to log file, and also to the terminal.)"});

    EXPECT_FALSE(settings.TempLogInUse);
    EXPECT_TRUE(absent("qvxx1.log"));
    EXPECT_FALSE(platform::unitConnected(temporary));
    EXPECT_EQ(logLetter(), 'b');
    const int unit = logUnit();
    EXPECT_EQ(platform::unitFileName(unit), (fs::current_path() / "t1.log").string());
    EXPECT_EQ(services::qvbas1.LogName.trimmed(), "t1.log");
    // The copy ends with the echo of the new file's opening; the
    // statements after it reach the LOG file and the terminal.
    const Lines log = fileLines("t1.log", unit);
    ASSERT_GT(log.size(), expected.size() + 2);
    EXPECT_EQ(Lines(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(expected.size())), expected);
    EXPECT_TRUE(beginsOpeningEcho(log[expected.size()], "t1.log")) << log[expected.size()];
    EXPECT_EQ(Lines(log.end() - 2, log.end()), (Lines{"  ", "  (Reporting CPU times.)"}));
    EXPECT_TRUE(printed("  (Reporting CPU times.)"));
}

// A signal that comes while the LOG is opened waits until the LOG file
// holds the run's lines and the temporary LOG is gone: it is acted on at
// the first check point after (here the next statement's line).
TEST_F(LogStatements, ASignalWhileTheLogIsOpenedWaitsUntilTheLogHoldsTheLines) {
    loadFile("log file = t1.log ;\nCPU = yes ;\n", "t1.CMF");
    Lines expected = temporaryLogAsCopied();
    expected.insert(expected.end(), {" ", "  (Writing output to log file, and also to the terminal.)"});
    platform::interrupts::received = SIGHUP;
    {
        const platform::interrupts::Armed armed;
        EXPECT_THROW(take(), platform::interrupts::Interrupted);
    }
    platform::interrupts::resetForTests();
    EXPECT_TRUE(absent("qvxx1.log"));
    // Read as the file stands, nothing flushed by the test.
    const Lines log = testing_support::lines(testing_support::ScratchDir::readFile("t1.log"));
    ASSERT_GT(log.size(), expected.size());
    EXPECT_EQ(Lines(log.begin(), log.begin() + static_cast<std::ptrdiff_t>(expected.size())), expected);
    EXPECT_TRUE(beginsOpeningEcho(log[expected.size()], "t1.log")) << log[expected.size()];
    EXPECT_EQ(std::count(log.begin(), log.end(), "  (Reporting CPU times.)"), 0);
    EXPECT_FALSE(printed("  (Reporting CPU times.)"));
}

// Without a ".cmf" Command file "yes" is no name; the unit taken goes back.
TEST_F(LogStatements, LogFileYesNeedsACmfCommandFile) {
    services::qvbas1.CmfName.assign("t1.txt");
    loadFile("log file = yes ;\n", "t1.txt");
    const int next = nextUnit();
    EXPECT_EQ(take(), "E-\"Log=yes\" problem");
    EXPECT_EQ(shown(), (Lines{"  ", "  (Writing output to log file, and also to the terminal.)", "  ",
                              "  %% \"log file = yes ;\" statement not allowed",
                              "     because Command file name does not end with \".CMF\".", "  ",
                              traceLine("ZGOPCF"), "   (E-\"Log=yes\" problem)"}));
    EXPECT_TRUE(settings.TempLogInUse);
    EXPECT_EQ(logUnit(), temporary);
    EXPECT_EQ(nextUnit(), next);
    EXPECT_TRUE(absent("t1.log"));
}

TEST_F(LogStatements, LogOnlyYesNeedsACmfCommandFileToo) {
    services::qvbas1.CmfName.assign("t1.txt");
    loadFile("log only = YES ;\n", "t1.txt");
    EXPECT_EQ(take(), "E-\"Log=yes\" problem");
    EXPECT_TRUE(shows({"  (Writing output to log file only.)", "  ", "  %% \"log only = yes ;\" statement not allowed"}));
}

// "log only" writes to the LOG file alone.
TEST_F(LogStatements, LogOnlyWritesToTheLogFileAlone) {
    loadFile("log only = run.log ;\nCPU = yes ;\n", "t1.CMF");
    ASSERT_EQ(take(), "");
    EXPECT_EQ(logLetter(), 'l');
    EXPECT_EQ(services::qvbas1.LogName.trimmed(), "run.log");
    const Lines log = fileLines("run.log", logUnit());
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "  (Reporting CPU times.)");
    // The terminal saw the announcement, not what followed it.
    EXPECT_TRUE(printed("  (Writing output to log file only.)"));
    EXPECT_FALSE(printed("  (Reporting CPU times.)"));
}

// "<cmf>" stands for the stem; a name merely beginning with "yes" is an
// ordinary name.
TEST_F(LogStatements, NamesWithTheStemAndOrdinaryNames) {
    struct Case {
        std::string cmf;
        std::string statement;
        std::string file;
    } cases[] = {
        {"t1.cmf", "log file = <cmf>.lg ;", "t1.lg"},
        {"t1.CMF", "log file = \"<CMF>-a.log\" ;", "t1-a.log"},
        {"t1.CMF", "log file = yes.log ;", "yes.log"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        services::qvbas1.CmfName.assign(c.cmf);
        loadFile(c.statement + "\n", c.cmf);
        ASSERT_EQ(take(), "");
        EXPECT_EQ(platform::unitFileName(logUnit()), (fs::current_path() / c.file).string());
        EXPECT_EQ(services::qvbas1.LogName.trimmed(), c.file);
        // The next case starts from a temporary LOG again.
        platform::closeUnit(logUnit());
        ASSERT_EQ(testing_support::startAsTheProgram(), "");
        settings.TempLogInUse = true;
        temporary = logUnit();
    }
}

// "<cmf>" in a LOG name with a Command file not ending in ".cmf" is refused
// by the replacement.
TEST_F(LogStatements, TheStemNeedsACmfCommandFile) {
    services::qvbas1.CmfName.assign("t1.txt");
    loadFile("log file = <cmf>.log ;\n", "t1.txt");
    EXPECT_EQ(take(), "E-<cmf> replacement not allowed here");
    EXPECT_TRUE(printed(traceLine("ZGOPCF")));
    EXPECT_EQ(logUnit(), temporary);
}

// Without a LOG statement the temporary LOG stays the run's LOG and no new
// file is made.
TEST_F(LogStatements, WithoutALogStatementTheTemporaryLogStays) {
    services::qvbas1.LogName.assign("kept.log");
    loadFile("CPU = yes ;\n", "t1.CMF");
    ASSERT_EQ(take(), "");
    EXPECT_TRUE(settings.TempLogInUse);
    EXPECT_EQ(logLetter(), 'b');
    EXPECT_EQ(logUnit(), temporary);
    EXPECT_EQ(services::qvbas1.LogName.trimmed(), "kept.log");
    const Lines log = fileLines("qvxx1.log", temporary);
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "  (Reporting CPU times.)");
    int files = 0;
    for (const auto& entry : fs::directory_iterator(fs::current_path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 2);  // the Command file and the temporary LOG
}

TEST_F(LogStatements, BothLogStatementsAreRefused) {
    loadFile("log file = a.log ;\nlog only = b.log ;\n", "t1.CMF");
    EXPECT_EQ(take(), "E-Unexpected input in non-recovery mode");
    EXPECT_TRUE(shows({"  ", "  \"LOG FILE =\" and \"LOG ONLY =\" cannot both occur."}));
    EXPECT_TRUE(absent("a.log") && absent("b.log"));
    EXPECT_EQ(logUnit(), temporary);
}

// A LOG file named on the command line is open already.
TEST_F(LogStatements, ALogFileOfTheCommandLineCannotBeReplaced) {
    settings.TempLogInUse = false;
    loadFile("log file = a.log ;\n", "t1.CMF");
    EXPECT_EQ(take(), "E-Log command invalid");
    EXPECT_TRUE(shows({"  ", "  %% LOG file command invalid since a log file is already open.."}));
    EXPECT_TRUE(absent("a.log"));
}

// A LOG file that does not open: a name in a folder that does not exist,
// or the name of a folder. The unit goes back to the pool.
TEST_F(LogStatements, ALogFileThatDoesNotOpen) {
    fs::create_directory("afolder");
    for (const std::string name : {"nofolder/x.log", "afolder"}) {
        SCOPED_TRACE(name);
        loadFile("log file = " + name + " ;\n", "t1.CMF");
        const int next = nextUnit();
        EXPECT_EQ(take(), "E-Unable to open log file");
        EXPECT_TRUE(shows({"  ", traceLine("ZGOPCF"), "   (E-Unable to open log file)"}));
        EXPECT_EQ(nextUnit(), next);
        EXPECT_TRUE(settings.TempLogInUse);
        EXPECT_EQ(logUnit(), temporary);
    }
    EXPECT_TRUE(fs::is_directory("afolder"));
}

// A LOG name equal to the Command file's: the Command file, read already,
// is replaced, unless the command line named it (the file opener never
// replaces that one).
TEST_F(LogStatements, ALogNamedAsTheCommandFile) {
    const std::string text = "log file = t1.CMF ;\n";
    for (const bool onCommandLine : {true, false}) {
        SCOPED_TRACE(onCommandLine ? "-cmf t1.CMF" : "t1.CMF chosen at the menu");
        services::qvbas1.CmfGiven = onCommandLine;
        services::qvbas1.CmfName.assign((fs::current_path() / "t1.CMF").string());
        loadFile(text, "t1.CMF");
        if (onCommandLine) {
            EXPECT_EQ(take(), "E-Unable to open log file");
            EXPECT_EQ(testing_support::ScratchDir::readFile("t1.CMF"), text);
        } else {
            ASSERT_EQ(take(), "");
            EXPECT_EQ(platform::unitFileName(logUnit()), (fs::current_path() / "t1.CMF").string());
            const Lines log = fileLines("t1.CMF", logUnit());
            ASSERT_GT(log.size(), 2u);
            EXPECT_EQ(log[1].substr(0, 35), " This QOLVENT log file was created ");
        }
    }
}

using NoTemporaryLog = testing_support::OptionStatementTest;

// Without a temporary LOG the new LOG file begins with its header.
TEST_F(NoTemporaryLog, TheNewLogFileBeginsWithItsHeader) {
    ASSERT_EQ(run("log file = run.log ;\nCPU = yes ;\n"), "");
    char letter = ' ';
    int unit = 0;
    services::qvlog(letter, unit, err);
    EXPECT_EQ(letter, 'b');
    const Lines log = fileLines("run.log", unit);
    ASSERT_EQ(log.size(), 8u);
    testing_support::expectLogHeader(log);
    EXPECT_EQ(log[6], "  ");
    EXPECT_EQ(log[7], "  (Reporting CPU times.)");
    EXPECT_FALSE(settings.TempLogInUse);
}

}  // namespace
