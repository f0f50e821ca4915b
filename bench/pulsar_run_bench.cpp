// A run of pulsar end to end on the example at a large scale, against a
// plain-I/O anchor; then the same at a scale where text is a large part of
// the output.
//
// In a scratch folder inside the build folder pulsargen writes the scaled
// example (with less than 1 GB free there, a smaller scale, and a message
// saying so), TMSK_DEN and TMSK_NUM holding distinct values drawn from a
// fixed seed (--values distinct): shares of five-figure denominators over
// eight powers of ten, one denominator in eight 0, so that the text output
// writes as many different numbers as data of that size would give it, not
// a few repeated. The scaled Auxiliary files differ from those beside the
// built program, and the program opens the files beside its own resolved
// path, so the program is copied into the folder and the copy is run.
//
// Each round runs, as child processes and from the page cache, the program
// with the example's pulsar.cmf and then the anchor (pulsar_anchor: fread
// of the same input file, as many bytes allocated and touched as the two
// computed coefficients hold, fwrite of as many bytes as the run's output
// files hold to a file it removes first, as the run removes its earlier
// outputs; its buffers take the page hint of the run's arrays). One
// warm-up round is discarded. Of each child: its wall time, its user and
// system CPU time and peak resident memory (wait4), and the bytes and the
// number of read system calls it made (/proc/PID/io, read while the child
// has ended but is not yet reaped); the medians, the sizes and the ratios
// are printed. The two formula routines are timed in-process on the scaled
// arrays, filled by the generator with the values the data file holds. The
// run's text output is timed in-process too, from the values and set
// tables the warm-up run wrote to its CVL file: its one Display (TMSK_L)
// and its one array written to a text file (TMSK_HAT), each as the run
// makes it; their time over the bytes they write is the text output's
// cost per byte. The scratch folder is emptied after each scale and
// deleted at the end.
//
// The text-heavy scale runs when 4 GB are free in the build folder; the
// benchmark says so when it skips it.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/rounds.h"
#include "headerarray/amount_of_data.h"
#include "headerarray/char_arrays.h"
#include "headerarray/matrices.h"
#include "headerarray/real_read.h"
#include "platform/console.h"
#include "platform/files.h"
#include "pulsar/model/formulas.h"
#include "services/error_return.h"
#include "services/run_control.h"
#include "statements/display_file_pages.h"
#include "textdata/array_text.h"
#include "tools/auxwrite/description.h"
#include "tools/pulsargen/pulsargen.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* kScale = "60,300,10,400,40";
constexpr const char* kSmallScale = "30,150,10,200,20";
// The scale at which most of the output is text: 614 MB in, 687 MB of CVL
// file, 175 MB of Display and 267 MB of text file out.
constexpr const char* kTextHeavyScale = "150,400,20,800,400";
// The seed of the values of TMSK_DEN and TMSK_NUM (--values distinct).
constexpr std::uint64_t kSeed = 87;
constexpr std::uint64_t kOneGigabyte = 1'000'000'000;
constexpr std::uint64_t kTextHeavyRoom = 4 * kOneGigabyte;
constexpr int kMeasuredRounds = 5;  // after one warm-up round

fs::path scratch;

[[noreturn]] void fail(const std::string& what) {
    std::fprintf(stderr, "pulsar_run_bench: %s\n", what.c_str());
    std::error_code ec;
    if (!scratch.empty()) fs::remove_all(scratch, ec);
    std::exit(1);
}

// One child's wall time and user and system CPU time in seconds, peak
// resident memory in bytes, and the bytes and the read system calls of its
// reading.
struct Usage {
    double seconds = 0;
    double userSeconds = 0;
    double systemSeconds = 0;
    double peakBytes = 0;
    double bytesRead = 0;
    double readCalls = 0;
};

// The bytes read ("rchar") and the read system calls ("syscr") of process
// PID, from /proc/PID/io; false when they cannot be read.
bool readIo(pid_t pid, double& bytes, double& calls) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    std::uint64_t value = 0;
    int found = 0;
    while (in >> key >> value) {
        if (key == "rchar:") {
            bytes = static_cast<double>(value);
            ++found;
        } else if (key == "syscr:") {
            calls = static_cast<double>(value);
            ++found;
        }
    }
    return found == 2;
}

// Runs WORDS (the program first) in FOLDER with its output thrown away;
// fails unless it ends with status 0.
Usage runChild(const std::vector<std::string>& words, const fs::path& folder) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = bench_rounds::startChild(words, folder);
    if (pid < 0) fail("fork failed");
    // The child's reading is read while it has ended but is not reaped.
    siginfo_t ended{};
    if (waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOWAIT) != 0) fail("waitid failed");
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Usage u;
    u.seconds = seconds;
    if (!readIo(pid, u.bytesRead, u.readCalls)) fail("cannot read /proc/" + std::to_string(pid) + "/io");
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) fail("wait4 failed");
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) fail("child " + words[0] + " failed");
    auto secondsOf = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    u.userSeconds = secondsOf(usage.ru_utime);
    u.systemSeconds = secondsOf(usage.ru_stime);
    u.peakBytes = static_cast<double>(usage.ru_maxrss) * 1024.0;
    return u;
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
    std::vector<double> seconds, cpu, user, system, peaks, bytes, calls;
    void add(const Usage& u) {
        seconds.push_back(u.seconds);
        cpu.push_back(u.userSeconds + u.systemSeconds);
        user.push_back(u.userSeconds);
        system.push_back(u.systemSeconds);
        peaks.push_back(u.peakBytes);
        bytes.push_back(u.bytesRead);
        calls.push_back(u.readCalls);
    }
    double time() const { return bench_rounds::median(seconds); }
    double cpuTime() const { return bench_rounds::median(cpu); }
    double userTime() const { return bench_rounds::median(user); }
    double systemTime() const { return bench_rounds::median(system); }
    double peak() const { return bench_rounds::median(peaks); }
    double bytesRead() const { return bench_rounds::median(bytes); }
    double readCalls() const { return bench_rounds::median(calls); }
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
    if (!pulsargen::dataArrays(d, pulsargen::Variant::None, pulsargen::Values{true, kSeed}, arrays, why))
        fail("no data arrays: " + why);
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

// What MEASURE answers, measured in a forked child, so that the arrays it
// uses never raise this process's resident memory, which the program's
// children would inherit into their peak at fork. WHAT names it when it
// fails.
template <class T, class Measure>
T measuredApart(Measure&& measure, const char* what) {
    int fds[2];
    if (pipe(fds) != 0) fail("pipe failed");
    const pid_t pid = fork();
    if (pid < 0) fail("fork failed");
    if (pid == 0) {
        close(fds[0]);
        const T t = measure();
        const bool ok = write(fds[1], &t, sizeof t) == static_cast<ssize_t>(sizeof t);
        _exit(ok ? 0 : 1);
    }
    close(fds[1]);
    T t{};
    const bool got = read(fds[0], &t, sizeof t) == static_cast<ssize_t>(sizeof t);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0) fail(std::string("the timing of ") + what + " failed");
    return t;
}

// ---- The text output, timed in-process

// The set numbers of TMSK_L (coefficient 25, header "0025" of the CVL
// file, displayed) and of TMSK_HAT (coefficient 26, "0026", written to the
// text file): SSECT_COMM, RGN, RGN.
constexpr std::array<int, 3> kTextSets{12, 1, 1};

// Fails, naming WHAT, when ERR holds a failure.
void checked(services::FixedString& err, const char* what) {
    if (!services::isError(err)) return;
    fail(std::string("text output from the CVL file: ") + what + ": " + std::string(err.trimmed()));
}

// The number of strings or values at HEADER of the file on UNIT.
int sizeAt(int unit, const char* header, services::FixedString& err) {
    int size = 0;
    headerarray::hahmd1(unit, header, size, err);
    checked(err, header);
    return size;
}

// The integers (an N x 1 matrix) at HEADER of the file on UNIT.
std::vector<std::int32_t> integersAt(int unit, const char* header, services::FixedString& err) {
    const int n = sizeAt(unit, header, err);
    std::vector<std::int32_t> values(static_cast<std::size_t>(std::max(n, 1)));
    services::FixedString longName(70);
    headerarray::getimc(unit, header, values, n, 1, n, 1, longName, err);
    checked(err, header);
    values.resize(static_cast<std::size_t>(n));
    return values;
}

// The strings of LENGTH characters at HEADER of the file on UNIT, one
// after another.
std::vector<char> stringsAt(int unit, const char* header, int length, services::FixedString& err) {
    const int n = sizeAt(unit, header, err);
    const int held = std::max(n, 1);
    std::vector<char> chars(static_cast<std::size_t>(held * length), ' ');
    services::FixedString longName(70);
    const headerarray::CharArrayRef into{chars.data(), static_cast<std::size_t>(length),
                                         static_cast<std::size_t>(held)};
    headerarray::getcvc(unit, header, into, held, 1, n, length, longName, err);
    checked(err, header);
    chars.resize(static_cast<std::size_t>(n * length));
    return chars;
}

// What the run's text output shows, from its CVL file: the set tables,
// the sizes of the two arrays and their values.
struct CvlValues {
    std::vector<std::int32_t> ssz, elad;
    std::vector<char> stnm, elst, stel;
    std::array<int, 7> dims{1, 1, 1, 1, 1, 1, 1};
    std::vector<float> displayed;  // TMSK_L
    std::vector<float> written;    // TMSK_HAT

    textdata::SetTables sets() const {
        return {ssz, {stnm.data(), 12, stnm.size() / 12}, {elst.data(), 1, elst.size()}, elad,
                {stel.data(), 12, stel.size() / 12}};
    }
};

CvlValues readCvl(const fs::path& cvl) {
    constexpr int kIn = 60;
    services::FixedString err = services::newErrorText();
    if (platform::openFile(kIn, cvl.string(), platform::FileKind::Unformatted, platform::OpenStatus::Old) != 0)
        fail("cannot open " + cvl.string());
    CvlValues c;
    c.ssz = integersAt(kIn, "SSZ ", err);
    c.elad = integersAt(kIn, "ELAD", err);
    c.stnm = stringsAt(kIn, "STNM", 12, err);
    c.elst = stringsAt(kIn, "ELST", 1, err);
    c.stel = stringsAt(kIn, "STEL", 12, err);
    for (std::size_t i = 0; i < kTextSets.size(); ++i) {
        const auto set = static_cast<std::size_t>(kTextSets[i]);
        if (set > c.ssz.size()) fail("the CVL file has too few sets");
        c.dims[i] = c.ssz[set - 1];
    }
    std::int64_t count = 1;
    for (int d : c.dims) count *= d;
    const std::array<int, 7> ones{1, 1, 1, 1, 1, 1, 1};
    services::FixedString longName(70);
    for (auto [header, values] : {std::pair{"0025", &c.displayed}, std::pair{"0026", &c.written}}) {
        values->resize(static_cast<std::size_t>(count));
        std::array<int, 7> sizes = c.dims;
        headerarray::fgtr7c(kIn, header, *values, c.dims, ones, sizes, false, longName, 0, {}, 1, err);
        checked(err, header);
    }
    platform::closeUnit(kIn);
    return c;
}

// The median seconds (wall, user and system CPU) of making a text file OUT
// with WRITE(unit), and the bytes it then holds.
struct TextOutput {
    double seconds = 0;
    double userSeconds = 0;
    double systemSeconds = 0;
    double bytes = 0;
    double perByte(double time) const { return bytes > 0 ? time * 1e9 / bytes : 0; }
};

// This process's user and system CPU seconds so far.
std::pair<double, double> cpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto secondsOf = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
    };
    return {secondsOf(usage.ru_utime), secondsOf(usage.ru_stime)};
}

template <class Write>
TextOutput timeTextFile(const fs::path& out, const char* what, Write&& write) {
    constexpr int kOut = 61;
    std::vector<double> times, user, system;
    for (int round = 0; round <= kMeasuredRounds; ++round) {
        std::error_code ec;
        fs::remove(out, ec);
        if (platform::openFile(kOut, out.string(), platform::FileKind::Formatted, platform::OpenStatus::New) != 0)
            fail("cannot open " + out.string());
        const auto [user0, system0] = cpuSeconds();
        const double t = bench_rounds::seconds([&] {
            write(kOut);
            if (platform::closeUnit(kOut) != 0) fail(std::string("cannot close the file of ") + what);
        });
        const auto [user1, system1] = cpuSeconds();
        if (round > 0) {
            times.push_back(t);
            user.push_back(user1 - user0);
            system.push_back(system1 - system0);
        }
    }
    TextOutput o;
    o.seconds = bench_rounds::median(times);
    o.userSeconds = bench_rounds::median(user);
    o.systemSeconds = bench_rounds::median(system);
    o.bytes = static_cast<double>(fs::file_size(out));
    std::error_code ec;
    fs::remove(out, ec);
    return o;
}

// The run's text output made in-process from the CVL file CVL in FOLDER:
// the Display of TMSK_L, as the run's DISPLAY action makes it (the whole
// coefficient, through the work vectors), and TMSK_HAT written to a text
// file as the run's WRITE makes it (rows of labelled values).
struct TextTimes {
    TextOutput display, text;
};

TextTimes timeTextOutput(const fs::path& cvl, const fs::path& folder) {
    const CvlValues c = readCvl(cvl);
    const textdata::SetTables sets = c.sets();
    services::FixedString err = services::newErrorText();
    TextTimes t;

    textdata::ArrayStores stores;
    stores.reals = c.displayed;
    stores.realDims = c.dims;
    statements::DisplayedPart part;
    part.sizes = c.dims;
    part.fullSizes = c.dims;
    for (std::size_t i = 0; i < kTextSets.size(); ++i) part.wholeSets[i] = part.partSets[i] = kTextSets[i];
    std::vector<float> realWork(c.displayed.size());
    std::vector<std::int32_t> intWork(2);
    const std::string heading(80, ' ');
    t.display = timeTextFile(folder / "display_bench.dis", "the Display", [&](int unit) {
        textdata::WorkStores work;
        work.use = true;
        work.realSize = static_cast<int>(realWork.size());
        work.realName = "DRWORK";
        work.reals = realWork;
        work.intSize = static_cast<int>(intWork.size());
        work.intName = "DIWORK";
        work.ints = intWork;
        int pageNo = 1, linesUsed = 15, decimals = 6;
        statements::zgdsp("zg", unit, stores, "TMSK_L", static_cast<int>(kTextSets.size()), part, sets, 1,
                          {heading.data(), heading.size(), 1}, false, true, false, pageNo, linesUsed, 80, 58, decimals,
                          work, err);
        checked(err, "zgdsp");
    });

    std::vector<float> values = c.written;
    textdata::ArrayLabels labels;
    labels.name = "TMSK_HAT";
    for (std::size_t i = 0; i < kTextSets.size(); ++i) labels.argSets[i] = kTextSets[i];
    labels.sets = sets;
    const std::array<int, 7> start{1, 1, 1, 1, 1, 1, 1};
    t.text = timeTextFile(folder / "text_bench.txt", "the text file", [&](int unit) {
        std::array<int, 7> sizes = c.dims;
        services::FixedString order(3, "row");
        bool accepted = false;
        textdata::rwr7tx("w", unit, 'v', true, false, static_cast<int>(kTextSets.size()), c.dims, values, start,
                         static_cast<int>(values.size()), "DRWORK", values, 1, sizes, order, ',', false, false, true,
                         labels, false, accepted, false, "", "", err);
        checked(err, "rwr7tx");
        if (!accepted) fail("rwr7tx did not write the array");
    });
    return t;
}

double megabytes(double bytes) { return bytes / 1e6; }

void ratioLine(const char* what, double ratio, double target, const char* targetText) {
    std::printf("  %-46s %.3f (target at most %s: %s)\n", what, ratio, targetText, ratio <= target ? "met" : "MISSED");
}

// Runs pulsar and the anchor at SCALETEXT in the emptied scratch folder and
// prints the figures; TEXTHEAVY chooses the targets of that scale.
void benchScale(const char* scaleText, bool textHeavy) {
    std::error_code ec;
    fs::remove_all(scratch, ec);
    fs::create_directories(scratch);

    runChild({PULSARGEN_EXE, PULSAR_MODEL, scratch.string(), "--scale", scaleText, "--values", "distinct",
              std::to_string(kSeed)},
             scratch);
    fs::copy_file(PULSAR_EXAMPLE_SOURCE "/pulsar.cmf", scratch / "pulsar.cmf", fs::copy_options::overwrite_existing);
    const fs::path program = scratch / fs::path(PULSAR_EXE).filename();
    fs::copy_file(PULSAR_EXE, program, fs::copy_options::overwrite_existing);

    const FormulaTimes formulas = measuredApart<FormulaTimes>([&] { return timeFormulas(scaleText); }, "the formulas");

    const std::vector<std::string> run{program.string(), "-cmf", "pulsar.cmf"};
    runChild(run, scratch);  // warm-up, which also gives the output's size and the CVL file
    const std::uintmax_t inputBytes = bytesOf(scratch, {"pulsar_in.har"});
    const std::uintmax_t auxiliaryBytes = bytesOf(scratch, {"pulsar.axs", "pulsar.axt"});
    const std::uintmax_t outputBytes = bytesOf(scratch, {"pulsar.cvl", "pulsar_out.txt", "pulsar.dis"});
    const TextTimes text =
        measuredApart<TextTimes>([&] { return timeTextOutput(scratch / "pulsar.cvl", scratch); }, "the text output");
    const std::vector<std::string> anchor{PULSAR_ANCHOR_EXE, (scratch / "pulsar_in.har").string(),
                                          std::to_string(formulas.coefficientBytes), std::to_string(outputBytes),
                                          (scratch / "anchor_out.bin").string()};
    runChild(anchor, scratch);

    Series runs, anchors;
    for (int round = 0; round < kMeasuredRounds; ++round) {
        runs.add(runChild(run, scratch));
        anchors.add(runChild(anchor, scratch));
    }

    std::printf("pulsar end to end at --scale %s --values distinct %llu%s, medians of %d runs after a warm-up\n",
                scaleText, static_cast<unsigned long long>(kSeed), textHeavy ? " (text-heavy)" : "",
                kMeasuredRounds);
    std::printf("  input file %.1f MB, Auxiliary files %.3f MB; output files (CVL, text, Display) %.1f MB; "
                "computed coefficients %.1f MB\n",
                megabytes(inputBytes), megabytes(auxiliaryBytes), megabytes(outputBytes),
                megabytes(formulas.coefficientBytes));
    auto row = [](const char* what, const Series& s) {
        std::printf("  %-8s wall %7.3f s   CPU %7.3f s (user %7.3f s, system %7.3f s)   peak %7.1f MB   "
                    "read %7.1f MB in %6.0f calls\n",
                    what, s.time(), s.cpuTime(), s.userTime(), s.systemTime(), megabytes(s.peak()),
                    megabytes(s.bytesRead()), s.readCalls());
    };
    row("run", runs);
    row("anchor", anchors);
    const double textSeconds = text.display.seconds + text.text.seconds;
    const double textBytes = text.display.bytes + text.text.bytes;
    auto textRow = [](const char* what, const TextOutput& o) {
        std::printf("  %-26s %7.3f s for %7.1f MB: %5.2f ns per byte (user %5.2f, system %5.2f)\n", what, o.seconds,
                    megabytes(o.bytes), o.perByte(o.seconds), o.perByte(o.userSeconds), o.perByte(o.systemSeconds));
    };
    std::printf("  text output in-process, from the values of the CVL file:\n");
    textRow("Display of TMSK_L", text.display);
    textRow("text file of TMSK_HAT", text.text);
    std::printf("  s00001 %9.4f s   s00002 %9.4f s (in-process, medians of %d)\n", formulas.s00001,
                formulas.s00002, kMeasuredRounds);
    ratioLine("text output, ns per byte written", textSeconds * 1e9 / textBytes, 4.0, "4");
    ratioLine("run / anchor wall time", runs.time() / anchors.time(), textHeavy ? 3.0 : 1.3, textHeavy ? "3" : "1.3");
    if (textHeavy)
        std::printf("  %-46s %.3f\n", "run / anchor CPU time", runs.cpuTime() / anchors.cpuTime());
    else
        ratioLine("run / anchor CPU time", runs.cpuTime() / anchors.cpuTime(), 1.5, "1.5");
    std::printf("  %-46s %.3f\n", "run / anchor system time", runs.systemTime() / anchors.systemTime());
    // Memory and reading have their targets at the default scale; the
    // text-heavy scale shows its ratios beside them.
    if (textHeavy) {
        std::printf("  %-46s %.3f\n", "run / anchor peak memory", runs.peak() / anchors.peak());
        std::printf("  %-46s %.3f\n", "run / anchor bytes read", runs.bytesRead() / anchors.bytesRead());
    } else {
        ratioLine("run / anchor peak memory", runs.peak() / anchors.peak(), 1.05, "1.05");
        ratioLine("run / anchor bytes read", runs.bytesRead() / anchors.bytesRead(), 1.05, "1.05");
    }
    const double given = static_cast<double>(inputBytes + auxiliaryBytes);
    std::printf("  %-46s %.3f\n", "run's bytes read / input and Auxiliary files", runs.bytesRead() / given);
    std::printf("  %-46s %.1f\n", "run / anchor read calls", runs.readCalls() / anchors.readCalls());
    if (!textHeavy) {
        ratioLine("Display / run wall time", text.display.seconds / runs.time(), 0.25, "0.25");
        ratioLine("(s00001 + s00002) / run wall time", (formulas.s00001 + formulas.s00002) / runs.time(), 0.05,
                  "0.05");
    }
    std::fflush(stdout);
    fs::remove_all(scratch, ec);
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

    const char* scaleText = kScale;
    if (bench_rounds::freeBytes(build) < kOneGigabyte) {
        scaleText = kSmallScale;
        std::printf("less than 1 GB free in %s: scaled down to --scale %s\n", build.c_str(), scaleText);
    }
    benchScale(scaleText, false);

    if (bench_rounds::freeBytes(build) < kTextHeavyRoom) {
        std::printf("less than 4 GB free in %s: the text-heavy scale --scale %s is skipped\n", build.c_str(),
                    kTextHeavyScale);
    } else {
        std::printf("\n");
        benchScale(kTextHeavyScale, true);
    }
    fs::remove_all(scratch, ec);
    return 0;
}
