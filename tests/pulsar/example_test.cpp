// The example run as make run runs it: its files copied into a scratch
// folder and pulsar started there on start.cmf; a variant's files written
// there by pulsargen, with the program copied beside its own Auxiliary
// files when they differ from the build's; and the example run on a
// nearly full disk and under a file-size limit.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/common/capture.h"
#include "tests/common/pulsar_run.h"
#include "tests/common/scratch.h"

namespace {

namespace fs = std::filesystem;

TEST(PulsarExample, StartRunsInAScratchFolder) {
    testing_support::ScratchDir scratch;
    testing_support::copyExample(scratch.path());
    for (const char* name : {"pulsar.cmf", "start.cmf", "pulsar_in.har"}) EXPECT_TRUE(fs::exists(name)) << name;
    const testing_support::Outcome r = testing_support::runPulsar(testing_support::pulsarProgram(), "start.cmf");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(r.err, "");
}

TEST(PulsarExample, AVariantChangingTheAuxiliaryFilesRunsACopyOfTheProgram) {
    testing_support::ScratchDir scratch;
    const std::string program = testing_support::writeGenerated(scratch.path(), {"--variant", "gams"});
    EXPECT_EQ(fs::path(program).parent_path(), scratch.path());
    EXPECT_TRUE(fs::exists(program));
    const testing_support::Outcome r = testing_support::runPulsar(program, "pulsar.cmf");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("Full path name of running EXE is:"), std::string::npos);

    // A variant of the data only runs the build's program.
    fs::create_directory("other");
    EXPECT_EQ(testing_support::writeGenerated(scratch.path() / "other", {"--variant", "range-warn"}),
              testing_support::pulsarProgram());
}

// A small tmpfs left with 32 kB free, too little for the run's files, but
// holding a 2 MB output of an earlier run: the old file's storage goes back
// when the run deletes it, so that the run completes. Without the old file
// the run finds the disk full.
TEST(PulsarExample, TheSpaceOfAnOldOutputGoesToTheRun) {
    const std::vector<std::string> oldOutputs = {"", "pulsar_out.txt", "pulsar.dis", "pulsar.log"};
    for (const std::string& old : oldOutputs) {
        SCOPED_TRACE(old.empty() ? "no old output" : old);
        testing_support::ScratchDir scratch;
        testing_support::SmallTmpfs disk("small", "8m");
        if (!disk.mounted()) GTEST_SKIP() << disk.why();
        testing_support::copyExample(disk.path());
        if (!old.empty()) std::ofstream(disk.path() / old) << std::string(2 << 20, 'o');
        disk.fill(32 * 1024);
        fs::current_path(disk.path());
        const testing_support::Outcome r = testing_support::runPulsar(testing_support::pulsarProgram(), "pulsar.cmf");
        fs::current_path(scratch.path());
        EXPECT_EQ(r.status, old.empty() ? 1 : 0) << r.out << r.err;
    }
}

// A run under a file-size limit: the first write past it fails (EFBIG) and
// ends the run as any failed write does, rather than the limit's signal
// killing it: the file and the system's text named, the write error's
// E- text, exit status 1, and no scratch file left. Each case's limit is
// first passed by a different file: the LOG (text lines written as they
// come), the CVL file (records, at the end of the run) and, in an example
// with many elements, the EL2 scratch file (a direct-access write).
TEST(PulsarExample, AWritePastTheFileSizeLimitEndsAsAFailedWrite) {
    struct Case {
        std::vector<std::string> scale;  // pulsargen's --scale; the build's example when empty
        std::int64_t limit;
        std::string file;
    };
    const std::vector<Case> cases = {
        {{}, 4096, "pulsar.log"},
        {{}, 16384, "pulsar.cvl"},
        {{"--scale", "1,250,2,250,1"}, 4096, "pulsar.el2"},
    };
    const std::regex scratchFile(R"(.*\.(exs|inx|el2)|qvxx.*\.rdt)");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        testing_support::ScratchDir scratch;
        std::string program = testing_support::pulsarProgram();
        if (c.scale.empty())
            testing_support::copyExample(scratch.path());
        else
            program = testing_support::writeGenerated(scratch.path(), c.scale);
        const testing_support::Outcome r =
            testing_support::runChildWithFileSizeLimit(program, {"-cmf", "pulsar.cmf"}, c.limit);
        EXPECT_EQ(r.signal, 0);
        EXPECT_EQ(r.status, 1) << r.out << r.err;
        const testing_support::Lines out = testing_support::lines(r.out);
        // The file, the system's text and the error text, in this order.
        const std::size_t named =
            testing_support::lineHolding(out, "[File is '" + (scratch.path() / c.file).string() + "']");
        const std::size_t why = testing_support::lineHolding(out, "File too large");
        const std::size_t error = testing_support::lineHolding(out, "(E-WRITE ERROR");
        EXPECT_LT(named, why) << r.out;
        EXPECT_LT(why, error);
        EXPECT_LT(error, out.size());
        // A message that could not be written is not put down to the file
        // being read meanwhile.
        EXPECT_EQ(r.out.find("are not as expected"), std::string::npos) << r.out;
        for (const fs::directory_entry& e : fs::directory_iterator(scratch.path()))
            EXPECT_FALSE(std::regex_match(e.path().filename().string(), scratchFile)) << e.path();
    }
}

}  // namespace
