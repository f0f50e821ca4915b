// Test helpers for the check points: a routine run with the check points
// armed and a signal that comes at a chosen loop check point, after
// whatever other check points it passes first, or at a chosen check point
// of any kind; the fresh memory a routine takes between two check points.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdint>

#include "platform/interrupts.h"
#include "tests/common/process_progress.h"

namespace testing_support {

// Runs ROUTINE with the check points armed and SIGTERM coming at the NTH
// loop check point it reaches: succeeds when the signal is acted on there
// (ROUTINE is left by Interrupted). The recorded signals are forgotten
// afterwards.
template <class Routine>
::testing::AssertionResult stoppedInLoop(Routine&& routine, int nth = 1) {
    namespace interrupts = platform::interrupts;
    interrupts::resetForTests();
    interrupts::signalInLoopForTests(SIGTERM, nth);
    bool stopped = false;
    try {
        const interrupts::Armed armed;
        routine();
    } catch (const interrupts::Interrupted& signal) {
        stopped = signal.signal == SIGTERM;
    }
    interrupts::resetForTests();
    if (stopped) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not stopped at loop check point " << nth;
}

// What a routine run by runSignalledAtCheck did: whether Interrupted left
// it, and what the count of its check points saw.
struct SignalledAtCheck {
    bool stopped = false;
    platform::interrupts::CheckCounts counts;
};

// Runs ROUTINE with the check points armed and counted, SIGTERM recorded at
// its NTH check point of any kind (at none with NTH 0). The recorded
// signals are forgotten before and afterwards.
template <class Routine>
SignalledAtCheck runSignalledAtCheck(Routine&& routine, std::int64_t nth) {
    namespace interrupts = platform::interrupts;
    interrupts::resetForTests();
    interrupts::signalAtCheckForTests(SIGTERM, nth);
    SignalledAtCheck result;
    try {
        const interrupts::Armed armed;
        routine();
    } catch (const interrupts::Interrupted&) {
        result.stopped = true;
    }
    result.counts = interrupts::checkCountsForTests();
    interrupts::resetForTests();
    return result;
}

// The process's resident memory in bytes, page by page as its page
// tables hold it (Rss of /proc/self/smaps_rollup); -1 when unknown.
inline std::int64_t residentBytes() { return procValue("/proc/self/smaps_rollup", "Rss:", 1024); }

// The most fresh memory a long loop may take from one check point to the
// next: a few MB, which even a loaded machine gives within a tenth of a
// second.
inline constexpr std::int64_t kFewFreshMegabytes = std::int64_t{4} << 20;

// The resident memory at the last check point, and the most it grew by
// from one check point to the next; whether a reading of it failed.
inline std::int64_t residentAtCheck = 0;
inline std::int64_t mostFreshBetweenChecks = 0;
inline bool residentUnread = false;

inline void noteResidentGrowth() {
    const std::int64_t now = residentBytes();
    residentUnread = residentUnread || now < 0;
    mostFreshBetweenChecks = std::max(mostFreshBetweenChecks, now - residentAtCheck);
    residentAtCheck = now;
}

// Has the running test reported skipped: its fresh memory was not measured.
inline void skipUnmeasured() {
    GTEST_SKIP() << "the resident memory cannot be read (/proc/self/smaps_rollup): the fresh memory between "
                    "check points is not measured";
}

// The most memory the system gave the process afresh (the growth of its
// resident memory) from one check point of any kind to the next while
// ROUTINE ran with the check points armed and counted, its start and end
// counting as check points too: how much fresh memory a signal may have to
// wait for, which a loaded machine gives slowly. No signal comes. Where the
// resident memory cannot be read, ROUTINE runs all the same, the test is
// reported skipped, saying why, and the answer is 0.
template <class Routine>
std::int64_t mostFreshMemoryBetweenChecks(Routine&& routine) {
    namespace interrupts = platform::interrupts;
    mostFreshBetweenChecks = 0;
    residentAtCheck = residentBytes();
    residentUnread = residentAtCheck < 0;
    runSignalledAtCheck(
        [&] {
            interrupts::watchChecksForTests([](std::int64_t, bool) { noteResidentGrowth(); });
            routine();
        },
        0);
    noteResidentGrowth();
    if (!residentUnread) return mostFreshBetweenChecks;
    skipUnmeasured();
    return 0;
}

}  // namespace testing_support
