// How soon a run of pulsar ends after SIGTERM while it forms a set of a
// hundred million elements: the example's start.cmf with that set statement
// at its end, run in a scratch folder inside the build folder, is sent
// SIGTERM once it is well into each stage of the statement (making the
// names and writing them to the element file, filling the element table,
// reading the names into it), told as the tests tell them, by what the run
// has written and read and its peak memory; the time from the signal to
// the run's end (its exit status 143) is measured. Likewise a run that
// forms a product set of nine million elements, sent SIGTERM as its names
// are written and their search for a repeat begins (which takes a table
// of 128 MB). For each stage the median and the worst of five runs are
// printed, with the median's ratio to the target: an end within a second
// of the signal. Each run must also have stopped within its stage. Beside
// them, the time to delete a file as large as the element file, which the
// error end deletes (the median of five, each file written anew).
//
// The runs need about 1.3 GB free in the build folder; with less the
// benchmark says so and measures nothing.
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/rounds.h"
#include "tests/common/large_set_stages.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kRounds = 5;
// The end within a second of the signal.
constexpr double kTargetSeconds = 1.0;
// The element file (1.2 GB) and the run's other files, with room to spare.
constexpr std::uint64_t kRoomNeeded = 1'300'000'000;

fs::path scratch;

// The statements of a product set of nine million elements: the run makes
// their names, writes them to a scratch file and then searches them for a
// repeated one, which the LOG's line of the product's size follows.
constexpr const char* kProductSet = "xset A (a1 - a3000) ;\nxset B (b1 - b3000) ;\nxset P = A x B ;";
constexpr std::int64_t kProductBytes = std::int64_t{9000000} * 12;
constexpr const char* kProductSized = "[Set has size 9000000.]";

// Whether the LOG of the run in the scratch folder holds LINE.
bool logHolds(const std::string& line) {
    std::ifstream in(scratch / "pulsar.log");
    for (std::string l; std::getline(in, l);)
        if (l.find(line) != std::string::npos) return true;
    return false;
}

// The search for a repeat, begun once the names are written and done once
// the LOG shows the product's size. Its progress between is not seen from
// outside: a run that has begun it counts as a quarter into it.
const testing_support::LargeSetStage kProductSearch{
    "searching the names of a product set for a repeat",
    [](const testing_support::ProcessProgress& p, std::int64_t setBytes) -> std::int64_t {
        if (p.bytesWritten < 0) return -1;
        if (p.bytesWritten < setBytes) return 0;
        return logHolds(kProductSized) ? setBytes : setBytes / 4;
    }};

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "interrupted_run_bench: %s\n", what.c_str());
    std::error_code ec;
    if (!scratch.empty()) fs::remove_all(scratch, ec);
    std::exit(1);
}

// One run of the Command file COMMANDS sent SIGTERM once it is well into
// STAGE of a set whose names take SET_BYTES bytes: the seconds from the
// signal to its end. Fails when the run ends before the stage, does not
// end as a run ended by SIGTERM, or did not stop within the stage.
double secondsToEnd(const std::string& program, const char* commands, const testing_support::LargeSetStage& stage,
                    std::int64_t setBytes) {
    const pid_t pid = bench_rounds::startChild({program, "-cmf", commands}, scratch);
    if (pid < 0) fail("fork failed");
    const timespec look{0, 1'000'000};  // 1 ms
    siginfo_t ended{};
    while (!testing_support::wellInto(stage, testing_support::progressOf(pid), setBytes)) {
        ended.si_pid = 0;
        if (waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid == pid)
            fail(std::string("the run ended before ") + stage.name);
        nanosleep(&look, nullptr);
    }
    const Clock::time_point signalled = Clock::now();
    kill(pid, SIGTERM);
    while (waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT) != 0)
        if (errno != EINTR) fail("waitid failed");
    const double seconds = std::chrono::duration<double>(Clock::now() - signalled).count();
    testing_support::ProcessProgress atEnd = testing_support::progressOf(pid);
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) fail("wait4 failed");
    atEnd.peakResidentBytes = static_cast<std::int64_t>(usage.ru_maxrss) * 1024;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 128 + SIGTERM)
        fail(std::string("the run signalled while ") + stage.name + " did not end as after SIGTERM");
    if (!testing_support::stoppedWithin(stage, atEnd, setBytes))
        fail(std::string("the run signalled while ") + stage.name + " ran on");
    return seconds;
}

// The seconds that deleting a new file of BYTES bytes takes, its pages
// still in the page cache, as the run's element file is.
double secondsToDelete(std::int64_t bytes) {
    const fs::path file = scratch / "anchor.el2";
    {
        std::ofstream out(file, std::ios::binary);
        const std::vector<char> block(1 << 20, 'c');
        for (std::int64_t left = bytes; left > 0; left -= static_cast<std::int64_t>(block.size()))
            out.write(block.data(), static_cast<std::streamsize>(std::min<std::int64_t>(left, block.size())));
        if (!out) fail("cannot write " + file.string());
    }
    return bench_rounds::seconds([&] {
        if (!fs::remove(file)) fail("cannot delete " + file.string());
    });
}

}  // namespace

int main() {
    const fs::path build(BENCH_BUILD_DIR);
    scratch = build / "interrupted_run_bench.scratch";
    std::error_code ec;
    fs::remove_all(scratch, ec);
    if (bench_rounds::freeBytes(build) < kRoomNeeded) {
        std::printf("less than 1.3 GB free in %s: the runs with a set of a hundred million elements are skipped\n",
                    build.c_str());
        return 0;
    }
    fs::create_directories(scratch);
    for (const char* name : {"pulsar.cmf", "start.cmf", "pulsar_in.har"})
        fs::copy_file(fs::path(PULSAR_EXAMPLE_BUILD) / name, scratch / name);
    fs::copy_file(scratch / "start.cmf", scratch / "product.cmf");
    std::ofstream(scratch / "start.cmf", std::ios::app) << testing_support::kLargeSet << "\n";
    std::ofstream(scratch / "product.cmf", std::ios::app) << kProductSet << "\n";

    // The median and worst time of the runs of COMMANDS signalled in STAGE
    // of a set whose names take SET_BYTES bytes.
    const auto measure = [](const char* commands, const testing_support::LargeSetStage& stage,
                            std::int64_t setBytes) {
        std::vector<double> seconds;
        for (int round = 0; round < kRounds; ++round)
            seconds.push_back(secondsToEnd(PULSAR_EXE, commands, stage, setBytes));
        const double median = bench_rounds::median(seconds);
        std::printf("  %-56s %6.3f s after the signal (worst %6.3f s), ratio to the target %.3f (target at most "
                    "%.0f s: %s)\n",
                    stage.name, median, *std::max_element(seconds.begin(), seconds.end()), median / kTargetSeconds,
                    kTargetSeconds, median <= kTargetSeconds ? "met" : "MISSED");
        std::fflush(stdout);
    };
    std::printf("pulsar ended by SIGTERM while it forms the set of \"%s\", medians of %d runs\n",
                testing_support::kLargeSet, kRounds);
    for (const testing_support::LargeSetStage& stage : testing_support::kLargeSetStages)
        measure("start.cmf", stage, testing_support::kLargeSetBytes);
    std::printf("pulsar ended by SIGTERM while it forms the product of two sets of 3000 elements, medians of %d runs\n",
                kRounds);
    measure("product.cmf", kProductSearch, kProductBytes);
    std::vector<double> deletes;
    for (int round = 0; round < kRounds; ++round) deletes.push_back(secondsToDelete(testing_support::kLargeSetBytes));
    std::printf("  %-56s %6.3f s\n", "anchor: deleting a file as large as the element file",
                bench_rounds::median(deletes));
    fs::remove_all(scratch, ec);
    return 0;
}
