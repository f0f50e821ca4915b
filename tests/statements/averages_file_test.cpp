// The Averages (AVC) file: SLC and UDC files written by the test with the
// Header Array writers, the averages read back from the AVC file, and
// every failure leaving the value files closed and their units free.
#include "statements/averages_file.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "headerarray/matrices.h"
#include "headerarray/real_write.h"
#include "services/basic_settings.h"
#include "services/run_control.h"
#include "tests/common/units.h"
#include "tests/statements/writer_fixture.h"

namespace {

namespace fs = std::filesystem;
using writer_testing::Coefficient;
using services::FixedString;
using writer_testing::Lines;

// One array of a value file: reals of up to seven sizes, or an integer
// matrix.
struct Array {
    std::string header;
    std::vector<int> sizes;
    std::vector<float> reals;
    std::vector<int> integers = {};
};

class Averages : public writer_testing::WriterTest {
protected:
    void SetUp() override {
        WriterTest::SetUp();
        // TMSK (SSECT_COMM x RGN), COUNTS (integer matrix), a post-simulation
        // coefficient, one held on a memory work file, an integer
        // coefficient of three arguments and a real scalar.
        model({{"TMSK", {1, 2}, 'r', {}},
               {"COUNTS", {1, 2}, 'i', {}},
               {"POSTSIM", {1}, 'r', {}},
               {"OWNED", {2}, 'r', {}},
               {"ICUBE", {1, 2, 2}, 'i', {}},
               {"SCALAR", {}, 'r', {}}});
        tables::rvinc1.cspostsim(3).assign("y");
        tables::rvinc1.csow(4) = true;
    }
    // The value file NAME holding ARRAYS.
    void valueFile(const std::string& name, const std::vector<Array>& arrays) {
        const int unit = newFile(name);
        FixedString e = services::newErrorText();
        for (const Array& a : arrays) {
            std::array<int, 7> d{1, 1, 1, 1, 1, 1, 1};
            for (std::size_t k = 0; k < a.sizes.size(); ++k) d[k] = a.sizes[k];
            if (!a.integers.empty()) {
                headerarray::putim(unit, a.header, a.integers, d[0], d[1], d[0], d[1], "integers", e);
            } else {
                const std::array<int, 7> ones{1, 1, 1, 1, 1, 1, 1};
                headerarray::put7r(unit, a.header, a.reals, d, ones, d, "reals", 10000, false, e);
            }
        }
        ASSERT_EQ(e.trimmed(), "");
        platform::closeUnit(unit);
    }
    // The usual SLC and UDC files.
    void valueFiles() {
        valueFile("run.slc", {{"0001", {2, 2}, {1, 2, 3, 4}},
                              {"0002", {2, 2}, {}, {5, -6, 7, 8}},
                              {"0005", {2, 2, 2}, {1, 2, 3, 4, 5, 6, 7, 8}},
                              {"0006", {}, {10}}});
        valueFile("run.udc", {{"0001", {2, 2}, {3, 4, -3, 0}},
                              {"0002", {2, 2}, {}, {0, 0, 0, 0}},
                              {"0005", {2, 2, 2}, {0, 0, 0, 0, 0, 0, 0, 0}},
                              {"0006", {}, {20}}});
    }
    // zgwavc onto a new AVC file; the unit the pool gives next is the same
    // afterwards, so both value files went back.
    void write(int last, const std::string& slc = "run.slc", const std::string& udc = "run.udc") {
        avc_ = newFile("run.avc");
        const int next = testing_support::nextFreeUnit();
        statements::zgwavc(udc, avc_, slc, last, err);
        EXPECT_EQ(testing_support::nextFreeUnit(), next);
    }
    int avc_ = 0;
};

TEST_F(Averages, RealAveragesAndIntegersCopied) {
    valueFiles();
    const int report = newFile("run.rpt", true);
    services::qvsrpt(true, report);
    services::qvseha("on", err);
    write(6);
    services::qvsrpt(false, 0);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_TRUE(shown(" (Writing Average values of all Coefficients to AVC file.)")) << cap.out();
    // The echo of Header Array reads and writes was off meanwhile.
    EXPECT_FALSE(outContains("0001")) << cap.out();
    FixedString echo(5);
    services::qveha(echo, err);
    EXPECT_EQ(echo.trimmed(), "on");
    // The AVC file is complete and closed, its name in the report file.
    EXPECT_FALSE(platform::unitConnected(avc_));
    const Lines reported = textOf(report, "run.rpt");
    EXPECT_NE(std::find(reported.begin(), reported.end(), "AVC file = " + fs::absolute("run.avc").string()),
              reported.end());
    // Neither the post-simulation coefficient nor the one on a work file.
    EXPECT_EQ(headersOf(avc_, "run.avc"), (Lines{"0001", "0002", "0005", "0006"}));
    pulsar_testing::HarFile file("run.avc");
    const auto tmsk = file.read("0001");
    ASSERT_TRUE(tmsk);
    EXPECT_EQ(tmsk->type, "RE");
    EXPECT_EQ(tmsk->longName, "TMSK  (Average values)");
    EXPECT_EQ(tmsk->coefficient, "TMSK");
    EXPECT_EQ(tmsk->setNames, (Lines{"SSECT_COMM", "RGN"}));
    EXPECT_EQ(tmsk->reals, (std::vector<float>{2, 3, 0, 2}));
    const auto counts = file.read("0002");
    EXPECT_EQ(counts->type, "2I");
    EXPECT_EQ(counts->longName, "COUNTS  (Average values)");
    EXPECT_EQ(counts->integers, (std::vector<std::int32_t>{5, -6, 7, 8}));
    // An integer coefficient of three arguments, held as real numbers.
    const auto cube = file.read("0005");
    EXPECT_EQ(cube->type, "RE");
    EXPECT_EQ(cube->reals, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(file.read("0006")->reals, std::vector<float>{15});
}

TEST_F(Averages, LastZeroWritesNothingButClosesEveryFile) {
    valueFiles();
    write(0);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_FALSE(platform::unitConnected(avc_));
    EXPECT_TRUE(headersOf(avc_, "run.avc").empty());
}

TEST_F(Averages, TheFailures) {
    const struct {
        std::string what;
        std::vector<Array> slc, udc;
        std::string slcName = "run.slc";
        char type = 'r';
        std::string error;
        bool internal = false;
    } cases[] = {
        // Sizes other than the coefficient's, smaller and larger, in either file.
        {"smaller", {{"0001", {2, 2}, {1, 2, 3, 4}}}, {{"0001", {2, 1}, {1, 2}}}, "run.slc", 'r',
         "E-RDSZ() and N() differ"},
        {"larger", {{"0001", {2, 3}, {1, 2, 3, 4, 5, 6}}}, {{"0001", {2, 2}, {1, 2, 3, 4}}}, "run.slc", 'r',
         "E-RDSZ() and N() differ"},
        {"transposed", {{"0001", {2, 2}, {1, 2, 3, 4}}}, {{"0001", {1, 4}, {1, 2, 3, 4}}}, "run.slc", 'r',
         "E-RDSZ() and N() differ"},
        {"missing", {{"0001", {2, 2}, {1, 2, 3, 4}}}, {{"0009", {2, 2}, {1, 2, 3, 4}}}, "run.slc", 'r',
         "E-HEADER NOT FOUND"},
        {"no slc", {}, {{"0001", {2, 2}, {1, 2, 3, 4}}}, "none.slc", 'r', "E-Unable to reopen SLC file"},
        {"type", {{"0001", {2, 2}, {1, 2, 3, 4}}}, {{"0001", {2, 2}, {1, 2, 3, 4}}}, "run.slc", 'x',
         "E-Unexpected CSTP: x", true},
        // The sum overflows single precision.
        {"overflow", {{"0001", {2, 2}, {3e38f, 0, 0, 0}}}, {{"0001", {2, 2}, {3e38f, 0, 0, 0}}}, "run.slc", 'r',
         "E-Arithmetic problem encountered during routine ZGWAVC", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fresh();
        valueFile("run.slc", c.slc);
        valueFile("run.udc", c.udc);
        tables::rvinc1.cstp(1).assign(std::string(1, c.type));
        write(1, c.slcName);
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_TRUE(traced("ZGWAVC")) << cap.out();
        EXPECT_EQ(advised(), c.internal) << cap.out();
        platform::closeUnit(avc_);
    }
    EXPECT_TRUE(outContains(" This problem occurred   The problem occurred while extrapolating")) << cap.out();
    EXPECT_TRUE(hasLine("    to find updated values of coefficient TMSK")) << cap.out();

    fresh();
    tables::rvinc1.cstp(1).assign("r");
    write(1, "run.slc", "none.udc");
    EXPECT_EQ(err.trimmed(), "E-Unable to reopen UDC file");
}

}  // namespace
