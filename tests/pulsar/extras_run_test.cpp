// Whole runs of pulsar on the example's Command files with extra
// statements, each against the golden files of its own subfolder:
// extras.cmf (a new Header Array file written by two writes and a
// transfer, two sets, a subset and a second display on the running
// sequence of Display pages) and extras-bad.cmf (six wrong statements,
// each reported, then the run stopped before its first pass, with the
// status in the report file that a Stored-input file asked for). Neither
// run leaves its EXS or INF scratch file behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "services/fixed_text.h"
#include "tests/common/pulsar_run.h"
#include "tests/common/scratch.h"
#include "tests/headerarray/ha_files.h"
#include "tests/pulsar/golden.h"

namespace {

namespace fs = std::filesystem;
using pulsar_testing::Lines;
using pulsar_testing::linesText;
using testing_support::Outcome;

const fs::path kExtrasGoldenFolder = fs::path(PULSAR_GOLDEN_FOLDER) / "extras";
const fs::path kExtrasBadGoldenFolder = fs::path(PULSAR_GOLDEN_FOLDER) / "extras-bad";

Lines extrasFileLines(const fs::path& path) {
    if (!fs::exists(path)) return {};
    return pulsar_testing::textLines(testing_support::ScratchDir::readFile(path.string()));
}

// LINES from the first one equal to FIRST to the end, trailing blanks
// dropped and blank lines kept.
Lines linesFrom(const Lines& lines, const std::string& first) {
    auto at = std::find_if(lines.begin(), lines.end(),
                           [&](const std::string& l) { return services::trimRight(l) == first; });
    Lines out;
    for (; at != lines.end(); ++at) out.emplace_back(services::trimRight(*at));
    return out;
}

class ExtraStatementsRun : public ha_testing::HeaderArrayTest {
protected:
    // The example's files and the Command file NAME of the example folder
    // in the scratch folder.
    void copyWith(const std::string& name) {
        testing_support::copyExample(scratch.path());
        fs::copy_file(testing_support::exampleSource() / name, scratch.path() / name,
                      fs::copy_options::overwrite_existing);
    }

    // Neither scratch file of the extra statements is left in the folder.
    static void expectNoScratchFiles(const std::string& stem) {
        for (const char* suffix : {".exs", ".inx"}) EXPECT_FALSE(fs::exists(stem + suffix)) << stem << suffix;
    }

    testing_support::ScratchDir scratch;
};

TEST_F(ExtraStatementsRun, ExtrasMatchTheirGoldenFiles) {
    copyWith("extras.cmf");
    const Outcome r = testing_support::runPulsar(testing_support::pulsarProgram(), "extras.cmf");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    const std::vector<std::string> found = pulsar_testing::compareRun(scratch.path(), kExtrasGoldenFolder);
    EXPECT_TRUE(found.empty()) << linesText(found) << "--- extras.log:\n" << linesText(extrasFileLines("extras.log"));
    expectNoScratchFiles("extras");

    // The Display file line by line, blank lines included, from the first
    // display's title to the end: the second display does not fit on the
    // first page and begins page 2 with its heading.
    const Lines dis = extrasFileLines("extras.dis");
    const Lines golden = extrasFileLines(kExtrasGoldenFolder / "extras.dis");
    ASSERT_FALSE(golden.empty());
    EXPECT_EQ(linesFrom(dis, golden.front()), golden) << linesText(dis);
    EXPECT_EQ(std::count(dis.begin(), dis.end(), "\f"), 1) << linesText(dis);
}

TEST_F(ExtraStatementsRun, WrongStatementsAreAllReportedAndStopTheRun) {
    copyWith("extras-bad.cmf");
    scratch.writeFile("extras-bad.sti", "rpt\nextras-bad.rpt\ncmf\nextras-bad.cmf\n");
    const Outcome r = testing_support::runChild(testing_support::pulsarProgram(), {"-sti", "extras-bad.sti"});
    EXPECT_EQ(r.status, 1) << r.out << r.err;
    const std::vector<std::string> found = pulsar_testing::compareRun(scratch.path(), kExtrasBadGoldenFolder);
    EXPECT_TRUE(found.empty()) << linesText(found) << "--- extras-bad.log:\n"
                               << linesText(extrasFileLines("extras-bad.log"));
    expectNoScratchFiles("extras-bad");
}

// An extra write to the model's own new text file takes the file's text
// order, row order as the model's own write, and follows that write's array
// in the file.
TEST_F(ExtraStatementsRun, AWriteToTheModelsTextFileFollowsItsOwnWrite) {
    copyWith("start.cmf");
    scratch.writeFile("own_text.cmf", testing_support::ScratchDir::readFile("start.cmf") +
                                          "xwrite TMSK_L to file POUT ;\n");
    const Outcome r = testing_support::runPulsar(testing_support::pulsarProgram(), "own_text.cmf");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    const std::string text = testing_support::ScratchDir::readFile("pulsar_out.txt");
    const std::size_t own = text.find("Values of TMSK_HAT(SSECT_COMM,RGN,RGN)");
    const std::size_t extra = text.find("Values of TMSK_L(SSECT_COMM,RGN,RGN)");
    ASSERT_NE(own, std::string::npos) << text;
    ASSERT_NE(extra, std::string::npos) << text;
    EXPECT_LT(own, extra);
    EXPECT_NE(text.find("real row_order;", extra), std::string::npos) << text;
    expectNoScratchFiles("own_text");
}

}  // namespace
