// The example run as make run runs it: its files copied into a scratch
// folder and pulsar started there on start.cmf; a variant's files written
// there by pulsargen, with the program copied beside its own Auxiliary
// files when they differ from the build's; and the example run on a
// nearly full disk.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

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

}  // namespace
