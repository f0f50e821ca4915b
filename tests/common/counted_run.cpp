#include "tests/common/counted_run.h"

#include <fstream>

namespace testing_support {

platform::interrupts::CheckCounts checkCountsIn(const std::filesystem::path& name) {
    platform::interrupts::CheckCounts c;
    int inLoop = 0;
    std::ifstream in(name);
    if (!(in >> c.passed >> c.lastArmed >> c.signalled >> c.actedOn >> inLoop)) return {};
    c.actedInLoop = inLoop == 1;
    return c;
}

Lines countedEnvironment(std::int64_t nth, int signal, const std::filesystem::path& counts) {
    return {"PULSAR_SIGNAL_AT_CHECK=" + std::to_string(nth) + ":" + std::to_string(signal),
            "PULSAR_CHECK_COUNTS=" + counts.string()};
}

CountedRun runCounted(const std::string& exe, const Lines& args, ChildPlace place, std::int64_t nth, int signal,
                      const std::filesystem::path& counts) {
    std::filesystem::remove(counts);
    const Lines environment = countedEnvironment(nth, signal, counts);
    place.environment.insert(place.environment.end(), environment.begin(), environment.end());
    CountedRun run;
    run.outcome = runChildIn(exe, args, place);
    run.counts = checkCountsIn(counts);
    return run;
}

std::int64_t firstCheckPointShowing(const std::function<std::string(std::int64_t)>& outputStoppedAt,
                                    const std::string& text, std::int64_t last) {
    std::int64_t low = 1;
    std::int64_t high = last + 1;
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
