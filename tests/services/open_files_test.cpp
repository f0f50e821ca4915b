// Opening files by name: the status and type words, the sequential open
// protocol and its explanations, record lengths, the echo of full names,
// direct-access opens and the file-handle advice.
#include "services/open_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "platform/files.h"
#include "platform/interrupts.h"
#include "platform/io_status.h"
#include "services/basic_settings.h"
#include "services/close_files.h"
#include "services/run_control.h"
#include "services/start.h"
#include "services/unit_pool.h"
#include "tests/common/capture.h"
#include "tests/common/loop_signal.h"
#include "tests/common/pseudo_terminal.h"
#include "tests/common/scratch.h"

using namespace services;
using testing_support::joinedFrom;
using testing_support::lines;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

using testing_support::kRuleLine;
using testing_support::kBlankLine;

// The platform-text block of a status as the terminal shows it.

std::string echoText(const std::string& text, const std::string& name) {
    return "(" + text + " '" + name + "'.)";
}

// One record in this program's layout.

class OpenFiles : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::startRunControl();
        FixedString e(70);
        startRunDefaults(e);
        ASSERT_EQ(e.trimmed(), "");
        runInt(49) = 100;
        runInt(50) = 2024;
    }
    void TearDown() override {
        for (int unit = platform::kFirstFileUnit; unit <= platform::kLastFileUnit; ++unit)
            platform::closeUnit(unit);
    }
    int takeUnit() {
        int unit = 0;
        FixedString e(70);
        qvunit("new", unit, e);
        EXPECT_EQ(e.trimmed(), "");
        return unit;
    }
    std::string full(const std::string& name) const { return (scratch.path() / name).string(); }
    Lines out() const { return lines(cap.out()); }
    bool adviceWritten() const {
        Lines l = out();
        return std::find(l.begin(), l.end(), kRuleLine) != l.end();
    }

    testing_support::ScratchDir scratch;
    platform::console::Capture cap;
    FixedString err{70};
    int reclus = -7;
    bool opened = false;
};

// Status and type words must be exactly one of the words (any letter
// case); print files are never old.
TEST_F(OpenFiles, StatusAndTypeWords) {
    scratch.writeFile("in.txt", "line\n");
    struct Case {
        const char* status;
        const char* type;
        const char* error;  // "" when the file opens
    } cases[] = {
        {"old ", "formatted", "E-UNEXPECTED STATUS OR TYPE"},
        {"old", "formatted ", "E-UNEXPECTED STATUS OR TYPE"},
        {"kept", "header", "E-UNEXPECTED STATUS OR TYPE"},
        {"new", "text", "E-UNEXPECTED STATUS OR TYPE"},
        {"old", "print", "E--PRINT FILES CANNOT BE OLD FILES"},
        {"WRO", "Print", "E--PRINT FILES CANNOT BE OLD FILES"},
        {"OLD", "FORMATTED", ""},
        {"Wro", "formatted", ""},
        {"nwk", "PRINT", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.status) + "/" + c.type);
        cap.clear();
        err.clear();
        const int unit = takeUnit();
        const std::string name = std::string(c.status) == "nwk" ? "print.txt" : "in.txt";
        opsfpn(unit, name, c.status, c.type, 0, reclus, opened, err);
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_EQ(opened, std::string(c.error).empty());
        if (*c.error) {
            EXPECT_EQ(out(), (Lines{kBlankLine, "   (ERROR RETURN FROM ROUTINE: OPSFPN)",
                                    "   (" + std::string(c.error) + ")"}));
        }
        platform::closeUnit(unit);
    }
}

TEST_F(OpenFiles, NameFieldLongerThanAnyNameIsAnInternalError) {
    const std::string name(kMaxFileNameLength + 1, 'a');
    opsfpn(takeUnit(), name, "new", "formatted", 0, reclus, opened, err);
    EXPECT_EQ(err.trimmed(), "E-CONVNM not long enough");
    EXPECT_TRUE(adviceWritten());
    EXPECT_FALSE(opened);
}

// A program that did not install the Creation Information reader cannot
// open an existing file: that is an internal error, and nothing is opened.
// New files need no reader.
TEST_F(OpenFiles, ExistingFileWithoutAnInstalledReaderIsAnInternalError) {
    scratch.writeFile("in.txt", "line\n");
    const CreationInfoReader installed = setCreationInfoReader(nullptr);
    ASSERT_NE(installed, nullptr);
    const int unit = takeUnit();
    opsfpn(unit, "in.txt", "old", "formatted", 0, reclus, opened, err);
    EXPECT_EQ(err.trimmed(), "E-No Creation Information reader installed");
    EXPECT_TRUE(adviceWritten());
    EXPECT_TRUE(testing_support::containsRun(out(), {"   (ERROR RETURN FROM ROUTINE: OPSFPN)"}));
    EXPECT_FALSE(opened);
    EXPECT_FALSE(platform::unitConnected(unit));

    err.clear();
    opsfpn(unit, "out.txt", "new", "formatted", 0, reclus, opened, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_TRUE(opened);
    setCreationInfoReader(installed);
}

// "new" over an existing file deletes it first and says so; the file is
// then empty, connected and open for writing.
TEST_F(OpenFiles, NewReplacesAnExistingFile) {
    for (const char* form : {"formatted", "unformatted"}) {
        SCOPED_TRACE(form);
        cap.clear();
        scratch.writeFile("out.dat", "old contents\n");
        const int unit = takeUnit();
        opsfpn(unit, "out.dat", "new", form == std::string("formatted") ? "formatted" : "header", 0,
               reclus, opened, err);
        ASSERT_EQ(err.trimmed(), "");
        ASSERT_TRUE(opened);
        Lines l = out();
        ASSERT_GE(l.size(), 3u);
        EXPECT_EQ(l[0], kBlankLine);
        EXPECT_EQ(l[1], "   (Existing file 'out.dat' has been deleted.)");
        EXPECT_EQ(joinedFrom(l, 2), echoText("Opened new file", full("out.dat")));
        EXPECT_EQ(fs::file_size("out.dat"), 0u);  // no test record left behind
        EXPECT_EQ(platform::connectedUnit("out.dat"), unit);
        EXPECT_EQ(qvcvnm.converted, 'n');
        EXPECT_EQ(qvcvnm.opened.trimmed(), "out.dat");
        EXPECT_EQ(qvcvnm.given.trimmed(), "out.dat");
        if (form == std::string("formatted")) {
            EXPECT_EQ(platform::writeLine(unit, "fresh"), 0);
            clfile(unit, "keep", err);
            EXPECT_EQ(testing_support::ScratchDir::readFile("out.dat"), "fresh\n");
        } else {
            EXPECT_EQ(platform::writeRecord(unit, std::string_view("abcd")), 0);
            clfile(unit, "keep", err);
            EXPECT_EQ(testing_support::ScratchDir::readFile("out.dat"), testing_support::framedRecord("abcd"));
        }
        EXPECT_EQ(err.trimmed(), "");
    }
}

// TEXT without its blanks: a text the formatter may have wrapped (where
// the blank at a break is dropped) compares this way.
std::string withoutBlanks(std::string text) {
    std::erase(text, ' ');
    return text;
}

// The explanation ends with the full name tried (the name is taken from
// the current folder), over as many lines as it takes.
TEST_F(OpenFiles, MissingOldFileIsExplainedNotAnError) {
    const Lines explanation = {kBlankLine, "  **UNABLE TO OPEN FILE 'missing.txt'.", kBlankLine,
                               "  This may be because this file does not exist, or",
                               "   because this is not a legal file name,",
                               "   or an existing version of this file may be in use",
                               "   in another application. If so, you will need to",
                               "   close the file in that application before",
                               "   proceeding here."};
    for (const char* status : {"old", "wro"}) {
        SCOPED_TRACE(status);
        cap.clear();
        opsfpn(takeUnit(), "missing.txt", status, "formatted", 0, reclus, opened, err);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_FALSE(opened);
        EXPECT_EQ(oseq.reason, 0);
        const Lines l = out();
        ASSERT_GT(l.size(), explanation.size());
        EXPECT_EQ(Lines(l.begin(), l.begin() + static_cast<std::ptrdiff_t>(explanation.size())), explanation);
        EXPECT_EQ(withoutBlanks(joinedFrom(l, explanation.size())),
                  withoutBlanks("(The full name tried is '" + full("missing.txt") + "'.)"));
    }
}

// A name whose existence cannot be asked (here a loop of symbolic links,
// which root meets too) is not taken for a missing file: the failed query
// is reported as an inquire error, then the explanation; quiet, nothing.
TEST_F(OpenFiles, AFailedExistenceQueryIsAnInquireError) {
    fs::create_symlink("loop", "loop");
    const Lines failure = testing_support::joinedLines({{"      (IOSTAT value is " + std::to_string(ELOOP) + ", an Inquire error.)"},
                                  testing_support::statusTextBlock(ELOOP)});
    const Lines oldLines = {kBlankLine, "  **UNABLE TO OPEN FILE 'loop'.", kBlankLine,
                            "  This may be because this file does not exist, or",
                            "   because this is not a legal file name,",
                            "   or an existing version of this file may be in use",
                            "   in another application. If so, you will need to",
                            "   close the file in that application before",
                            "   proceeding here."};
    const Lines newLines = {kBlankLine, "  **UNABLE TO OPEN NEW FILE 'loop'.", kBlankLine,
                            "  This may be because this is not a legal file name, or",
                            "  an existing version of this file may be in use",
                            "  in another application. If so, you will need to close the",
                            "  file in that application before proceeding here."};
    for (const char* status : {"old", "wro", "new"}) {
        SCOPED_TRACE(status);
        cap.clear();
        const int unit = takeUnit();
        opsfpn(unit, "loop", status, "formatted", 0, reclus, opened, err);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_FALSE(opened);
        EXPECT_FALSE(platform::unitConnected(unit));
        EXPECT_EQ(oseq.reason, 0);
        EXPECT_EQ(oseq.status, ELOOP);
        const bool isNew = status == std::string("new");
        const Lines expected = testing_support::joinedLines({failure, isNew ? newLines : oldLines});
        const Lines l = out();
        ASSERT_GE(l.size(), expected.size());
        EXPECT_EQ(Lines(l.begin(), l.begin() + static_cast<std::ptrdiff_t>(expected.size())), expected);
        EXPECT_EQ(withoutBlanks(joinedFrom(l, expected.size())),
                  isNew ? "" : withoutBlanks("(The full name tried is '" + full("loop") + "'.)"));

        cap.clear();
        opseq2(unit, "loop", status, "unformatted", 0, reclus, opened, true, err);
        EXPECT_FALSE(opened);
        EXPECT_EQ(oseq.status, ELOOP);
        EXPECT_EQ(out(), Lines{});
    }
    EXPECT_TRUE(fs::is_symlink("loop"));
}

// A new file in a folder that does not exist: the failed open's status and
// text, then the explanation.
TEST_F(OpenFiles, NewFileInAMissingFolder) {
    opsfpn(takeUnit(), "nofolder/new.txt", "new", "formatted", 0, reclus, opened, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_FALSE(opened);
    EXPECT_EQ(oseq.reason, 0);
    EXPECT_EQ(out(), testing_support::joinedLines({{"      (IOSTAT value is 2.)"},
                             testing_support::statusTextBlock(2),
                             {kBlankLine, "  **UNABLE TO OPEN NEW FILE 'nofolder/new.txt'.", kBlankLine,
                              "  This may be because this is not a legal file name, or",
                              "  an existing version of this file may be in use",
                              "  in another application. If so, you will need to close the",
                              "  file in that application before proceeding here."}}));
}

// A directory is never opened: "old" fails in the open; "new" refuses it
// before touching it (reason 4) and says why.
TEST_F(OpenFiles, DirectoriesAreRefused) {
    fs::create_directory("adir");
    opsfpn(takeUnit(), "adir", "old", "formatted", 0, reclus, opened, err);
    EXPECT_FALSE(opened);
    EXPECT_EQ(err.trimmed(), "");
    Lines l = out();
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l[0], "      (IOSTAT value is 21.)");
    EXPECT_NE(std::find(l.begin(), l.end(), "  **UNABLE TO OPEN FILE 'adir'."), l.end());

    cap.clear();
    opsfpn(takeUnit(), "adir", "new", "header", 0, reclus, opened, err);
    EXPECT_FALSE(opened);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(oseq.reason, kOpenReasonRefusedName);
    EXPECT_EQ(out(), (Lines{kBlankLine, "  %% Cannot open 'adir' as a new file: it is a folder,",
                            "  not a file that can be replaced.", kBlankLine, "  **UNABLE TO OPEN NEW FILE 'adir'."}));
    EXPECT_TRUE(fs::is_directory("adir"));
}

// Only a regular file is replaced by a "new" open. A FIFO, a socket and a
// folder are refused at once (the open never waits for a FIFO's other
// end) and stay as they were.
TEST_F(OpenFiles, NewOpensReplaceOnlyRegularFiles) {
    ASSERT_EQ(::mkfifo("pipe", 0600), 0);
    const int sock = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(sock, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::snprintf(address.sun_path, sizeof address.sun_path, "%s", "sock");
    ASSERT_EQ(::bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    fs::create_directory("folder");
    struct Refused {
        const char* name;
        const char* what;
        fs::file_type type;
    } refused[] = {{"pipe", "a FIFO (named pipe)", fs::file_type::fifo},
                   {"sock", "a socket", fs::file_type::socket},
                   {"folder", "a folder", fs::file_type::directory}};
    for (const Refused& r : refused) {
        for (const char* status : {"new", "nwk"}) {
            SCOPED_TRACE(std::string(r.name) + " " + status);
            cap.clear();
            const int unit = takeUnit();
            opsfpn(unit, r.name, status, "formatted", 0, reclus, opened, err);
            EXPECT_FALSE(opened);
            EXPECT_EQ(err.trimmed(), "");
            EXPECT_EQ(oseq.reason, kOpenReasonRefusedName);
            EXPECT_FALSE(platform::unitConnected(unit));
            EXPECT_EQ(out().at(1),
                      "  %% Cannot open '" + std::string(r.name) + "' as a new file: it is " + r.what + ",");
            EXPECT_EQ(fs::status(r.name).type(), r.type);
        }
    }
    ::close(sock);

    bool direct = false;
    opdir(takeUnit(), "pipe", "new", "unformatted", 4, 0, 0, direct, err);
    EXPECT_FALSE(direct);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(fs::status("pipe").type(), fs::file_type::fifo);
}

// A character device is written in place and never deleted, even by a
// close with "delete": writes to a null device vanish, writes to a full
// device fail.
TEST_F(OpenFiles, CharacterDevicesAreWrittenInPlace) {
    if (::geteuid() != 0) GTEST_SKIP() << "making device files in the scratch folder needs root";
    ASSERT_EQ(::mknod("null", S_IFCHR | 0666, ::makedev(1, 3)), 0);
    ASSERT_EQ(::mknod("full", S_IFCHR | 0666, ::makedev(1, 7)), 0);
    runLetter(15) = 'n';

    int unit = takeUnit();
    opsfpn(unit, "null", "new", "formatted", 0, reclus, opened, err);
    ASSERT_TRUE(opened);
    EXPECT_EQ(out(), Lines{});  // nothing deleted, nothing to say
    EXPECT_EQ(platform::writeLine(unit, "vanishes"), 0);
    clfile(unit, "delete", err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(fs::status("null").type(), fs::file_type::character);

    unit = takeUnit();
    opsfpn(unit, "full", "new", "formatted", 0, reclus, opened, err);
    ASSERT_TRUE(opened);
    EXPECT_EQ(platform::writeLine(unit, "no room"), 0);  // buffered
    EXPECT_EQ(platform::flushUnit(unit), ENOSPC);
    platform::closeUnit(unit, platform::CloseMode::Delete);
    EXPECT_EQ(fs::status("full").type(), fs::file_type::character);

    unit = takeUnit();
    bool direct = false;
    opdir(unit, "null", "new", "unformatted", 4, 0, 0, direct, err);
    EXPECT_TRUE(direct);
    platform::closeUnit(unit, platform::CloseMode::Delete);
    EXPECT_EQ(fs::status("null").type(), fs::file_type::character);
}

// A terminal given as a new file is refused at its opening, sequential or
// direct: a terminal takes no positioning, and every write to it would
// fail. The refusal names it and the file comes back not opened, its unit
// free. On the unit of the run's LOG or report file it is refused in that
// file's own words, by its full name, and nothing more is said of the
// failed opening.
TEST_F(OpenFiles, ATerminalIsRefusedAsANewFile) {
    const testing_support::PseudoTerminal pty;
    if (pty.name().empty()) GTEST_SKIP() << "no pseudo-terminal to be had here";
    const std::string refusal = "  %% Cannot open '" + pty.name() + "' as a new file: it is a terminal, not a file.";
    int unit = takeUnit();
    opsfpn(unit, pty.name(), "new", "formatted", 0, reclus, opened, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_FALSE(opened);
    EXPECT_FALSE(platform::unitConnected(unit));
    EXPECT_TRUE(testing_support::containsRun(out(), {refusal, "  ", "  **UNABLE TO OPEN NEW FILE '" + pty.name() + "'."}))
        << cap.out();

    cap.clear();
    bool direct = true;
    opdir(unit, pty.name(), "new", "unformatted", 4, 0, 0, direct, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_FALSE(direct);
    EXPECT_FALSE(platform::unitConnected(unit));
    EXPECT_TRUE(testing_support::containsRun(out(), {refusal})) << cap.out();

    struct Case {
        RunFile taken;
        const char* what;
    };
    for (const Case& c : {Case{RunFile::StatementLog, "log file"}, Case{RunFile::StartLog, "log file"},
                          Case{RunFile::Report, "report file"}}) {
        SCOPED_TRACE(c.what);
        cap.clear();
        const int own = takeUnit();
        markRunFile(own, c.taken, err);
        ASSERT_EQ(err.trimmed(), "");
        opened = true;
        opsfpn(own, pty.name(), "nwk", "formatted", 0, reclus, opened, err);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_FALSE(opened);
        EXPECT_FALSE(platform::unitConnected(own));
        EXPECT_EQ(out(), (Lines{kBlankLine, "  %% Cannot use '" + pty.name() + "' as the " + c.what +
                                                ": it is a terminal, not a file."}));
        int given = own;
        qvunit("end", given, err);

        // The unit given back and taken again (the lowest free one) is
        // another file's: the terminal is refused as a new file.
        cap.clear();
        const int again = takeUnit();
        ASSERT_EQ(again, own);
        opsfpn(again, pty.name(), "nwk", "formatted", 0, reclus, opened, err);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_FALSE(opened);
        EXPECT_TRUE(testing_support::containsRun(out(), {refusal, "  ", "  **UNABLE TO OPEN NEW FILE '" + pty.name() + "'."}))
            << cap.out();
        qvunit("end", given, err);
    }
}

// A terminal opened as a file never becomes the controlling terminal of a
// run that leads its own session (one started by a service manager, or by
// setsid), which would take on the first terminal it opened otherwise, and
// be ended by SIGHUP once the terminal goes. In a child that leads a new
// session, the opener refuses a terminal as a new file, sequential or
// direct; the child has no controlling terminal then, and outlives the
// terminal.
TEST_F(OpenFiles, ATerminalNeverBecomesTheControllingTerminal) {
    // The child's exit statuses.
    enum : int { kFine = 0, kNoPseudoTerminal = 2, kNoSession, kOpened, kControlled };
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setsid() < 0) std::_Exit(kNoSession);
        int status = kFine;
        {
            const testing_support::PseudoTerminal pty;
            if (pty.name().empty()) std::_Exit(kNoPseudoTerminal);
            const int unit = takeUnit();
            bool direct = true;
            opsfpn(unit, pty.name(), "new", "formatted", 0, reclus, opened, err);
            opdir(unit, pty.name(), "new", "unformatted", 4, 0, 0, direct, err);
            if (opened || direct) status = kOpened;
            // The system's answer to a process without a controlling
            // terminal.
            const int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
            if (tty >= 0 || errno != ENXIO) status = kControlled;
            if (tty >= 0) ::close(tty);
        }  // the terminal goes
        std::_Exit(status);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kNoPseudoTerminal)
        GTEST_SKIP() << "no pseudo-terminal to be had here";
    ASSERT_FALSE(WIFSIGNALED(status)) << "the child was ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), kFine);
}

// A "new" open never replaces a file the run uses: one open on another
// unit, or the Stored-input or Command file named on the command line,
// whatever name reaches it (another spelling, a link). It is refused before
// anything is deleted, with a message that names both.
TEST_F(OpenFiles, NewOpensNeverReplaceTheRunsOwnFiles) {
    const int holder = takeUnit();
    runLetter(15) = 'n';
    opsfpn(holder, "held.har", "new", "header", 0, reclus, opened, err);
    ASSERT_TRUE(opened);
    ASSERT_EQ(platform::writeRecord(holder, std::string_view("HEAD")), 0);

    opsfpn(takeUnit(), "./held.har", "old", "header", 0, reclus, opened, err);
    EXPECT_FALSE(opened);
    EXPECT_EQ(out()[0], "      (IOSTAT value is " + std::to_string(platform::kStatusFileConnected) + ".)");

    scratch.writeFile("in.sti", "bat\n");
    scratch.writeFile("run.cmf", "! the Command file\n");
    ASSERT_EQ(::link("in.sti", "other.sti"), 0);
    const BasicSettings saved = qvbas1;
    qvbas1.StiGiven = true;
    qvbas1.StiName.assign("in.sti");
    qvbas1.CmfGiven = true;
    qvbas1.CmfName.assign("run.cmf");
    struct Case {
        const char* name;
        const char* status;
        std::string same;  // the second line of the message
    } cases[] = {
        {"./held.har", "new", "  '" + full("held.har") + "', which this run has open."},
        {"in.sti", "nwk", "  the Stored-input file 'in.sti' named on the command line."},
        {"other.sti", "new", "  the Stored-input file 'in.sti' named on the command line."},
        {"./run.cmf", "new", "  the Command file 'run.cmf' named on the command line."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cap.clear();
        opsfpn(takeUnit(), c.name, c.status, "formatted", 0, reclus, opened, err);
        EXPECT_FALSE(opened);
        EXPECT_EQ(oseq.reason, kOpenReasonRefusedName);
        EXPECT_EQ(err.trimmed(), "");
        // The second line may be wrapped: compared without blanks.
        const Lines l = out();
        ASSERT_GE(l.size(), 3u);
        EXPECT_EQ(l[1], "  %% Cannot open '" + std::string(c.name) + "' as a new file: it is the same file as");
        std::string rest;
        for (std::size_t k = 2; k + 2 < l.size(); ++k) rest += l[k];
        auto noBlanks = [](std::string t) { return std::erase(t, ' '), t; };
        EXPECT_EQ(noBlanks(rest), noBlanks(c.same));
        EXPECT_EQ(l.back(), "  **UNABLE TO OPEN NEW FILE '" + std::string(c.name) + "'.");
    }
    bool direct = false;
    opdir(takeUnit(), "other.sti", "new", "formatted", 10, 0, 0, direct, err);
    EXPECT_FALSE(direct);
    qvbas1 = saved;

    EXPECT_EQ(platform::connectedUnit("held.har"), holder);
    clfile(holder, "keep", err);
    EXPECT_EQ(testing_support::ScratchDir::readFile("held.har"), testing_support::framedRecord("HEAD"));
    EXPECT_EQ(testing_support::ScratchDir::readFile("in.sti"), "bat\n");
    EXPECT_EQ(testing_support::ScratchDir::readFile("run.cmf"), "! the Command file\n");
}

// The files the test's run reads, as a program's lister gives them.
void listTestInputs(std::vector<InputFile>& files) {
    files.push_back({"in.har", "the data file 'in.har', which this run reads"});
    files.push_back({"later.har", "the data file 'later.har', which this run reads"});
}

// No new file replaces a file the run reads, under the name as given, any
// other name of the same file, or (for a file not there yet) that name;
// nothing is deleted, and the refusal names both files.
TEST_F(OpenFiles, NewOpensNeverReplaceTheRunsInputs) {
    runLetter(15) = 'n';
    scratch.writeFile("in.har", "input data");
    ASSERT_EQ(::link("in.har", "link.har"), 0);
    fs::create_directory("sub");
    const InputFileLister before = setInputFileLister(listTestInputs);
    struct Case {
        const char* name;
        const char* input;
    } cases[] = {
        {"in.har", "in.har"},
        {"./sub/../in.har", "in.har"},
        {"link.har", "in.har"},
        {"later.har", "later.har"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cap.clear();
        opsfpn(takeUnit(), c.name, "new", "header", 0, reclus, opened, err);
        EXPECT_FALSE(opened);
        EXPECT_EQ(oseq.reason, kOpenReasonRefusedName);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(out(), (Lines{kBlankLine,
                                "  %% Cannot open '" + std::string(c.name) + "' as a new file: it is the same file as",
                                "  the data file '" + std::string(c.input) + "', which this run reads.", kBlankLine,
                                "  **UNABLE TO OPEN NEW FILE '" + std::string(c.name) + "'."}));
        bool direct = true;
        opdir(takeUnit(), c.name, "new", "unformatted", 12, 0, 0, direct, err);
        EXPECT_FALSE(direct);
    }
    setInputFileLister(before);
    EXPECT_EQ(testing_support::ScratchDir::readFile("in.har"), "input data");
    EXPECT_FALSE(fs::exists("later.har"));
}

// A regular file that another run holds locked, or that the run's user may
// not write, is not replaced: the open says why in the system's words and
// with the message of a new file that cannot be written; the file stays as
// it was. The direct-access open refuses them too.
TEST_F(OpenFiles, NewOpensNeverReplaceFilesTheyMayNotWrite) {
    runLetter(15) = 'n';
    scratch.writeFile("theirs.txt", "another run's output\n");
    scratch.writeFile("ro.txt", "read-only\n");
    fs::permissions("ro.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    testing_support::FileLock lock("theirs.txt");
    ASSERT_TRUE(lock.take());
    const std::pair<const char*, int> cases[] = {{"theirs.txt", EWOULDBLOCK}, {"ro.txt", EACCES}};
    for (const auto& [name, status] : cases) {
        SCOPED_TRACE(name);
        cap.clear();
        opsfpn(takeUnit(), name, "new", "formatted", 0, reclus, opened, err);
        EXPECT_FALSE(opened);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(oseq.reason, kOpenReasonTestWriteFailed);
        EXPECT_EQ(oseq.status, status);
        EXPECT_EQ(out(), testing_support::joinedLines({{"      (IOSTAT value is " + std::to_string(status) + ".)"}, testing_support::statusTextBlock(status),
                                 {kBlankLine, "  **UNABLE TO OPEN NEW FILE '" + std::string(name) + "'.",
                                  "  Unable to write to new file", " " + std::string(name),
                                  "  Is this file open in another application or",
                                  "  is writing not permitted in this directory?"}}));
        bool direct = true;
        opdir(takeUnit(), name, "new", "formatted", 10, 0, 0, direct, err);
        EXPECT_FALSE(direct);
    }
    EXPECT_EQ(testing_support::ScratchDir::readFile("theirs.txt"), "another run's output\n");
    EXPECT_EQ(testing_support::ScratchDir::readFile("ro.txt"), "read-only\n");
}

// An output that the run wrote and closed is opened again ("wro") only
// while its name still reaches it: one removed, or replaced by another
// run's file, has lost what the run wrote, which ends the run with an
// error that names the file; the other file is left as it is.
TEST_F(OpenFiles, AnOutputLostBeforeItIsOpenedAgainIsAnError) {
    runLetter(15) = 'n';
    for (const bool replaced : {false, true}) {
        SCOPED_TRACE(replaced ? "replaced" : "removed");
        err.clear();
        const int unit = takeUnit();
        opsfpn(unit, "out.txt", "new", "formatted", 0, reclus, opened, err);
        ASSERT_TRUE(opened);
        ASSERT_EQ(platform::writeLine(unit, "first write"), 0);
        clseq(unit, "keep", err);
        ASSERT_EQ(err.trimmed(), "");
        fs::remove("out.txt");
        if (replaced) scratch.writeFile("out.txt", "another run's output\n");
        cap.clear();
        opsfpn(unit, "out.txt", "wro", "formatted", 0, reclus, opened, err);
        EXPECT_FALSE(opened);
        EXPECT_FALSE(platform::unitConnected(unit));
        EXPECT_EQ(err.trimmed(), "E-Output file lost");
        const Lines l = out();
        EXPECT_TRUE(std::find(l.begin(), l.end(), "   [File is '" + full("out.txt") + "']") != l.end())
            << joinedFrom(l, 0);
        EXPECT_TRUE(std::find(l.begin(), l.end(), "   (ERROR RETURN FROM ROUTINE: OPSEQ2)") != l.end());
        EXPECT_EQ(fs::exists("out.txt"), replaced);
        if (replaced) {
            EXPECT_EQ(testing_support::ScratchDir::readFile("out.txt"), "another run's output\n");
        }
        fs::remove("out.txt");
    }
}

// A test write that fails at the open (a full disk) leaves no file behind:
// the file is closed and deleted, and the report names the file and the
// system's reason; the reason code and the status say what failed.
TEST_F(OpenFiles, AFailedTestWriteLeavesNoFile) {
    platform::failWritesAfter("full.txt", 0);
    for (const bool quiet : {false, true}) {
        SCOPED_TRACE(quiet ? "quiet" : "not quiet");
        cap.clear();
        const int unit = takeUnit();
        opseq2(unit, "full.txt", "new", "formatted", 0, reclus, opened, quiet, err);
        EXPECT_FALSE(opened);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(oseq.reason, kOpenReasonTestWriteFailed);
        EXPECT_EQ(oseq.status, ENOSPC);
        EXPECT_FALSE(platform::unitConnected(unit));
        EXPECT_FALSE(fs::exists("full.txt"));
        if (quiet)
            EXPECT_EQ(out(), Lines{});
        else
            EXPECT_EQ(out(), testing_support::joinedLines({{"      (IOSTAT value is 28.)"}, testing_support::statusTextBlock(ENOSPC)}));
    }
    cap.clear();
    opsfpn(takeUnit(), "full.txt", "new", "formatted", 0, reclus, opened, err);
    EXPECT_EQ(out(), testing_support::joinedLines({{"      (IOSTAT value is 28.)"}, testing_support::statusTextBlock(ENOSPC),
                             {kBlankLine, "  **UNABLE TO OPEN NEW FILE 'full.txt'.", "  Unable to write to new file",
                              " full.txt", "  Is this file open in another application or",
                              "  is writing not permitted in this directory?"}}));
    platform::failWritesAfter("", 0);
    EXPECT_FALSE(fs::exists("full.txt"));
}

// RECLUS is max(80, min(RECL, 32000)) for a formatted file with a record
// length, and the unit's width in the pool follows it up to 999.
TEST_F(OpenFiles, FormattedRecordLengths) {
    runLetter(15) = 'n';
    struct Case {
        const char* type;
        int recl;
        int reclus;
        int width;
    } cases[] = {
        {"formatted", 50, 80, 80},     {"formatted", 500, 500, 500},
        {"print", 100000, 32000, 999}, {"formatted", 32000, 32000, 999},
        {"formatted", 0, 0, 80},       {"formatted", -3, 0, 80},
        {"unformatted", 500, 0, 80},
    };
    int i = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.type) + " " + std::to_string(c.recl));
        const int unit = takeUnit();
        opsfpn(unit, "f" + std::to_string(++i) + ".txt", "new", c.type, c.recl, reclus, opened, err);
        ASSERT_TRUE(opened);
        EXPECT_EQ(reclus, c.reclus);
        int width = unit;
        qvunit("width", width, err);
        EXPECT_EQ(width, c.width);
    }
    EXPECT_EQ(err.trimmed(), "");
}

// An old file is opened read-only and at its start, and the echo names its
// full path; with the Creation-Information report off only the echo shows.
TEST_F(OpenFiles, OldFilesAreReadOnlyAndAtTheirStart) {
    runLetter(17) = 'n';
    scratch.writeFile("data.har", testing_support::framedRecord("ABCD") + testing_support::framedRecord("    1234"));
    const int unit = takeUnit();
    opsfpn(unit, "data.har", "old", "header", 0, reclus, opened, err);
    ASSERT_EQ(err.trimmed(), "");
    ASSERT_TRUE(opened);
    EXPECT_EQ(joinedFrom(out(), 0), echoText("Opened existing file", full("data.har")));
    char head[4];
    EXPECT_EQ(platform::readRecord(unit, head), 0);
    EXPECT_EQ(std::string(head, 4), "ABCD");
    EXPECT_EQ(platform::writeRecord(unit, std::string_view("XXXX")), platform::kStatusReadOnlyFile);
    EXPECT_EQ(qvcvnm.converted, 'n');
    EXPECT_EQ(qvcvnm.opened.trimmed(), "data.har");
}

// "wro" opens an existing file for reading and writing at its start,
// without the layout test: a file in the other layout is opened as it is.
TEST_F(OpenFiles, ReadWriteOpenKeepsTheFileAndSkipsTheLayoutTest) {
    const std::string other = std::string("\xFD\x10", 2) + "HEAD\x01\x01" + std::string("\x01\x09", 2);
    scratch.writeFile("other.har", other);
    const int unit = takeUnit();
    opsfpn(unit, "other.har", "wro", "header", 0, reclus, opened, err);
    ASSERT_EQ(err.trimmed(), "");
    ASSERT_TRUE(opened);
    EXPECT_EQ(oseq.reason, 0);
    EXPECT_EQ(joinedFrom(out(), 0), echoText("Opened, for writing, file", full("other.har")));
    EXPECT_EQ(testing_support::ScratchDir::readFile("other.har"), other);
    // Writing at the start makes that record the last one.
    EXPECT_EQ(platform::writeRecord(unit, std::string_view("NEW1")), 0);
    clfile(unit, "keep", err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(testing_support::ScratchDir::readFile("other.har"), testing_support::framedRecord("NEW1"));
}

TEST_F(OpenFiles, EchoOffWritesNothing) {
    runLetter(15) = 'n';
    scratch.writeFile("old.txt", "x\n");
    opsfpn(takeUnit(), "old.txt", "old", "formatted", 0, reclus, opened, err);
    EXPECT_TRUE(opened);
    opsfpn(takeUnit(), "fresh.txt", "new", "formatted", 0, reclus, opened, err);
    EXPECT_TRUE(opened);
    opsfpn(takeUnit(), "old.txt", "wro", "formatted", 0, reclus, opened, err);
    EXPECT_FALSE(opened);  // held by the first unit
    cap.clear();
    opflpn(takeUnit(), "fresh2.txt", "new", "formatted", opened, err);
    EXPECT_TRUE(opened);
    EXPECT_EQ(cap.out(), "");
    EXPECT_EQ(err.trimmed(), "");
}

// The echo of a full name: one line when short, two when long, with "! "
// in front when it goes to a file; an unconnected unit is an inquire
// error, except while an error is being handled.
TEST_F(OpenFiles, EchoOfFullNames) {
    // A short full name for a file of the scratch folder: the current
    // folder as the process's own link to it.
    scratch.writeFile("s", "");
    const std::string shortName = "/proc/self/cwd/s";

    runLetter(15) = 'n';
    const int shortUnit = takeUnit();
    opsfpn(shortUnit, shortName, "old", "formatted", 0, reclus, opened, err);
    ASSERT_TRUE(opened);
    const int longUnit = takeUnit();
    opsfpn(longUnit, "a-rather-long-file-name-for-the-echo.txt", "new", "formatted", 0, reclus,
           opened, err);
    ASSERT_TRUE(opened);
    const std::string longName = full("a-rather-long-file-name-for-the-echo.txt");
    const int listing = takeUnit();
    opsfpn(listing, "listing.txt", "new", "formatted", 200, reclus, opened, err);
    ASSERT_TRUE(opened);

    cap.clear();
    qviefn(0, shortUnit, "Opened existing file", err);
    EXPECT_EQ(out(), (Lines{" (Opened existing file '" + shortName + "'.)"}));

    cap.clear();
    qviefn(0, longUnit, "Opened new file", err);
    Lines l = out();
    ASSERT_GE(l.size(), 2u);
    EXPECT_EQ(l[0], " (Opened new file");
    if (longName.size() + 4 <= 79) {
        EXPECT_EQ(l[1], "  '" + longName + "'.)");
    }
    EXPECT_EQ(joinedFrom(l, 0), echoText("Opened new file", longName));

    cap.clear();
    qviefn(listing, shortUnit, "Opened existing file", err);
    qviefn(listing, longUnit, "Opened new file", err);
    EXPECT_EQ(cap.out(), "");
    EXPECT_EQ(err.trimmed(), "");
    clfile(listing, "keep", err);
    const std::string written = testing_support::ScratchDir::readFile("listing.txt");
    std::string expected = "! (Opened existing file '" + shortName + "'.)\n";
    expected += "! (Opened new file\n";
    EXPECT_EQ(written.substr(0, expected.size()), expected);
    // The line "! '<name>'.)" keeps its ")" when it fits the listing's
    // 200 characters.
    if (longName.size() + 6 <= 200) {
        EXPECT_EQ(written.substr(expected.size()), "! '" + longName + "'.)\n");
    }

    cap.clear();
    const int nothing = takeUnit();
    qviefn(0, nothing, "Opened new file", err);
    EXPECT_EQ(err.trimmed(), "E-INQUIRE ERROR");
    const int status = platform::kStatusNotConnected;
    EXPECT_EQ(out(), testing_support::joinedLines({{kBlankLine, "    ** INQUIRE ERROR on unit number " + std::string("    ") +
                                          std::to_string(nothing) + ".",
                              "       (IOSTAT value is   " + std::to_string(status) + ".)"},
                             testing_support::statusTextBlock(status),
                             {kBlankLine, "   (ERROR RETURN FROM ROUTINE: QVIEFN)",
                              "   (E-INQUIRE ERROR)"}}));

    cap.clear();
    err.assign("E-earlier failure");
    qviefn(0, nothing, "Opened new file", err);
    EXPECT_EQ(cap.out(), "");
    EXPECT_EQ(err.trimmed(), "E-earlier failure");
}

// Direct-access record lengths: NCHAR for a formatted file, NCHAR + 4 *
// (NINT + NREAL) bytes for an unformatted one.
TEST_F(OpenFiles, DirectAccessRecordLengths) {
    runLetter(15) = 'n';
    const int unit = takeUnit();
    opdpfn(unit, "work.dwk", "new", "unformatted", 10, 2, 3, opened, err);
    ASSERT_TRUE(opened);
    const std::string record(30, 'r');
    EXPECT_EQ(platform::writeDirect(unit, 3, record), 0);
    EXPECT_EQ(platform::writeDirect(unit, 1, record + "x"), platform::kStatusRecordTooLong);
    platform::closeUnit(unit);
    EXPECT_EQ(fs::file_size("work.dwk"), 90u);

    opdpfn(unit, "work.dwk", "old", "formatted", 45, 0, 0, opened, err);
    ASSERT_TRUE(opened);
    char back[45];
    EXPECT_EQ(platform::readDirect(unit, 2, back), 0);
    EXPECT_EQ(platform::readDirect(unit, 3, back), platform::kStatusRecordBeyondEnd);
    EXPECT_EQ(platform::writeDirect(unit, 1, std::string(45, 'w')), 0);  // old is read and write
    EXPECT_EQ(err.trimmed(), "");

    // "new" over an existing file deletes it and says so.
    cap.clear();
    opdpfn(unit, "work.dwk", "new", "formatted", 8, 0, 0, opened, err);
    ASSERT_TRUE(opened);
    EXPECT_EQ(out(), (Lines{kBlankLine, "   (Existing file 'work.dwk' has been deleted.)"}));
    EXPECT_EQ(fs::file_size("work.dwk"), 0u);
}

// An opening runs whole: a signal that comes at any of its check points
// (its messages, the test write of a new file, the echo) is acted on at the
// caller's first check point after it, once the file is open and the
// caller knows of it, never in between, where the file would be left made
// and unknown.
TEST_F(OpenFiles, ASignalDuringAnOpeningIsActedOnAfterIt) {
    namespace interrupts = platform::interrupts;
    struct Case {
        const char* name;
        std::function<void(int)> open;
    };
    const std::vector<Case> cases = {
        {"opflpn formatted", [&](int unit) { opflpn(unit, "made.txt", "new", "formatted", opened, err); }},
        {"opflpn header", [&](int unit) { opflpn(unit, "made.txt", "new", "header", opened, err); }},
        {"opseq2", [&](int unit) { opseq2(unit, "made.txt", "nwk", "formatted", 0, reclus, opened, true, err); }},
        {"opdpfn", [&](int unit) { opdpfn(unit, "made.txt", "new", "unformatted", 8, 0, 0, opened, err); }},
        {"opdir", [&](int unit) { opdir(unit, "made.txt", "new", "unformatted", 8, 0, 0, opened, err); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Over an existing file, whose deletion is reported too.
        const auto openOnce = [&](std::int64_t nth) {
            scratch.writeFile("made.txt", "old\n");
            const int unit = takeUnit();
            std::int64_t passed = 0;
            testing_support::runSignalledAtCheck(
                [&] {
                    EXPECT_NO_THROW(c.open(unit));
                    EXPECT_TRUE(opened);
                    EXPECT_TRUE(platform::unitConnected(unit));
                    passed = interrupts::checkCountsForTests().passed;
                    if (nth > 0) {
                        EXPECT_THROW(interrupts::check(), interrupts::Interrupted);
                    }
                },
                nth);
            platform::closeUnit(unit);
            return passed;
        };
        const std::int64_t passed = openOnce(0);
        EXPECT_GE(passed, 1);
        for (std::int64_t nth = 1; nth <= passed; ++nth) {
            SCOPED_TRACE(nth);
            openOnce(nth);
        }
    }
}

TEST_F(OpenFiles, DirectAccessFailures) {
    struct Case {
        const char* name;
        const char* status;
        int nchar, nint, nreal;
        int iostat;
    } cases[] = {
        {"missing.dwk", "old", 4, 0, 0, 2},
        {"nofolder/x.dwk", "new", 4, 0, 0, 2},
        {"empty.dwk", "new", 0, 0, 0, platform::kStatusBadRecordLength},
        {"huge.dwk", "new", 4, INT_MAX, INT_MAX, platform::kStatusBadRecordLength},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cap.clear();
        opdpfn(takeUnit(), c.name, c.status, "unformatted", c.nchar, c.nint, c.nreal, opened, err);
        EXPECT_FALSE(opened);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(out(), testing_support::joinedLines({{"      (IOSTAT value is " + std::to_string(c.iostat) + ".)"}, testing_support::statusTextBlock(c.iostat),
                                 {kBlankLine, "  **UNABLE TO OPEN FILE '" + std::string(c.name) + "'.", kBlankLine,
                                  "  This may be because this file does not exist, or",
                                  "   because this is not a legal file name, or",
                                  "    for one of several other reasons."}}));
        EXPECT_EQ(oseq.status, c.iostat);
    }
    EXPECT_FALSE(fs::exists("empty.dwk"));

    cap.clear();
    opdpfn(takeUnit(), "x.dwk", "wro", "unformatted", 4, 0, 0, opened, err);
    EXPECT_EQ(err.trimmed(), "E-UNEXPECTED STATUS OR TYPE");
    err.clear();
    opdir(takeUnit(), "x.dwk", "new", "binary", 4, 0, 0, opened, err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected STATUS or FORM");
    EXPECT_FALSE(adviceWritten());
}

// opseq2: the form words, the quiet mode and an empty name.
TEST_F(OpenFiles, SequentialOpenWordsAndQuietMode) {
    opseq2(takeUnit(), "nofolder/q.txt", "new", "formatted", 0, reclus, opened, true, err);
    EXPECT_FALSE(opened);
    EXPECT_EQ(cap.out(), "");

    opseq2(takeUnit(), "   ", "new", "formatted", 0, reclus, opened, false, err);
    EXPECT_FALSE(opened);
    EXPECT_EQ(cap.out(), "");
    EXPECT_EQ(err.trimmed(), "");

    opseq(takeUnit(), "x.txt", "new", "Formatted ", 0, reclus, opened, err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected STATUS or FORM");
    EXPECT_EQ(out(), (Lines{kBlankLine, "   (ERROR RETURN FROM ROUTINE: OPSEQ2)",
                            "   (E-Unexpected STATUS or FORM)",
                            "   (ERROR RETURN FROM ROUTINE: OPSEQ )"}));
    EXPECT_FALSE(fs::exists("x.txt"));
}

// The file-handle advice is given only by compilers that have a status
// for "too many open files" (never by this program's own).
TEST_F(OpenFiles, FileHandleAdvice) {
    for (int status : {141, 62, 24}) {
        opnofh("many.txt", 8, status, err);
        EXPECT_EQ(cap.out(), "");
        EXPECT_EQ(err.trimmed(), "");
    }
    struct Case {
        char code[3];
        const char* name;
        int status;
    } cases[] = {{"L9", "LF90", 141}, {"L7", "F77L3", 62}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runLetter(27) = c.code[0];
        runLetter(28) = c.code[1];
        cap.clear();
        err.clear();
        opnofh("many.txt", 4, c.status == 141 ? 62 : 141, err);  // the other compiler's value
        EXPECT_EQ(cap.out(), "");
        opnofh("many.txt", 4, c.status, err);
        EXPECT_EQ(err.trimmed(), "E - Not enough file handles");
        EXPECT_EQ(out(), (Lines{" %% Unable to open file many",
                                "  Not enough file handles (IOSTAT = " + std::to_string(c.status) +
                                    ", " + c.name + ")",
                                kBlankLine, " %% You need to add the statement", "  FILES=70",
                                "     (no spaces) in a CONFIG file.",
                                "  If running Windows NT or 2000, put this",
                                "     statement in the file CONFIG.NT (usually found in",
                                "     C:\\WINNT\\SYSTEM32), reboot and try running again.",
                                "  If running Windows 3.1, 95 or 98, put the FILES",
                                "    statement in CONFIG.SYS (usually found in C:\\),",
                                "    reboot and try running again.", kBlankLine,
                                "   (ERROR RETURN FROM ROUTINE: OPNOFH)",
                                "   (E - Not enough file handles)"}));
    }
}

}  // namespace
