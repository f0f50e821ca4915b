// Runs of pulsar on the example whose files fail: a data file whose close
// fails, or whose writes fail (its first one, or later), a null device that
// takes no writes as a new file; and a LOG that fills up at each byte of
// the echo of a file's opening or of the error end's line naming a file it
// keeps. The program with its check points counted sets the file layer's
// failures (PULSAR_FAIL_CLOSING_OF, PULSAR_FAIL_WRITES_AFTER). Each run
// ends with exit status 1 and the one real error, naming the file that
// failed; never with the advice given for an internal error, a query of a
// unit that holds no file, or a reopening of a file still open; each trace
// line is shown once; and every data file and Display file the run keeps
// that may be incomplete is named on the terminal, with its name whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/io_status.h"
#include "tests/common/capture.h"
#include "tests/common/child_run.h"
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

// The example's files in the new folder FOLDER (its Command files, the data
// file), and a Command file "full.cmf": extras.cmf with the null device
// that takes no writes, /dev/full, as its new Header Array file.
void prepareFolder(const fs::path& folder) {
    fs::remove_all(folder);
    fs::create_directories(folder);
    testing_support::copyExample(folder);
    fs::copy_file(testing_support::exampleSource() / "extras.cmf", folder / "extras.cmf",
                  fs::copy_options::overwrite_existing);
    std::string extras = testing_support::ScratchDir::readFile((folder / "extras.cmf").string());
    const std::string own = "\"pulsar_x.har\"";
    extras.replace(extras.find(own), own.size(), "\"/dev/full\"");
    std::ofstream(folder / "full.cmf") << extras;
}

// A run of the counted program on the Command file CMF in FOLDER (made
// anew), with ENVIRONMENT ("NAME=value") added to its own.
Outcome runIn(const fs::path& folder, const std::string& cmf, const Lines& environment = {}) {
    prepareFolder(folder);
    return testing_support::runChildIn(COUNTED_PULSAR_EXE, {"-cmf", cmf}, {folder.string(), environment, ""});
}

// OUT shows TEXT, which the formatter may have spread over several lines.
bool shows(const Lines& out, const std::string& text) {
    return testing_support::findBlock(out, {testing_support::wrapped(text)}).has_value();
}

// What is wrong with the terminal lines OUT of a failed run in FOLDER,
// against the whole run in WHOLE: the internal-error advice, a query of a
// unit without a file, a reopening of a file still open, a trace line
// shown twice in a row, or a data file or Display file kept without the
// line that names it whole (a data file the run had finished and closed,
// as long as the whole run's, needs none; nor does the CVL file). Empty
// when nothing is.
std::string faultsOf(const Lines& out, const fs::path& folder, const fs::path& whole) {
    std::ostringstream faults;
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
    for (std::size_t i = 1; i < out.size(); ++i) {
        if (out[i] == out[i - 1] && out[i].find("(ERROR RETURN FROM ROUTINE:") != std::string::npos)
            faults << " '" << out[i] << "' twice;";
    }
    for (const std::string& name : testing_support::fileNamesIn(folder)) {
        const bool display = name.ends_with(".dis");
        if (!display && !name.ends_with(".txt") && !name.ends_with(".har")) continue;
        if (!fs::exists(whole / name) || name == "pulsar_in.har") continue;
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
// is a null device that takes no writes. The run ends with the one real
// error, after the failure that names the file; the file, kept, is named
// as possibly incomplete.
TEST_F(FailedFiles, ADataFileThatFailsEndsTheRunWithItsOwnErrorAndIsNamed) {
    struct Case {
        const char* name;
        std::string cmf;
        Lines environment;
        std::string error;
        std::string file;  // the file that fails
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
        const Outcome r = runIn(folder, c.cmf, c.environment);
        const Lines out = testing_support::lines(r.out);
        EXPECT_EQ(r.status, 1) << testing_support::shown(out);
        EXPECT_EQ(testing_support::countHolding(out, "   (E-"), 1u) << testing_support::shown(out);
        EXPECT_EQ(testing_support::countHolding(out, "   (" + c.error + ")"), 1u);
        const std::string failing = c.file.starts_with("/") ? c.file : (folder / c.file).string();
        const std::size_t named = testing_support::lineHolding(out, "[File is '" + failing + "']");
        EXPECT_LT(named, testing_support::lineHolding(out, "   (" + c.error + ")"));
        if (fs::is_regular_file(failing)) {
            EXPECT_TRUE(shows(out, kRetained + failing + "'.)"));
        }
        EXPECT_EQ(faultsOf(out, folder, whole), "") << testing_support::shown(out);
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
// (what leaves LOG holding the lines).
struct LogSweep {
    std::string cmf;
    std::string log;
    std::vector<LogLine> lines;
    Lines environment{};
    Lines wholeEnvironment{};
};

// The runs of SWEEP in SCRATCH; each run's terminal lines and folder go to
// CHECK, with the whole run's folder.
template <class Check>
void runSweep(const fs::path& scratch, const LogSweep& sweep, Check check) {
    const fs::path whole = scratch / "whole";
    Lines wholeEnvironment = sweep.environment;
    wholeEnvironment.insert(wholeEnvironment.end(), sweep.wholeEnvironment.begin(), sweep.wholeEnvironment.end());
    const Outcome base = runIn(whole, sweep.cmf, wholeEnvironment);
    const std::string wholeLog = testing_support::ScratchDir::readFile((whole / sweep.log).string());
    std::vector<std::int64_t> limits;
    for (const LogLine& line : sweep.lines) {
        // The lines name files in the whole run's folder.
        const ByteRange range = bytesOf(wholeLog, line);
        ASSERT_GE(range.first, 0) << "no line '" << line.text << "' in\n" << wholeLog << base.out;
        for (std::int64_t n = range.first; n <= range.last; n += kByteStride) limits.push_back(n);
    }
    testing_support::inParallel(limits.size(), [&](std::size_t k) {
        // Folders named as long as the whole run's, so that the LOGs match
        // byte for byte up to the failure.
        std::ostringstream name;
        name << "r" << std::string(4 - std::to_string(k % 10000).size(), '0') << k % 10000;
        const fs::path folder = scratch / name.str();
        Lines env = sweep.environment;
        env.push_back("PULSAR_FAIL_WRITES_AFTER=" + sweep.log + ":" + std::to_string(limits[k]));
        const Outcome r = runIn(folder, sweep.cmf, env);
        check(limits[k], r, folder, whole);
        fs::remove_all(folder);
    });
}

// The LOG fills up at each byte of the echo that names a file just opened:
// the Display file and a new data file made, a data file opened again to
// be written, and the Command file opened again for the CVL file; and the
// temporary LOG at each byte of the echo of the LOG file's opening (the
// whole run's LOG refuses its first line, so that the temporary LOG stays).
// Each such file is known to the error end from its opening: one that may
// be incomplete is kept and named; none is opened again while it is still
// open, and no trace line is shown twice.
TEST_F(FailedFiles, AFileWhoseOpeningEchoFailsOnAFullLogIsKnownToTheErrorEnd) {
    const std::string folder = (scratch.path() / "whole").string();
    const std::vector<LogSweep> sweeps = {
        {"pulsar.cmf",
         "pulsar.log",
         {{"(Opened existing file '" + folder + "/pulsar.cmf'.)", "(Will write CVL file)"},
          {"(Opened new file '" + folder + "/pulsar.dis'.)"},
          {"(Opened new file '" + folder + "/pulsar_out.txt'.)"},
          {"(Opened, for writing, file '" + folder + "/pulsar_out.txt'.)"}}},
        {"extras.cmf",
         "extras.log",
         {{"(Opened new file '" + folder + "/pulsar_x.har'.)"},
          {"(Opened, for writing, file '" + folder + "/pulsar_x.har'.)"}}},
        {"start.cmf",
         "qvxx1.log",
         {{"(Opened new file '" + folder + "/pulsar.log'.)"}},
         {},
         {"PULSAR_FAIL_WRITES_AFTER=pulsar.log:1"}},
    };
    for (const LogSweep& sweep : sweeps) {
        SCOPED_TRACE(sweep.cmf + ", " + sweep.log);
        runSweep(scratch.path(), sweep,
                 [&](std::int64_t limit, const Outcome& r, const fs::path& at, const fs::path& whole) {
                     const Lines out = testing_support::lines(r.out);
                     SCOPED_TRACE("the LOG takes " + std::to_string(limit) + " bytes");
                     EXPECT_EQ(r.status, 1) << testing_support::shown(out);
                     EXPECT_EQ(faultsOf(out, at, whole), "") << testing_support::shown(out);
                 });
    }
}

// The LOG fills up at each byte of the lines with which the error end names
// the files it keeps, after the close of the text data file failed: the
// terminal still shows each of those lines whole, with the file's name.
TEST_F(FailedFiles, TheLinesNamingTheFilesKeptReachTheTerminalWhenTheLogFills) {
    const std::string folder = (scratch.path() / "whole").string();
    std::vector<LogLine> lines;
    for (const char* name : {"/pulsar_out.txt", "/pulsar.dis"}) lines.push_back({kRetained + folder + name + "'.)"});
    const LogSweep sweep{"start.cmf", "pulsar.log", lines, {"PULSAR_FAIL_CLOSING_OF=pulsar_out.txt"}};
    const auto check = [&](std::int64_t limit, const Outcome& r, const fs::path& at, const fs::path& whole) {
        const Lines out = testing_support::lines(r.out);
        SCOPED_TRACE("the LOG takes " + std::to_string(limit) + " bytes");
        EXPECT_EQ(r.status, 1) << testing_support::shown(out);
        for (const char* name : {"pulsar_out.txt", "pulsar.dis"})
            EXPECT_TRUE(shows(out, kRetained + (at / name).string() + "'.)")) << name << "\n"
                                                                              << testing_support::shown(out);
        EXPECT_EQ(testing_support::lineHolding(out, "ROUTINE: QVIEFN"), out.size());
        EXPECT_EQ(faultsOf(out, at, whole), "") << testing_support::shown(out);
    };
    runSweep(scratch.path(), sweep, check);
}

}  // namespace
}  // namespace failed_files
