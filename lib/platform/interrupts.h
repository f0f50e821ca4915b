// Interrupt and termination signals: SIGINT (Ctrl-C), SIGTERM and SIGHUP.
//
// The handler only records the signal and gives the three signals back
// their default action, so that a second one ends the process at once. The
// run acts on a recorded signal at its check points: every line written,
// record written or read, statement and pass, every few thousand passes of
// a loop that can run long over many elements (checkEvery), every few MB of
// fresh memory a loop touches (inFreshParts), and a terminal
// read, which the signal ends at once (the handler does not restart it). A
// check point costs one load of a flag (a loop's, a test of its counter
// besides); acting on the signal throws Interrupted, which
// the main program catches and turns into its error end. Check points act
// only while acting is armed (see Armed), so that a signal that comes while
// the run is already ending lets it end in its own way, and not within a
// step that must run whole (see Deferred).
#pragma once

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

namespace platform::interrupts {

// The signal recorded by the handler and not yet acted on; 0 when none,
// kCountingChecks when none and a test counts the check points (see
// signalAtCheckForTests), so that every check point takes the slow path.
inline volatile std::sig_atomic_t received = 0;
inline constexpr std::sig_atomic_t kCountingChecks = -1;

// A signal is recorded and not yet acted on.
inline bool signalPending() { return received > 0; }

// Thrown at a check point to end the run: the signal that ends it.
struct Interrupted {
    int signal;
};

// Installs the handler for SIGINT, SIGTERM and SIGHUP, except for a signal
// that the process was started ignoring (a background job's SIGINT, a
// SIGHUP under nohup), which stays ignored.
void installHandlers();

// Throws Interrupted for the recorded signal when acting is armed (once:
// the signal is then the one that ended the run); otherwise does nothing.
void actOnSignal();

// A check point.
inline void check() {
    if (received != 0) [[unlikely]]
        actOnSignal();
}

// The passes of a loop over many elements from one of its check points to
// the next: few enough that a signal is acted on within milliseconds, many
// enough that the loop's own work hides the cost of the check.
inline constexpr std::int64_t kPassesPerCheck = 4096;

// A check point of a loop that can run long: records the signal that a test
// asked for at such a check point (see signalInLoopForTests), then acts as
// check().
void checkInLoop();

// A check point on pass N of a loop over many elements (N counted from
// anywhere): it checks only when N is a multiple of kPassesPerCheck.
inline void checkEvery(std::int64_t n) {
    if ((n & (kPassesPerCheck - 1)) == 0) [[unlikely]]
        checkInLoop();
}

// The fresh memory (memory whose pages the system gives as it is first
// touched) that a loop touches from one of its check points to the next:
// a loaded machine can give a process fresh memory at well under 100 MB/s,
// and a part of this size then still takes only some tens of
// milliseconds. A power of two, and one huge page.
inline constexpr std::size_t kFreshBytesPerCheck = std::size_t{2} << 20;

// Calls WORK(PART, LENGTH) for the parts of the BYTES bytes at AT, which
// the work touches for the first time, in order, with a loop check point
// before each part but the first. Each part but the last holds
// kFreshBytesPerCheck bytes from AT on, so that the check points a run
// passes depend on the bytes alone, not on where the system placed them
// (a large block starts on a huge page, and its parts then fill one each).
template <class Work>
void inFreshParts(void* at, std::size_t bytes, Work&& work) {
    char* const start = static_cast<char*>(at);
    for (std::size_t from = 0; from < bytes; from += kFreshBytesPerCheck) {
        if (from > 0) checkInLoop();
        work(static_cast<void*>(start + from), std::min(bytes - from, kFreshBytesPerCheck));
    }
}

// While an object of this exists, check points act on a recorded signal.
class Armed {
public:
    Armed();
    ~Armed();
    Armed(const Armed&) = delete;
    Armed& operator=(const Armed&) = delete;

private:
    bool previous_;
};

// While an object of this exists, check points do not act on a recorded
// signal; the first check point after it does. For a step that must not be
// left half done: the LOG's opening, which a signal in its middle would
// leave with the run's record in the temporary LOG and an empty LOG. Such a
// step does not wait for the terminal (a terminal read waiting for input
// does not end on a signal while this exists).
class Deferred {
public:
    Deferred();
    ~Deferred();
    Deferred(const Deferred&) = delete;
    Deferred& operator=(const Deferred&) = delete;

private:
    bool previous_;
};

// Calls its function when the scope ends, also when Interrupted leaves it:
// for a caller that takes back what a callee changed of a context (the
// files the callee opened), which the error end must know.
template <class F>
class TakeBack {
public:
    explicit TakeBack(F f) : f_(std::move(f)) {}
    ~TakeBack() { f_(); }
    TakeBack(const TakeBack&) = delete;
    TakeBack& operator=(const TakeBack&) = delete;

private:
    F f_;
};

// The signal whose Interrupted ended the run; 0 when none did.
int endingSignal();

// The signal's name: "SIGINT", "SIGTERM", "SIGHUP", or "signal N".
std::string signalName(int signal);

// For tests: forgets the recorded signal and the one that ended the run,
// and a signal asked for in a loop.
void resetForTests();

// For tests: SIGNAL is recorded, as if it came then, at the NTH loop check
// point (checkInLoop) reached from now on, so that a test can stop a loop
// that other check points come before.
void signalInLoopForTests(int signal, int nth = 1);

// For tests: from now on the check points of every kind (check, and the
// checking passes of checkInLoop and checkEvery) are counted, the first
// being number 1, and SIGNAL is recorded, as if it came then, at check
// point NTH (with NTH 0, at none). With SIGSTOP the process stops itself
// there instead, so that a test can send it a real signal at that check
// point and continue it.
void signalAtCheckForTests(int signal, std::int64_t nth);

// For tests: what the count of check points saw since
// signalAtCheckForTests (all 0 when nothing was counted).
struct CheckCounts {
    std::int64_t passed = 0;     // check points passed
    std::int64_t lastArmed = 0;  // the last one passed while acting was armed
    std::int64_t signalled = 0;  // the first one that found a signal recorded
    std::int64_t actedOn = 0;    // the one that acted on it
    bool actedInLoop = false;    // whether that was a loop's check point
};
CheckCounts checkCountsForTests();

// For tests: from now on WATCH (none with nullptr) is called at every
// check point counted (see signalAtCheckForTests) with its number and
// whether it is a loop's, before a signal is recorded there, so that a
// test can see what the run had done at each. resetForTests forgets it.
using CheckWatch = void (*)(std::int64_t number, bool inLoop);
void watchChecksForTests(CheckWatch watch);

}  // namespace platform::interrupts
