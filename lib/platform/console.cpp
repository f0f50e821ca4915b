// Console streams, with an in-memory capture for tests.
#include "platform/console.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "platform/files.h"
#include "platform/interrupts.h"

namespace platform::console {

namespace {
Capture* activeCapture = nullptr;
}

Capture::Capture() : previous_(activeCapture) { activeCapture = this; }
Capture::~Capture() { activeCapture = previous_; }

namespace {

// After a stream operation on STREAM failed: true when a signal interrupted
// it (the stream's error is then cleared and the signal acted on, which may
// throw), so that the operation is to be tried again.
bool interruptedOn(std::FILE* stream) {
    if (errno != EINTR) return false;
    std::clearerr(stream);
    interrupts::check();
    errno = 0;
    return true;
}

// Standard input, read through a buffer of its own (not stdio's), so that
// a wait for input can be told from a signal's arrival without a race.
struct Input {
    std::array<char, 4096> bytes{};
    std::size_t next = 0;
    std::size_t end = 0;
};

Input& input() {
    static Input in;
    return in;
}

// Waits until standard input has bytes, and reads them into IN; false at
// the end of the input or on a failure. A signal that comes while it
// waits, or came just before, is acted on (which may throw); a signal not
// acted on leaves it waiting. The signals stay blocked from the test of
// the recorded signal until the wait begins (ppoll unblocks them as it
// waits), so that none can slip in between. A refill is not a check point
// of its own (the line's read is one, see readLine): a pipe may hand the
// same input over in one piece or in several, and the check points a run
// passes do not depend on that.
bool refillInput(Input& in) {
    sigset_t ending;
    sigemptyset(&ending);
    for (int signo : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&ending, signo);
    for (;;) {
        if (interrupts::signalPending()) interrupts::check();
        sigset_t previous;
        sigprocmask(SIG_BLOCK, &ending, &previous);
        int ready = 1;
        int failure = 0;
        if (!interrupts::signalPending()) {
            pollfd wait{STDIN_FILENO, POLLIN, 0};
            ready = ppoll(&wait, 1, nullptr, &previous);
            failure = errno;
        }
        sigprocmask(SIG_SETMASK, &previous, nullptr);
        if (interrupts::signalPending()) {
            interrupts::check();
            // Not acted on: the wait goes on, the signal left behind.
            if (ready <= 0) continue;
        }
        if (ready < 0) {
            if (failure == EINTR) continue;
            return false;
        }
        const ssize_t n = ::read(STDIN_FILENO, in.bytes.data(), in.bytes.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        in.next = 0;
        in.end = static_cast<std::size_t>(n);
        return true;
    }
}

}  // namespace

int writeLine(std::string_view line) {
    interrupts::check();
    if (activeCapture) {
        activeCapture->out_.append(line);
        activeCapture->out_.push_back('\n');
        return 0;
    }
    errno = 0;
    std::size_t done = 0;
    while ((done += std::fwrite(line.data() + done, 1, line.size() - done, stdout)) < line.size()) {
        if (!interruptedOn(stdout)) return errno != 0 ? errno : EIO;
    }
    while (std::fputc('\n', stdout) == EOF) {
        if (!interruptedOn(stdout)) return errno != 0 ? errno : EIO;
    }
    while (std::fflush(stdout) != 0) {
        if (!interruptedOn(stdout)) return errno != 0 ? errno : EIO;
    }
    return 0;
}

void writeErrorLine(std::string_view line) {
    if (activeCapture) {
        activeCapture->err_.append(line);
        activeCapture->err_.push_back('\n');
        return;
    }
    std::fflush(stdout);
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
}

bool readLine(std::string& line, std::size_t most) {
    line.clear();
    std::size_t length = 0;  // the line's characters, kept or passed over
    auto take = [&](char ch) {
        if (line.size() < most) line.push_back(ch);
        ++length;
    };
    if (activeCapture) {
        Capture& c = *activeCapture;
        if (c.inputPos_ >= c.input_.size()) return false;
        std::size_t end = c.input_.find('\n', c.inputPos_);
        if (end == std::string::npos) end = c.input_.size();
        for (std::size_t i = c.inputPos_; i < end; ++i) take(c.input_[i]);
        c.inputPos_ = end + 1;
    } else {
        std::fflush(stdout);
        // The read's check point: one for each line, however many refills
        // it takes.
        interrupts::check();
        Input& in = input();
        bool any = false;
        while (static_cast<std::int64_t>(length) < kLongestLine) {
            if (in.next == in.end && !refillInput(in)) break;
            const char ch = in.bytes[in.next++];
            any = true;
            if (ch == '\n') break;
            take(ch);
        }
        if (!any) return false;
    }
    // A trailing carriage return is dropped when it was kept.
    if (length == line.size() && !line.empty() && line.back() == '\r') line.pop_back();
    return true;
}

void flush() { std::fflush(stdout); }

void keepRunningOnClosedPipes() { std::signal(SIGPIPE, SIG_IGN); }

void exitProcess(int status) {
    const bool complete = std::fflush(stdout) == 0 && std::ferror(stdout) == 0;
    std::fflush(stderr);
    std::exit(status == 0 && !complete ? 1 : status);
}

}  // namespace platform::console
