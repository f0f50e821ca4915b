// The duplicate-name check (qvcda "first", letter case ignored) over lists
// of distinct names in 12-character fields: 100 thousand and 1 million
// names, each in a sequential pattern ("c1" to "cN", blank-padded) and
// drawn at random (12 letters and digits). One further list of 1 million
// random names ends with a copy of a name from its middle.
//
// For every list it prints the probes per name (1 + the check's own SKIPS
// count per name, read from its debug line under flag 185) and the time
// per name, next to std::unordered_set<std::string_view> inserting views
// of the same 12-character fields (reserved for N names) in the same run.
// Each time is the median of several rounds after a warm-up round, the
// rounds of the two taken in turn.
//
// The names of a table's cells, "c{row}_r{column}" (400 x 400 and 800 x
// 800 of them), are measured the same way; for them it also prints the
// time of the 640 thousand names and its ratio to the time of the 160
// thousand, next to the same ratio of the standard set (above 4 as the
// larger table leaves the cache).
//
// Targets: from the smaller to the larger list of one pattern, the probes
// per name grow by at most 1.5 times; the time per name is at most 1.5
// times the standard set's; the 640 thousand cells take at most a quarter
// of a second.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "bench/rounds.h"
#include "platform/console.h"
#include "services/debug_options.h"
#include "services/error_return.h"
#include "services/fixed_text.h"
#include "services/name_hash.h"
#include "services/run_control.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::size_t kWidth = 12;
constexpr int kMeasuredRounds = 9;  // after one warm-up round
constexpr double kGrowthTarget = 1.5;
constexpr double kTimeTarget = 1.5;
constexpr double kCellsTimeTarget = 0.25;  // seconds

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "name_hash_bench: %s\n", what.c_str());
    std::exit(1);
}

// N names in fields of 12 characters, one after another.
struct Names {
    std::string text;
    int count = 0;
    services::CharArrayView view() const { return {text.data(), kWidth, static_cast<std::size_t>(count)}; }
    std::string_view at(int i) const { return {text.data() + static_cast<std::size_t>(i) * kWidth, kWidth}; }
    void add(std::string name) {
        name.resize(kWidth, ' ');
        text += name;
        ++count;
    }
};

Names sequential(int n) {
    Names names;
    names.text.reserve(static_cast<std::size_t>(n) * kWidth);
    for (int i = 1; i <= n; ++i) {
        std::string name = "c";
        name += std::to_string(i);
        names.add(name);
    }
    return names;
}

// The names "c{row}_r{column}" of the cells of a ROWS x COLUMNS table.
Names cells(int rows, int columns) {
    Names names;
    names.text.reserve(static_cast<std::size_t>(rows) * static_cast<std::size_t>(columns) * kWidth);
    for (int i = 1; i <= rows; ++i) {
        for (int j = 1; j <= columns; ++j) names.add("c" + std::to_string(i) + "_r" + std::to_string(j));
    }
    return names;
}

Names random(int n, std::mt19937_64& generator) {
    static const char alphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::uniform_int_distribution<int> pick(0, 35);
    Names names;
    names.text.reserve(static_cast<std::size_t>(n) * kWidth);
    std::unordered_set<std::string> seen;
    seen.reserve(static_cast<std::size_t>(n));
    while (names.count < n) {
        std::string name(kWidth, ' ');
        for (char& c : name) c = alphabet[pick(generator)];
        if (seen.insert(name).second) names.add(name);
    }
    return names;
}

using bench_rounds::median;

struct CheckResult {
    bool found = false;
    int first = 0, second = 0;
    long long skips = 0;
    double seconds = 0.0;
    double standardSeconds = 0.0;
};

// One qvcda "first" call; the probe count is read from its debug line.
CheckResult checkOnce(const Names& names) {
    CheckResult r;
    services::FixedString err = services::newErrorText();
    platform::console::Capture capture;
    const Clock::time_point start = Clock::now();
    services::qvcda("first", names.count, names.view(), true, r.found, r.first, r.second, err);
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (services::isError(err.view())) fail("qvcda: " + std::string(err.trimmed()));
    const std::string& out = capture.out();
    const std::size_t at = out.find("SKIPS=");
    if (at == std::string::npos) fail("no probe count written");
    r.skips = std::atoll(out.c_str() + at + 6);
    return r;
}

// The standard set inserting the same names until one is refused; the
// number inserted and the time.
double standardOnce(const Names& names, int& inserted) {
    const Clock::time_point start = Clock::now();
    std::unordered_set<std::string_view> set;
    set.reserve(static_cast<std::size_t>(names.count));
    inserted = 0;
    for (int i = 0; i < names.count; ++i) {
        if (!set.insert(names.at(i)).second) break;
        ++inserted;
    }
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Both on the same names, a round of each in turn so that a change in the
// machine's load falls on both: the median times of the measured rounds.
struct Pair {
    CheckResult check;
    double standard = 0.0;
    int inserted = 0;
};

Pair measurePair(const Names& names) {
    Pair pair;
    checkOnce(names);  // warm-up
    standardOnce(names, pair.inserted);
    std::vector<double> ours, theirs;
    for (int round = 0; round < kMeasuredRounds; ++round) {
        pair.check = checkOnce(names);
        ours.push_back(pair.check.seconds);
        theirs.push_back(standardOnce(names, pair.inserted));
    }
    pair.check.seconds = median(ours);
    pair.standard = median(theirs);
    return pair;
}

struct Row {
    double probesPerName = 0.0;
    double ratio = 0.0;
    double seconds = 0.0;
    double standardSeconds = 0.0;
};

Row measure(const char* label, const Names& names) {
    const Pair pair = measurePair(names);
    const CheckResult& check = pair.check;
    const double standard = pair.standard;
    if (check.found) fail(std::string(label) + ": a duplicate among distinct names");
    if (pair.inserted != names.count) fail(std::string(label) + ": the standard set refused a name");
    const double n = names.count;
    Row row;
    row.probesPerName = (n + static_cast<double>(check.skips)) / n;
    row.ratio = check.seconds / standard;
    row.seconds = check.seconds;
    row.standardSeconds = standard;
    std::printf("  %-10s %9d names  SKIPS %9lld  probes/name %.3f   %6.1f ns/name   std set %6.1f ns/name"
                "   ratio %.2f (target at most %.1f: %s)\n",
                label, names.count, check.skips, row.probesPerName, check.seconds / n * 1e9,
                standard / n * 1e9, row.ratio, kTimeTarget, row.ratio <= kTimeTarget ? "met" : "MISSED");
    return row;
}

void growth(const char* pattern, const Row& small, const Row& large) {
    const double g = large.probesPerName / small.probesPerName;
    std::printf("  %-10s probes/name from 100 thousand to 1 million grow %.3f times (target at most %.1f: %s)\n",
                pattern, g, kGrowthTarget, g <= kGrowthTarget ? "met" : "MISSED");
}

}  // namespace

int main() {
    services::resetRunControl();
    services::setRunControlDefaults(0);  // terminal lines to the terminal only
    services::debugFlag(185) = 1;   // the probe count of each check

    std::mt19937_64 generator(20080401);
    const Names seqSmall = sequential(100000);
    const Names seqLarge = sequential(1000000);
    const Names randSmall = random(100000, generator);
    Names randLarge = random(1000000, generator);

    bench_rounds::heading(
        "Duplicate-name check (qvcda \"first\", case ignored) against std::unordered_set<std::string_view>",
        kMeasuredRounds);
    const Row s1 = measure("sequential", seqSmall);
    const Row s2 = measure("sequential", seqLarge);
    const Row r1 = measure("random", randSmall);
    const Row r2 = measure("random", randLarge);
    growth("sequential", s1, s2);
    growth("random", r1, r2);

    const Row c1 = measure("cells", cells(400, 400));
    const Row c2 = measure("cells", cells(800, 800));
    std::printf("  cells      640 thousand names %.3f s (target at most %.2f s: %s), %.2f times the time of"
                " 160 thousand (std set %.2f times)\n",
                c2.seconds, kCellsTimeTarget, c2.seconds <= kCellsTimeTarget ? "met" : "MISSED",
                c2.seconds / c1.seconds, c2.standardSeconds / c1.standardSeconds);

    // The large random list with its last name replaced by a middle one.
    Names withDuplicate = randLarge;
    const int middle = withDuplicate.count / 2;
    std::copy_n(withDuplicate.at(middle).data(), kWidth,
                withDuplicate.text.data() + static_cast<std::size_t>(withDuplicate.count - 1) * kWidth);
    const Pair pair = measurePair(withDuplicate);
    const CheckResult& dup = pair.check;
    const double standard = pair.standard;
    const int inserted = pair.inserted;
    if (!dup.found || dup.first != middle + 1 || dup.second != withDuplicate.count)
        fail("the duplicate at the end was not reported as expected");
    if (inserted != withDuplicate.count - 1) fail("the standard set did not stop at the last name");
    const double n = withDuplicate.count;
    const double ratio = dup.seconds / standard;
    std::printf("  duplicate at the end: names %d and %d, SKIPS %lld, probes/name %.3f, %.1f ns/name,"
                " std set %.1f ns/name, ratio %.2f (target at most %.1f: %s)\n",
                dup.first, dup.second, dup.skips, (n + static_cast<double>(dup.skips)) / n,
                dup.seconds / n * 1e9, standard / n * 1e9, ratio, kTimeTarget,
                ratio <= kTimeTarget ? "met" : "MISSED");
    return 0;
}
