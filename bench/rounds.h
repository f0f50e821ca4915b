// What the benchmarks share: the time of one round, the median of
// several, the medians of two things timed in turn, a benchmark's heading,
// the line that sets a time beside its anchor and the target
// ratio; the room left on the disk of a scratch folder, and a program
// started there as a child process.
#pragma once

#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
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

// The heading of a benchmark that times WHAT in ROUNDS rounds taken in
// turn: "WHAT,", then a line saying so.
inline void heading(const std::string& what, int rounds) {
    std::printf("%s,\nmedians of %d rounds taken in turn after a warm-up:\n", what.c_str(), rounds);
    std::fflush(stdout);
}

// The medians of ROUNDS rounds of FIRST and of SECOND, each timed, the
// two taken in turn so that a change of the machine's pace falls on both.
template <class First, class Second>
std::pair<double, double> mediansInTurn(int rounds, First&& first, Second&& second) {
    std::vector<double> a, b;
    for (int round = 0; round < rounds; ++round) {
        a.push_back(seconds(first));
        b.push_back(seconds(second));
    }
    return {median(std::move(a)), median(std::move(b))};
}

// "WHAT  ours ms  anchor ms  ratio (target at most TARGET: met|MISSED)".
inline void report(const char* what, double ours, double theirs, double target) {
    const double ratio = ours / theirs;
    std::printf("  %-44s %9.2f ms   anchor %9.2f ms   ratio %.2f (target at most %.1f: %s)\n", what, ours * 1e3,
                theirs * 1e3, ratio, target, ratio <= target ? "met" : "MISSED");
}

// The bytes free in FOLDER's file system; 0 when it cannot be told.
inline std::uint64_t freeBytes(const std::filesystem::path& folder) {
    struct statvfs disk{};
    if (statvfs(folder.c_str(), &disk) != 0) return 0;
    return static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize;
}

// Starts WORDS (the program first) as a child process in FOLDER, its
// output thrown away; its process id, -1 when it cannot be started.
inline pid_t startChild(const std::vector<std::string>& words, const std::filesystem::path& folder) {
    std::vector<char*> argv;
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null < 0 || chdir(folder.c_str()) != 0) _exit(127);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    return pid;
}

}  // namespace bench_rounds
