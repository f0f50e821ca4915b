// Writes and reads back about 400 MB of 32000-byte records through the file
// layer, and the same framed bytes with plain fwrite/fread, in alternation,
// all from the page cache. Prints the median time of each phase and the
// layer's speed as a fraction of the plain one.
//
// The files live in a scratch folder made in the current folder and removed
// at the end. With less than 1 GB free there, the amount is scaled down.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/statvfs.h>
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/files.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Payload only. With a 4-byte length before and after it, each record takes 32008 bytes in the
// plain file.
constexpr std::size_t kRecordBytes = 32000;
constexpr std::int64_t kWantedBytes = 400'000'000;
constexpr std::int64_t kOneGigabyte = 1'000'000'000;
constexpr int kMeasuredRounds = 7;  // after one warm-up round
constexpr int kUnit = 51;

// Filled once by prepare before the benchmark runs; all four phases then use the same records
// count and payload, so both files carry identical data.
struct Setup {
    fs::path folder;
    std::size_t records = 0;
    std::vector<char> payload;
};

Setup setup;

// The four phases of a round, and their times in seconds per measured round.
enum Phase { LayerWrite, PlainWrite, LayerRead, PlainRead, PhaseCount };
// Indexed by Phase, as is times, so the order must follow the enumerators.
const char* const kPhaseNames[PhaseCount] = {"layer write", "plain write", "layer read", "plain read"};
std::vector<double> times[PhaseCount];

// Ends the process from any depth, so it removes the scratch folder itself, as the clean-up in
// main is not reached. The error_code overload keeps a failed removal from throwing. A status of 0
// means there is no platform status to print.
[[noreturn]] void fail(const std::string& what, int status = 0) {
    std::fprintf(stderr, "file_layer_bench: %s", what.c_str());
    if (status) std::fprintf(stderr, " (status %d: %s)", status, platform::statusText(status).c_str());
    std::fprintf(stderr, "\n");
    std::error_code ec;
    fs::remove_all(setup.folder, ec);
    std::exit(1);
}

void check(int status, const char* what) {
    if (status != 0) fail(what, status);
}

std::string layerFile() { return (setup.folder / "layer.bin").string(); }
std::string plainFile() { return (setup.folder / "plain.bin").string(); }

// Opening and closing are part of the timed phase, as they are in writePlain. Replace lets each
// round overwrite the file left by the previous one.
void writeThroughLayer() {
    check(platform::openFile(kUnit, layerFile(), platform::FileKind::Unformatted,
                             platform::OpenStatus::Replace),
          "open for writing");
    for (std::size_t i = 0; i < setup.records; ++i)
        check(platform::writeRecord(kUnit, setup.payload), "write");
    check(platform::closeUnit(kUnit), "close after writing");
}

void writePlain() {
    std::FILE* f = std::fopen(plainFile().c_str(), "wb");
    if (!f) fail("plain open for writing");
    // The record length is written on both sides of the payload, which gives this file the framing
    // that readPlain checks.
    auto length = static_cast<std::int32_t>(kRecordBytes);
    for (std::size_t i = 0; i < setup.records; ++i) {
        if (std::fwrite(&length, 4, 1, f) != 1 || std::fwrite(setup.payload.data(), 1, kRecordBytes, f) != kRecordBytes ||
            std::fwrite(&length, 4, 1, f) != 1)
            fail("plain write");
    }
    if (std::fclose(f) != 0) fail("plain close after writing");
}

void readThroughLayer(std::vector<char>& into) {
    check(platform::openFile(kUnit, layerFile(), platform::FileKind::Unformatted, platform::OpenStatus::Old),
          "open for reading");
    for (std::size_t i = 0; i < setup.records; ++i) {
        check(platform::readRecord(kUnit, into), "read");
        // Makes the buffer count as used, so the compiler cannot drop the work that filled it.
        benchmark::DoNotOptimize(into.data());
    }
    // After the expected number of records the next one must be the end of file; otherwise the
    // layer's file holds more than was written.
    if (platform::skipRecord(kUnit) != platform::kStatusEndOfFile) fail("layer file longer than written");
    check(platform::closeUnit(kUnit), "close after reading");
}

void readPlain(std::vector<char>& into) {
    std::FILE* f = std::fopen(plainFile().c_str(), "rb");
    if (!f) fail("plain open for reading");
    for (std::size_t i = 0; i < setup.records; ++i) {
        std::int32_t lead = 0, trail = 0;
        // Both length markers are compared with the expected size, so a short read or lost framing
        // stops the run instead of yielding a time.
        if (std::fread(&lead, 4, 1, f) != 1 || lead != static_cast<std::int32_t>(kRecordBytes) ||
            std::fread(into.data(), 1, kRecordBytes, f) != kRecordBytes || std::fread(&trail, 4, 1, f) != 1 ||
            trail != lead)
            fail("plain read");
        benchmark::DoNotOptimize(into.data());
    }
    std::fclose(f);
}

template <class Work>
double timed(Work&& work) {
    auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// One round per iteration: the layer and plain phases alternate, and which
// of the two goes first alternates from round to round. Round 0 warms up.
void BM_LayerAgainstPlain(benchmark::State& state) {
    // One buffer serves both readers in every round, so its allocation stays outside the timed
    // phases.
    std::vector<char> into(kRecordBytes);
    int round = 0;
    for (auto _ : state) {
        double t[PhaseCount] = {};
        bool layerFirst = round % 2 == 0;
        for (int pass = 0; pass < 2; ++pass) {
            // In round 0 layerFirst is true, so pass 0 runs the layer and pass 1 the plain code;
            // in round 1 pass 0 compares true with false and runs the plain code first. Either way
            // each runs once.
            if ((pass == 0) == layerFirst)
                t[LayerWrite] = timed(writeThroughLayer);
            else
                t[PlainWrite] = timed(writePlain);
        }
        // Reading starts only after both files are written and closed, and keeps the same order
        // within the round.
        for (int pass = 0; pass < 2; ++pass) {
            if ((pass == 0) == layerFirst)
                t[LayerRead] = timed([&] { readThroughLayer(into); });
            else
                t[PlainRead] = timed([&] { readPlain(into); });
        }
        // Equal sizes show that both sides moved the same number of bytes, framing included; the
        // speed ratios rest on this.
        if (fs::file_size(layerFile()) != fs::file_size(plainFile())) fail("the two files differ in size");
        if (round > 0)
            for (int p = 0; p < PhaseCount; ++p) times[p].push_back(t[p]);
        // The library's own figure is the sum of the four phases and includes the warm-up round,
        // unlike the medians in report.
        state.SetIterationTime(t[LayerWrite] + t[PlainWrite] + t[LayerRead] + t[PlainRead]);
        ++round;
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * 4 *
                            static_cast<std::int64_t>(setup.records * (kRecordBytes + 8)));
}

// Takes a copy, so sorting leaves the caller's order alone. The list must not be empty. Seven
// rounds give values[3]; an even count averages the middle two.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void prepare() {
    // mkdtemp replaces the six X characters in place, so the pattern must be a writable string,
    // and it then holds the folder's real name.
    std::string pattern = (fs::current_path() / "file-layer-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) fail("cannot make a scratch folder");
    setup.folder = pattern;

    std::int64_t bytes = kWantedBytes;
    struct statvfs disk;
    // If the free space cannot be read, the full amount is kept.
    if (statvfs(setup.folder.c_str(), &disk) == 0) {
        auto freeBytes = static_cast<std::int64_t>(disk.f_bavail) * static_cast<std::int64_t>(disk.f_frsize);
        if (freeBytes < kOneGigabyte) {
            // Two files of this size are on disk at once; keep well clear.
            bytes = std::max<std::int64_t>(freeBytes / 4, 10 * static_cast<std::int64_t>(kRecordBytes));
            std::printf("Note: only %.0f MB free in %s; writing %.0f MB per file instead of %.0f MB.\n",
                        freeBytes / 1e6, setup.folder.c_str(), bytes / 1e6, kWantedBytes / 1e6);
        }
    }
    // Rounds down to whole framed records: 400,000,000 / 32008 gives 12496. With 800 MB free, a
    // quarter is 200 MB and gives 6248. The lower bound of 320,000 bytes still gives 9.
    setup.records = static_cast<std::size_t>(bytes / static_cast<std::int64_t>(kRecordBytes + 8));
    setup.payload.resize(kRecordBytes);
    // The bytes vary (7, 38, 69 and so on) and are the same in every run.
    for (std::size_t i = 0; i < kRecordBytes; ++i) setup.payload[i] = static_cast<char>(i * 31 + 7);
}

void report() {
    double fileMB = static_cast<double>(setup.records * (kRecordBytes + 8)) / 1e6;
    std::printf("\n%zu records of %zu bytes, %.1f MB per file; medians of %d rounds after a warm-up\n",
                setup.records, kRecordBytes, fileMB, kMeasuredRounds);
    double med[PhaseCount];
    for (int p = 0; p < PhaseCount; ++p) {
        med[p] = median(times[p]);
        std::printf("  %-12s %8.3f s  %8.0f MB/s\n", kPhaseNames[p], med[p], fileMB / med[p]);
    }
    // Both files have the same size, so the speed ratio is the inverse ratio of times: 0.50 s for
    // the layer against 0.40 s plain gives 0.80.
    std::printf("  write: layer speed / plain speed = %.2f (target at least 0.8)\n", med[PlainWrite] / med[LayerWrite]);
    std::printf("  read:  layer speed / plain speed = %.2f (target at least 0.6)\n", med[PlainRead] / med[LayerRead]);
}

}  // namespace

// The fixed iteration count makes one iteration one round, warm-up included, rather than letting
// the library choose. Manual time leaves the size check out of the reported figure.
BENCHMARK(BM_LayerAgainstPlain)->Iterations(kMeasuredRounds + 1)->UseManualTime()->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    prepare();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A command-line filter can leave the benchmark unrun; times is then empty and there is no
    // median to take.
    if (!times[0].empty()) report();
    std::error_code ec;
    fs::remove_all(setup.folder, ec);
    return 0;
}
