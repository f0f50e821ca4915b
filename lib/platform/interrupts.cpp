// The handler of the interrupt and termination signals and the acting on
// them.
#include "platform/interrupts.h"

#include <array>
#include <csignal>

namespace platform::interrupts {

namespace {

constexpr std::array<int, 3> kSignals{SIGINT, SIGTERM, SIGHUP};

// Which of kSignals have the handler (not those started ignored).
std::array<bool, 3> handled{};

bool armed = false;
int ending = 0;

// The signal a test asked for in a loop, and the loop check points still to
// be passed before it is recorded.
int inLoop = 0;
int loopChecksBefore = 0;

// The count of check points a test asked for: whether it is on, the check
// point at which its signal is recorded, and what it saw.
bool counting = false;
int countedSignal = 0;
std::int64_t countedSignalAt = 0;
CheckCounts counts;
CheckWatch watch = nullptr;

// Counts a check point (LOOP: a loop's) and shows it to the test's watch;
// records the test's signal at its check point, or, for SIGSTOP, stops the
// process there until it is continued (a signal sent meanwhile is then
// found at this check point).
void countCheck(bool loop) {
    ++counts.passed;
    if (watch != nullptr) watch(counts.passed, loop);
    if (armed && ending == 0) counts.lastArmed = counts.passed;
    if (received == kCountingChecks && counts.passed == countedSignalAt) {
        if (countedSignal == SIGSTOP)
            std::raise(SIGSTOP);
        else
            received = countedSignal;
    }
    if (received > 0 && counts.signalled == 0) counts.signalled = counts.passed;
}

// Acts on the recorded signal at a check point (LOOP: a loop's) when acting
// is armed, as actOnSignal says.
void actOn(bool loop) {
    if (counting) countCheck(loop);
    if (!armed || ending != 0) return;
    const int signo = received;
    if (signo <= 0) return;
    received = counting ? kCountingChecks : 0;
    ending = signo;
    armed = false;
    if (counting) {
        counts.actedOn = counts.passed;
        counts.actedInLoop = loop;
    }
    throw Interrupted{signo};
}

// Records SIGNO and gives the handled signals their default action back.
// Only async-signal-safe work: a store to a sig_atomic_t and sigaction.
extern "C" void recordSignal(int signo) {
    received = signo;
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    for (std::size_t k = 0; k < kSignals.size(); ++k) {
        if (handled[k]) sigaction(kSignals[k], &byDefault, nullptr);
    }
}

}  // namespace

void installHandlers() {
    struct sigaction action {};
    action.sa_handler = recordSignal;
    sigemptyset(&action.sa_mask);
    for (int signo : kSignals) sigaddset(&action.sa_mask, signo);
    // No SA_RESTART: a terminal read waiting for input ends with EINTR.
    action.sa_flags = 0;
    for (std::size_t k = 0; k < kSignals.size(); ++k) {
        struct sigaction before {};
        if (sigaction(kSignals[k], nullptr, &before) != 0 || before.sa_handler == SIG_IGN) continue;
        handled[k] = sigaction(kSignals[k], &action, nullptr) == 0;
    }
}

void actOnSignal() { actOn(false); }

void checkInLoop() {
    if (inLoop != 0 && --loopChecksBefore <= 0) {
        received = inLoop;
        inLoop = 0;
    }
    if (received != 0) [[unlikely]]
        actOn(true);
}

Armed::Armed() : previous_(armed) { armed = true; }
Armed::~Armed() { armed = previous_; }

Deferred::Deferred() : previous_(armed) { armed = false; }
Deferred::~Deferred() { armed = previous_; }

int endingSignal() { return ending; }

std::string signalName(int signal) {
    switch (signal) {
        case SIGINT: return "SIGINT";
        case SIGTERM: return "SIGTERM";
        case SIGHUP: return "SIGHUP";
        default: return "signal " + std::to_string(signal);
    }
}

void resetForTests() {
    received = 0;
    ending = 0;
    inLoop = 0;
    loopChecksBefore = 0;
    counting = false;
    countedSignal = 0;
    countedSignalAt = 0;
    counts = {};
    watch = nullptr;
}

void signalInLoopForTests(int signal, int nth) {
    inLoop = signal;
    loopChecksBefore = nth;
}

void signalAtCheckForTests(int signal, std::int64_t nth) {
    counting = true;
    countedSignal = signal;
    countedSignalAt = nth;
    counts = {};
    if (received == 0) received = kCountingChecks;
}

CheckCounts checkCountsForTests() { return counts; }

void watchChecksForTests(CheckWatch see) { watch = see; }

}  // namespace platform::interrupts
