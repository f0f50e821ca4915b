// pulsar with its check points counted, for the tests that stop a run at
// each of them in turn. It runs as pulsar does; besides, the environment
// may name a check point, PULSAR_SIGNAL_AT_CHECK="N" (SIGINT) or
// "N:SIGNAL", at which a signal is recorded as if it came then (SIGSTOP:
// the run stops itself there, for a test to send it a real signal and
// continue it), and a file,
// PULSAR_CHECK_COUNTS, to which the counts are written when the process
// exits: the check points passed, the last one passed while a signal would
// have been acted on, the first that found a signal recorded, the one that
// acted on it and whether that was a loop's (1) or not (0), in one line.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "headerarray/creation_info.h"
#include "platform/interrupts.h"
#include "program/main_program.h"
#include "services/command_line.h"
#include "services/open_files.h"

namespace {

namespace interrupts = platform::interrupts;

// Where the counts go at the exit.
std::string countsFile;

void writeCounts() {
    std::FILE* file = std::fopen(countsFile.c_str(), "w");
    if (file == nullptr) return;
    const interrupts::CheckCounts c = interrupts::checkCountsForTests();
    std::fprintf(file, "%lld %lld %lld %lld %d\n", static_cast<long long>(c.passed),
                 static_cast<long long>(c.lastArmed), static_cast<long long>(c.signalled),
                 static_cast<long long>(c.actedOn), c.actedInLoop ? 1 : 0);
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
    services::setCommandLineWords(std::vector<std::string>(argv + (argc > 0 ? 1 : 0), argv + argc));
    services::setCreationInfoReader(headerarray::rcrepw);
    program::zgprog();
}
