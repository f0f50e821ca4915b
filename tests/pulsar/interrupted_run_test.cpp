// Runs of pulsar on a scaled example ended by a signal once their first
// lines have appeared: the program with its check points counted stops
// itself at the check point just after a chosen line, where the test
// sends it the signal, so that the moment does not depend on the machine's
// speed. SIGINT, SIGTERM and SIGHUP end the run as an error
// end: the LOG, the terminal and the report file say why, the files the
// run wrote are kept or deleted as after any error, no scratch file stays,
// the exit status is 128 + the signal's number, and a run in the same
// folder afterwards succeeds; a wait for input at the terminal ends at
// once; a long set statement acts on the signal at the next check point
// of the loop it is in. A run killed outright (SIGKILL) leaves its LOG
// holding every line the terminal showed.
#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/interrupts.h"
#include "services/strings.h"
#include "tests/common/capture.h"
#include "tests/common/counted_run.h"
#include "tests/common/file_size_limit.h"
#include "tests/common/large_set_stages.h"
#include "tests/common/process_progress.h"
#include "tests/common/pulsar_run.h"
#include "tests/common/scratch.h"

namespace {

namespace fs = std::filesystem;
using testing_support::exact;
using testing_support::Expects;
using testing_support::Lines;
using testing_support::Outcome;
using testing_support::re;
using testing_support::wrapped;

// Large enough that the run goes on well after its preliminary pass
// begins (about 14 MB of data).
const std::vector<std::string> kScale = {"--scale", "30,150,10,200,20"};
// Shown once the LOG file is open and the run's files are made.
constexpr const char* kPreliminaryPass = "Beginning the preliminary pass";
// The Stored-input file of the runs: a report file, then the Command file.
constexpr const char* kStoredInput = "rpt\nrun.rpt\ncmf\npulsar.cmf\n";

// The hang guard of a run that is to stop at a check point, or to reach a
// stage, and to end after the signal: many times the longest such run
// takes (about two minutes for the largest in the sanitizer build while
// all the tests run).
constexpr int kHangGuardSeconds = 1200;

// The names of the files in the current folder.
std::set<std::string> filesHere() { return testing_support::fileNamesIn(fs::current_path()); }

// Removes the files of the current folder that KEPT does not name.
void removeAllBut(const std::set<std::string>& kept) {
    for (const std::string& name : filesHere())
        if (!kept.contains(name)) fs::remove(name);
}

// What the folder holds before a run: the program's copy, the generated
// files and the Stored-input file.
const std::set<std::string> kInputs = {"pulsar", "pulsar.axs", "pulsar.axt", "pulsar.cmf", "pulsar_in.har",
                                       "run.sti"};

std::set<std::string> withInputs(std::initializer_list<std::string> written) {
    std::set<std::string> names = kInputs;
    names.insert(written.begin(), written.end());
    return names;
}

Lines fileLines(const std::string& name) {
    return testing_support::lines(testing_support::ScratchDir::readFile(name));
}

// Every line the terminal showed (OUT), up to its last, is in the LOG
// pulsar.log, in order (the start-up lines copied from the temporary LOG
// without their trailing blanks).
::testing::AssertionResult logHoldsEveryLineShown(const Lines& out) {
    Expects shown;
    for (const std::string& line : out)
        shown.push_back(re(testing_support::lit(std::string(services::trimRight(line))) + " *"));
    const Lines log = fileLines("pulsar.log");
    if (testing_support::holdsBlock(log, shown)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the terminal showed\n"
                                         << testing_support::shown(out) << "the LOG holds\n"
                                         << testing_support::shown(log);
}

// The example's files in FOLDER, its start.cmf ending with the set
// statement SET.
void copyExampleWithSet(const fs::path& folder, const std::string& set) {
    testing_support::copyExample(folder);
    std::ofstream(folder / "start.cmf", std::ios::app) << set << "\n";
}

// A set statement of forty million elements, whose names take 480 MB: each
// stage of it passes several check points of its loop, and a run makes it
// in a fraction of the time that the set of a hundred million takes.
constexpr const char* kManyNames = "xset S (c1 - c40000000) ;";
constexpr std::int64_t kManyNamesBytes = std::int64_t{40000000} * 12;

// The check point just after the one at which PROGRAM, run with ARGS in
// the current folder, shows TEXT: the first from which a run stopped there
// has shown it. The files the runs leave are removed.
std::int64_t checkPointShowing(const std::string& program, const Lines& args, const std::string& text) {
    const std::set<std::string> inputs = filesHere();
    const fs::path counts = fs::current_path() / "check_counts";
    const auto stoppedAt = [&](std::int64_t n) {
        const testing_support::CountedRun r =
            testing_support::runCounted(program, args, {fs::current_path().string(), {}, {}}, n, SIGINT, counts);
        removeAllBut(inputs);
        return r;
    };
    const std::int64_t last = stoppedAt(0).counts.lastArmed;
    return testing_support::firstCheckPointShowing([&](std::int64_t n) { return stoppedAt(n).outcome.out; }, text,
                                                   last);
}

TEST(InterruptedRun, EndsAsAnErrorEndAndTheNextRunInTheFolderSucceeds) {
    struct Case {
        int signal;
        std::string name;
    };
    const std::vector<Case> cases = {{SIGINT, "SIGINT"}, {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
    // One folder for every case, emptied of what a case's runs wrote before
    // the next.
    testing_support::ScratchDir scratch;
    const std::string program = testing_support::writeGenerated(scratch.path(), kScale, COUNTED_PULSAR_EXE);
    scratch.writeFile("run.sti", kStoredInput);
    const Lines args = {"-sti", "run.sti"};
    const std::int64_t stopAt = checkPointShowing(program, args, kPreliminaryPass);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        removeAllBut(kInputs);
        const Outcome r = testing_support::runStoppedAndSignalled(program, args, stopAt, c.signal, kHangGuardSeconds);
        EXPECT_TRUE(r.becameReady) << r.out << r.err;
        EXPECT_EQ(r.status, 128 + c.signal) << r.out << r.err;

        // The error end's lines, on the terminal and at the end of the LOG;
        // the output file and the Display file kept, possibly incomplete;
        // the CVL file, not yet written, deleted.
        const std::string error = "E-Run interrupted by signal " + c.name;
        const Expects errorEnd = {exact("   (ERROR RETURN FROM ROUTINE: ZGPROG)"), exact("   (" + error + ")")};
        const auto retainedFile = [&](const std::string& name) {
            return Expects{wrapped(" (%%Information. Retained (possibly incomplete) file '" +
                                   (scratch.path() / name).string() + "'.)")};
        };
        const Expects retained = retainedFile("pulsar_out.txt");
        const Expects retainedDisplay = retainedFile("pulsar.dis");
        const Expects closing = {exact("  (The program terminated with an error.)")};
        const Lines out = testing_support::lines(r.out);
        EXPECT_TRUE(testing_support::holdsBlock(out, errorEnd)) << testing_support::shown(out);
        EXPECT_TRUE(testing_support::holdsBlock(out, retained));
        EXPECT_TRUE(testing_support::holdsBlock(out, retainedDisplay));
        // Its opening is the only "Display file is" line.
        EXPECT_EQ(std::count_if(out.begin(), out.end(),
                                [](const std::string& l) { return l.find("(Display file is") != std::string::npos; }),
                  1);
        EXPECT_TRUE(testing_support::holdsBlock(out, closing));
        const Lines log = fileLines("pulsar.log");
        const std::size_t at = testing_support::lineHolding(log, error);
        ASSERT_LT(at, log.size()) << testing_support::shown(log);
        EXPECT_TRUE(testing_support::matchesFrom(log, at - 1, errorEnd, false));
        EXPECT_TRUE(testing_support::holdsBlock(log, retained));
        EXPECT_TRUE(testing_support::holdsBlock(log, retainedDisplay));
        EXPECT_TRUE(testing_support::endsWith(log, {closing[0], re(" *"), re(" *"), re("  This run ended .*")}));
        EXPECT_TRUE(testing_support::endsWith(fileLines("run.rpt"), {exact("Status = error"), exact("Error = " + error)}));
        EXPECT_EQ(filesHere(), withInputs({"run.rpt", "pulsar.log", "pulsar.dis", "pulsar_out.txt"}));

        // Nothing of the interrupted run is in the way of the next.
        const Outcome again = testing_support::runChild(program, {"-sti", "run.sti"});
        EXPECT_EQ(again.status, 0) << again.out << again.err;
        EXPECT_TRUE(testing_support::endsWith(fileLines("run.rpt"), {exact("Status = ok")}));
        EXPECT_EQ(filesHere(), withInputs({"run.rpt", "pulsar.log", "pulsar.dis", "pulsar_out.txt", "pulsar.cvl"}));
    }
}

// A run of the example ended by SIGINT at any check point from the opening
// of its output file pulsar_out.txt on keeps the file. While the file may
// be incomplete (its Creation Information being written, the file made but
// not yet written) the run names it as retained; once the pass that writes
// it has ended, as while the CVL file is written at the end of the run's
// last pass, it is finished, closed and whole (as long as a whole run's),
// and is kept without that line.
TEST(InterruptedRun, FromItsOpeningOnTheOutputFileIsKept) {
    testing_support::ScratchDir scratch;
    testing_support::copyExample(scratch.path());
    const Lines args = {"-cmf", "pulsar.cmf"};
    const std::set<std::string> inputs = filesHere();
    const auto stoppedAt = [&](std::int64_t n) {
        removeAllBut(inputs);
        return testing_support::runCounted(COUNTED_PULSAR_EXE, args, {fs::current_path().string(), {}, {}}, n,
                                           SIGINT, fs::current_path() / "check_counts");
    };
    const std::string output = (scratch.path() / "pulsar_out.txt").string();
    const std::int64_t last = stoppedAt(0).counts.lastArmed;
    const auto wholeSize = fs::file_size(output);
    const std::int64_t opening = checkPointShowing(COUNTED_PULSAR_EXE, args, "pulsar_out.txt'.)");
    const std::int64_t cvl = checkPointShowing(COUNTED_PULSAR_EXE, args, "(Writing the Coefficient Values (CVL) file.)");
    ASSERT_LT(opening, cvl);
    ASSERT_LE(cvl, last);
    std::vector<std::int64_t> points;
    // From a little before the opening's echo has been shown whole (a long
    // name takes several lines, a check point each) to well after it.
    for (std::int64_t n = opening - 8; n < opening + 12; ++n) points.push_back(n);
    for (std::int64_t k = 0; k <= 5; ++k) points.push_back(cvl + (last - cvl) * k / 5);
    const Expects retained = {
        wrapped(" (%%Information. Retained (possibly incomplete) file '" + output + "'.)")};
    for (const std::int64_t n : points) {
        SCOPED_TRACE("signal at check point " + std::to_string(n) + " (the output file opened at " +
                     std::to_string(opening) + ", the CVL file written from " + std::to_string(cvl) + " to " +
                     std::to_string(last) + ")");
        const Outcome r = stoppedAt(n).outcome;
        EXPECT_EQ(r.status, 128 + SIGINT) << r.out << r.err;
        const bool named = testing_support::holdsBlock(testing_support::lines(r.out), retained);
        if (n >= cvl) {
            ASSERT_TRUE(fs::exists(output));
            EXPECT_EQ(fs::file_size(output), wholeSize);
            EXPECT_FALSE(named) << r.out;
        } else if (fs::exists(output)) {
            EXPECT_TRUE(named) << r.out;
        }
    }
}

// Without a Command file the run asks at the terminal; a signal ends the
// wait for the answer at once, as the error end, in the temporary LOG.
TEST(InterruptedRun, ATerminalReadWaitingForInputEndsAtOnce) {
    testing_support::ScratchDir scratch;
    const Outcome r = testing_support::runChildSignalled(testing_support::pulsarProgram(), {},
                                                         "Finish option selection", SIGINT);
    EXPECT_EQ(r.status, 128 + SIGINT) << r.out << r.err;
    const Expects errorEnd = {exact("   (ERROR RETURN FROM ROUTINE: ZGPROG)"),
                              exact("   (E-Run interrupted by signal SIGINT)")};
    EXPECT_TRUE(testing_support::holdsBlock(testing_support::lines(r.out), errorEnd)) << r.out;
    EXPECT_TRUE(testing_support::holdsBlock(fileLines("qvxx1.log"), errorEnd));
}

// A set statement of many elements keeps the run busy for seconds: making
// the names and writing them to the element file, filling the element
// table, reading the names into it. A whole run of the counted program
// tells what the run had done at each of its check points; for each stage,
// a run in the same folder stops itself at the first check point of the
// stage's loop at which it was well into the stage (a stage whose loop has
// no check point of its own has none), is sent SIGTERM there and
// continued. That check point finds the signal and acts on it, whatever
// check points of other kinds the stage passes between two of its loop's,
// so that the stage stops long before its end; the run ends as the error
// end, and no scratch file of the run is left. The counted program tells
// which check point found the signal and which acted on it; what the run
// wrote and read and its peak memory tell how far the stage went. How soon
// a run ends after the signal is a figure of the benchmark
// interrupted_run_bench, not a bound here. The only bound in time is a hang
// guard of twenty minutes, on the wait for the stop (about a minute for
// the last stage in the sanitizer build) and on the end after the signal
// (a few seconds there at most).
TEST(InterruptedRun, ALargeSetStatementActsOnSIGTERMAtTheNextCheckPointOfItsLoop) {
    // The whole run writes the set's names to the element file, with those
    // of the example's other sets (well under a megabyte).
    if (const std::string why = testing_support::whyNoFileOf(kManyNamesBytes + (std::int64_t{1} << 20)); !why.empty())
        GTEST_SKIP() << "the run of the set statement is not made: " << why;
    testing_support::ScratchDir scratch;
    copyExampleWithSet(scratch.path(), kManyNames);
    const Lines args = {"-cmf", "start.cmf"};
    const std::set<std::string> inputs = filesHere();
    const testing_support::TracedRun whole = testing_support::runTraced(
        COUNTED_PULSAR_EXE, args, {scratch.path().string(), {}, {}}, scratch.path() / "check_trace");
    ASSERT_EQ(whole.outcome.status, 0) << whole.outcome.out << whole.outcome.err;
    ASSERT_FALSE(whole.checks.empty()) << "the run listed no check point";
    const fs::path counts = scratch.path() / "check_counts";
    for (const testing_support::LargeSetStage& stage : testing_support::kLargeSetStages) {
        SCOPED_TRACE(stage.name);
        removeAllBut(inputs);
        const auto stop = std::find_if(whole.checks.begin(), whole.checks.end(), [&](const auto& c) {
            return c.inLoop && testing_support::wellInto(stage, c.progress, kManyNamesBytes);
        });
        if (stop == whole.checks.end()) {
            ADD_FAILURE() << "no check point of the stage's loop came while the run was well into it";
            continue;
        }
        const testing_support::EnvVar counted("PULSAR_CHECK_COUNTS", counts.string());
        const Outcome r =
            testing_support::runStoppedAndSignalled(COUNTED_PULSAR_EXE, args, stop->number, SIGTERM, kHangGuardSeconds);
        ASSERT_TRUE(r.becameReady) << "the run did not stop at check point " << stop->number << "\n" << r.out << r.err;
        EXPECT_EQ(r.status, 128 + SIGTERM) << "ended by signal " << r.signal << ", " << r.endedAfterSignal
                                           << " s after SIGTERM\n"
                                           << r.out << r.err;
        const platform::interrupts::CheckCounts c = testing_support::checkCountsIn(counts);
        EXPECT_EQ(c.signalled, stop->number) << "the first check point that found the signal";
        EXPECT_EQ(c.actedOn, stop->number) << "the check point that acted on the signal";
        // The peak memory of the run alone, as the run told it.
        testing_support::ProcessProgress atEnd = r.atEnd;
        atEnd.peakResidentBytes = testing_support::peakResidentIn(counts);
        EXPECT_TRUE(testing_support::stoppedWithin(stage, atEnd, kManyNamesBytes))
            << "the stage ran on: " << atEnd.bytesWritten << " bytes written, " << atEnd.bytesRead
            << " bytes read, peak memory " << atEnd.peakResidentBytes << " bytes";
        EXPECT_TRUE(testing_support::holdsBlock(testing_support::lines(r.out),
                                                {exact("   (ERROR RETURN FROM ROUTINE: ZGPROG)"),
                                                 exact("   (E-Run interrupted by signal SIGTERM)")}))
            << r.out;
        for (const std::string& name : filesHere()) {
            const std::string suffix = fs::path(name).extension().string();
            EXPECT_TRUE(suffix != ".el2" && suffix != ".exs" && suffix != ".inx" && !name.starts_with("qvxx")) << name;
        }
    }
}

// The peak memory that the counted program tells, at its check points and
// at its exit, is that of its run alone, as the tests above need it to
// judge how far a stage went: whatever this process has taken before, the
// system's figure for a program also holds the peak of the process that
// started it. Two runs of the example, the second started while this
// process holds a fresh block that takes its memory well above the first
// run's peak.
TEST(InterruptedRun, TheCountedProgramTellsThePeakMemoryOfItsRunAlone) {
    testing_support::ScratchDir scratch;
    testing_support::copyExample(scratch.path());
    const fs::path counts = scratch.path() / "check_counts";
    const testing_support::ChildPlace place = {scratch.path().string(), {"PULSAR_CHECK_COUNTS=" + counts.string()}, {}};
    // The run's peak memory at its last check point and at its exit.
    struct Peaks {
        std::int64_t atLastCheck = -1;
        std::int64_t atExit = -1;
    };
    const auto peaksOfARun = [&] {
        const testing_support::TracedRun run = testing_support::runTraced(COUNTED_PULSAR_EXE, {"-cmf", "pulsar.cmf"},
                                                                          place, scratch.path() / "check_trace");
        EXPECT_EQ(run.outcome.status, 0) << run.outcome.out << run.outcome.err;
        return Peaks{run.checks.empty() ? -1 : run.checks.back().progress.peakResidentBytes,
                     testing_support::peakResidentIn(counts)};
    };
    const Peaks first = peaksOfARun();
    ASSERT_GT(first.atLastCheck, 0) << "the run told no peak memory at its check points";
    ASSERT_GT(first.atExit, 0) << "the run told no peak memory at its exit";

    // A fresh block, touched and held while the second run starts, takes
    // this process's resident memory, and so its peak, 64 MB above the
    // first run's peak.
    const std::int64_t above = std::max(first.atLastCheck, first.atExit) + (std::int64_t{64} << 20);
    const auto bytes = static_cast<std::size_t>(above);
    const auto unmap = [bytes](void* at) { munmap(at, bytes); };
    void* const at = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(at, MAP_FAILED) << "no fresh block of " << bytes << " bytes";
    const std::unique_ptr<void, decltype(unmap)> block(at, unmap);
    for (std::size_t b = 0; b < bytes; b += 4096) static_cast<volatile char*>(at)[b] = 1;
    const std::int64_t residentHere = testing_support::procValue("/proc/self/status", "VmRSS:", 1024);
    if (residentHere < above)
        GTEST_SKIP() << "this process's resident memory (/proc/self/status) did not show the fresh block";

    const Peaks second = peaksOfARun();
    EXPECT_LT(second.atLastCheck, above) << "the first run's " << first.atLastCheck << " bytes, this process's "
                                         << residentHere << " bytes";
    EXPECT_LT(second.atExit, above) << "the first run's " << first.atExit << " bytes, this process's "
                                    << residentHere << " bytes";
}

TEST(InterruptedRun, AKilledRunLeavesItsLogUpToTheLastLineShown) {
    testing_support::ScratchDir scratch;
    const std::string program = testing_support::writeGenerated(scratch.path(), kScale, COUNTED_PULSAR_EXE);
    const Lines args = {"-cmf", "pulsar.cmf"};
    const std::int64_t stopAt = checkPointShowing(program, args, kPreliminaryPass);
    const Outcome r = testing_support::runStoppedAndSignalled(program, args, stopAt, SIGKILL, kHangGuardSeconds);
    EXPECT_TRUE(r.becameReady) << r.out << r.err;
    EXPECT_EQ(r.signal, SIGKILL) << r.out << r.err;
    const Lines out = testing_support::lines(r.out);
    ASSERT_LT(testing_support::lineHolding(out, kPreliminaryPass), out.size()) << testing_support::shown(out);
    EXPECT_TRUE(logHoldsEveryLineShown(out));
}

// The LOG holds every line the terminal showed from its opening on, also
// while a long statement shows none: the example's Command file with a set
// of a hundred million elements among its extra statements, killed as soon
// as its LOG holds the Command file's lines. The terminal's last line is
// then the LOG's opening, long before the set is made.
TEST(InterruptedRun, AKilledRunLeavesItsLogWholeWhileALongSetIsMade) {
    testing_support::ScratchDir scratch;
    copyExampleWithSet(scratch.path(), testing_support::kLargeSet);
    const Outcome r = testing_support::runChildSignalledOnFile(testing_support::pulsarProgram(), {"-cmf", "start.cmf"},
                                                               "pulsar.log", testing_support::kLargeSet, SIGKILL, 120);
    EXPECT_TRUE(r.becameReady) << "the LOG did not hold the Command file's lines\n" << r.out;
    EXPECT_EQ(r.signal, SIGKILL) << r.out << r.err;
    const Lines out = testing_support::lines(r.out);
    EXPECT_TRUE(testing_support::endsWith(
        out, {wrapped(" (Opened new file '" + (scratch.path() / "pulsar.log").string() + "'.)")}))
        << testing_support::shown(out);
    EXPECT_TRUE(logHoldsEveryLineShown(out));
}

}  // namespace
