// Test helpers for the check points: a routine run with the check points
// armed and a signal that comes at a chosen loop check point, after
// whatever other check points it passes first, or at a chosen check point
// of any kind.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>

#include "platform/interrupts.h"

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

}  // namespace testing_support
