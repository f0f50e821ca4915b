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
// Values are held with the first argument varying fastest. The sixth value, 300, is therefore at
// (D4,R1,R2): 2 for D4, 0 for R1 and 4 for the second R2-sized block.
const std::vector<float> kTmskHat{0.0f, 100.0f, 0.0f, -50.0f, 0.0f, 300.0f, 100.0f, -75.0f};

// A real coefficient of 3 arguments, a real scalar, and integer
// coefficients of 2 and 3 arguments.
std::vector<Coefficient> fourCoefficients() {
    // Each entry gives the name, the set numbers of the arguments (1 is SSECT_COMM, 2 is RGN), the
    // letter for real or integer, and the values. The tests address these coefficients by their
    // place here, 1 to 4, so a new one belongs at the end.
    return {{"TMSK_HAT", {1, 2, 2}, 'r', kTmskHat},
            {"SCALE", {}, 'r', {2.5f}},
            {"COUNTS", {1, 2}, 'i', {1, 2, 3, 4}},
            {"ICUBE", {1, 2, 2}, 'i', {1, -2, 3, 4, 5, 6, 7, -8}}};
}

// Runs zgwcvv on a single object at a time. A test opens a unit, calls write(), checks err, and
// only then reads the file back, since after a failed write there may be no array to look at.
class OneObject : public writer_testing::WriterTest {
protected:
    // The base class is set up first, because model() fills tables that it prepares. Afterwards
    // csno 1 to 4 are valid numbers and every other number is out of range.
    void SetUp() override {
        WriterTest::SetUp();
        model(fourCoefficients());
    }
    // zgwcvv for caller "zg" with the object kind "cs".
    void write(int csno, const std::string& to, int unit, const std::string& longName = "", bool asReal = false,
               const std::string& header = "ABCD") {
        // The header and long name are passed for every destination, but only the Header Array
        // tests look at them in the result.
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
    // RGN is listed twice because the labelling goes by argument and not by distinct set. The
    // element lists below repeat R1 and R2 in the same way.
    EXPECT_EQ(a->setNames, (Lines{"SSECT_COMM", "RGN", "RGN"}));
    EXPECT_EQ(a->setElements, (std::vector<Lines>{{"D3", "D4"}, {"R1", "R2"}, {"R1", "R2"}}));
    EXPECT_EQ(a->reals, kTmskHat);
}

// A real coefficient goes to a Header Array file from the model's own
// array, the real store not grown for it; one whose array no longer has
// the sizes of its sets is copied out, and the copy refuses it as before.
TEST_F(OneObject, ARealCoefficientGoesOutFromTheModelsArray) {
    const std::int32_t storeBefore = tables::rvinc4.DRCMEM;
    // TMSK_HAT has 2x2x2 = 8 values. If the real store already had room for 8, finding its size
    // unchanged after the write would prove nothing about whether a copy was made there.
    ASSERT_LT(storeBefore, 8);
    int unit = newFile("model.har");
    write(1, "har", unit);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(tables::rvinc4.DRCMEM, storeBefore);
    const auto a = arrayAt(unit, "model.har", "ABCD");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->reals, kTmskHat);

    // SSECT_COMM grown after TMSK_HAT was allocated.
    tables::rvinc5.ssz(1) = 3;
    unit = newFile("grown.har");
    write(1, "har", unit);
    // The sets now ask for 3x2x2 = 12 values while the array still holds 8, so the direct route is
    // not taken. The error comes from the copying routine, which is why SSCTRI is expected in the
    // trace.
    EXPECT_EQ(err.trimmed(), "E--TYPE: 1  POSITION: 920");
    EXPECT_TRUE(traced("SSCTRI"));
}

TEST_F(OneObject, AScalarAndTheLongNames) {
    // An empty long name means the coefficient's own name, "%none%" means a blank one, and other
    // text is written as it stands.
    const struct {
        std::string given;
        std::string written;
    } cases[] = {{"", "SCALE"}, {"%none%", ""}, {"A long name of my own", "A long name of my own"}};
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        // The three cases use the same header, ABCD, so each gets a file of its own: s1.har,
        // s2.har and s3.har.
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
    // COUNTS has two arguments, so it fits the two-dimensional integer type and keeps its integers
    // without conversion. ICUBE, with three, is refused below on the same route.
    EXPECT_EQ(a->type, "2I");
    EXPECT_EQ(a->integers, (std::vector<std::int32_t>{1, 2, 3, 4}));

    // Three arguments: only as real numbers (or on the Display file).
    unit = newFile("i3.har");
    // The refused write leaves i3.har connected, and the same unit is used again further down for
    // the write that succeeds.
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
    // The real store has 20 places, enough for the eight values of ICUBE, so a writer that took
    // them from there by mistake would run without an error. Filling it with 99 makes such a
    // mistake visible in the result.
    for (float& v : tables::rvinc4.rcmem.values()) v = 99.0f;
    write(4, "har", unit, "", true);
    ASSERT_EQ(err.trimmed(), "");
    // The integer store began with one element and ICUBE needs eight, so a size of at least 8
    // shows that it was enlarged during the write.
    EXPECT_GE(tables::rvinc4.DICMEM, 8);
    a = arrayAt(unit, "i3.har", "ABCD");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->type, "RE");
    EXPECT_EQ(a->reals, (std::vector<float>{1, -2, 3, 4, 5, 6, 7, -8}));
}

// Caller "rv" finds the values in the stores from the work position (a
// post-simulation coefficient in the post-simulation store); a variable's
// values are the simulation results from its position.
TEST_F(OneObject, ValuesFoundInTheStores) {
    // Each store gets values that reveal both the store and the position: tens in the real one,
    // negative numbers in the integer one, halves in the post-simulation one. A read from the
    // wrong store or one place off then gives different numbers.
    tables::ModelTables& t = tables::rvinc1;
    tables::allrcm("p", 12, err);
    tables::allicm("p", 12, err);
    tables::allrcmps("p", 4, err);
    tables::allsmr(6, err);
    ASSERT_EQ(err.trimmed(), "");
    // With the variable placed at position 5, its two values are the fifth and sixth simulation
    // results, 1+5 = 6 and 1+6 = 7, which are also the last two of the six allocated.
    variable(5);
    for (int i = 1; i <= 12; ++i) tables::rvinc4.rcmem(i) = 10.0f * i;
    for (int i = 1; i <= 12; ++i) tables::rvinc4.icmem(i) = -i;
    for (int i = 1; i <= 4; ++i) tables::psimmod2.rcmemps(i) = 0.5f * i;
    for (int i = 1; i <= 6; ++i) tables::simres0.simres(i) = 1.0f + i;
    // The last case needs this: variables are refused outside post-simulation passes 2 and 3.
    program::zgpostsim1.Pass3 = true;
    // TMSK_HAT takes eight values from position 3, so 30 to 100. ICUBE takes eight from position
    // 4, so -4 to -11. SCALE takes one from position 3 of the post-simulation store, 0.5 x 3 =
    // 1.5. The position in the variable's row is not used.
    const struct {
        std::string what, kind;
        int number, position;
        bool postsim, asReal;
        std::vector<float> values;
        std::string longName;
    } cases[] = {
        {"real", "cs", 1, 3, false, false, {30, 40, 50, 60, 70, 80, 90, 100}, "TMSK_HAT"},
        {"integer as real", "cs", 4, 4, false, true, {-4, -5, -6, -7, -8, -9, -10, -11}, "ICUBE"},
        {"post-simulation", "cs", 2, 3, true, false, {1.5f}, "SCALE"},
        {"variable", "vc", 1, 0, false, false, {6, 7}, "p_X #Prices#"},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.kind == "cs") {
            t.cswkst(c.number) = c.position;
            // The flag is set in both directions for each coefficient, so the result does not
            // depend on what the model set-up left there.
            t.cspostsim(c.number).assign(c.postsim ? "y" : "n");
        }
        const std::string name = "rv" + std::to_string(++n) + ".har";
        const int unit = newFile(name);
        statements::zgwcvv("rv", c.kind, c.number, "har", unit, "ABCD", "", false, c.asReal, err);
        ASSERT_EQ(err.trimmed(), "");
        const auto a = arrayAt(unit, name, "ABCD");
        ASSERT_TRUE(a);
        EXPECT_EQ(a->reals, c.values);
        EXPECT_EQ(a->longName, c.longName);
    }
    // The real store keeps its values when integers are written as reals.
    EXPECT_EQ(tables::rvinc4.rcmem(4), 40.0f);
    // Values that would run past the end of their store are not read.
    fresh();
    // Eight values from position 8 would end at 8 + 8 - 1 = 15, beyond the 12 places of the real
    // store. The call must stop with an error before reading them.
    t.cswkst(1) = 8;
    statements::zgwcvv("rv", "cs", 1, "ter", 0, "ABCD", "", false, false, err);
    EXPECT_EQ(err.trimmed(), set_testing::decoded("E 1 110"));
    EXPECT_TRUE(advised());
    EXPECT_TRUE(traced("ZGWCVV"));
}

TEST_F(OneObject, TheTerminalInRowOrderWhateverTheUnit) {
    // The unit is connected to a real file so that stray output would have somewhere to go. The
    // file must stay empty while the text appears in the captured output.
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
    // The file is read by name below, so the unit is closed first to make sure that all its lines
    // have reached the disk.
    platform::closeUnit(unit);
    const std::string all = testing_support::ScratchDir::readFile("one.txt");
    EXPECT_NE(all.find(" ! Values of TMSK_HAT(SSECT_COMM,RGN,RGN) - an array of size 2x2x2"), std::string::npos)
        << all;
    EXPECT_NE(all.find(" ! [Label of TMSK_HAT]"), std::string::npos);
    EXPECT_NE(all.find(" 2 2 2  real row_order;"), std::string::npos);
    // Row order puts the second argument along the line. For D4 with R2 as third argument, the two
    // numbers are the sixth and eighth of kTmskHat, 300 and -75.
    EXPECT_NE(all.find("   300.00000      -75.000000     !%1=D4"), std::string::npos);
}

TEST_F(OneObject, TheDisplayFile) {
    program::zgdspi = {80, 58, 6, 1, 15};
    const int unit = newFile("one.dis", true);
    // ICUBE is passed as integers here, without the switch to reals. The same call with "har" is
    // refused because of the three arguments, so this shows that the limit does not apply to the
    // Display file.
    write(4, "dsp", unit);
    ASSERT_EQ(err.trimmed(), "");
    // The comma expression closes the unit before the file is read; the two parts cannot change
    // places.
    const std::string all = (platform::closeUnit(unit), testing_support::ScratchDir::readFile("one.dis"));
    EXPECT_NE(all.find("ICUBE"), std::string::npos) << all;
    // This member starts at 15 and is moved on by the writing, so a larger value shows that the
    // shared display state was updated by the call.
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
    // A zero here means that the variable has no place in the simulation results. The check after
    // the table depends on it.
    t.vcwkst(1) = 0;
    // The numbers 0 and 5 lie just outside the four coefficients, and 3 just above the two
    // variables. An empty last field means that no further line is checked for that row.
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
        // Unit 0 will do because each row must end in an error instead of output.
        statements::zgwcvv(c.caller, c.kind, c.number, c.to, 0, "ABCD", "", false, false, err);
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_TRUE(internalFailure(c.error, "ZGWCVV")) << cap.out();
        if (!c.line.empty()) {
            EXPECT_TRUE(shown(c.line)) << cap.out();
        }
    }
    // A variable on post-simulation pass 2 without its place in the results.
    fresh();
    // Pass 2 lets variable 1 through the check on the pass, which stopped it in the table above.
    // Only then is the missing position noticed.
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

namespace {

// The order counts in both header lists: the tests compare them with the headers of a file as
// sequences, so a change in the order of writing makes them fail.
const Lines kSetHeaders{"SZUB", "SSZ", "SIST", "STNM", "STTP", "STIM", "ELST", "STLB", "ELAD",
                        "STEL", "SSMP", "SSIO", "SSMS", "SSLS", "SSBS", "STPS", "SSPS"};
const Lines kModelHeaders{"RDTX", "RDLN", "LCNH", "CSNM", "CSNI", "CSSN", "CSLB", "CSTP", "CSMD", "CSMC", "CSPS", "IGPS"};

Lines joined(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

// Runs zgwacv with a request that each test adjusts before calling write(). The state of the CVL
// or SLC file is kept outside the request, in the global command::zgslc1, which tests set
// beforehand and inspect afterwards.
class ValueFiles : public writer_testing::WriterTest {
protected:
    void SetUp() override {
        WriterTest::SetUp();
        model(fourCoefficients());
        tables::allrd(1, err);
        tables::allig(2, err);
        ASSERT_EQ(err.trimmed(), "");
        tables::ModelTables& t = tables::rvinc1;
        t.NUMRD = 1;
        t.rdtxor(1).assign("r");
        t.rdlnm(1).assign("The read");
        tables::RunTables& r = tables::rvinc5;
        r.NUMIG = 2;
        r.igpostsim(1).assign("n");
        r.igpostsim(2).assign("n");
        r.ssmpst(1) = 1;
        // This global outlives a test, so it is cleared here and again in TearDown. Otherwise the
        // unit or the written mark of one test could reach the next.
        command::zgslc1 = {};
        // Highest coefficient number to consider, here the whole model. Tests that load a larger
        // model must raise it themselves.
        request.last = 4;
    }
    void TearDown() override {
        command::zgslc1 = {};
        WriterTest::TearDown();
    }
    void write() { statements::zgwacv(request, err); }

    statements::ValueFileRequest request;
};

// A CVL file of a run without simulation: every description header and
// every coefficient, the progress lines, the report line, and the file
// closed and marked written.
TEST_F(ValueFiles, TheCvlFile) {
    const int report = newFile("run.rpt", true);
    services::qvsrpt(true, report);
    const int unit = newFile("m.cvl");
    command::zgslc1.Unit = unit;
    request.cvlWanted = true;
    request.report = true;
    request.firstOfSolution1 = true;
    write();
    // Reporting is switched off before the first check that can end the test, so that it does not
    // stay on for later tests.
    services::qvsrpt(false, 0);
    ASSERT_EQ(err.trimmed(), "");
    const std::string full = fs::absolute("m.cvl").string();
    // The full path depends on the scratch folder and may make the message run over several output
    // lines, so the lines are joined before the search.
    EXPECT_NE(testing_support::joinedFrom(outLines(), 0)
                  .find("(CVL (Coefficient Values) file [for DRILLMATE] is '" + full + "'.)"),
              std::string::npos)
        << cap.out();
    EXPECT_TRUE(shown(" (Writing the Coefficient Values (CVL) file.)")) << cap.out();
    EXPECT_FALSE(platform::unitConnected(unit));
    EXPECT_TRUE(command::zgslc1.Written);
    EXPECT_FALSE(command::zgslc1.Open);
    const Lines reported = textOf(report, "run.rpt");
    EXPECT_NE(std::find(reported.begin(), reported.end(), "cvl file = " + full), reported.end()) << reported.size();

    EXPECT_EQ(headersOf(unit, "m.cvl"), joined({{"VRNO"}, kSetHeaders, kModelHeaders, {"0001", "0002", "0003", "0004"}}));
    pulsar_testing::HarFile file("m.cvl");
    EXPECT_EQ(file.read("VRNO")->integers, std::vector<std::int32_t>{5});
    EXPECT_EQ(file.read("VRNO")->longName, "SLC version number");
    EXPECT_EQ(file.read("STNM")->strings, (Lines{"SSECT_COMM", "RGN"}));
    // The element names of all sets stand one after another in a single list, two for SSECT_COMM
    // and then two for RGN. Set sizes are needed to split it again.
    EXPECT_EQ(file.read("STEL")->strings, (Lines{"D3", "D4", "R1", "R2"}));
    EXPECT_EQ(file.read("LCNH")->integers, std::vector<std::int32_t>{4});
    // The argument sets of all coefficients follow each other: 1,2,2 for TMSK_HAT, nothing for
    // SCALE, 1,2 for COUNTS and 1,2,2 for ICUBE, so 3+0+2+3 = 8 numbers.
    EXPECT_EQ(file.read("CSSN")->integers, (std::vector<std::int32_t>{1, 2, 2, 1, 2, 1, 2, 2}));
    EXPECT_EQ(file.read("RDLN")->strings, Lines{"The read"});
    EXPECT_EQ(file.read("IGPS")->strings, (Lines{"n", "n"}));
    const auto hat = file.read("0001");
    EXPECT_EQ(hat->type, "RE");
    EXPECT_EQ(hat->longName, "TMSK_HAT");
    EXPECT_EQ(hat->reals, kTmskHat);
    EXPECT_EQ(file.read("0003")->type, "2I");
    const auto cube = file.read("0004");
    // ICUBE is turned into reals without being asked for, since three arguments are too many for
    // an integer array. COUNTS, with two, stays an integer matrix.
    EXPECT_EQ(cube->type, "RE");
    EXPECT_EQ(cube->reals, (std::vector<float>{1, -2, 3, 4, 5, 6, 7, -8}));
}

TEST_F(ValueFiles, ACvlFileNotWantedWritesNothing) {
    const int unit = newFile("m.cvl");
    // A unit is supplied and a report requested, but cvlWanted is left alone. That flag by itself
    // decides that neither headers nor messages appear.
    command::zgslc1.Unit = unit;
    request.report = true;
    write();
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_TRUE(textLines().empty()) << cap.out();
    EXPECT_TRUE(headersOf(unit, "m.cvl").empty());
    EXPECT_FALSE(command::zgslc1.Written);
}

// The description headers each word asks for, on a UDC file; "top" writes
// no values.
TEST_F(ValueFiles, TheDescriptionHeadersOfEachWord) {
    const Lines values{"0001", "0002", "0003", "0004"};
    // VRNO goes with the model headers: "notstss" keeps it, while "juststss" drops it together
    // with the values. "none" leaves out the descriptions but still writes the values.
    const struct {
        std::string word, kind;
        Lines headers;
    } cases[] = {
        {"all", "udc", joined({{"VRNO"}, kSetHeaders, kModelHeaders, values})},
        {"notstss", "udc", joined({{"VRNO"}, kModelHeaders, values})},
        {"juststss", "udc", kSetHeaders},
        {"none", "udc", values},
        {"all", "top", joined({{"VRNO"}, kSetHeaders, kModelHeaders})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word + " " + c.kind);
        const std::string name = c.word + "-" + c.kind + ".udc";
        request.udcUnit = newFile(name);
        request.word = c.word;
        request.kind = c.kind;
        write();
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(headersOf(request.udcUnit, name), c.headers);
    }
}

// STEL holds the names of the sets whose names are known, up to the last
// of them; none when no set's names are known.
TEST_F(ValueFiles, TheElementNamesOfSetsWithKnownNames) {
    request.word = "juststss";
    request.kind = "udc";
    const struct {
        std::string first, second;
        Lines names;
    } cases[] = {{"k", "k", {"D3", "D4", "R1", "R2"}}, {"k", "n", {"D3", "D4"}}, {"n", "n", {}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first + c.second);
        tables::rvinc5.stelst(1).assign(c.first);
        tables::rvinc5.stelst(2).assign(c.second);
        const std::string name = "stel-" + c.first + c.second + ".udc";
        request.udcUnit = newFile(name);
        write();
        ASSERT_EQ(err.trimmed(), "");
        // The array is read even in the last case, so STEL must exist in the file with an empty
        // list when no names are known.
        EXPECT_EQ(arrayAt(request.udcUnit, name, "STEL")->strings, c.names);
    }
}

// Coefficient headers: four digits, and in the first post-simulation pass
// of the SLC file a letter for the thousands, with "[Updated] " names.
TEST_F(ValueFiles, CoefficientHeaders) {
    // The model needs 25000 scalars to reach the limits of the numbering. Only those listed on the
    // next line get a value; 10000 has none, because its write must already fail for want of a
    // header.
    std::vector<Coefficient> many(25000, Coefficient{"C", {}, 'r', {}});
    for (int k : {1, 7, 9, 10, 7001, 24999, 25000}) many[static_cast<std::size_t>(k - 1)] = {"C" + std::to_string(k), {}, 'r', {1.0f * k}};
    model(many);
    tables::ModelTables& t = tables::rvinc1;
    // Marks exactly the given coefficients as calculated. All marks are cleared first; otherwise
    // 1, 9 and 10 from the first step would also be written in the later ones.
    const auto calculate = [&](std::initializer_list<int> numbers) {
        for (int k = 1; k <= t.NUMCS; ++k) t.cscalc(k).assign("n");
        for (int k : numbers) t.cscalc(k).assign("y");
    };
    request.word = "none";
    request.kind = "udc";
    request.udcUnit = newFile("digits.udc");
    request.last = 10;
    calculate({1, 9, 10});
    write();
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(headersOf(request.udcUnit, "digits.udc"), (Lines{"0001", "0009", "0010"}));

    // No four-digit header above 9999.
    fresh();
    request.udcUnit = newFile("big.udc");
    request.last = 10000;
    calculate({10000});
    write();
    EXPECT_EQ(err.trimmed(), "E-Not enough headers");
    EXPECT_TRUE(internalFailure("E-Not enough headers", "ZGWACV"));

    // The first post-simulation pass of the SLC file.
    fresh();
    program::zgpostsim1.Pass1 = true;
    program::psimmod1.Switch5 = true;
    command::zgslc1 = {newFile("letters.slc"), true, false};
    request.kind = "slc";
    request.last = 25000;
    // The thousands pick the letter and the rest gives three digits: 7 becomes U007, 7001 becomes
    // A001 and 24999 becomes T999. For 25000 there is no letter left, so it fails, but the three
    // arrays before it remain in the file.
    calculate({7, 7001, 24999, 25000});
    write();
    EXPECT_EQ(err.trimmed(), "E-Not enough headers");
    EXPECT_TRUE(internalFailure("E-Not enough headers", "ZGWACV"));
    EXPECT_EQ(headersOf(command::zgslc1.Unit, "letters.slc"), (Lines{"U007", "A001", "T999"}));
    pulsar_testing::HarFile file("letters.slc");
    EXPECT_EQ(file.read("A001")->longName, "[Updated] C7001");
    EXPECT_EQ(file.read("A001")->reals, std::vector<float>{7001.0f});
}

// On post-simulation pass 3 only the post-simulation coefficients are
// written, with " [Postsim]" after their names, and the UDC file is closed.
TEST_F(ValueFiles, PostSimulationCoefficientsOnPass3) {
    program::zgpostsim1.Pass3 = true;
    tables::rvinc1.cspostsim(2).assign("y");
    // Outside pass 3 this word gives set headers without values. On pass 3 the values of the
    // post-simulation coefficients follow them, here only SCALE, as 0002.
    request.word = "juststss";
    request.kind = "udc";
    request.udcUnit = newFile("p3.udc");
    write();
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_FALSE(platform::unitConnected(request.udcUnit));
    EXPECT_EQ(headersOf(request.udcUnit, "p3.udc"), joined({kSetHeaders, {"0002"}}));
    EXPECT_EQ(arrayAt(request.udcUnit, "p3.udc", "0002")->longName, "SCALE [Postsim]");
}

// The SLC file of a simulation without post-simulation passes is
// complete after the first pass of the first solution.
TEST_F(ValueFiles, TheSlcFileIsClosedWhenComplete) {
    const int unit = newFile("s.slc");
    // The file starts out open and not yet written. At the end both marks must have swapped and
    // the unit must be disconnected.
    command::zgslc1 = {unit, true, false};
    request.report = true;
    request.firstOfSolution1 = true;
    write();
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_TRUE(shown(" (Writing the Solution Coefficients (SLC) file.)")) << cap.out();
    EXPECT_FALSE(platform::unitConnected(unit));
    EXPECT_TRUE(command::zgslc1.Written);
    EXPECT_FALSE(command::zgslc1.Open);
}

TEST_F(ValueFiles, TheTemporaryUdcFile) {
    request.kind = "udctmp";
    request.udcName = "run.udc";
    // The digit in the suffix is four more than the solution number: solution 1 gives run.uc5.
    // Solution 6 would need 10, which is two digits, so it is refused below and no run.uc10
    // appears.
    request.solution = 1;
    write();
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_TRUE(shown(" (Writing Coefficient values to temporary UDC file.)")) << cap.out();
    ASSERT_TRUE(fs::exists("run.uc5"));
    // The writer opens this file itself, so the test has no unit for it and passes 0. The word is
    // left at its default, which gives the CVL file every description header, yet only values are
    // found here.
    EXPECT_EQ(headersOf(0, "run.uc5"), (Lines{"0001", "0002", "0003", "0004"}));

    // No one-digit suffix beyond solution 5.
    fresh();
    request.solution = 6;
    write();
    EXPECT_EQ(err.trimmed(), set_testing::decoded("E 1 110"));
    EXPECT_TRUE(advised());
    EXPECT_TRUE(traced("ZGWACV"));
    EXPECT_FALSE(fs::exists("run.uc10"));
}

TEST_F(ValueFiles, TheErrors) {
    request.udcUnit = newFile("e.udc");
    request.kind = "udc";
    const struct {
        std::string word, kind;
        bool owned;
        std::string error;
    } cases[] = {
        {"some", "udc", false, "E-Unexpected STSSACT:some"},
        {"all", "sl4", false, "E-Unexpected ACTTP: sl4"},
        {"none", "udc", true, "E-CSCALC,CSOW mismatch"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        fresh();
        request.word = c.word;
        request.kind = c.kind;
        // Assigned in every row, so the mark is also removed where a row does not want it. In the
        // last row it contradicts the calculated mark of SCALE, and the word "none" takes the call
        // straight to the values.
        tables::rvinc1.csow(2) = c.owned;
        write();
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_TRUE(internalFailure(c.error, "ZGWACV")) << cap.out();
    }
}

}  // namespace
