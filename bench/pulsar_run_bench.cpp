// A run of pulsar end to end on the example at a large scale, against a
// plain-I/O anchor.
//
// In a scratch folder inside the build folder pulsargen writes the scaled
// example (with less than 1 GB free there, a smaller scale, and a message
// saying so). The scaled Auxiliary files differ from those beside the
// built program, and the program opens the files beside its own resolved
// path, so the program is copied into the folder and the copy is run.
//
// Each round runs, as child processes and from the page cache, the program
// with the example's pulsar.cmf, the anchor (pulsar_anchor: fread of the
// same input file, as many bytes allocated and touched as the two computed
// coefficients hold, fwrite of as many bytes as the run's output files
// hold) and the program with "NDS = yes ;" added (no Display). One warm-up
// round is discarded. Wall time and peak resident memory (wait4) of each
// child; the medians, the sizes and the ratios are printed. The two
// formula routines are then timed in-process on the scaled arrays, filled
// by the generator with the values the data file holds. The scratch folder
// is deleted at the end.
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "bench/rounds.h"
#include "platform/console.h"
#include "program/pulsar/model/formulas.h"
#include "services/error_return.h"
#include "services/run_control.h"
#include "tools/auxwrite/description.h"
#include "tools/pulsargen/pulsargen.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kScale = "60,300,10,400,40";
constexpr const char* kSmallScale = "30,150,10,200,20";
constexpr std::uint64_t kOneGigabyte = 1'000'000'000;
constexpr int kMeasuredRounds = 5;  // after one warm-up round

fs::path scratch;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "pulsar_run_bench: %s\n", what.c_str());
    std::error_code ec;
    if (!scratch.empty()) fs::remove_all(scratch, ec);
    std::exit(1);
}

// One child's wall time in seconds and peak resident memory in bytes.
struct Usage {
    double seconds = 0;
    double peakBytes = 0;
};

// Runs WORDS (the program first) in FOLDER with its output thrown away;
// fails unless it ends with status 0.
Usage runChild(const std::vector<std::string>& words, const fs::path& folder) {
    std::vector<char*> argv;
    for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid < 0) fail("fork failed");
    if (pid == 0) {
        const int null = open("/dev/null", O_WRONLY);
        if (null < 0 || chdir(folder.c_str()) != 0) _exit(127);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) fail("wait4 failed");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail("child " + words[0] + " failed");
    return {seconds, static_cast<double>(usage.ru_maxrss) * 1024.0};
}

std::uintmax_t bytesOf(const fs::path& folder, std::initializer_list<const char*> names) {
    std::uintmax_t sum = 0;
    for (const char* name : names) {
        std::error_code ec;
        const std::uintmax_t n = fs::file_size(folder / name, ec);
        if (!ec) sum += n;
    }
    return sum;
}

// The medians of a series of runs.
struct Series {
    std::vector<double> seconds, peaks;
    void add(const Usage& u) {
        seconds.push_back(u.seconds);
        peaks.push_back(u.peakBytes);
    }
    double time() const { return bench_rounds::median(seconds); }
    double peak() const { return bench_rounds::median(peaks); }
};

// The two formulas on the arrays at SCALE: their median times in seconds
// and the bytes the two computed coefficients hold.
struct FormulaTimes {
    double s00001 = 0, s00002 = 0;
    std::uint64_t coefficientBytes = 0;
};

// The array at HEADER of the data file.
const pulsargen::DataArray& arrayAt(const std::vector<pulsargen::DataArray>& arrays, const char* header) {
    for (const pulsargen::DataArray& a : arrays) {
        if (a.header == header) return a;
    }
    fail(std::string("the generator wrote no array at header ") + header);
}

FormulaTimes timeFormulas(const char* scaleText) {
    auxwrite::Breaches breaches;
    auxwrite::Description d = auxwrite::loadDescription(PULSAR_MODEL, breaches);
    pulsargen::Scale scale;
    std::string why;
    if (!breaches.empty() || !pulsargen::parseScale(scaleText, scale, why) || !pulsargen::scaleModel(d, scale, why))
        fail("cannot scale the model: " + why);
    auxwrite::derive(d);
    std::vector<pulsargen::DataArray> arrays;
    if (!pulsargen::dataArrays(d, pulsargen::Variant::None, arrays, why)) fail("no data arrays: " + why);
    const pulsargen::DataArray& den = arrayAt(arrays, "TMDN");
    const pulsargen::DataArray& num = arrayAt(arrays, "TMNM");
    const tables::Extents extents{den.dims[0], den.dims[1], den.dims[2]};
    if (den.dims[1] != den.dims[2]) fail("TMSK_DEN is not over sets 12, 1, 1");

    // The set sizes the formulas read: set 12 along the first dimension,
    // set 1 along the other two.
    constexpr int kSets = 14;
    pulsar::SetNumbers ssz;
    pulsar::RealArray c23, c24, c25, c26;
    if (ssz.allocate({kSets}) != 0 || c23.allocate(extents) != 0 || c24.allocate(extents) != 0 ||
        c25.allocate(extents) != 0 || c26.allocate(extents) != 0)
        fail("cannot allocate the coefficients");
    ssz(12) = den.dims[0];
    ssz(1) = den.dims[1];
    for (std::size_t n = 0; n < c23.size(); ++n) {
        c23[n] = den.values[n];
        c24[n] = num.values[n];
    }
    arrays.clear();
    arrays.shrink_to_fit();

    tables::TextArray<1> stelst;
    tables::TextArray<12> stnm, stel;
    pulsar::SetNumbers unused;
    const float zeroByZero = 0, nonzeroByZero = 0;
    services::FixedString err = services::newErrorText();
    FormulaTimes t;
    t.coefficientBytes = 2 * c25.size() * sizeof(float);
    std::vector<double> first, second;
    for (int round = 0; round <= kMeasuredRounds; ++round) {
        const double a = bench_rounds::seconds([&] {
            pulsar::s00001(kSets, stelst, false, kSets, ssz, unused, unused, unused, stnm, 0, stel, unused, 'y', c23,
                           c24, c25, zeroByZero, nonzeroByZero, err);
        });
        if (services::isError(err)) fail("s00001: " + std::string(err.trimmed()));
        const double b = bench_rounds::seconds([&] {
            pulsar::s00002(kSets, stelst, false, kSets, ssz, unused, unused, unused, stnm, 0, stel, unused, 'y', c25,
                           c26, zeroByZero, nonzeroByZero, err);
        });
        if (services::isError(err)) fail("s00002: " + std::string(err.trimmed()));
        if (round > 0) {
            first.push_back(a);
            second.push_back(b);
        }
    }
    t.s00001 = bench_rounds::median(first);
    t.s00002 = bench_rounds::median(second);
    return t;
}

// The formula times measured in a forked child, so that the arrays never
// raise this process's resident memory, which the program's children
// would inherit into their peak at fork.
FormulaTimes timeFormulasApart(const char* scaleText) {
    int fds[2];
    if (pipe(fds) != 0) fail("pipe failed");
    const pid_t pid = fork();
    if (pid < 0) fail("fork failed");
    if (pid == 0) {
        close(fds[0]);
        const FormulaTimes t = timeFormulas(scaleText);
        const bool ok = write(fds[1], &t, sizeof t) == static_cast<ssize_t>(sizeof t);
        _exit(ok ? 0 : 1);
    }
    close(fds[1]);
    FormulaTimes t;
    const bool got = read(fds[0], &t, sizeof t) == static_cast<ssize_t>(sizeof t);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) fail("the formula timing failed");
    return t;
}

double megabytes(double bytes) { return bytes / 1e6; }

void ratioLine(const char* what, double ratio, double target, const char* targetText) {
    std::printf("  %-46s %.3f (target at most %s: %s)\n", what, ratio, targetText, ratio <= target ? "met" : "MISSED");
}

}  // namespace

int main() {
    services::resetRunControl();
    services::setRunControlDefaults(0);
    platform::console::Capture quiet;

    const fs::path build(BENCH_BUILD_DIR);
    scratch = build / "pulsar_run_bench.scratch";
    std::error_code ec;
    fs::remove_all(scratch, ec);
    fs::create_directories(scratch);

    const char* scaleText = kScale;
    struct statvfs disk{};
    if (statvfs(scratch.c_str(), &disk) == 0 &&
        static_cast<std::uint64_t>(disk.f_bavail) * disk.f_frsize < kOneGigabyte) {
        scaleText = kSmallScale;
        std::printf("less than 1 GB free in %s: scaled down to --scale %s\n", build.c_str(), scaleText);
    }

    runChild({PULSARGEN_EXE, PULSAR_MODEL, scratch.string(), "--scale", scaleText}, scratch);
    fs::copy_file(PULSAR_EXAMPLE_SOURCE "/pulsar.cmf", scratch / "pulsar.cmf", fs::copy_options::overwrite_existing);
    {
        std::ifstream in(scratch / "pulsar.cmf");
        std::ostringstream text;
        text << in.rdbuf();
        std::ofstream(scratch / "nds.cmf") << text.str() << "NDS = yes ;\n";
    }
    const fs::path program = scratch / fs::path(PULSAR_EXE).filename();
    fs::copy_file(PULSAR_EXE, program, fs::copy_options::overwrite_existing);

    const FormulaTimes formulas = timeFormulasApart(scaleText);

    const std::vector<std::string> run{program.string(), "-cmf", "pulsar.cmf"};
    const std::vector<std::string> noDisplay{program.string(), "-cmf", "nds.cmf"};
    runChild(run, scratch);  // warm-up, which also gives the output's size
    const std::uintmax_t inputBytes = bytesOf(scratch, {"pulsar_in.har"});
    const std::uintmax_t outputBytes = bytesOf(scratch, {"pulsar.cvl", "pulsar_out.txt", "pulsar.dis"});
    const std::vector<std::string> anchor{PULSAR_ANCHOR_EXE, (scratch / "pulsar_in.har").string(),
                                          std::to_string(formulas.coefficientBytes), std::to_string(outputBytes),
                                          (scratch / "anchor_out.bin").string()};
    runChild(anchor, scratch);
    runChild(noDisplay, scratch);

    Series runs, anchors, runsWithoutDisplay;
    for (int round = 0; round < kMeasuredRounds; ++round) {
        runs.add(runChild(run, scratch));
        anchors.add(runChild(anchor, scratch));
        runsWithoutDisplay.add(runChild(noDisplay, scratch));
    }

    std::printf("pulsar end to end at --scale %s, medians of %d runs after a warm-up\n", scaleText, kMeasuredRounds);
    std::printf("  input file %.1f MB; output files (CVL, text, Display) %.1f MB; computed coefficients %.1f MB\n",
                megabytes(inputBytes), megabytes(outputBytes), megabytes(formulas.coefficientBytes));
    std::printf("  run                     %9.3f s   peak %8.1f MB\n", runs.time(), megabytes(runs.peak()));
    std::printf("  anchor                  %9.3f s   peak %8.1f MB\n", anchors.time(), megabytes(anchors.peak()));
    std::printf("  run without Display     %9.3f s   peak %8.1f MB\n", runsWithoutDisplay.time(),
                megabytes(runsWithoutDisplay.peak()));
    const double display = runs.time() - runsWithoutDisplay.time();
    std::printf("  Display (run less run without it) %9.3f s\n", display);
    std::printf("  s00001 %9.4f s   s00002 %9.4f s (in-process, medians of %d)\n", formulas.s00001,
                formulas.s00002, kMeasuredRounds);
    ratioLine("run / anchor wall time", runs.time() / anchors.time(), 5.0, "5");
    ratioLine("run / anchor peak memory", runs.peak() / anchors.peak(), 1.8, "1.8");
    ratioLine("Display / run wall time", display / runs.time(), 0.25, "0.25");
    ratioLine("(s00001 + s00002) / run wall time", (formulas.s00001 + formulas.s00002) / runs.time(), 0.05, "0.05");

    fs::remove_all(scratch, ec);
    return 0;
}
