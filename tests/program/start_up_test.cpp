// Runs of pulsar from the start-up to the end, as child processes in a
// scratch folder that holds the Command file (named by its relative name):
// the program options of the command line, the options menu answered from
// a Stored-input file, the report file, and the debug options of the
// Command file.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/common/capture.h"
#include "tests/common/child_run.h"
#include "tests/common/pulsar_run.h"
#include "tests/common/scratch.h"

using testing_support::Expects;
using testing_support::Lines;
using testing_support::Outcome;
using testing_support::endsWith;
using testing_support::exact;
using testing_support::holdsBlock;
using testing_support::lineHolding;
using testing_support::lines;
using testing_support::re;
using testing_support::shown;

namespace {

const std::string kCompletedLine = "  (The program has completed without error.)";
const std::string kTerminatedLine = "  (The program terminated with an error.)";

class StartUp : public ::testing::Test {
protected:
    void SetUp() override { testing_support::writeRunnableCommandFile(scratch.path(), "run.cmf", "! comments only\n"); }
    // Runs pulsar with WORDS in the scratch folder.
    static Outcome pulsar(const Lines& words) { return testing_support::runChild(PULSAR_EXE, words); }
    // Runs pulsar on run.cmf with the program options OPTIONS.
    static Outcome withOptions(const Lines& options) {
        Lines words = {"-cmf", "run.cmf"};
        words.insert(words.end(), options.begin(), options.end());
        return pulsar(words);
    }
    Lines fileLines(const std::string& name) const {
        return lines(testing_support::ScratchDir::readFile((scratch.path() / name).string()));
    }
    std::string full(const std::string& name) const { return (scratch.path() / name).string(); }

    testing_support::ScratchDir scratch;
};

// The lines the error end writes for an error the main program found
// itself, up to the status line.
Expects ownErrorEnd(const std::string& error) {
    return {exact("   (ERROR RETURN FROM ROUTINE: ZGPROG)"), exact("   (" + error + ")")};
}

// Every program option that is refused ends the run with the error text
// after the trace of the main program, and exit status 1.
TEST_F(StartUp, RefusedProgramOptions) {
    struct Case {
        Lines words;
        std::string error;
    };
    const std::string twentyOne = "1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21";
    const std::vector<Case> cases = {
        {{"-si=3"}, R"(E-Options on command line allowed only if also have "-cmf")"},
        {{"-cmf", "run.cmf", "-nosimx"}, "E-Unexpected option on command line: nosimx"},
        {{"-cmf", "run.cmf", "-si"}, "E-si string not a positive integer"},
        {{"-cmf", "run.cmf", "-si=x3"}, "E-si string not a positive integer"},
        {{"-cmf", "run.cmf", "-af=-2"}, "E-af string not a positive integer"},
        {{"-cmf", "run.cmf", "-deb=0"}, R"(E-"-deb=" value out of range)"},
        {{"-cmf", "run.cmf", "-deb=201"}, R"(E-"-deb=" value out of range)"},
        {{"-cmf", "run.cmf", "-deb"}, "E-deb string not a positive integer"},
        {{"-cmf", "run.cmf", "-csiflud=5"}, R"(E-Expect two integers after "-csiflud=")"},
        {{"-cmf", "run.cmf", "-csiflud=1,2,3"}, R"(E-Expect two integers after "-csiflud=")"},
        // More values than the list reader holds, or a longer text: the
        // user's fault, not an internal error.
        {{"-cmf", "run.cmf", "-csiflud=" + twentyOne}, R"(E-Expect two integers after "-csiflud=")"},
        {{"-cmf", "run.cmf", "-csiflud=" + std::string(130, '1') + ",2"},
         R"(E-Expect two integers after "-csiflud=")"},
        {{"-cmf", "run.cmf", "-csifludexsi=a"}, "E-csifludexsi string not a positive integer"},
        {{"-cmf", "run.cmf", "-aaflsib=2"}, "E-Unexpected AAFLSI word:aaflsib"},
        {{"-cmf", "run.cmf", "-aaflsib=x"}, "E-aaflsi string not a positive integer"},
        {{"-cmf", "run.cmf", "-aa", "-nosim", "extra"}, "E-Found unknown options on command line"},
        // Option words are all taken before the other words are counted.
        {{"-cmf", "run.cmf", "extra", "-bad"}, "E-Unexpected option on command line: bad"},
        {{"-cmf", "run.cmf", "-ap=abc"}, "E-ap string not a positive integer"},
        // A long name is cut to fit the error text.
        {{"-cmf", "run.cmf", "-" + std::string(40, 'q') + "=1"},
         "E-Unexpected option on command line: " + std::string(33, 'q')},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.words.back());
        const Outcome r = pulsar(c.words);
        EXPECT_EQ(r.status, 1);
        const Lines out = lines(r.out);
        EXPECT_TRUE(holdsBlock(out, ownErrorEnd(c.error))) << shown(out);
        EXPECT_LT(lineHolding(out, "ROUTINE: ZGPROG"), lineHolding(out, kTerminatedLine));
        EXPECT_EQ(lineHolding(out, "internal"), out.size());
        // The run stopped before the options menu and the Command file.
        EXPECT_EQ(lineHolding(out, "PROGRAM OPTIONS"), out.size());
    }
}

// Accepted program options run on to the normal end, with the note of
// those that write one at the start.
TEST_F(StartUp, AcceptedProgramOptions) {
    struct Case {
        std::string word;
        std::string note;  // "" when none is written here
    };
    const std::vector<Case> cases = {
        {"-SI=3", ""},
        {"-NOSIM", "[Not doing a simulation (command line)]"},
        {"-nosim", "[Not doing a simulation (command line)]"},
        {"-deb=200", "[DEBG(200) set (from command line)]"},
        {"-si=", ""},
        {"-ap=1.5e1", ""},
        {"-aa=1", ""},
        {"-csifludexsi=7", " [CSIFLUDEXSI set to 7 (command line)]"},
        {"-csiflud=3,4", " [CSIFLUD set to KSINT=3, KMSTSL=4 (command line)]"},
        {"-shm", "[Will share memory (command line)]"},
        {"-tr", "[Will LU decompose transpose (command line)]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.word);
        const Outcome r = withOptions({c.word});
        EXPECT_EQ(r.status, 0);
        const Lines out = lines(r.out);
        EXPECT_TRUE(holdsBlock(out, {exact(kCompletedLine)})) << shown(out);
        const std::size_t notes = std::count_if(out.begin(), out.end(), [](const std::string& l) {
            return l.find("command line)]") != std::string::npos;
        });
        EXPECT_EQ(notes, c.note.empty() ? 0u : 1u);
        if (!c.note.empty()) {
            EXPECT_TRUE(holdsBlock(out, {exact(" " + c.note)}));
        }
    }
}

// The transposed LU decomposition with the BR28 routines: both notes, the
// refusal, and no later phase.
TEST_F(StartUp, TransposeWithBR28IsRefused) {
    const Outcome r = withOptions({"-tr", "-m28"});
    EXPECT_EQ(r.status, 1);
    const Lines out = lines(r.out);
    EXPECT_TRUE(holdsBlock(out, {exact(" [Will LU decompose transpose (command line)]"),
                                 exact(" [Will use BR28 (command line)]"), re(" *"),
                                 exact("  %% Sorry. You cannot LU decompose the tranpose of the LHS Matrix"),
                                 exact("    when using the BR28 routines."), re(" *"),
                                 exact("   (ERROR RETURN FROM ROUTINE: ZGPROG)"),
                                 exact("   (E-Cannot LU decomp tranpose if using BR28)")}))
        << shown(out);
    EXPECT_TRUE(holdsBlock(out, {exact(kTerminatedLine)}));
}

// Options menu answered from a Stored-input file: a report file chosen
// there ends with the status; after an error it names the LOG file, unless
// the command line named the LOG file.
TEST_F(StartUp, TheReportFileOfARun) {
    scratch.writeFile("bad.cmf", "nonsense statement here ;\n");
    struct Case {
        std::string cmf;
        Lines log;  // the words naming a LOG file
        Lines tail;
    };
    const std::vector<Case> cases = {
        {"run.cmf", {}, {"Status = ok"}},
        {"bad.cmf", {}, {"Log file = " + full("qvxx1.log"), "Status = error", "Error = E-Error in command file input"}},
        {"bad.cmf", {"-log", "x.log"}, {"Status = error", "Error = E-Error in command file input"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cmf + (c.log.empty() ? "" : " -log"));
        scratch.writeFile("run.sti", "rpt\nrun.rpt\ncmf\n" + c.cmf + "\n");
        Lines words = {"-sti", "run.sti"};
        words.insert(words.end(), c.log.begin(), c.log.end());
        const Outcome r = pulsar(words);
        EXPECT_EQ(r.status, c.tail.front() == "Status = ok" ? 0 : 1);
        const Lines report = fileLines("run.rpt");
        EXPECT_TRUE(std::equal(c.tail.rbegin(), c.tail.rend(), report.rbegin())) << shown(report);
        EXPECT_EQ(std::count_if(report.begin(), report.end(),
                                [](const std::string& l) { return l.starts_with("Log file"); }),
                  c.tail.size() == 3 ? 1 : 0);
        std::filesystem::remove(full("qvxx1.log"));
    }
}

// A run without a Command file: the options menu is finished by an empty
// answer; nothing is read from a Command file, the Display file and the
// data files are named at the terminal and the run ends cleanly.
TEST_F(StartUp, ARunWithoutACommandFile) {
    scratch.writeFile("run.sti", "\nrun.dis\npulsar_in.har\npulsar_out.txt\n");
    const Outcome r = pulsar({"-sti", "run.sti"});
    EXPECT_EQ(r.status, 0);
    const Lines out = lines(r.out);
    EXPECT_TRUE(holdsBlock(out, {exact(kCompletedLine)})) << shown(out);
    EXPECT_EQ(lineHolding(out, "Reading the Command file"), out.size());
    EXPECT_LT(lineHolding(out, "pulsar.axt"), out.size());
}

// The debug options of the Command file are taken before the memory probe
// that flag 95 asks for, which runs again at the end.
TEST_F(StartUp, TheMemoryProbeFollowsTheDebugOptions) {
    testing_support::writeRunnableCommandFile(scratch.path(), "run.cmf", "debug options = 95 ;\n");
    const Outcome r = pulsar({"-cmf", "run.cmf"});
    EXPECT_EQ(r.status, 0);
    const Lines out = lines(r.out);
    const std::size_t set = lineHolding(out, "(1 debug options set.)");
    const std::size_t start = lineHolding(out, "at the start.)");
    const std::size_t end = lineHolding(out, "at the end.)");
    ASSERT_LT(end, out.size()) << shown(out);
    EXPECT_LT(set, start);
    EXPECT_LT(start, lineHolding(out, "pulsar.axs"));
    EXPECT_LT(lineHolding(out, "pulsar.axt"), end);
    EXPECT_LT(end, lineHolding(out, kCompletedLine));
}

}  // namespace
