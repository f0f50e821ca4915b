// What the benchmarks of the set routines share: the time of one round,
// the median of several, and the line that sets a time beside its anchor
// and the target ratio.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace bench_rounds {

inline double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// The seconds F takes.
template <class F>
double seconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// "WHAT  ours ms  anchor ms  ratio (target at most TARGET: met|MISSED)".
inline void report(const char* what, double ours, double theirs, double target) {
    const double ratio = ours / theirs;
    std::printf("  %-44s %9.2f ms   anchor %9.2f ms   ratio %.2f (target at most %.1f: %s)\n", what, ours * 1e3,
                theirs * 1e3, ratio, target, ratio <= target ? "met" : "MISSED");
}

}  // namespace bench_rounds
