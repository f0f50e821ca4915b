// Test helpers for runs of the program with its check points counted
// (tests/pulsar/counted_pulsar_main.cpp): a run with a signal recorded at a
// chosen check point, what it counted, what a run had done at each of its
// check points, a run stopped at a check point and sent a real signal
// there, and the first check point from which a run so stopped has shown a
// text.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/interrupts.h"
#include "tests/common/child_run.h"

namespace testing_support {

// What the counted program wrote of its check points at its exit to the
// file NAME (all 0 when it wrote nothing there).
platform::interrupts::CheckCounts checkCountsIn(const std::filesystem::path& name);
// The peak resident memory in bytes of the run of the counted program that
// wrote its counts to the file NAME at its exit (-1 when unknown): that of
// the run alone, which Outcome::atEnd does not tell apart from this
// process's.
std::int64_t peakResidentIn(const std::filesystem::path& name);

// A run of the counted program EXE with ARGS in PLACE, SIGNAL recorded at
// check point NTH (none with 0), and what it counted (written to the file
// COUNTS).
struct CountedRun {
    Outcome outcome;
    platform::interrupts::CheckCounts counts;
};
CountedRun runCounted(const std::string& exe, const Lines& args, ChildPlace place, std::int64_t nth, int signal,
                      const std::filesystem::path& counts);

// A check point a run passed: its number (from 1), whether it was a loop's,
// and what the run had done by then.
struct PassedCheck {
    std::int64_t number = 0;
    bool inLoop = false;
    ProcessProgress progress;
};

// A run of the counted program EXE with ARGS in PLACE, and the check points
// it passed, in order (as it wrote them to the file TRACE at its exit;
// none when it wrote nothing there).
struct TracedRun {
    Outcome outcome;
    std::vector<PassedCheck> checks;
};
TracedRun runTraced(const std::string& exe, const Lines& args, ChildPlace place, const std::filesystem::path& trace);

// Runs the counted program EXE with ARGS in the current folder, stopped at
// check point NTH (it stops itself there), where it is sent SIGNAL and
// continued; SECONDS is the hang guard of runChildSignalledWhen.
Outcome runStoppedAndSignalled(const std::string& exe, const Lines& args, std::int64_t nth, int signal,
                               int seconds);

// The first check point N from 1 to LAST from which the terminal output of
// a run stopped at N (OUTPUT_STOPPED_AT(N)) holds TEXT, found by halving (a
// run stopped later shows it too); LAST + 1 when none does.
std::int64_t firstCheckPointShowing(const std::function<std::string(std::int64_t)>& outputStoppedAt,
                                    const std::string& text, std::int64_t last);

}  // namespace testing_support
