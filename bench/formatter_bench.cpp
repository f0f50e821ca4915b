// The message formatter (qvtog) cutting one long item into lines: items of
// 1, 4 and 16 MB of words of 1 to 12 letters between blanks, written with
// the template "%t" to a unit of width 80 whose file is the null device;
// once as plain text and once as a comment (the item begins with "!", so
// that every line it is cut into begins with "!" too).
//
// Prints the median time of several rounds, after a warm-up round, per
// size and the time per byte; the target is that the time per byte grows
// by at most 1.5 times from 1 to 16 MB (the cutting is one pass over the
// item, so the time is in proportion to its length).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/files.h"
#include "services/error_return.h"
#include "services/fixed_text.h"
#include "services/formatter.h"
#include "services/run_control.h"
#include "services/unit_pool.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kMegabyte = 1024 * 1024;
constexpr int kMeasuredRounds = 5;  // after one warm-up round
constexpr double kGrowthTarget = 1.5;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "formatter_bench: %s\n", what.c_str());
    std::exit(1);
}

// An item of BYTES bytes: words of 1 to 12 letters, one blank after each;
// with COMMENT it begins with "!".
std::string item(std::size_t bytes, bool comment) {
    std::string text;
    text.reserve(bytes);
    if (comment) text.push_back('!');
    for (std::size_t word = 0; text.size() < bytes; ++word) {
        text.append(1 + word * 7 % 12, static_cast<char>('a' + word % 26));
        text.push_back(' ');
    }
    text.resize(bytes);
    return text;
}

// The median time in seconds of writing ITEM to UNIT.
double medianSeconds(int unit, const std::string& text) {
    std::vector<double> times;
    for (int round = 0; round <= kMeasuredRounds; ++round) {
        services::FixedString err = services::newErrorText();
        const auto start = Clock::now();
        services::qvtog('f', unit, "%t", R"(\x)", R"(\x)", text, " ", " ", 0, 0, 0.0f, 0.0f, err);
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        if (services::isError(err)) fail("qvtog failed: " + std::string(err.trimmed()));
        if (round > 0) times.push_back(seconds);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main() {
    services::resetRunControl();
    services::setRunControlDefaults(0);  // terminal lines to the terminal only
    services::FixedString err = services::newErrorText();
    int unit = 0;
    services::qvunit("new", unit, err);
    if (services::isError(err)) fail("no unit");
    if (platform::openFile(unit, "/dev/null", platform::FileKind::Formatted, platform::OpenStatus::OldReadWrite) != 0)
        fail("the null device cannot be opened");

    std::printf("The formatter cutting one item into lines of 80 columns, medians of %d rounds after a warm-up:\n",
                kMeasuredRounds);
    for (const bool comment : {false, true}) {
        const char* label = comment ? "comment" : "text";
        double first = 0.0;
        double last = 0.0;
        for (const std::size_t megabytes : {1u, 4u, 16u}) {
            const std::size_t bytes = megabytes * kMegabyte;
            const double seconds = medianSeconds(unit, item(bytes, comment));
            const double perByte = seconds / static_cast<double>(bytes) * 1e9;
            std::printf("  %-8s %3zu MB  %8.2f ms  %6.2f ns/byte\n", label, megabytes, seconds * 1e3, perByte);
            if (megabytes == 1) first = perByte;
            last = perByte;
        }
        const double growth = last / first;
        std::printf("  %-8s time per byte from 1 to 16 MB grows %.2f times (target at most %.1f: %s)\n", label,
                    growth, kGrowthTarget, growth <= kGrowthTarget ? "met" : "MISSED");
    }
    platform::closeUnit(unit);
    return 0;
}
