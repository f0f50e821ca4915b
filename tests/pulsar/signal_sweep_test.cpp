// Runs of pulsar stopped by a signal at each of its check points in turn:
// the example, the example with extra statements, a run whose LOG the
// command line names, a run whose LOG name is typed at the terminal, a run
// with a report file chosen at the start-up menu, and a silent run (its
// LOG alone shows its lines). The signal is recorded as if it came at
// check point n (the program with its check points counted), for every n
// from the start until the run's files are made (its LOG opened, its
// report and scratch files made, the extra-statement phase set up, up to
// the preliminary pass), and for a spread of n over the rest, to the last
// check point that acts on a signal. Each run ends as an error end with
// 128 + the signal's number and "(E-Run interrupted by signal SIGINT)";
// the LOG the terminal names (the run's LOG, or the temporary LOG before
// the run's is named; for a silent run the one LOG it leaves) holds every
// line the terminal showed; no LOG is left empty, no other LOG is left, and
// no scratch file stays: the folder holds nothing a whole run would not
// have left. A report file, once opened, begins with "[Result]" and ends
// with the run's status; the Display file and every data file the run
// keeps is named as retained, but for a data file it had finished and
// closed, which is whole. A signal recorded after the last such check point
// lets the run end as it would have: whether a run acts on its signal is
// told by its own count of check points, so that the expectations hold
// even if a run passed more or fewer check points than the whole run did.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <mutex>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "services/strings.h"
#include "tests/common/capture.h"
#include "tests/common/counted_run.h"
#include "tests/common/in_parallel.h"
#include "tests/common/pulsar_run.h"
#include "tests/common/scratch.h"

namespace signal_sweep {

namespace fs = std::filesystem;
using testing_support::inParallel;
using testing_support::Lines;
using testing_support::Outcome;
using testing_support::withoutBlanks;

#if defined(__SANITIZE_ADDRESS__)
// A run takes some forty times as long under the sanitizers: the check
// points are sampled.
constexpr bool kSampled = true;
#else
constexpr bool kSampled = false;
#endif

// Every check point of the start, or one in this many when sampled.
constexpr std::int64_t kStartStride = kSampled ? 32 : 1;
// The check points spread over the rest of the run.
constexpr std::int64_t kSpread = kSampled ? 12 : 60;
// Each run's check points are shared among this many tests, which the test
// driver runs side by side with the others.
constexpr int kShards = kSampled ? 2 : 4;

// Shown once the run's files are made: the end of the start.
constexpr const char* kPreliminaryPass = "Beginning the preliminary pass";
constexpr const char* kInterrupted = "   (E-Run interrupted by signal SIGINT)";
// The CVL file's suffix: it is neither a data file nor the Display file,
// and a run that ends with an error does not name it when it keeps it.
constexpr const char* kCvlSuffix = ".cvl";
// The Display file's suffix: the error end names it whenever it keeps it.
constexpr const char* kDisplaySuffix = ".dis";

struct SweepCase {
    std::string name;
    Lines args{};
    // Typed at the terminal.
    std::string input{};
    // The terminal shows nothing: the run's lines are in its LOG alone.
    bool silent = false;
    // The report file the run writes, if any.
    std::string report{};
};

// A Command file like start.cmf without its LOG statement, for the runs
// whose LOG is named otherwise.
constexpr const char* kWithoutLog = "typed.cmf";

// The example's files in FOLDER: its Command files, the data file, and
// kWithoutLog.
void prepareFolder(const fs::path& folder) {
    fs::create_directories(folder);
    testing_support::copyExample(folder);
    fs::copy_file(testing_support::exampleSource() / "extras.cmf", folder / "extras.cmf",
                  fs::copy_options::overwrite_existing);
    std::istringstream start(testing_support::ScratchDir::readFile((folder / "start.cmf").string()));
    std::ofstream without(folder / kWithoutLog);
    for (std::string line; std::getline(start, line);)
        if (!line.starts_with("log ")) without << line << "\n";
}

// The line of OUT where "(Output has also been written to log file
// 'NAME'.)" begins (OUT's size when there is none), and NAME without
// blanks: the formatter may have spread it over two lines, breaking the
// name anywhere.
std::pair<std::size_t, std::string> namedLog(const Lines& out) {
    const std::string opening = "(Output has also been written to log file";
    for (std::size_t i = out.size(); i-- > 0;) {
        if (out[i].find(opening) == std::string::npos) continue;
        std::string joined;
        for (std::size_t k = i; k < out.size(); ++k) joined += withoutBlanks(out[k]);
        std::smatch m;
        if (std::regex_search(joined, m, std::regex("logfile'(.*)'\\.\\)"))) return {i, m[1].str()};
        return {i, ""};
    }
    return {out.size(), ""};
}

// One run with the signal recorded at check point N (none with N 0).
struct Stopped {
    std::int64_t n = 0;
    testing_support::CountedRun run;
    std::set<std::string> files;  // what the folder holds afterwards
    fs::path folder;
    // The run's LOG in the folder: the one the terminal names, or for a
    // silent run the one LOG it left (empty when there is no such LOG).
    std::string log;
    // What the run showed: the terminal's lines, or a silent run's LOG's.
    Lines record;
};

// The LOG files of S's folder that BEFORE does not hold.
std::vector<std::string> newLogs(const Stopped& s, const std::set<std::string>& before) {
    std::vector<std::string> logs;
    for (const std::string& name : s.files)
        if (name.ends_with(".log") && !before.contains(name)) logs.push_back(name);
    return logs;
}

Stopped runStopped(const SweepCase& c, const fs::path& folder, std::int64_t n, const std::set<std::string>& before) {
    prepareFolder(folder);
    Stopped s;
    s.n = n;
    s.folder = folder;
    // The counts beside the folder, not in it.
    const fs::path counts = folder.parent_path() / (folder.filename().string() + ".counts");
    s.run = testing_support::runCounted(COUNTED_PULSAR_EXE, c.args, {folder.string(), {}, c.input}, n, SIGINT, counts);
    s.files = testing_support::fileNamesIn(folder);
    if (c.silent) {
        const std::vector<std::string> logs = newLogs(s, before);
        if (logs.size() == 1) {
            s.log = logs.front();
            s.record = testing_support::lines(testing_support::ScratchDir::readFile((folder / s.log).string()));
        }
    } else {
        s.record = testing_support::lines(s.run.outcome.out);
        const std::string named = namedLog(s.record).second;
        for (const std::string& name : s.files)
            if (!named.empty() && withoutBlanks((folder / name).string()) == named) s.log = name;
    }
    return s;
}

// Every line of SHOWN is in LOG, in order, blanks at their ends aside.
bool holdsInOrder(const Lines& log, const Lines& shown) {
    std::size_t at = 0;
    for (const std::string& line : log) {
        if (at < shown.size() && services::trimRight(line) == services::trimRight(shown[at])) ++at;
    }
    return at == shown.size();
}

// RECORD holds TEXT, which the formatter may have spread over several
// lines.
bool shows(const Lines& record, const std::string& text) {
    return testing_support::findBlock(record, {testing_support::wrapped(text)}).has_value();
}

// The report file's faults: once opened (its opening shown in S's record)
// it is there, begins with "[Result]" and ends with the run's status
// (ACTED: interrupted).
std::string reportFaults(const SweepCase& c, const Stopped& s, bool acted) {
    const std::string path = (s.folder / c.report).string();
    if (!s.files.contains(c.report)) {
        return shows(s.record, "(Opened new file '" + path + "'.)") ? " no report file, though it was opened;" : "";
    }
    const Lines report = testing_support::lines(testing_support::ScratchDir::readFile(path));
    if (report.empty()) return " empty report file;";
    std::ostringstream faults;
    if (report.front() != "[Result]") faults << " report file begins '" << report.front() << "';";
    const Lines end = acted ? Lines{"Status = error", "Error = E-Run interrupted by signal SIGINT"}
                            : Lines{"Status = ok"};
    if (report.size() <= end.size() || !std::equal(end.begin(), end.end(), report.end() - std::ssize(end)))
        faults << " report file ends '" << report.back() << "';";
    return faults.str();
}

// What is wrong with the run S, given what the folder held before it
// (BEFORE) and the whole run (WHOLE); empty when nothing is.
std::string faultsOf(const SweepCase& c, const Stopped& s, const std::set<std::string>& before,
                     const Stopped& wholeRun) {
    const std::set<std::string>& whole = wholeRun.files;
    std::ostringstream faults;
    // The run acted on its signal when it passed an armed check point at or
    // after the one the signal came at.
    const bool acted = s.n >= 1 && s.n <= s.run.counts.lastArmed;
    const int expected = acted ? 128 + SIGINT : 0;
    if (s.run.outcome.status != expected)
        faults << " status " << s.run.outcome.status << " (" << expected << " expected);";
    const bool interrupted = std::find(s.record.begin(), s.record.end(), kInterrupted) != s.record.end();
    if (interrupted != acted) faults << (acted ? " no" : " a") << " line \"" << kInterrupted << "\";";
    if (s.run.counts.passed == 0) faults << " no counts;";
    if (c.silent && !s.run.outcome.out.empty()) faults << " the terminal showed lines;";

    if (s.log.empty()) {
        faults << (c.silent ? " not one LOG left;" : " no LOG of the run's folder named;");
    } else if (!c.silent) {
        // Every line up to the blank before the naming line.
        const std::size_t at = namedLog(s.record).first;
        const Lines shown(s.record.begin(), s.record.begin() + static_cast<std::ptrdiff_t>(at > 0 ? at - 1 : 0));
        const Lines logLines =
            testing_support::lines(testing_support::ScratchDir::readFile((s.folder / s.log).string()));
        if (!holdsInOrder(logLines, shown)) faults << " the LOG '" << s.log << "' lacks lines the terminal showed;";
    }
    for (const std::string& name : s.files) {
        if (before.contains(name)) continue;
        if (!whole.contains(name) && name != s.log) faults << " left '" << name << "';";
        if (name.ends_with(".log") && fs::file_size(s.folder / name) == 0) faults << " empty '" << name << "';";
        if (name.ends_with(".log") && name != s.log) faults << " a LOG not named '" << name << "';";
    }
    if (!c.report.empty()) faults << reportFaults(c, s, acted);
    // The error end names every data file and Display file the run keeps
    // that may be incomplete: each file a whole run writes, other than its
    // LOG, report and CVL files, but for a data file the run had finished
    // and closed, which is as long as the whole run's.
    if (acted) {
        for (const std::string& name : s.files) {
            if (before.contains(name) || !whole.contains(name) || name.ends_with(".log") || name == c.report ||
                name.ends_with(kCvlSuffix))
                continue;
            if (shows(s.record, "(%%Information. Retained (possibly incomplete) file '" + (s.folder / name).string() +
                                    "'.)"))
                continue;
            const bool finished = !name.ends_with(kDisplaySuffix) &&
                                  fs::file_size(s.folder / name) == fs::file_size(wholeRun.folder / name);
            if (!finished) faults << " '" << name << "' kept without a line that says so;";
        }
    }
    return faults.str();
}

// The counts of the run S, for a failure message.
std::string countsOf(const Stopped& s) {
    const platform::interrupts::CheckCounts& k = s.run.counts;
    std::ostringstream text;
    text << "passed " << k.passed << ", last armed " << k.lastArmed << ", signalled " << k.signalled
         << ", acted on " << k.actedOn;
    return text.str();
}

// LINE with what differs between runs alike masked: the run's folder and
// the time of day.
std::string masked(const std::string& line) {
    static const std::regex kVarying("run[0-9]{6}|[0-9]{2}:[0-9]{2}:[0-9]{2}");
    return std::regex_replace(line, kVarying, "#");
}

// Where the record RUN first differs from the whole run's (WHOLE): the
// line's number and a few lines of each from there.
std::string firstDifference(const Lines& whole, const Lines& run) {
    std::size_t at = 0;
    while (at < whole.size() && at < run.size() && masked(whole[at]) == masked(run[at])) ++at;
    std::ostringstream text;
    text << "first difference from the whole run at line " << at + 1 << ":";
    for (const auto& [label, lines] : {std::pair{"whole", &whole}, std::pair{"this ", &run}}) {
        for (std::size_t k = at; k < std::min(at + 3, lines->size()); ++k) text << "\n " << label << " |" << (*lines)[k];
        if (at >= lines->size()) text << "\n " << label << " (ended)";
    }
    return text.str();
}

// A run to sweep, and the share of its check points a test takes.
struct SweepShare {
    SweepCase run;
    int shard = 0;
};

// The share's name in a failure message.
void PrintTo(const SweepShare& s, std::ostream* out) { *out << s.run.name << ", share " << s.shard + 1; }

std::vector<SweepShare> shares(const std::vector<SweepCase>& runs) {
    std::vector<SweepShare> all;
    for (const SweepCase& run : runs)
        for (int shard = 0; shard < kShards; ++shard) all.push_back({run, shard});
    return all;
}

class SignalSweep : public ::testing::TestWithParam<SweepShare> {
protected:
    testing_support::ScratchDir scratch;
};

TEST_P(SignalSweep, EndsCleanlyAtEveryCheckPoint) {
    const SweepCase& c = GetParam().run;
    // Every run's folder has a name of one length: the terminal folds a
    // long file name's line where the length puts it, and each line shown
    // passes check points, so runs in folders of other lengths would number
    // their check points apart.
    std::atomic<int> folders{0};
    const auto freshFolder = [&] {
        std::ostringstream name;
        name << "run" << std::setw(6) << std::setfill('0') << folders++;
        return scratch.path() / name.str();
    };

    // A whole run: what it leaves, and its check points.
    prepareFolder(scratch.path() / "inputs");
    const std::set<std::string> before = testing_support::fileNamesIn(scratch.path() / "inputs");
    const Stopped whole = runStopped(c, freshFolder(), 0, before);
    ASSERT_EQ(whole.run.outcome.status, 0) << whole.run.outcome.out << whole.run.outcome.err;
    ASSERT_FALSE(whole.log.empty()) << whole.run.outcome.out;
    const std::int64_t lastArmed = whole.run.counts.lastArmed;
    ASSERT_GT(lastArmed, 0);

    // The start ends at the first check point from which the run shows the
    // preliminary pass.
    const std::int64_t startEnd = testing_support::firstCheckPointShowing(
        [&](std::int64_t n) {
            std::string text;
            for (const std::string& line : runStopped(c, freshFolder(), n, before).record) text += line + "\n";
            return text;
        },
        kPreliminaryPass, lastArmed);
    ASSERT_LE(startEnd, lastArmed);

    std::vector<std::int64_t> points;
    for (std::int64_t n = 1 + static_cast<std::int64_t>(c.name.size()) % kStartStride; n <= startEnd;
         n += kStartStride)
        points.push_back(n);
    for (std::int64_t k = 1; k <= kSpread; ++k) points.push_back(startEnd + (lastArmed - startEnd) * k / kSpread);
    points.push_back(lastArmed + 1);
    std::vector<std::int64_t> share;
    for (std::size_t k = static_cast<std::size_t>(GetParam().shard); k < points.size(); k += kShards)
        share.push_back(points[k]);
    points = share;

    std::mutex found;
    std::vector<std::pair<std::int64_t, std::string>> faults;
    inParallel(points.size(), [&](std::size_t k) {
        const fs::path folder = freshFolder();
        const Stopped s = runStopped(c, folder, points[k], before);
        std::string f = faultsOf(c, s, before, whole);
        if (f.empty()) {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
            return;
        }
        const std::lock_guard<std::mutex> lock(found);
        faults.emplace_back(points[k], "(" + countsOf(s) + "):" + f + "\n" + firstDifference(whole.record, s.record));
    });
    std::sort(faults.begin(), faults.end());
    EXPECT_TRUE(faults.empty()) << faults.size() << " of " << points.size() << " runs (start to check point "
                                << startEnd << " of " << lastArmed << "; the whole run " << countsOf(whole)
                                << ") fail";
    for (std::size_t k = 0; k < std::min<std::size_t>(faults.size(), 10); ++k)
        ADD_FAILURE() << "at check point " << faults[k].first << " " << faults[k].second;
}

// The sweep's runs take their terminal input from a pipe. A run may end
// before it reads any (one stopped at its first check points): the input
// given must then not end the test by SIGPIPE. A program that cannot be
// started is such a run, gone before any input could be written.
TEST(SweepRun, AnInputThatNoRunReadsLeavesTheTestGoingOn) {
    testing_support::ScratchDir scratch;
    const testing_support::Outcome r = testing_support::runChildIn(
        (scratch.path() / "no-such-program").string(), {}, {scratch.path().string(), {}, "log\ntyped.log\n"});
    EXPECT_EQ(r.status, -1);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, SignalSweep,
    ::testing::ValuesIn(shares({
        SweepCase{.name = "Example", .args = {"-cmf", "pulsar.cmf"}},
        SweepCase{.name = "ExtraStatements", .args = {"-cmf", "extras.cmf"}},
        SweepCase{.name = "LogOnTheCommandLine", .args = {"-cmf", kWithoutLog, "-log", "named.log"}},
        SweepCase{.name = "LogTypedAtTheTerminal", .input = "log\ntyped.log\ncmf\nb\n" + std::string(kWithoutLog) + "\n\n"},
        SweepCase{.name = "ReportFile", .input = "rpt\nrun.rpt\ncmf\npulsar.cmf\n\n", .report = "run.rpt"},
        SweepCase{.name = "SilentLog", .args = {"-cmf", kWithoutLog, "-los", "silent.log"}, .silent = true},
    })),
    [](const ::testing::TestParamInfo<SweepShare>& info) {
        return info.param.run.name + "_" + std::to_string(info.param.shard + 1) + "of" + std::to_string(kShards);
    });

}  // namespace signal_sweep
