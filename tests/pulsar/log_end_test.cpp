// The example's start.cmf run under a file-size limit (RLIMIT_FSIZE) at a
// spread of sizes around the size of its LOG file, the terminal a pipe:
// the LOG, the largest file the run writes, is the one that meets the
// limit, in the middle of the run or in its last lines. Every end tells the
// truth: a run whose LOG fits ends without error, its LOG whole and named
// as holding the output; any other ends with exit status 1, never shows
// the line of success, names the LOG in its failure and gives the error
// text after it, and says that the LOG is not complete instead of naming
// it as holding the output; nor does its LOG hold the line of success: a
// limit that falls in the LOG's closing lines leaves it cut back to where
// they began, with the lines of the error outcome after that where they
// fit. The runs under a limit go side by side, each in a folder of its
// own.
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/capture.h"
#include "tests/common/pulsar_run.h"
#include "tests/common/scratch.h"

// Named, as the tests are compiled together with others (unity builds).
namespace log_end {
namespace {

namespace fs = std::filesystem;
using testing_support::Lines;
using testing_support::lineHolding;
using testing_support::Outcome;

const std::string kCompleted = "  (The program has completed without error.)";
const std::string kTerminated = "  (The program terminated with an error.)";
const std::string kIncomplete = "  %%WARNING. The log file is not complete: a write to it failed.";
const std::string kClaim = "(Output has also been written to log file";
// The lines a LOG ends with in place of closing lines it cannot keep.
const std::string kErrorLines = "  \n" + kTerminated + "\n";

// The example's files copied into the new folder FOLDER of the current
// folder; its full name.
fs::path exampleIn(const std::string& folder) {
    const fs::path path = fs::current_path() / folder;
    fs::create_directory(path);
    testing_support::copyExample(path);
    return path;
}

// A run of pulsar on start.cmf in its own folder under a file-size limit
// (RLIMIT_FSIZE, in bytes): its standard input empty, its standard output
// a pipe, its standard error the file "stderr.txt" of its folder.
struct LimitedRun {
    fs::path folder;
    std::int64_t limit = 0;
    pid_t pid = -1;
    int out = -1;  // the reading end of the pipe, while open
    Outcome outcome;
};

// Starts RUN. The child does only what may be done between fork and exec
// in a process with threads.
void start(LimitedRun& run) {
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return;
    const std::string program = testing_support::pulsarProgram();
    const std::string folder = run.folder.string();
    const char* argv[] = {program.c_str(), "-cmf", "start.cmf", nullptr};
    rlimit limit{};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = static_cast<rlim_t>(run.limit);
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(folder.c_str()) != 0 || setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(126);
        for (int signo : {SIGPIPE, SIGXFSZ, SIGINT, SIGTERM, SIGHUP}) signal(signo, SIG_DFL);
        const int in = open("/dev/null", O_RDONLY);
        const int err = open("stderr.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || err < 0 || dup2(in, 0) < 0 || dup2(pipeEnds[1], 1) < 0 || dup2(err, 2) < 0) _exit(126);
        execv(program.c_str(), const_cast<char* const*>(argv));
        _exit(127);
    }
    close(pipeEnds[1]);
    if (pid < 0) {
        close(pipeEnds[0]);
        return;
    }
    run.pid = pid;
    run.out = pipeEnds[0];
}

// Runs RUNS at the same time and collects their outcomes: each one's
// standard output and standard error, exit status or signal.
void runAll(std::vector<LimitedRun>& runs) {
    for (LimitedRun& run : runs) start(run);
    for (;;) {
        std::vector<pollfd> open;
        std::vector<LimitedRun*> of;
        for (LimitedRun& run : runs) {
            if (run.out < 0) continue;
            open.push_back({run.out, POLLIN, 0});
            of.push_back(&run);
        }
        if (open.empty()) break;
        if (poll(open.data(), open.size(), -1) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (std::size_t i = 0; i < open.size(); ++i) {
            if (open[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = read(open[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                of[i]->outcome.out.append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(open[i].fd);
                of[i]->out = -1;
            }
        }
    }
    for (LimitedRun& run : runs) {
        if (run.out >= 0) close(run.out);
        if (run.pid < 0) continue;
        int wstatus = 0;
        while (waitpid(run.pid, &wstatus, 0) < 0 && errno == EINTR) {
        }
        if (WIFEXITED(wstatus)) run.outcome.status = WEXITSTATUS(wstatus);
        if (WIFSIGNALED(wstatus)) run.outcome.signal = WTERMSIG(wstatus);
        run.outcome.err = testing_support::ScratchDir::readFile((run.folder / "stderr.txt").string());
    }
}

TEST(PulsarLogEnd, UnderAFileSizeLimitAroundTheLogsSizeEveryEndTellsTheTruth) {
    testing_support::ScratchDir scratch;
    // The folders' names are all of one length, so that the LOGs, which
    // name files in them, are all of one size when whole.
    fs::current_path(exampleIn("base"));
    const Outcome whole = testing_support::runPulsar(testing_support::pulsarProgram(), "start.cmf");
    fs::current_path(scratch.path());
    ASSERT_EQ(whole.status, 0) << whole.out << whole.err;
    const std::string wholeLog = testing_support::ScratchDir::readFile((scratch.path() / "base" / "pulsar.log").string());
    const auto size = static_cast<std::int64_t>(wholeLog.size());
    // Where the closing lines begin: the blank line before the line of
    // success.
    const std::size_t success = wholeLog.rfind("\n  \n" + kCompleted + "\n");
    ASSERT_NE(success, std::string::npos);
    const auto closing = static_cast<std::int64_t>(success + 1);

    // From the middle of the run (the closing lines and the end stamp take
    // the LOG's last 95 bytes or so) to well past its end; the runs go
    // side by side.
    const std::vector<std::int64_t> offsets = {-200, -150, -120, -110, -100, -90, -80, -70, -60, -50,
                                               -40,  -30,  -20,  -10,  -5,   -1,  0,   10,  50,  100};
    std::vector<LimitedRun> runs(offsets.size());
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        runs[i].folder = exampleIn("c" + std::string(i < 10 ? "00" : "0") + std::to_string(i));
        runs[i].limit = size + offsets[i];
    }
    runAll(runs);
    for (std::size_t i = 0; i < offsets.size(); ++i) {
        const std::int64_t limit = runs[i].limit;
        SCOPED_TRACE("limit " + std::to_string(limit) + ", the whole LOG " + std::to_string(size) + " bytes");
        const Outcome& r = runs[i].outcome;
        const std::string log = (runs[i].folder / "pulsar.log").string();
        const Lines out = testing_support::lines(r.out);
        const std::string shown = testing_support::shown(out);
        EXPECT_EQ(r.signal, 0);
        if (offsets[i] >= 0) {
            EXPECT_EQ(r.status, 0) << shown;
            EXPECT_EQ(r.err, "");
            EXPECT_LT(lineHolding(out, kCompleted), out.size()) << shown;
            EXPECT_LT(lineHolding(out, kClaim), out.size()) << shown;
            EXPECT_EQ(lineHolding(out, "(E-"), out.size()) << shown;
            EXPECT_EQ(lineHolding(out, "The log file is not complete"), out.size()) << shown;
            EXPECT_EQ(static_cast<std::int64_t>(fs::file_size(log)), size);
            const Lines logLines = testing_support::lines(testing_support::ScratchDir::readFile(log));
            EXPECT_TRUE(!logLines.empty() && logLines.back().rfind("  This run ended at ", 0) == 0);
            continue;
        }
        EXPECT_EQ(r.status, 1) << shown;
        EXPECT_EQ(lineHolding(out, kCompleted), out.size()) << shown;
        EXPECT_EQ(lineHolding(out, "Output has also been written"), out.size()) << shown;
        // The LOG named in the failure, then the error text, then the line
        // saying that the run terminated with an error.
        const std::size_t named = lineHolding(out, "   [File is '" + log + "']");
        if (named == out.size()) {
            ADD_FAILURE() << "the LOG is not named\n" << shown;
            continue;
        }
        std::size_t error = named;
        while (error < out.size() && out[error].rfind("   (E-", 0) != 0) ++error;
        EXPECT_LT(error, out.size()) << shown;
        const std::size_t terminated = lineHolding(out, kTerminated);
        EXPECT_LT(error, terminated) << shown;
        EXPECT_LT(terminated, out.size()) << shown;
        // The warning that the LOG is not complete, with its name, last.
        const Lines last(out.end() - std::min<std::ptrdiff_t>(2, static_cast<std::ptrdiff_t>(out.size())), out.end());
        EXPECT_EQ(last, (Lines{kIncomplete, "   (The log file is '" + log + "'.)"})) << shown;
        EXPECT_LE(static_cast<std::int64_t>(fs::file_size(log)), limit);
        const std::string logText = testing_support::ScratchDir::readFile(log);
        const Lines logLines = testing_support::lines(logText);
        EXPECT_EQ(lineHolding(logLines, kCompleted), logLines.size());
        if (limit >= closing) {
            const bool fits = limit - closing >= static_cast<std::int64_t>(kErrorLines.size());
            EXPECT_GE(static_cast<std::int64_t>(logText.size()), closing);
            EXPECT_EQ(logText.substr(std::min(logText.size(), static_cast<std::size_t>(closing))),
                      fits ? kErrorLines : "");
        }
    }
}

}  // namespace
}  // namespace log_end
