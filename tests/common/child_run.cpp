#include "tests/common/child_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <functional>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string_view>

extern char** environ;

namespace testing_support {

std::string withoutBlanks(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ') out += c;
    return out;
}

namespace {

// How many lines of ACTUAL from FROM match E; 0 when they do not.
std::size_t matchAt(const Lines& actual, std::size_t from, const Expect& e) {
    if (from >= actual.size()) return 0;
    if (!e.wrapped) return std::regex_match(actual[from], std::regex(e.pattern)) ? 1 : 0;
    const std::string want = withoutBlanks(e.pattern);
    std::string got;
    for (std::size_t n = 1; from + n <= actual.size(); ++n) {
        const std::string piece = withoutBlanks(actual[from + n - 1]);
        if (piece.empty()) return 0;  // a wrapped text has no blank line
        got += piece;
        if (got == want) return n;
        if (want.compare(0, got.size(), got) != 0) return 0;
    }
    return 0;
}

}  // namespace

std::string shown(const Lines& actual) {
    std::string text;
    for (const std::string& l : actual) text += "|" + l + "\n";
    return text;
}

namespace {

// A signal to send the child once it is ready: once its standard output
// holds TEXT, or, with READY, once READY answers true for it (asked every
// 5 ms). With GUARD, the hang guards: a child that is not ready within
// GUARD seconds, or has not ended GUARD seconds after the signal, is
// killed.
struct SignalWhen {
    std::string text;
    int signal = 0;
    std::function<bool(pid_t)> ready;
    int guard = 0;
};

// True when the file NAME exists and holds TEXT.
bool fileHolds(const std::string& name, const std::string& text) {
    std::ifstream in(name, std::ios::binary);
    const std::string held((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return held.find(text) != std::string::npos;
}

// Runs EXE as runChild does; standard output goes to the file STDOUT_PATH
// when given, else to the descriptor STDOUT_FD when it is not -1, else it
// is collected (and, with WHEN, the child is signalled once it holds
// WHEN's text, and its standard input is a pipe held open, without input,
// until it ends); with FILE_SIZE_LIMIT not -1, the child's file-size limit
// is that many bytes. The child starts with the default actions of SIGPIPE,
// SIGXFSZ and the signals that end a run, whatever this process does with
// them.
// With PLACE, the child starts in its folder, with its variables added to
// the environment and its input on standard input.
Outcome spawnChild(const std::string& exe, const Lines& args, const char* stdoutPath, int stdoutFd,
                   const SignalWhen* when = nullptr, std::int64_t fileSizeLimit = -1,
                   const ChildPlace* place = nullptr) {
    Outcome result;
    int inPipe[2] = {-1, -1};
    if ((when || place) && pipe2(inPipe, O_CLOEXEC) != 0) return result;
    if (place) {
        // The input and its end are in the pipe before the child starts, so
        // that the child finds all of it whenever it reads, and a child that
        // ends before it reads (a run stopped early) cannot fail this
        // process's write: a write to a pipe with no reader left would end
        // this process by SIGPIPE. The input is short; one that does not fit
        // the pipe fails the run instead of waiting for a reader.
        std::string_view input = place->input;
        bool written = fcntl(inPipe[1], F_SETFL, O_NONBLOCK) == 0;
        while (written && !input.empty()) {
            const ssize_t n = write(inPipe[1], input.data(), input.size());
            if (n < 0 && errno == EINTR) continue;
            written = n > 0;
            if (written) input.remove_prefix(static_cast<std::size_t>(n));
        }
        close(inPipe[1]);
        inPipe[1] = -1;
        if (!written) {
            close(inPipe[0]);
            return result;
        }
    }
    int outPipe[2];
    int errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0) return result;
    if (pipe2(errPipe, O_CLOEXEC) != 0) {
        close(outPipe[0]);
        close(outPipe[1]);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (when || place) {
        posix_spawn_file_actions_adddup2(&actions, inPipe[0], 0);
        posix_spawn_file_actions_addclose(&actions, inPipe[0]);
        if (inPipe[1] >= 0) posix_spawn_file_actions_addclose(&actions, inPipe[1]);
    } else {
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    }
    if (stdoutPath)
        posix_spawn_file_actions_addopen(&actions, 1, stdoutPath, O_WRONLY, 0);
    else if (stdoutFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
    else
        posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    for (int fd : {outPipe[0], outPipe[1], errPipe[0], errPipe[1]})
        posix_spawn_file_actions_addclose(&actions, fd);

    if (place && !place->folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, place->folder.c_str());

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> environment;
    for (char** e = environ; *e != nullptr; ++e) environment.push_back(*e);
    if (place)
        for (const std::string& e : place->environment) environment.push_back(const_cast<char*>(e.c_str()));
    environment.push_back(nullptr);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    for (int signal : {SIGPIPE, SIGXFSZ, SIGINT, SIGTERM, SIGHUP}) sigaddset(&defaults, signal);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    // The child takes the limit from this process, which holds it only
    // while the child is made and writes nothing meanwhile.
    rlimit before{};
    const bool limited = fileSizeLimit >= 0 && getrlimit(RLIMIT_FSIZE, &before) == 0;
    if (limited) {
        rlimit lowered = before;
        lowered.rlim_cur = static_cast<rlim_t>(fileSizeLimit);
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, exe.c_str(), &actions, &attributes, argv.data(), environment.data());
    if (limited) setrlimit(RLIMIT_FSIZE, &before);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    close(outPipe[1]);
    close(errPipe[1]);
    if (when || place) close(inPipe[0]);

    // Both streams are read as they come, so that neither pipe fills up.
    pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
    std::string* sinks[2] = {&result.out, &result.err};
    bool signalled = false;
    bool killed = false;
    using Clock = std::chrono::steady_clock;
    Clock::time_point signalledAt{};
    const bool polled = when && when->ready && spawned == 0;
    const auto guard = std::chrono::seconds(when ? when->guard : 0);
    const Clock::time_point startedAt = Clock::now();
    // The milliseconds from now to the end of the hang guard that began at
    // FROM (at least 1); -1 without a guard, 0 when it has run out.
    const auto guardLeft = [&](Clock::time_point from) {
        if (guard.count() == 0) return -1;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(from + guard - Clock::now()).count();
        return left > 0 ? static_cast<int>(left) + 1 : 0;
    };
    // Ends the child outright when a hang guard has run out.
    const auto killAsHung = [&] {
        kill(pid, SIGKILL);
        killed = true;
        return -1;
    };
    // Sends the signal when the child is ready, and SIGKILL when a hang
    // guard runs out; the milliseconds to wait for output before looking
    // again (-1: until there is some).
    const auto nextLook = [&]() -> int {
        if (!when || killed || spawned != 0) return -1;
        if (!signalled) {
            if (!(polled ? when->ready(pid) : result.out.find(when->text) != std::string::npos)) {
                if (!polled) return -1;
                return guardLeft(startedAt) != 0 ? 5 : killAsHung();
            }
            result.becameReady = polled;
            kill(pid, when->signal);
            // A child that has stopped itself (at a check point a test
            // chose) goes on, to meet the signal there.
            kill(pid, SIGCONT);
            signalled = true;
            signalledAt = Clock::now();
        }
        const int left = guardLeft(signalledAt);
        return left != 0 ? left : killAsHung();
    };
    int open = 2;
    while (open > 0) {
        const int wait = nextLook();
        // A child killed by a hang guard is not waited for further: what
        // it started may hold its output open.
        if (killed) break;
        if (poll(fds, 2, wait) < 0) {
            if (errno == EINTR) continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || fds[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                sinks[i]->append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open;
            }
        }
    }
    for (const pollfd& p : fds)
        if (p.fd >= 0) close(p.fd);
    int wstatus = 0;
    if (spawned == 0) {
        // What the child read and wrote is read while it has ended but is
        // not yet reaped; its peak memory comes with its reaping.
        siginfo_t ended{};
        while (waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
        }
        result.atEnd = progressOf(pid);
        rusage usage{};
        while (wait4(pid, &wstatus, 0, &usage) < 0 && errno == EINTR) {
        }
        result.atEnd.peakResidentBytes = static_cast<std::int64_t>(usage.ru_maxrss) * 1024;
    }
    if (when && inPipe[1] >= 0) close(inPipe[1]);
    if (signalled) result.endedAfterSignal = std::chrono::duration<double>(Clock::now() - signalledAt).count();
    if (spawned != 0) return result;
    if (WIFEXITED(wstatus)) result.status = WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus)) result.signal = WTERMSIG(wstatus);
    return result;
}

}  // namespace

Outcome runChild(const std::string& exe, const Lines& args, const char* stdoutPath) {
    return spawnChild(exe, args, stdoutPath, -1);
}

Outcome runChildWithFileSizeLimit(const std::string& exe, const Lines& args, std::int64_t bytes) {
    return spawnChild(exe, args, nullptr, -1, nullptr, bytes);
}

Outcome runChildSignalled(const std::string& exe, const Lines& args, const std::string& text, int signal) {
    const SignalWhen when{text, signal, {}, 0};
    return spawnChild(exe, args, nullptr, -1, &when);
}

Outcome runChildSignalledWhen(const std::string& exe, const Lines& args, const std::function<bool(pid_t)>& ready,
                              int signal, int seconds) {
    const SignalWhen when{{}, signal, ready, seconds};
    return spawnChild(exe, args, nullptr, -1, &when);
}

Outcome runChildSignalledOnFile(const std::string& exe, const Lines& args, const std::string& file,
                                const std::string& text, int signal, int seconds) {
    return runChildSignalledWhen(
        exe, args, [&](pid_t) { return fileHolds(file, text); }, signal, seconds);
}

Outcome runChildIn(const std::string& exe, const Lines& args, const ChildPlace& place) {
    return spawnChild(exe, args, nullptr, -1, nullptr, -1, &place);
}

Outcome runChildIntoClosedPipe(const std::string& exe, const Lines& args) {
    int closed[2];
    if (pipe(closed) != 0) return {};
    close(closed[0]);
    const Outcome result = spawnChild(exe, args, nullptr, closed[1]);
    close(closed[1]);
    return result;
}

std::string lit(const std::string& text) {
    static const std::string special = R"(\^$.|?*+()[]{})";
    std::string out;
    for (char c : text) {
        if (special.find(c) != std::string::npos) out += '\\';
        out += c;
    }
    return out;
}

Expect re(std::string pattern) { return {std::move(pattern), false}; }
std::size_t lineHolding(const Lines& actual, const std::string& text, std::size_t from) {
    for (std::size_t i = from; i < actual.size(); ++i)
        if (actual[i].find(text) != std::string::npos) return i;
    return actual.size();
}

std::size_t countHolding(const Lines& actual, const std::string& text) {
    return static_cast<std::size_t>(std::count_if(
        actual.begin(), actual.end(), [&](const std::string& l) { return l.find(text) != std::string::npos; }));
}

Expect exact(const std::string& text) { return {lit(text), false}; }
Expect wrapped(std::string text) { return {std::move(text), true}; }

::testing::AssertionResult matchesFrom(const Lines& actual, std::size_t from, const Expects& expects,
                                       bool whole) {
    std::size_t at = from;
    for (std::size_t i = 0; i < expects.size(); ++i) {
        const std::size_t n = matchAt(actual, at, expects[i]);
        if (n == 0) {
            return ::testing::AssertionFailure()
                   << "expected line " << i << " /" << expects[i].pattern << "/ at line " << at << " of:\n"
                   << shown(actual);
        }
        at += n;
    }
    if (whole && at != actual.size())
        return ::testing::AssertionFailure() << "more lines after line " << at << " of:\n" << shown(actual);
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult linesAre(const Lines& actual, const Expects& expects) {
    return matchesFrom(actual, 0, expects, true);
}

std::optional<std::size_t> findBlock(const Lines& actual, const Expects& expects) {
    for (std::size_t from = 0; from < actual.size(); ++from)
        if (matchesFrom(actual, from, expects, false)) return from;
    return std::nullopt;
}

::testing::AssertionResult holdsBlock(const Lines& actual, const Expects& expects) {
    if (findBlock(actual, expects)) return ::testing::AssertionSuccess();
    std::string first = expects.empty() ? "" : expects.front().pattern;
    return ::testing::AssertionFailure() << "no block starting /" << first << "/ in:\n" << shown(actual);
}

::testing::AssertionResult endsWith(const Lines& actual, const Expects& expects) {
    for (std::size_t from = 0; from < actual.size(); ++from)
        if (matchesFrom(actual, from, expects, true)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "does not end as expected:\n" << shown(actual);
}

}  // namespace testing_support
