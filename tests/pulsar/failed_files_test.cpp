// Runs of pulsar on the example whose files fail: a data file or the
// Display file whose close fails, a data file whose writes fail (its first
// one, or later), a null device that takes no writes as a new file; and a
// LOG that fills up at each byte of the echo of a file's opening or of the
// error end's line naming a file it keeps, with output to the terminal and
// the LOG or to the LOG alone. The program with its check points counted
// sets the file layer's failures (PULSAR_FAIL_CLOSING_OF,
// PULSAR_FAIL_WRITES_AFTER). Each run ends with exit status 1 and the one
// real error, naming the file that failed; never with the advice given for
// an internal error, a query of a unit that holds no file, or a reopening
// of a file still open; no line is shown twice in a row; every data file
// and Display file the run keeps that may be incomplete is named, with its
// name whole, on the terminal or in the LOG; and the two lines of a failed
// write that give the unit and the status are where its report puts them:
// on standard error alone for a line that the LOG or a file could not take,
// on the terminal and in the LOG for any other. Runs in which the LOG fails
// at bytes spread over the whole of it show each line once. A data file
// made as the LOG fails on the echo of its opening and a signal comes is
// named, whichever of the two ends the run.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "platform/io_status.h"
#include "services/run_start.h"
#include "tests/common/capture.h"
#include "tests/common/child_run.h"
#include "tests/common/counted_run.h"
#include "tests/common/in_parallel.h"
#include "tests/common/pulsar_run.h"
#include "tests/common/scratch.h"

namespace failed_files {
namespace {

namespace fs = std::filesystem;
using testing_support::Lines;
using testing_support::Outcome;
using testing_support::withoutBlanks;

#if defined(__SANITIZE_ADDRESS__)
// A run takes some forty times as long under the sanitizers: the bytes of
// a line are sampled.
constexpr std::int64_t kByteStride = 5;
#else
constexpr std::int64_t kByteStride = 1;
#endif

constexpr const char* kRetained = "(%%Information. Retained (possibly incomplete) file '";

// Where a run's lines go: to the terminal and the LOG ("log file"), or to
// the LOG alone ("log only").
enum class LogMode { TerminalAndLog, LogOnly };

std::string nameOf(LogMode mode) { return mode == LogMode::LogOnly ? "LogOnly" : "TerminalAndLog"; }

// TEXT with its first FROM replaced by TO.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

// The example's files in the new folder FOLDER (its Command files, the data
// file), and a Command file "full.cmf": extras.cmf with the null device
// that takes no writes, /dev/full, as its new Header Array file. With the
// LOG alone, each Command file names its LOG with "log only".
void prepareFolder(const fs::path& folder, LogMode mode) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    testing_support::copyExample(folder);
    fs::copy_file(testing_support::exampleSource() / "extras.cmf", folder / "extras.cmf",
                  fs::copy_options::overwrite_existing);
    const std::string extras = testing_support::ScratchDir::readFile((folder / "extras.cmf").string());
    std::ofstream(folder / "full.cmf") << replaced(extras, "\"pulsar_x.har\"", "\"/dev/full\"");
    if (mode != LogMode::LogOnly) return;
    for (const char* cmf : {"pulsar.cmf", "start.cmf", "extras.cmf", "full.cmf"}) {
        const std::string text = testing_support::ScratchDir::readFile((folder / cmf).string());
        std::ofstream(folder / cmf) << replaced(text, "log file =", "log only =");
    }
}

// A run of the counted program on the Command file CMF in FOLDER (made
// anew), with ENVIRONMENT ("NAME=value") added to its own; with MENU, the
// start-up menu's answers (which name the Command file), on its standard
// input instead of the command line's "-cmf".
Outcome runIn(const fs::path& folder, const std::string& cmf, const Lines& environment = {},
              LogMode mode = LogMode::TerminalAndLog, const std::string& menu = "") {
    prepareFolder(folder, mode);
    const Lines args = menu.empty() ? Lines{"-cmf", cmf} : Lines{};
    return testing_support::runChildIn(COUNTED_PULSAR_EXE, args, {folder.string(), environment, menu});
}

// What the user of the run R in FOLDER, whose LOG is LOG, sees: the
// terminal's lines, and, with the LOG alone, the LOG's after them.
Lines seenIn(const Outcome& r, const fs::path& folder, const std::string& log, LogMode mode) {
    Lines seen = testing_support::lines(r.out);
    if (mode == LogMode::LogOnly && fs::exists(folder / log)) {
        const Lines logged = testing_support::lines(testing_support::ScratchDir::readFile((folder / log).string()));
        seen.insert(seen.end(), logged.begin(), logged.end());
    }
    return seen;
}

// OUT shows TEXT, which the formatter may have spread over several lines.
bool shows(const Lines& out, const std::string& text) {
    return testing_support::findBlock(out, {testing_support::wrapped(text)}).has_value();
}

// How many times OUT shows TEXT, which the formatter may have spread over
// several lines.
std::size_t timesShown(const Lines& out, const std::string& text) {
    std::string joined;
    for (const std::string& line : out) joined += withoutBlanks(line);
    const std::string wanted = withoutBlanks(text);
    std::size_t times = 0;
    for (std::size_t at = joined.find(wanted); at != std::string::npos; at = joined.find(wanted, at + 1)) ++times;
    return times;
}

// The line that gives the unit of a failed write, and the one that gives
// the system's status.
constexpr const char* kUnitLine = "   ** ERROR during write to unit number ";
constexpr const char* kStatusLine = "      (IOSTAT value is ";

// What is wrong with the two lines of the failed writes that the lines OUT
// (see seenIn) and standard error, ERR, show: the line writer's report of
// a line that the LOG or a file could not take ("?? Is the disk full?")
// gives the unit (right-justified, without a full stop) and the status on
// standard error, and there alone; every other report of a failed write
// gives them with the rest of it, right before " Is the disk full?". Empty
// when nothing is.
std::string failedWriteFaultsOf(const Lines& out, const std::string& err) {
    std::ostringstream faults;
    const Lines errLines = testing_support::lines(err);
    bool paired = errLines.size() == 2 * testing_support::countHolding(out, "?? Is the disk full?");
    for (std::size_t i = 0; paired && i < errLines.size(); i += 2)
        paired = errLines[i].starts_with(kUnitLine) && errLines[i + 1].starts_with(kStatusLine);
    if (!paired) faults << " standard error not the unit and the status of each line that could not be taken;";
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i].starts_with(kUnitLine) && !out[i].ends_with("."))
            faults << " '" << out[i] << "' on standard output;";
        if (out[i] == "  Is the disk full?" &&
            (i < 2 || !out[i - 2].starts_with(kUnitLine) || !out[i - 1].starts_with(kStatusLine)))
            faults << " 'Is the disk full?' without the unit and the status right before it;";
    }
    return faults.str();
}

// The lines of OUT, not blank, that are shown twice in a row, each with
// "twice in a row;" after it; empty when there are none.
std::string repeatedLinesOf(const Lines& out) {
    std::ostringstream repeated;
    for (std::size_t i = 1; i < out.size(); ++i) {
        if (out[i] == out[i - 1] && out[i].find_first_not_of(' ') != std::string::npos)
            repeated << " '" << out[i] << "' twice in a row;";
    }
    return repeated.str();
}

// What is wrong with the lines OUT that a failed run in FOLDER showed (see
// seenIn), against the whole run in WHOLE: the internal-error advice, a
// query of a unit without a file, a reopening of a file still open, a line
// that is not blank shown twice in a row (repeatedLinesOf), a data file or
// Display file kept without the line that names it whole (a data file the
// run had finished and closed, as long as the whole run's, needs none; nor
// does the CVL file), the lines of the Command file shown twice, or the two
// lines of a failed write that give the unit and the status anywhere but
// where its report puts them (failedWriteFaultsOf, with standard error,
// ERR). With DISPLAY_FINISHED the run closed its Display file complete
// before it failed (at the normal end): it is named as complete instead.
// Empty when nothing is.
std::string faultsOf(const Lines& out, const std::string& err, const fs::path& folder, const fs::path& whole,
                     bool displayFinished = false) {
    std::ostringstream faults;
    if (testing_support::countHolding(out, "Inputs have been taken from the Command file") > 1)
        faults << " the Command file named more than once;";
    faults << failedWriteFaultsOf(out, err) << repeatedLinesOf(out);
    for (const char* wrong : {"internal program error", "INQUIRE ERROR", "No file connected to unit",
                              "already connected"}) {
        if (testing_support::lineHolding(out, wrong) < out.size()) faults << " a line with '" << wrong << "';";
    }
    // The status of an opening of a file that another unit holds.
    const std::string connected = std::to_string(platform::kStatusFileConnected) + ".)";
    for (const std::string& line : out) {
        if (line.find("(IOSTAT value is") != std::string::npos && line.ends_with(connected))
            faults << " '" << line << "';";
    }
    for (const std::string& name : testing_support::fileNamesIn(folder)) {
        const bool display = name.ends_with(".dis");
        if (!display && !name.ends_with(".txt") && !name.ends_with(".har")) continue;
        if (!fs::exists(whole / name) || name == "pulsar_in.har") continue;
        if (display && displayFinished) {
            if (!shows(out, "(Display file is '" + (folder / name).string() + "'.)"))
                faults << " '" << name << "' not named as complete;";
            continue;
        }
        if (shows(out, kRetained + (folder / name).string() + "'.)")) continue;
        if (!display && fs::file_size(folder / name) == fs::file_size(whole / name)) continue;
        faults << " '" << name << "' kept without a line that names it;";
    }
    return faults.str();
}

class FailedFiles : public ::testing::Test {
protected:
    // The whole run of CMF, in a folder whose name is as long as those of
    // the runs it is compared with.
    fs::path wholeRun(const std::string& cmf) {
        const fs::path folder = scratch.path() / "whole";
        const Outcome r = runIn(folder, cmf);
        EXPECT_EQ(r.status, 0) << r.out;
        return folder;
    }
    testing_support::ScratchDir scratch;
};

// A data file fails: its close (as on a file system that reports a lost
// write only then), its writes past a few bytes (as on a full disk), or it
// is a null device that takes no writes; or the Display file's close fails,
// at the normal end, or the CVL file's, as its writer closes it, or the
// report file's (chosen at the start-up menu), at the very end. The run
// ends with the one real error, after the failure that names the file; the
// file, kept, is named as possibly incomplete, once, and the Command file
// is named once. A failed write is
// reported whole, its unit and status with the rest of the report and the
// file's name, on the terminal and in the LOG; nothing on standard error.
TEST_F(FailedFiles, ADataFileThatFailsEndsTheRunWithItsOwnErrorAndIsNamed) {
    struct Case {
        const char* name;
        std::string cmf;
        Lines environment;
        std::string error;
        std::string file;  // the file that fails
        std::string menu{};  // the start-up menu's answers, if the run takes them
        bool displayFinished = false;  // the Display file was closed complete before the failure
    };
    const std::vector<Case> cases = {
        {"the text file's close fails", "start.cmf", {"PULSAR_FAIL_CLOSING_OF=pulsar_out.txt"},
         "E-Error closing unit", "pulsar_out.txt"},
        {"the text file's last write fails", "start.cmf", {"PULSAR_FAIL_WRITES_AFTER=pulsar_out.txt:300"},
         "E-WRITE ERROR", "pulsar_out.txt"},
        {"the new Header Array file's close fails", "extras.cmf", {"PULSAR_FAIL_CLOSING_OF=pulsar_x.har"},
         "E-Error closing unit", "pulsar_x.har"},
        {"the new Header Array file's first write fails", "extras.cmf",
         {"PULSAR_FAIL_WRITES_AFTER=pulsar_x.har:100"}, "E-WRITE ERROR", "pulsar_x.har"},
        {"a later write of the new Header Array file fails", "extras.cmf",
         {"PULSAR_FAIL_WRITES_AFTER=pulsar_x.har:482"}, "E-WRITE ERROR", "pulsar_x.har"},
        {"the new Header Array file is /dev/full", "full.cmf", {}, "E-WRITE ERROR", "/dev/full"},
        {"the Display file's close fails at the normal end", "start.cmf", {"PULSAR_FAIL_CLOSING_OF=pulsar.dis"},
         "E-Error closing unit", "pulsar.dis"},
        {"the CVL file's close fails at the end of its writing", "pulsar.cmf", {"PULSAR_FAIL_CLOSING_OF=pulsar.cvl"},
         "E-Error closing unit", "pulsar.cvl"},
        {"the report file's close fails at the end of the run", "pulsar.cmf", {"PULSAR_FAIL_CLOSING_OF=run.rpt"},
         "E-Error closing unit", "run.rpt", "rpt\nrun.rpt\ncmf\npulsar.cmf\n", true},
    };
    bool noFullDevice = false;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.file == "/dev/full" && !fs::exists("/dev/full")) {
            noFullDevice = true;
            continue;
        }
        const fs::path whole = wholeRun(c.cmf == "full.cmf" ? "extras.cmf" : c.cmf);
        const fs::path folder = scratch.path() / "fails";
        const Outcome r = runIn(folder, c.cmf, c.environment, LogMode::TerminalAndLog, c.menu);
        const Lines out = testing_support::lines(r.out);
        EXPECT_EQ(r.status, 1) << testing_support::shown(out);
        EXPECT_EQ(testing_support::countHolding(out, "   (E-"), 1u) << testing_support::shown(out);
        EXPECT_EQ(testing_support::countHolding(out, "   (" + c.error + ")"), 1u);
        const std::string failing = c.file.starts_with("/") ? c.file : (folder / c.file).string();
        const std::size_t named = testing_support::lineHolding(out, "[File is '" + failing + "']");
        EXPECT_LT(named, testing_support::lineHolding(out, "   (" + c.error + ")"));
        if (fs::is_regular_file(failing)) {
            EXPECT_EQ(timesShown(out, kRetained + failing + "'.)"), 1u);
        }
        EXPECT_EQ(testing_support::countHolding(out, "Inputs have been taken from the Command file"), 1u);
        EXPECT_EQ(r.err, "");
        if (c.error == "E-WRITE ERROR") {
            const testing_support::Expects report = {
                testing_support::exact("  "),
                testing_support::re(testing_support::lit(kUnitLine) + "[0-9]+\\."),
                testing_support::re(testing_support::lit(kStatusLine) + "[0-9]+\\.\\)"),
                testing_support::exact("  Is the disk full?"), testing_support::exact("  ")};
            const std::optional<std::size_t> at = testing_support::findBlock(out, report);
            ASSERT_TRUE(at.has_value()) << testing_support::shown(out);
            EXPECT_LT(*at, named);
            const std::string log = c.cmf == "start.cmf" ? "pulsar.log" : "extras.log";
            const Lines logged = testing_support::lines(testing_support::ScratchDir::readFile((folder / log).string()));
            EXPECT_TRUE(testing_support::holdsBlock(logged, report)) << testing_support::shown(logged);
        }
        EXPECT_EQ(faultsOf(out, r.err, folder, whole, c.displayFinished), "") << testing_support::shown(out);
    }
    if (noFullDevice) GTEST_SKIP() << "no /dev/full here: the run on a device that takes no writes was not made";
}

// A line of a LOG: the first that holds TEXT (which the formatter may have
// spread over several lines, breaking it anywhere) after the first that
// holds AFTER (from the LOG's start when empty).
struct LogLine {
    std::string text;
    std::string after{};
};

// The bytes of LINE in LOG: from the first byte of the line where it begins
// to the new line of the line where it ends; -1 when LOG has no such line.
struct ByteRange {
    std::int64_t first = -1;
    std::int64_t last = -1;
};
ByteRange bytesOf(const std::string& log, const LogLine& line) {
    // LOG without its blanks and new lines, and where each of its
    // characters is in LOG.
    std::string squeezed;
    std::vector<std::size_t> where;
    for (std::size_t i = 0; i < log.size(); ++i) {
        if (log[i] == ' ' || log[i] == '\n') continue;
        squeezed += log[i];
        where.push_back(i);
    }
    const std::size_t from = line.after.empty() ? 0 : squeezed.find(withoutBlanks(line.after));
    const std::string text = withoutBlanks(line.text);
    const std::size_t at = from == std::string::npos ? from : squeezed.find(text, from);
    if (at == std::string::npos) return {};
    const std::size_t first = where[at];
    const std::size_t last = where[at + text.size() - 1];
    return {static_cast<std::int64_t>(log.rfind('\n', first) + 1), static_cast<std::int64_t>(log.find('\n', last))};
}

// Runs of CMF in which the file LOG (the run's LOG, or the temporary LOG
// before it) takes the bytes up to each byte of each of the lines LINES
// that it holds after the whole run, and no more (as on a full disk); every
// run has ENVIRONMENT besides, and the whole run WHOLE_ENVIRONMENT too
// (what leaves LOG holding the lines). MODE says where the runs' lines go.
struct LogSweep {
    std::string cmf;
    std::string log;
    std::vector<LogLine> lines;
    Lines environment{};
    Lines wholeEnvironment{};
    LogMode mode = LogMode::TerminalAndLog;
};

// Each sweep's runs are shared among this many tests, which the test driver
// runs side by side with the others.
constexpr int kShares = 4;

// The runs of SWEEP's Command file in SCRATCH, side by side, in which its
// LOG takes as many bytes as each of LIMITS says; each run's outcome and
// folder go to CHECK, with the whole run's folder.
template <class Check>
void runAtLogLimits(const fs::path& scratch, const LogSweep& sweep, const std::vector<std::int64_t>& limits,
                    Check check) {
    const fs::path whole = scratch / "whole";
    testing_support::inParallel(limits.size(), [&](std::size_t k) {
        // Folders named as long as the whole run's, so that the LOGs match
        // byte for byte up to the failure.
        std::ostringstream name;
        name << "r" << std::string(4 - std::to_string(k % 10000).size(), '0') << k % 10000;
        const fs::path folder = scratch / name.str();
        Lines env = sweep.environment;
        env.push_back("PULSAR_FAIL_WRITES_AFTER=" + sweep.log + ":" + std::to_string(limits[k]));
        const Outcome r = runIn(folder, sweep.cmf, env, sweep.mode);
        check(limits[k], r, folder, whole);
        fs::remove_all(folder);
    });
}

// The limits of LIMITS whose place is SHARE, counted modulo kShares.
std::vector<std::int64_t> shareOf(const std::vector<std::int64_t>& limits, int share) {
    std::vector<std::int64_t> shared;
    for (std::size_t k = static_cast<std::size_t>(share); k < limits.size(); k += kShares) shared.push_back(limits[k]);
    return shared;
}

// The runs of SWEEP in SCRATCH whose place in the sweep is SHARE, counted
// modulo kShares; each run's outcome and folder go to CHECK, with the whole
// run's folder.
template <class Check>
void runSweep(const fs::path& scratch, const LogSweep& sweep, int share, Check check) {
    const fs::path whole = scratch / "whole";
    Lines wholeEnvironment = sweep.environment;
    wholeEnvironment.insert(wholeEnvironment.end(), sweep.wholeEnvironment.begin(), sweep.wholeEnvironment.end());
    const Outcome base = runIn(whole, sweep.cmf, wholeEnvironment, sweep.mode);
    const std::string wholeLog = testing_support::ScratchDir::readFile((whole / sweep.log).string());
    std::vector<std::int64_t> limits;
    for (const LogLine& line : sweep.lines) {
        // The lines name files in the whole run's folder.
        const ByteRange range = bytesOf(wholeLog, line);
        ASSERT_GE(range.first, 0) << "no line '" << line.text << "' in\n" << wholeLog << base.out;
        for (std::int64_t n = range.first; n <= range.last; n += kByteStride) limits.push_back(n);
    }
    runAtLogLimits(scratch, sweep, shareOf(limits, share), check);
}

// A sweep of the runs of one kind, and the share of them a test takes.
struct SweepShare {
    std::string kind;
    int share = 0;
};

void PrintTo(const SweepShare& s, std::ostream* out) { *out << s.kind << ", share " << s.share + 1; }

// Every share of each kind of KINDS.
std::vector<SweepShare> shares(const std::vector<std::string>& kinds) {
    std::vector<SweepShare> all;
    for (const std::string& kind : kinds)
        for (int share = 0; share < kShares; ++share) all.push_back({kind, share});
    return all;
}

std::string shareName(const ::testing::TestParamInfo<SweepShare>& info) {
    return info.param.kind + "_" + std::to_string(info.param.share + 1) + "of" + std::to_string(kShares);
}

class FailedLogSweep : public ::testing::TestWithParam<SweepShare> {
protected:
    testing_support::ScratchDir scratch;
};

// The sweep of the echoes of KIND, with the whole run in FOLDER.
LogSweep echoSweep(const std::string& kind, const std::string& folder) {
    if (kind == "Example")
        return {"pulsar.cmf",
                "pulsar.log",
                {{"(Opened existing file '" + folder + "/pulsar.cmf'.)", "(Will write CVL file)"},
                 {"(Opened new file '" + folder + "/pulsar.dis'.)"},
                 {"(Opened new file '" + folder + "/pulsar_out.txt'.)"},
                 {"(Opened, for writing, file '" + folder + "/pulsar_out.txt'.)"}}};
    if (kind == "ExtraStatements")
        return {"extras.cmf",
                "extras.log",
                {{"(Opened new file '" + folder + "/pulsar_x.har'.)"},
                 {"(Opened, for writing, file '" + folder + "/pulsar_x.har'.)"}}};
    return {"start.cmf",
            "qvxx1.log",
            {{"(Opened new file '" + folder + "/pulsar.log'.)"}},
            {},
            {"PULSAR_FAIL_WRITES_AFTER=pulsar.log:1"}};
}

// The LOG fills up at each byte of the echo that names a file just opened:
// the Display file and a new data file made, a data file opened again to
// be written, and the Command file opened again for the CVL file
// (Example, ExtraStatements); and the temporary LOG at each byte of the
// echo of the LOG file's opening (TemporaryLog: the whole run's LOG
// refuses its first line, so that the temporary LOG stays). Each such file
// is known to the error end from its opening: one that may be incomplete
// is kept and named; none is opened again while it is still open, and no
// trace line is shown twice.
using OpeningEchoOnAFullLog = FailedLogSweep;
TEST_P(OpeningEchoOnAFullLog, LeavesEveryFileKnownToTheErrorEnd) {
    const LogSweep sweep = echoSweep(GetParam().kind, (scratch.path() / "whole").string());
    runSweep(scratch.path(), sweep, GetParam().share,
             [&](std::int64_t limit, const Outcome& r, const fs::path& at, const fs::path& whole) {
                 const Lines out = testing_support::lines(r.out);
                 SCOPED_TRACE("the LOG takes " + std::to_string(limit) + " bytes");
                 EXPECT_EQ(r.status, 1) << testing_support::shown(out);
                 EXPECT_EQ(faultsOf(out, r.err, at, whole), "") << testing_support::shown(out);
             });
}

INSTANTIATE_TEST_SUITE_P(Runs, OpeningEchoOnAFullLog,
                         ::testing::ValuesIn(shares({"Example", "ExtraStatements", "TemporaryLog"})), shareName);

// The LOG fills up at each byte of the lines with which the error end names
// the files it keeps, after the close of the text data file failed: each of
// those lines is shown whole, with the file's name, by the LOG or, in its
// place, by the terminal, with output to the terminal and the LOG or to the
// LOG alone.
using KeptFilesOnAFullLog = FailedLogSweep;
TEST_P(KeptFilesOnAFullLog, AreNamedWhole) {
    const LogMode mode = GetParam().kind == nameOf(LogMode::LogOnly) ? LogMode::LogOnly : LogMode::TerminalAndLog;
    const std::string folder = (scratch.path() / "whole").string();
    std::vector<LogLine> lines;
    for (const char* name : {"/pulsar_out.txt", "/pulsar.dis"}) lines.push_back({kRetained + folder + name + "'.)"});
    const LogSweep sweep{"start.cmf", "pulsar.log", lines, {"PULSAR_FAIL_CLOSING_OF=pulsar_out.txt"}, {}, mode};
    const auto check = [&](std::int64_t limit, const Outcome& r, const fs::path& at, const fs::path& whole) {
        const Lines seen = seenIn(r, at, sweep.log, mode);
        SCOPED_TRACE("the LOG takes " + std::to_string(limit) + " bytes");
        EXPECT_EQ(r.status, 1) << testing_support::shown(seen);
        for (const char* name : {"pulsar_out.txt", "pulsar.dis"})
            EXPECT_TRUE(shows(seen, kRetained + (at / name).string() + "'.)")) << name << "\n"
                                                                               << testing_support::shown(seen);
        EXPECT_EQ(testing_support::lineHolding(seen, "ROUTINE: QVIEFN"), seen.size());
        EXPECT_EQ(faultsOf(seen, r.err, at, whole), "") << testing_support::shown(seen);
    };
    runSweep(scratch.path(), sweep, GetParam().share, check);
}

INSTANTIATE_TEST_SUITE_P(Runs, KeptFilesOnAFullLog,
                         ::testing::ValuesIn(shares({nameOf(LogMode::TerminalAndLog), nameOf(LogMode::LogOnly)})),
                         shareName);

// The LOG fills up at the echo of the text data file's opening (at its
// first byte, or ten bytes into it), with output to the terminal and the
// LOG or to the LOG alone, and SIGTERM comes at each of the check points
// around the opening, from before the file is made to the last at which
// the run acts on a signal: whichever of the two ends the run, every data
// file it keeps, the text data file it made among them, is named.
TEST_F(FailedFiles, ADataFileMadeAsTheLogFailsAndASignalComesIsNamed) {
    // The check points before the last at which a run acts on its signal
    // that the sweep takes: from before the file's opening on.
    constexpr std::int64_t kWindow = 40;
    struct Sweep {
        LogMode mode;
        std::int64_t limit;
        std::int64_t lastArmed = 0;
    };
    std::vector<Sweep> sweeps;
    for (const LogMode mode : {LogMode::TerminalAndLog, LogMode::LogOnly}) {
        const fs::path whole = scratch.path() / "whole";
        const Outcome base = runIn(whole, "pulsar.cmf", {}, mode);
        ASSERT_EQ(base.status, 0) << base.out;
        const std::string wholeLog = testing_support::ScratchDir::readFile((whole / "pulsar.log").string());
        const ByteRange echo = bytesOf(wholeLog, {"(Opened new file '" + (whole / "pulsar_out.txt").string() + "'.)"});
        ASSERT_GE(echo.first, 0) << wholeLog;
        for (const std::int64_t limit : {echo.first, echo.first + 10}) {
            // Where the run that the LOG's failure alone ends stops acting
            // on a signal.
            prepareFolder(scratch.path() / "count", mode);
            const std::string failing = "PULSAR_FAIL_WRITES_AFTER=pulsar.log:" + std::to_string(limit);
            const testing_support::CountedRun counted =
                testing_support::runCounted(COUNTED_PULSAR_EXE, {"-cmf", "pulsar.cmf"},
                                            {(scratch.path() / "count").string(), {failing}, ""}, 0, SIGTERM,
                                            scratch.path() / "counts.txt");
            ASSERT_EQ(counted.outcome.status, 1) << counted.outcome.out;
            ASSERT_GT(counted.counts.lastArmed, kWindow);
            sweeps.push_back({mode, limit, counted.counts.lastArmed});
        }
    }
    struct Run {
        const Sweep* sweep;
        std::int64_t checkPoint;
    };
    std::vector<Run> runs;
    for (const Sweep& sweep : sweeps)
        for (std::int64_t n = sweep.lastArmed - kWindow; n <= sweep.lastArmed; ++n) runs.push_back({&sweep, n});
    // The runs that kept the text data file and ended by the signal.
    std::atomic<int> keptAndSignalled{0};
    const fs::path whole = scratch.path() / "whole";
    testing_support::inParallel(runs.size(), [&](std::size_t k) {
        const Run& run = runs[k];
        // Folders named as long as the whole run's, so that the LOGs match
        // byte for byte up to the failure.
        std::ostringstream name;
        name << "r" << std::string(4 - std::to_string(k % 10000).size(), '0') << k % 10000;
        const fs::path folder = scratch.path() / name.str();
        prepareFolder(folder, run.sweep->mode);
        const std::string failing = "PULSAR_FAIL_WRITES_AFTER=pulsar.log:" + std::to_string(run.sweep->limit);
        const Outcome r = testing_support::runCounted(COUNTED_PULSAR_EXE, {"-cmf", "pulsar.cmf"},
                                                      {folder.string(), {failing}, ""}, run.checkPoint, SIGTERM,
                                                      folder / "counts.txt")
                              .outcome;
        const Lines seen = seenIn(r, folder, "pulsar.log", run.sweep->mode);
        SCOPED_TRACE(nameOf(run.sweep->mode) + ", the LOG takes " + std::to_string(run.sweep->limit) +
                     " bytes, SIGTERM at check point " + std::to_string(run.checkPoint));
        EXPECT_TRUE(r.status == 1 || r.status == 128 + SIGTERM) << r.status << testing_support::shown(seen);
        if (r.status == 128 + SIGTERM && fs::exists(folder / "pulsar_out.txt")) ++keptAndSignalled;
        for (const char* data : {"pulsar_out.txt", "pulsar.dis"}) {
            if (fs::exists(folder / data)) {
                EXPECT_TRUE(shows(seen, kRetained + (folder / data).string() + "'.)"))
                    << data << "\n" << testing_support::shown(seen);
            }
        }
        fs::remove_all(folder);
    });
    EXPECT_GT(keptAndSignalled.load(), 0) << "no run kept the text data file and ended by the signal";
}

// The example's Command files, and the LOG each names.
struct CommandFile {
    std::string kind;
    std::string cmf;
    std::string log;
};
const std::vector<CommandFile> kCommandFiles = {
    {"Example", "pulsar.cmf", "pulsar.log"},
    {"Start", "start.cmf", "pulsar.log"},
    {"ExtraStatements", "extras.cmf", "extras.log"},
};

// The kinds of runs: each Command file in each LOG mode.
std::vector<std::string> commandFileKinds() {
    std::vector<std::string> kinds;
    for (const CommandFile& c : kCommandFiles)
        for (const LogMode mode : {LogMode::TerminalAndLog, LogMode::LogOnly}) kinds.push_back(c.kind + nameOf(mode));
    return kinds;
}

// The number of places, spread over the whole LOG, at which it fails.
constexpr std::int64_t kLimitsInALog = 48;

// Runs of each of the example's Command files, with output to the terminal
// and the LOG or to the LOG alone, in which the LOG takes the bytes up to
// one of kLimitsInALog places spread over the whole of it, and no more (as
// on a full disk): each ends with an error; the terminal shows each line
// once, the line the LOG failed on too, never twice in a row, and so does
// the LOG; and the two lines of a failed write that give the unit and the
// status are where its report puts them: for the LOG's failure, on standard
// error alone.
using LinesOnAFullLog = FailedLogSweep;
TEST_P(LinesOnAFullLog, AreShownOnce) {
    const std::string& kind = GetParam().kind;
    const LogMode mode = kind.ends_with(nameOf(LogMode::LogOnly)) ? LogMode::LogOnly : LogMode::TerminalAndLog;
    const auto c = std::find_if(kCommandFiles.begin(), kCommandFiles.end(),
                                [&](const CommandFile& f) { return kind.starts_with(f.kind); });
    ASSERT_NE(c, kCommandFiles.end());
    const LogSweep sweep{c->cmf, c->log, {}, {}, {}, mode};
    const fs::path whole = scratch.path() / "whole";
    const Outcome base = runIn(whole, sweep.cmf, {}, sweep.mode);
    ASSERT_EQ(base.status, 0) << base.out;
    const auto size = static_cast<std::int64_t>(fs::file_size(whole / sweep.log));
    std::vector<std::int64_t> limits;
    for (std::int64_t k = 0; k < kLimitsInALog; ++k) limits.push_back(k * size / kLimitsInALog);
    runAtLogLimits(scratch.path(), sweep, shareOf(limits, GetParam().share),
                   [&](std::int64_t limit, const Outcome& r, const fs::path& at, const fs::path&) {
                       const Lines out = testing_support::lines(r.out);
                       const Lines logged =
                           testing_support::lines(testing_support::ScratchDir::readFile((at / sweep.log).string()));
                       SCOPED_TRACE("the LOG takes " + std::to_string(limit) + " bytes");
                       EXPECT_EQ(r.status, 1) << testing_support::shown(out);
                       EXPECT_EQ(repeatedLinesOf(out), "") << testing_support::shown(out);
                       EXPECT_EQ(repeatedLinesOf(logged), "") << testing_support::shown(logged);
                       EXPECT_EQ(failedWriteFaultsOf(seenIn(r, at, sweep.log, mode), r.err), "")
                           << testing_support::shown(out) << r.err;
                   });
}

INSTANTIATE_TEST_SUITE_P(Runs, LinesOnAFullLog, ::testing::ValuesIn(shares(commandFileKinds())), shareName);

// With the LOG alone, a data file fails, and then so does the LOG, at each
// byte of its last lines: whatever the LOG could not take, the terminal
// shows, so that every file kept is named and the run's error is given.
TEST_F(FailedFiles, WithTheLogAloneWhatTheLogCannotTakeIsShownOnTheTerminal) {
    const LogSweep sweep{"start.cmf", "pulsar.log", {}, {"PULSAR_FAIL_CLOSING_OF=pulsar_out.txt"}, {}, LogMode::LogOnly};
    const fs::path whole = scratch.path() / "whole";
    runIn(whole, sweep.cmf, sweep.environment, sweep.mode);
    const std::int64_t size = static_cast<std::int64_t>(fs::file_size(whole / sweep.log));
    std::vector<std::int64_t> limits;
    for (std::int64_t n = std::max<std::int64_t>(0, size - 700); n < size; n += 20 * kByteStride) limits.push_back(n);
    runAtLogLimits(scratch.path(), sweep, limits,
                   [&](std::int64_t limit, const Outcome& r, const fs::path& folder, const fs::path& wholeRun) {
                       const Lines seen = seenIn(r, folder, sweep.log, sweep.mode);
                       SCOPED_TRACE("the LOG takes " + std::to_string(limit) + " bytes");
                       EXPECT_EQ(r.status, 1) << testing_support::shown(seen);
                       EXPECT_TRUE(shows(seen, "   (E-Error closing unit)")) << testing_support::shown(seen);
                       EXPECT_TRUE(shows(seen, kRetained + (folder / "pulsar_out.txt").string() + "'.)"))
                           << testing_support::shown(seen);
                       EXPECT_EQ(faultsOf(seen, r.err, folder, wholeRun), "") << testing_support::shown(seen);
                   });
}

// With -los, the LOG of the command line whose copy of the temporary LOG
// fails to be written (a full disk) has not taken the run's lines over:
// the run shows them on the terminal as with -lon, the report of the
// failed write among them, and names the temporary LOG, which holds them;
// the line that marks where the copy ends in the temporary LOG is never
// shown.
TEST_F(FailedFiles, ALosLogWhoseCopyFailsLeavesTheRunShownAsWithLon) {
    const fs::path folder = scratch.path() / "fails";
    const Lines environment = {"PULSAR_FAIL_WRITES_AFTER=x.log:1"};
    Outcome seen[2];
    for (int k = 0; k < 2; ++k) {
        prepareFolder(folder, LogMode::TerminalAndLog);
        seen[k] = testing_support::runChildIn(COUNTED_PULSAR_EXE, {"-cmf", "start.cmf", k == 0 ? "-lon" : "-los", "x.log"},
                                              {folder.string(), environment, ""});
    }
    const Outcome& r = seen[1];
    const Lines out = testing_support::lines(r.out);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(out, testing_support::lines(seen[0].out));
    EXPECT_TRUE(testing_support::holdsBlock(out, {testing_support::exact("  Is the disk full?"), testing_support::exact("  "),
                                                  testing_support::exact("   [File is '" + (folder / "x.log").string() + "']")}))
        << testing_support::shown(out);
    EXPECT_EQ(testing_support::countHolding(out, "   (E-WRITE ERROR)"), 1u);
    EXPECT_TRUE(shows(out, " (Output has also been written to log file '" + (folder / "qvxx1.log").string() + "'.)"));
    EXPECT_EQ(testing_support::countHolding(out, "$$$"), 0u);
}

// With -los, the temporary LOG fills up (a file-size limit, as on a full
// disk) at each byte of what it takes in the LOG step, from the blank line
// before the first line of the step to the line that marks the end of its
// copy into the LOG of the command line, which so never takes the run's
// lines over: the run shows on the terminal what -lon shows under the same
// limit (the lines the temporary LOG took before it failed, then the
// report of the failed write and the line it could not take), and names
// the temporary LOG; the marking line, or the part of a line that the
// temporary LOG holds, is never shown.
TEST_F(FailedFiles, ALosTemporaryLogThatFillsInTheLogStepLeavesTheRunShownAsWithLon) {
    // The whole step in the temporary LOG, which stays: the LOG of the
    // command line refuses the copy's first line.
    const fs::path whole = scratch.path() / "whole";
    prepareFolder(whole, LogMode::TerminalAndLog);
    const Lines args = {"-cmf", "start.cmf", "-los", "x.log"};
    const Outcome base = testing_support::runChildIn(COUNTED_PULSAR_EXE, args,
                                                     {whole.string(), {"PULSAR_FAIL_WRITES_AFTER=x.log:1"}, ""});
    const std::string temporary = testing_support::ScratchDir::readFile((whole / "qvxx1.log").string());
    const ByteRange processing = bytesOf(temporary, {"(Processing command line options.)"});
    const ByteRange marker = bytesOf(temporary, {std::string(services::kTemporaryLogMarker)});
    ASSERT_GT(processing.first, 1) << temporary << base.out;
    ASSERT_GT(marker.first, processing.last) << temporary;
    const auto from = static_cast<std::int64_t>(temporary.rfind('\n', processing.first - 2) + 1);
    std::vector<std::int64_t> limits;
    for (std::int64_t n = from; n <= marker.last; n += kByteStride) limits.push_back(n);

    testing_support::inParallel(limits.size(), [&](std::size_t k) {
        // Folders named as long as the whole run's, so that the temporary
        // LOGs match byte for byte up to the limit.
        std::ostringstream name;
        name << "r" << std::string(4 - std::to_string(k % 10000).size(), '0') << k % 10000;
        const fs::path folder = scratch.path() / name.str();
        const std::int64_t limit = limits[k];
        Outcome seen[2];
        for (int m = 0; m < 2; ++m) {
            prepareFolder(folder, LogMode::TerminalAndLog);
            const Lines words = {"-cmf", "start.cmf", m == 0 ? "-lon" : "-los", "x.log"};
            seen[m] = testing_support::runChildIn(
                COUNTED_PULSAR_EXE, words, {folder.string(), {"PULSAR_FILE_SIZE_LIMIT=" + std::to_string(limit)}, ""});
        }
        SCOPED_TRACE("the temporary LOG takes " + std::to_string(limit) + " bytes");
        const Outcome& r = seen[1];
        const Lines out = testing_support::lines(r.out);
        EXPECT_EQ(r.status, 1) << testing_support::shown(out);
        EXPECT_EQ(seen[0].status, 1);
        EXPECT_EQ(out, testing_support::lines(seen[0].out)) << testing_support::shown(out);
        EXPECT_EQ(r.err, seen[0].err);
        EXPECT_EQ(testing_support::countHolding(out, "(Processing command line options.)"),
                  limit < processing.first ? 0u : 1u)
            << testing_support::shown(out);
        const std::string temporaryLog = (folder / "qvxx1.log").string();
        EXPECT_TRUE(testing_support::holdsBlock(out, {testing_support::exact("   [File is '" + temporaryLog + "']")}))
            << testing_support::shown(out);
        EXPECT_TRUE(
            testing_support::endsWith(out, {testing_support::exact("   (The log file is '" + temporaryLog + "'.)")}));
        EXPECT_EQ(testing_support::countHolding(out, "$$$"), 0u);
        fs::remove_all(folder);
    });
}

}  // namespace
}  // namespace failed_files
