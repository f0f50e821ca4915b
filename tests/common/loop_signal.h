// Test helper for the check points of long loops: a routine run with the
// check points armed and a signal that comes at a chosen loop check point,
// after whatever other check points it passes first.
#pragma once

#include <gtest/gtest.h>

#include <csignal>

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

}  // namespace testing_support
