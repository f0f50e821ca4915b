// pulsar with its check points counted, for the tests that stop a run at
// each of them in turn. It runs as pulsar does; besides, the environment
// may name a check point, PULSAR_SIGNAL_AT_CHECK="N" (SIGINT) or
// "N:SIGNAL", at which a signal is recorded as if it came then (SIGSTOP:
// the run stops itself there, for a test to send it a real signal and
// continue it), and a file,
// PULSAR_CHECK_COUNTS, to which the counts are written when the process
// exits: the check points passed, the last one passed while a signal would
// have been acted on, the first that found a signal recorded, the one that
// acted on it and whether that was a loop's (1) or not (0), and the run's
// peak resident memory in bytes, in one line.
// With PULSAR_CHECK_TRACE naming a file, the run writes there at its exit a
// line for each check point it passed: its number, whether it was a loop's
// (1) or not (0), and what the run had done by then, as a look at the
// process from outside shows it (tests/common/process_progress.h): the
// bytes written and read by system calls (less the reads that took these
// figures) and the peak resident memory in bytes.
// The peak memory is the process's own since the program started (VmHWM of
// /proc/self/status). getrusage would not do: its figure also holds the
// peak of the process that started this one (the test process, which may
// have held much more), as the system carries that over to the program.
// Two more variables set the file layer's failures for the tests of failed
// files: PULSAR_FAIL_CLOSING_OF="NAME" (syncing, checking the close of and
// closing with keep every file named NAME fail, as on a file system that
// reports a lost write only then) and PULSAR_FAIL_WRITES_AFTER="NAME:BYTES"
// (every file named NAME takes BYTES bytes of writing, then fails as on a
// full disk). PULSAR_FILE_SIZE_LIMIT="BYTES" sets the process's file-size
// limit (RLIMIT_FSIZE), which the run then meets as any limit, a write that
// crosses it writing the part that fits; set here, by the run itself, it
// lets the runs of a test go side by side.
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "headerarray/creation_info.h"
#include "platform/files.h"
#include "platform/interrupts.h"
#include "program/main_program.h"
#include "services/command_line.h"
#include "services/open_files.h"
#include "tests/common/process_progress.h"

namespace {

namespace interrupts = platform::interrupts;

// Where the counts go at the exit.
std::string countsFile;

// The count after KEY in TEXT; -1 when it is not there.
long long countAfter(const char* text, const char* key) {
    const char* at = std::strstr(text, key);
    return at == nullptr ? -1 : std::atoll(at + std::strlen(key));
}

// A file of /proc/self read whole, in one read (they are short).
struct ProcText {
    char text[4096];
    ssize_t got = 0;  // the bytes read; 0 when none
};
ProcText readProc(const char* path) {
    ProcText t;
    if (const int fd = open(path, O_RDONLY | O_CLOEXEC); fd >= 0) {
        t.got = std::max<ssize_t>(read(fd, t.text, sizeof t.text - 1), 0);
        close(fd);
    }
    t.text[t.got] = '\0';
    return t;
}

// The process's peak resident memory in bytes since the program started,
// as STATUS (/proc/self/status) shows it; -1 when unknown.
std::int64_t peakIn(const ProcText& status) {
    const long long kilobytes = status.got > 0 ? countAfter(status.text, "VmHWM:") : -1;
    return kilobytes < 0 ? -1 : static_cast<std::int64_t>(kilobytes) * 1024;
}

void writeCounts() {
    const std::int64_t peak = peakIn(readProc("/proc/self/status"));
    std::FILE* file = std::fopen(countsFile.c_str(), "w");
    if (file == nullptr) return;
    const interrupts::CheckCounts c = interrupts::checkCountsForTests();
    std::fprintf(file, "%lld %lld %lld %lld %d %lld\n", static_cast<long long>(c.passed),
                 static_cast<long long>(c.lastArmed), static_cast<long long>(c.signalled),
                 static_cast<long long>(c.actedOn), c.actedInLoop ? 1 : 0, static_cast<long long>(peak));
    std::fclose(file);
}

// A check point passed and what the run had done by then.
struct Seen {
    std::int64_t number;
    bool inLoop;
    testing_support::ProcessProgress progress;
};
std::vector<Seen> seen;
// Where they go at the exit.
std::string traceFile;
// The bytes that the reads of /proc/self/io below have added to the count
// of bytes read that it shows.
long long readForTrace = 0;

// Notes check point NUMBER and what the run had done by then. The counts
// come in one read of /proc/self/io, the peak memory in one of
// /proc/self/status; the bytes of both reads are known and taken off the
// later counts of bytes read.
void see(std::int64_t number, bool inLoop) {
    Seen s{number, inLoop, {}};
    testing_support::ProcessProgress& p = s.progress;
    if (const ProcText io = readProc("/proc/self/io"); io.got > 0) {
        p.bytesWritten = countAfter(io.text, "wchar:");
        if (const long long total = countAfter(io.text, "rchar:"); total >= 0) p.bytesRead = total - readForTrace;
        readForTrace += io.got;
    }
    const ProcText status = readProc("/proc/self/status");
    p.peakResidentBytes = peakIn(status);
    readForTrace += status.got;
    seen.push_back(s);
}

void writeTrace() {
    std::FILE* file = std::fopen(traceFile.c_str(), "w");
    if (file == nullptr) return;
    for (const Seen& s : seen)
        std::fprintf(file, "%lld %d %lld %lld %lld\n", static_cast<long long>(s.number), s.inLoop ? 1 : 0,
                     static_cast<long long>(s.progress.bytesWritten), static_cast<long long>(s.progress.bytesRead),
                     static_cast<long long>(s.progress.peakResidentBytes));
    std::fclose(file);
}

}  // namespace

int main(int argc, char** argv) {
    long long nth = 0;
    int signal = SIGINT;
    if (const char* at = std::getenv("PULSAR_SIGNAL_AT_CHECK")) {
        if (std::sscanf(at, "%lld:%d", &nth, &signal) < 1) return 2;
    }
    interrupts::signalAtCheckForTests(signal, nth);
    if (const char* file = std::getenv("PULSAR_CHECK_COUNTS")) {
        countsFile = file;
        std::atexit(writeCounts);
    }
    if (const char* file = std::getenv("PULSAR_CHECK_TRACE")) {
        traceFile = file;
        interrupts::watchChecksForTests(see);
        std::atexit(writeTrace);
    }
    if (const char* name = std::getenv("PULSAR_FAIL_CLOSING_OF")) platform::failClosingOf(name);
    if (const char* failing = std::getenv("PULSAR_FAIL_WRITES_AFTER")) {
        const char* colon = std::strrchr(failing, ':');
        if (colon == nullptr) return 2;
        platform::failWritesAfter(std::string(failing, colon), std::atoll(colon + 1));
    }
    if (const char* bytes = std::getenv("PULSAR_FILE_SIZE_LIMIT")) {
        rlimit limit{};
        if (getrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
        limit.rlim_cur = static_cast<rlim_t>(std::atoll(bytes));
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    }
    services::setCommandLineWords(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    services::setCreationInfoReader(headerarray::rcrepw);
    program::zgprog();
}
