// Writes and reads back real arrays of 500 x 100 x 1000 values (50 million,
// 200 MB) on Header Array files: stored FULL, and stored sparse with 1% of
// the values not zero. The same number of bytes is written and read with
// one plain fwrite/fread of the whole buffer. One warm-up round, then at
// least five measured rounds; prints the medians, the speed of the FULL
// writer and reader as a fraction of the plain one, the sparse rates in
// elements per second, and the peak resident memory.
//
// The memory that reading a FULL array takes beyond the caller's array is
// measured in a child process of its own, forked while this process is
// still small, so that its peak holds nothing else.
//
// The files live in a scratch folder made in the current folder and removed
// at the end.
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "headerarray/creation_info.h"
#include "headerarray/real_read.h"
#include "headerarray/real_write.h"
#include "headerarray/standalone_run.h"
#include "platform/files.h"
#include "services/basic_settings.h"
#include "services/error_return.h"
#include "services/fixed_text.h"
#include "services/open_files.h"
#include "services/run_control.h"
#include "services/start.h"
#include "services/unit_pool.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using Seven = std::array<int, 7>;

constexpr Seven kShape{500, 100, 1000, 1, 1, 1, 1};
constexpr std::size_t kValues = 500u * 100u * 1000u;
constexpr Seven kOnes{1, 1, 1, 1, 1, 1, 1};
constexpr int kMeasuredRounds = 9;  // after one warm-up round
constexpr int kRecordLimit = 8000;
constexpr double kMegabyte = 1024.0 * 1024.0;

fs::path folder;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "real_arrays_bench: %s\n", what.c_str());
    std::error_code ec;
    fs::remove_all(folder, ec);
    std::exit(1);
}

void checkText(const services::FixedString& err, const char* what) {
    if (services::isError(err.view())) fail(std::string(what) + ": " + std::string(err.trimmed()));
}

std::string fileIn(const char* name) { return (folder / name).string(); }

// Peak resident memory of this process so far, in MB.
double peakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) * 1024.0 / kMegabyte;
}

// A unit of the pool with NAME connected as an unformatted file.
int openUnit(const std::string& name, platform::OpenStatus status) {
    services::FixedString err = services::newErrorText();
    int unit = 0;
    services::qvunit("new", unit, err);
    checkText(err, "unit pool");
    if (platform::openFile(unit, name, platform::FileKind::Unformatted, status) != 0)
        fail("cannot open " + name);
    return unit;
}

void closeUnit(int unit) {
    if (platform::closeUnit(unit) != 0) fail("close failed");
    services::FixedString err = services::newErrorText();
    services::qvunit("end", unit, err);
}

// Writes ARRAY at header ARRA of the file NAME, sparse where it pays when
// SPARSE.
void writeArray(const std::string& name, const std::vector<float>& array, bool sparse) {
    services::qvbas1.WriteSparse = sparse;
    const int unit = openUnit(name, platform::OpenStatus::Replace);
    services::FixedString err = services::newErrorText();
    headerarray::put7r(unit, "ARRA", array, kShape, kOnes, kShape, "benchmark array", kRecordLimit,
                       false, err);
    checkText(err, "put7r");
    closeUnit(unit);
}

// Reads header ARRA of the file NAME straight into ARRAY.
void readArray(const std::string& name, std::vector<float>& array) {
    const int unit = openUnit(name, platform::OpenStatus::Old);
    services::FixedString err = services::newErrorText();
    services::FixedString longName(70);
    Seven counts = kShape;
    std::vector<float> noWork;
    headerarray::fgtr7c(unit, "ARRA", array, kShape, kOnes, counts, false, longName, 0, noWork, 1, err);
    checkText(err, "fgtr7c");
    closeUnit(unit);
}

void plainWrite(const std::string& name, const std::vector<float>& array) {
    std::FILE* f = std::fopen(name.c_str(), "wb");
    if (f == nullptr) fail("fopen for writing");
    if (std::fwrite(array.data(), sizeof(float), array.size(), f) != array.size()) fail("fwrite");
    if (std::fclose(f) != 0) fail("fclose");
}

void plainRead(const std::string& name, std::vector<float>& array) {
    std::FILE* f = std::fopen(name.c_str(), "rb");
    if (f == nullptr) fail("fopen for reading");
    if (std::fread(array.data(), sizeof(float), array.size(), f) != array.size()) fail("fread");
    std::fclose(f);
}

std::vector<float> fullValues() {
    std::vector<float> v(kValues);
    for (std::size_t i = 0; i < kValues; ++i) v[i] = static_cast<float>(i % 1000003) * 0.5f + 1.0f;
    return v;
}

std::vector<float> sparseValues() {
    std::vector<float> v(kValues, 0.0f);
    for (std::size_t i = 0; i < kValues; i += 100) v[i] = static_cast<float>(i / 100 + 1);
    return v;
}

template <class F>
double seconds(F&& f) {
    const auto start = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2.0;
}

// Runs F in a child process; fails when the child does not end with 0.
template <class F>
void inChild(F&& f) {
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0) fail("fork");
    if (pid == 0) {
        f();
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        fail("child process failed");
}

}  // namespace

int main() {
    char pattern[] = "real_arrays_bench.XXXXXX";
    if (mkdtemp(pattern) == nullptr) fail("cannot make the scratch folder");
    folder = fs::absolute(pattern);
    struct statvfs space {};
    if (statvfs(folder.c_str(), &space) == 0 &&
        static_cast<double>(space.f_bavail) * static_cast<double>(space.f_frsize) < 1.0e9)
        fail("less than 1 GB free in the current folder");

    services::FixedString err = services::newErrorText();
    headerarray::startStandaloneRun(err);
    checkText(err, "start");
    services::qvseha("off", err);
    checkText(err, "echo setting");

    const std::string ours = fileIn("ours.har");
    const std::string plain = fileIn("plain.bin");
    const std::string sparse = fileIn("sparse.har");

    // The memory of a FULL read on the exact path, beyond the caller's array.
    inChild([&] { writeArray(ours, fullValues(), false); });
    inChild([&] {
        std::vector<float> array(kValues, -1.0f);
        const double before = peakMegabytes();
        readArray(ours, array);
        const double after = peakMegabytes();
        const double arrayMb = static_cast<double>(kValues * sizeof(float)) / kMegabyte;
        std::printf("FULL read, exact path: peak %.1f MB before the read (caller's array %.1f MB),"
                    " %.1f MB after: %.2f MB taken by the read\n",
                    before, arrayMb, after, after - before);
    });

    const std::vector<float> full = fullValues();
    const std::vector<float> sparseArray = sparseValues();
    std::vector<float> back(kValues);
    std::vector<double> oursWrite, plainWrites, oursRead, plainReads, sparseWrite, sparseRead;
    for (int round = 0; round <= kMeasuredRounds; ++round) {
        // Each write makes a new file: rewriting a file cut to length 0
        // makes some file systems start writing it to disk at close, which
        // would time the disk instead of the page cache.
        for (const std::string& f : {ours, plain, sparse}) fs::remove(f);
        const double ow = seconds([&] { writeArray(ours, full, false); });
        const double pw = seconds([&] { plainWrite(plain, full); });
        const double orr = seconds([&] { readArray(ours, back); });
        if (back != full) fail("FULL array read back differs");
        const double pr = seconds([&] { plainRead(plain, back); });
        const double sw = seconds([&] { writeArray(sparse, sparseArray, true); });
        const double sr = seconds([&] { readArray(sparse, back); });
        if (back != sparseArray) fail("sparse array read back differs");
        if (round == 0) continue;  // warm-up
        oursWrite.push_back(ow);
        plainWrites.push_back(pw);
        oursRead.push_back(orr);
        plainReads.push_back(pr);
        sparseWrite.push_back(sw);
        sparseRead.push_back(sr);
    }

    const double megabytes = static_cast<double>(kValues * sizeof(float)) / kMegabyte;
    const double ow = median(oursWrite), pw = median(plainWrites);
    const double orr = median(oursRead), pr = median(plainReads);
    std::printf("Array of 500 x 100 x 1000 reals (%.0f MB), medians of %d rounds after a warm-up:\n",
                megabytes, kMeasuredRounds);
    std::printf("  FULL write  %.3f s (%.0f MB/s)   plain fwrite %.3f s (%.0f MB/s)   ratio %.2f"
                " (target at least 0.90: %s)\n",
                ow, megabytes / ow, pw, megabytes / pw, pw / ow, pw / ow >= 0.9 ? "met" : "NOT met");
    std::printf("  FULL read   %.3f s (%.0f MB/s)   plain fread  %.3f s (%.0f MB/s)   ratio %.2f"
                " (target at least 0.80: %s)\n",
                orr, megabytes / orr, pr, megabytes / pr, pr / orr, pr / orr >= 0.8 ? "met" : "NOT met");
    const double sw = median(sparseWrite), sr = median(sparseRead);
    std::printf("  sparse (1%% non-zero) write %.3f s (%.1f million elements/s), read %.3f s"
                " (%.1f million elements/s)\n",
                sw, static_cast<double>(kValues) / sw / 1e6, sr, static_cast<double>(kValues) / sr / 1e6);
    std::printf("  sparse file %.1f MB\n", static_cast<double>(fs::file_size(sparse)) / kMegabyte);
    std::printf("Peak resident memory of the timed rounds: %.1f MB (three arrays of %.0f MB held)\n",
                peakMegabytes(), megabytes);

    std::error_code ec;
    fs::remove_all(folder, ec);
    return 0;
}
