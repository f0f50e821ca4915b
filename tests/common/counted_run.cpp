/*
 * Passes requests to a child through environment variables and turns the numbers it leaves in a
 * text file into counts, peaks and traces. The file is deleted before the child starts and read
 * after it has ended, so an earlier run's numbers cannot pass for new ones. A stop for a real
 * signal goes through the same variable as a recorded signal, with SIGSTOP as its value.
 */
#include "tests/common/counted_run.h"

#include <csignal>
#include <fstream>

#include "tests/common/scratch.h"

namespace testing_support {

namespace {

// The counts and the peak memory of the file NAME, as the counted program
// wrote them (all 0 and -1 when it wrote nothing there).
struct CountsLine {
    platform::interrupts::CheckCounts counts;
    std::int64_t peakResidentBytes = -1;
};
CountsLine countsLineIn(const std::filesystem::path& name) {
    CountsLine line;
    platform::interrupts::CheckCounts& c = line.counts;
    int inLoop = 0;
    std::ifstream in(name);
    // One failed extraction rejects the whole record, so a missing or short file yields the
    // defaults, not a half-filled line.
    if (!(in >> c.passed >> c.lastArmed >> c.signalled >> c.actedOn >> inLoop >> line.peakResidentBytes)) return {};
    c.actedInLoop = inLoop == 1;
    return line;
}

}  // namespace

platform::interrupts::CheckCounts checkCountsIn(const std::filesystem::path& name) {
    return countsLineIn(name).counts;
}

std::int64_t peakResidentIn(const std::filesystem::path& name) { return countsLineIn(name).peakResidentBytes; }

namespace {

// The variable that names the check point and the signal, and its value.
constexpr const char* kSignalAtCheck = "PULSAR_SIGNAL_AT_CHECK";
std::string signalAtCheck(std::int64_t nth, int signal) {
    return std::to_string(nth) + ":" + std::to_string(signal);
}

}  // namespace

CountedRun runCounted(const std::string& exe, const Lines& args, ChildPlace place, std::int64_t nth, int signal,
                      const std::filesystem::path& counts) {
    std::filesystem::remove(counts);
    place.environment.push_back(std::string(kSignalAtCheck) + "=" + signalAtCheck(nth, signal));
    place.environment.push_back("PULSAR_CHECK_COUNTS=" + counts.string());
    CountedRun run;
    run.outcome = runChildIn(exe, args, place);
    run.counts = checkCountsIn(counts);
    return run;
}

TracedRun runTraced(const std::string& exe, const Lines& args, ChildPlace place, const std::filesystem::path& trace) {
    std::filesystem::remove(trace);
    place.environment.push_back("PULSAR_CHECK_TRACE=" + trace.string());
    TracedRun run;
    run.outcome = runChildIn(exe, args, place);
    std::ifstream in(trace);
    PassedCheck c;
    ProcessProgress& p = c.progress;
    int inLoop = 0;
    // A record cut short ends the loop before it is stored. p refers into c, which is reused, and
    // push_back copies it.
    while (in >> c.number >> inLoop >> p.bytesWritten >> p.bytesRead >> p.peakResidentBytes) {
        c.inLoop = inLoop == 1;
        run.checks.push_back(c);
    }
    return run;
}

Outcome runStoppedAndSignalled(const std::string& exe, const Lines& args, std::int64_t nth, int signal,
                               int seconds) {
    // Named so that it lives until the call below returns.
    const EnvVar stop(kSignalAtCheck, signalAtCheck(nth, SIGSTOP));
    return runChildSignalledWhen(exe, args, isStopped, signal, seconds);
}

std::int64_t firstCheckPointShowing(const std::function<std::string(std::int64_t)>& outputStoppedAt,
                                    const std::string& text, std::int64_t last) {
    std::int64_t low = 1;
    std::int64_t high = last + 1;
    // Points below low are taken not to show the text; high shows it or is last + 1. With last 4
    // and the text shown from 3, mid is 3, then 2, and the answer 3.
    while (low < high) {
        const std::int64_t mid = low + (high - low) / 2;
        if (outputStoppedAt(mid).find(text) != std::string::npos) {
            high = mid;
        } else {
            low = mid + 1;
        }
    }
    return high;
}

}  // namespace testing_support
