// Writing one coefficient or variable (zgwcvv) and the coefficient value
// files (zgwacv), on the example's sets and coefficients set by the tests,
// read back with the project's Header Array readers.
#include "statements/coefficient_writers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "command/run_files.h"
#include "services/run_control.h"
#include "tests/statements/writer_fixture.h"

namespace {

namespace fs = std::filesystem;
using writer_testing::Coefficient;
using writer_testing::Lines;

// TMSK_L(SSECT_COMM,RGN,RGN) and TMSK_HAT as the example holds them.
const std::vector<float> kTmskL{0.0f, 0.0f, 0.5f, 0.25f, 1.0f, 2.0f, 0.5f, 4.0f};
const std::vector<float> kTmskHat{0.0f, 100.0f, 0.0f, -50.0f, 0.0f, 300.0f, 100.0f, -75.0f};

class OneObject : public writer_testing::WriterTest {
protected:
    void SetUp() override {
        WriterTest::SetUp();
        model({{"TMSK_HAT", {1, 2, 2}, 'r', kTmskHat},
               {"SCALE", {}, 'r', {2.5f}},
               {"COUNTS", {1, 2}, 'i', {1, 2, 3, 4}},
               {"ICUBE", {1, 2, 2}, 'i', {1, -2, 3, 4, 5, 6, 7, -8}}});
    }
    // zgwcvv for caller "zg" with the object kind "cs".
    void write(int csno, const std::string& to, int unit, const std::string& longName = "", bool asReal = false,
               const std::string& header = "ABCD") {
        statements::zgwcvv("zg", "cs", csno, to, unit, header, longName, true, asReal, err);
    }
};

TEST_F(OneObject, ARealCoefficientWithItsLabellingAtAHeader) {
    const int unit = newFile("one.har");
    write(1, "har", unit);
    ASSERT_EQ(err.trimmed(), "");
    const auto a = arrayAt(unit, "one.har", "ABCD");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->type, "RE");
    EXPECT_EQ(a->longName, "TMSK_HAT");
    EXPECT_EQ(a->coefficient, "TMSK_HAT");
    EXPECT_EQ(a->setNames, (Lines{"SSECT_COMM", "RGN", "RGN"}));
    EXPECT_EQ(a->setElements, (std::vector<Lines>{{"D3", "D4"}, {"R1", "R2"}, {"R1", "R2"}}));
    EXPECT_EQ(a->reals, kTmskHat);
}

TEST_F(OneObject, AScalarAndTheLongNames) {
    const struct {
        std::string given;
        std::string written;
    } cases[] = {{"", "SCALE"}, {"%none%", ""}, {"A long name of my own", "A long name of my own"}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        const std::string name = "s" + std::to_string(++n) + ".har";
        const int unit = newFile(name);
        write(2, "har", unit, c.given);
        ASSERT_EQ(err.trimmed(), "");
        const auto a = arrayAt(unit, name, "ABCD");
        ASSERT_TRUE(a);
        EXPECT_EQ(a->longName, c.written);
        EXPECT_EQ(a->reals, std::vector<float>{2.5f});
    }
}

TEST_F(OneObject, IntegerCoefficients) {
    // Two arguments: an integer matrix.
    int unit = newFile("i2.har");
    write(3, "har", unit);
    ASSERT_EQ(err.trimmed(), "");
    auto a = arrayAt(unit, "i2.har", "ABCD");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->type, "2I");
    EXPECT_EQ(a->integers, (std::vector<std::int32_t>{1, 2, 3, 4}));

    // Three arguments: only as real numbers (or on the Display file).
    unit = newFile("i3.har");
    write(4, "har", unit);
    EXPECT_EQ(err.trimmed(), "E-Unable to write in ZGWCVV");
    EXPECT_TRUE(shown(" Can only write integer coefficients"));
    EXPECT_TRUE(shown(" upto 2 dimensions - this coefficient has 3."));
    EXPECT_TRUE(shown(R"( Unable to write coefficient "ICUBE". CSNO=4 in ZGWCVV)"));
    EXPECT_TRUE(internalFailure("E-Unable to write in ZGWCVV", "ZGWCVV"));

    // As real numbers: the integers themselves, whatever the real store
    // held, and the one-element integer store grown to hold them.
    fresh();
    tables::rvinc4 = {};
    tables::allrcm("p", 20, err);
    tables::allicm("p", 1, err);
    for (float& v : tables::rvinc4.rcmem.values()) v = 99.0f;
    write(4, "har", unit, "", true);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_GE(tables::rvinc4.DICMEM, 8);
    a = arrayAt(unit, "i3.har", "ABCD");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->type, "RE");
    EXPECT_EQ(a->reals, (std::vector<float>{1, -2, 3, 4, 5, 6, 7, -8}));
}

TEST_F(OneObject, TheTerminalInRowOrderWhateverTheUnit) {
    const int unit = newFile("never.txt", true);
    write(1, "ter", unit);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_TRUE(textOf(unit, "never.txt").empty());
    EXPECT_TRUE(outContains("TMSK_HAT")) << cap.out();
    EXPECT_TRUE(outContains(" 2 2 2  real row_order;")) << cap.out();
}

TEST_F(OneObject, ATextFileWithItsCommentLines) {
    const int unit = newFile("one.txt", true);
    write(1, "txt", unit);
    ASSERT_EQ(err.trimmed(), "");
    platform::closeUnit(unit);
    const std::string all = testing_support::ScratchDir::readFile("one.txt");
    EXPECT_NE(all.find(" ! Values of TMSK_HAT(SSECT_COMM,RGN,RGN) - an array of size 2x2x2"), std::string::npos)
        << all;
    EXPECT_NE(all.find(" ! [Label of TMSK_HAT]"), std::string::npos);
    EXPECT_NE(all.find(" 2 2 2  real row_order;"), std::string::npos);
    EXPECT_NE(all.find("   300.00000      -75.000000     !%1=D4"), std::string::npos);
}

TEST_F(OneObject, TheDisplayFile) {
    program::zgdspi = {80, 58, 6, 1, 15};
    const int unit = newFile("one.dis", true);
    write(4, "dsp", unit);
    ASSERT_EQ(err.trimmed(), "");
    const std::string all = (platform::closeUnit(unit), testing_support::ScratchDir::readFile("one.dis"));
    EXPECT_NE(all.find("ICUBE"), std::string::npos) << all;
    EXPECT_GT(program::zgdspi.Member5, 15);
}

TEST_F(OneObject, TheErrorsOfTheTable) {
    // Variable 1 is condensed, variable 2 omitted.
    tables::allvc(2, err);
    tables::allvcs(1, err);
    tables::ModelTables& t = tables::rvinc1;
    t.NUMVC = 2;
    t.vcnam(1).assign("p_X");
    t.vcnam(2).assign("p_Y");
    t.vcstat(1).assign("c");
    t.vcstat(2).assign("o");
    t.vcnind(1) = t.vcnind(2) = 0;
    t.vcwkst(1) = 0;
    const struct {
        std::string caller, kind;
        int number;
        std::string to;
        std::string error;
        std::string line;
    } cases[] = {
        {"zg", "cs", 0, "har", "E - csno out of range", ""},
        {"zg", "cs", 5, "har", "E - csno out of range", ""},
        {"zg", "vc", 3, "har", "E - vcno out of range", ""},
        {"zg", "xx", 1, "har", "E - bad csvctp (cs/vc)", ""},
        {"zz", "cs", 1, "har", "E - caller should be zg or rv", ""},
        {"zg", "cs", 1, "prn", "E-Invalid WriteTo value:prn", ""},
        {"rv", "cs", 1, "har", "E-Unable to write in ZGWCVV", " CSWKST not set up"},
        {"zg", "vc", 1, "har", "E-Unable to write in ZGWCVV", "Can only write variables in Postsim pass2 or 3"},
        {"zg", "vc", 1, "dsp", "E-Unable to write in ZGWCVV", "Can only write variables in Postsim pass2 or 3"},
        {"zg", "vc", 2, "har", "E-Unable to write in ZGWCVV", " Variable p_Y number 2 is not in condensed model"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error + " " + c.kind + std::to_string(c.number));
        fresh();
        statements::zgwcvv(c.caller, c.kind, c.number, c.to, 0, "ABCD", "", false, false, err);
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_TRUE(internalFailure(c.error, "ZGWCVV")) << cap.out();
        if (!c.line.empty()) {
            EXPECT_TRUE(shown(c.line)) << cap.out();
        }
    }
    // A variable on post-simulation pass 2 without its place in the results.
    fresh();
    program::zgpostsim1.Pass2 = true;
    statements::zgwcvv("zg", "vc", 1, "ter", 0, "ABCD", "", false, false, err);
    EXPECT_EQ(err.trimmed(), "E-Unable to write in ZGWCVV");
    EXPECT_TRUE(shown(" VCWKST not set up"));
    EXPECT_TRUE(shown(R"( Unable to write variable "p_X". CSVCNO=1 in ZGWCVV)"));
    // Integers held on a memory work file.
    fresh();
    tables::rvinc1.csow(3) = true;
    write(3, "har", 0);
    EXPECT_EQ(err.trimmed(), "E-Integers should be in memory");
    EXPECT_TRUE(internalFailure("E-Integers should be in memory", "ZGWCVV"));
}

}  // namespace
