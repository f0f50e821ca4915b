// Whole runs of pulsar as a child in a scratch folder: the full example
// against every golden file, start.cmf, the extra pass of "-deb=161" (with
// its display, on the Display file's running sequence of pages), the
// variants that pulsargen writes, each with the lines its LOG must hold
// (in order), the texts it must not hold, its exit status and its CVL file,
// and the system-initiated coefficients on the CVL file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/pulsar_run.h"
#include "tests/common/scratch.h"
#include "tests/headerarray/ha_files.h"
#include "tests/pulsar/golden.h"

namespace {

namespace fs = std::filesystem;
using pulsar_testing::Lines;
using pulsar_testing::linesText;
using testing_support::countHolding;
using testing_support::Outcome;

const fs::path kGolden = PULSAR_GOLDEN_FOLDER;

Lines fileLines(const fs::path& path) {
    if (!fs::exists(path)) return {};
    return pulsar_testing::textLines(testing_support::ScratchDir::readFile(path.string()));
}

// Some line holds every one of PARTS.
bool someLineHoldsAll(const Lines& lines, const std::vector<std::string>& parts) {
    return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) {
        return std::all_of(parts.begin(), parts.end(),
                           [&](const std::string& p) { return l.find(p) != std::string::npos; });
    });
}

class PulsarEndToEnd : public ha_testing::HeaderArrayTest {
protected:
    // The golden description of the example's CVL file.
    static Lines goldenCvl() { return fileLines(kGolden / "pulsar.cvl.txt"); }

    // LINES (of the file NAME) hold IN_ORDER and none of ABSENT.
    static void expectLines(const std::string& name, const Lines& lines, const Lines& inOrder, const Lines& absent) {
        const std::vector<std::string> found = pulsar_testing::compareLog(name, lines, inOrder, absent);
        EXPECT_TRUE(found.empty()) << linesText(found) << "--- " << name << ":\n" << linesText(lines);
    }
    static void expectLog(const Lines& log, const Lines& inOrder, const Lines& absent) {
        expectLines("pulsar.log", log, inOrder, absent);
    }

    // The Header Array file NAME holds the arrays SPEC describes.
    static void expectArrays(const std::string& name, const Lines& spec) {
        ASSERT_TRUE(fs::exists(name)) << name;
        const std::vector<std::string> found = pulsar_testing::compareCvl(name, spec);
        EXPECT_TRUE(found.empty()) << linesText(found);
    }

    testing_support::ScratchDir scratch;
};

TEST_F(PulsarEndToEnd, TheFullExampleMatchesEveryGoldenFile) {
    testing_support::copyExample(scratch.path());
    const Outcome r = testing_support::runPulsar(testing_support::pulsarProgram(), "pulsar.cmf");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    for (const char* name : {"pulsar.log", "pulsar_out.txt", "pulsar.dis", "pulsar.cvl"})
        EXPECT_TRUE(fs::exists(name)) << name;
    const std::vector<std::string> found = pulsar_testing::compareRun(scratch.path(), kGolden);
    EXPECT_TRUE(found.empty()) << linesText(found);
}

TEST_F(PulsarEndToEnd, StartReadsComputesWritesAndDisplaysWithoutACvlFile) {
    testing_support::copyExample(scratch.path());
    const Outcome r = testing_support::runPulsar(testing_support::pulsarProgram(), "start.cmf");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    expectLog(fileLines("pulsar.log"),
              {"--->  Beginning the reads, formulas (etc).", "Reading 'TMSK_DEN'", "Reading 'TMSK_NUM'",
               "Formula for 'TMSK_L'", "Formula for 'TMSK_HAT'", "Writing 'TMSK_HAT'", "Displaying 'TMSK_L'",
               "(The program has completed without error.)"},
              {"nowhere Reading 'V03'", "nowhere CVL"});
    EXPECT_FALSE(fs::exists("pulsar.cvl"));
    EXPECT_TRUE(fs::exists("pulsar_out.txt"));
    EXPECT_TRUE(fs::exists("pulsar.dis"));
}

TEST_F(PulsarEndToEnd, TheExtraPassReadsNothingAgainAndKeepsTheCvlFile) {
    testing_support::copyExample(scratch.path());
    const Outcome r = testing_support::runChild(testing_support::pulsarProgram(), {"-cmf", "pulsar.cmf", "-deb=161"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    const Lines log = fileLines("pulsar.log");
    expectLog(log,
              {"[Doing extra pass to get updated coefficient values", "from this solution.]",
               "--->  Beginning the reads, formulas (etc).", "(The program has completed without error.)"},
              {});
    EXPECT_EQ(countHolding(log, "--->  Beginning the reads, formulas (etc)."), 2u) << linesText(log);
    // The extra pass's plan marks no read, formula or range test.
    EXPECT_EQ(countHolding(log, "Reading 'V03'"), 1u);
    EXPECT_EQ(countHolding(log, "Reading 'TMSK_NUM'"), 1u);
    EXPECT_EQ(countHolding(log, " Formula for"), 2u);
    EXPECT_EQ(countHolding(log, "(Checking that values"), 2u);
    expectArrays("pulsar.cvl", goldenCvl());
}

// With displays at all steps (DWS) the extra pass displays TMSK_L again.
// The Display file is one running sequence of pages: the second display
// does not fit on the first page and starts page 2 with its heading, and
// no page holds more lines than the page length.
TEST_F(PulsarEndToEnd, TheSecondDisplayContinuesTheRunningSequenceOfPages) {
    testing_support::copyExample(scratch.path());
    scratch.writeFile("twice.cmf", testing_support::ScratchDir::readFile("pulsar.cmf") + "DWS = yes ;\n");
    const Outcome r = testing_support::runChild(testing_support::pulsarProgram(), {"-cmf", "twice.cmf", "-deb=161"});
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    EXPECT_EQ(countHolding(fileLines("pulsar.log"), "Displaying 'TMSK_L'"), 2u);
    const Lines dis = fileLines("pulsar.dis");
    std::vector<std::size_t> titles, pageStarts;
    for (std::size_t i = 0; i < dis.size(); ++i) {
        if (dis[i].find("Display of (all of) 'TMSK_L") != std::string::npos) titles.push_back(i);
        if (dis[i].find("Page ") != std::string::npos && dis[i].find(" of this Display file") != std::string::npos)
            pageStarts.push_back(i);
    }
    ASSERT_EQ(titles.size(), 2u) << linesText(dis);
    ASSERT_EQ(pageStarts.size(), 1u) << linesText(dis);
    const std::size_t page2 = pageStarts.front();
    EXPECT_NE(dis[page2].find("Page 2 of this Display file"), std::string::npos) << dis[page2];
    EXPECT_LT(titles[0], page2);
    EXPECT_GT(titles[1], page2);
    // The page heading: its rule of dashes under the page line.
    ASSERT_LT(page2 + 1, dis.size());
    EXPECT_NE(dis[page2 + 1].find(std::string(76, '-')), std::string::npos) << dis[page2 + 1];
    // No page, from a form feed to the next, longer than the page length
    // of 58 lines.
    std::size_t start = 0;
    for (std::size_t i = 0; i <= dis.size(); ++i) {
        if (i < dis.size() && dis[i].find('\f') == std::string::npos) continue;
        EXPECT_LE(i - start, 58u) << "the page from line " << start + 1 << "\n" << linesText(dis);
        start = i;
    }
}

// A model whose main part is its first 10 coefficients (the set mappings
// and READs 1 to 8): with "CVL system_coefficients = yes" the CVL file
// holds every coefficient, those past the main part read for it too;
// without the statement only the main part.
TEST_F(PulsarEndToEnd, SystemInitiatedCoefficientsOnTheCvlFile) {
    const std::string program =
        testing_support::writeGenerated(scratch.path(), {"--variant", "system-coefficients"});
    auto headers = [](int last) {
        std::string line = "headers";
        for (int k = 1; k <= last; ++k) line += (k < 10 ? " 000" : " 00") + std::to_string(k);
        return line;
    };
    Outcome r = testing_support::runPulsar(program, "pulsar.cmf");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    expectLog(fileLines("pulsar.log"),
              {"(Will write system-initiated coefficients to CVL file.)", "Reading 'V22'",
               "(The program has completed without error.)"},
              {});
    expectArrays("pulsar.cvl", {headers(26), "values LCNH 26",
                                "values 0011 1101 1102 1103 1104 1105 1106 1107 1108 1109 1110 1111 1112",
                                "values 0022 2201 2202 2203 2204 2205 2206 2207 2208 2209 2210 2211 2212"});

    std::string main = testing_support::ScratchDir::readFile("pulsar.cmf");
    const std::string statement = "CVL system_coefficients = yes ;\n";
    main.erase(main.find(statement), statement.size());
    main.replace(main.find("pulsar.cvl"), std::string("pulsar.cvl").size(), "main.cvl");
    main.replace(main.find("pulsar.log"), std::string("pulsar.log").size(), "main.log");
    scratch.writeFile("main.cmf", main);
    r = testing_support::runPulsar(program, "main.cmf");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    expectLog(fileLines("main.log"), {"(The program has completed without error.)"},
              {"nowhere Reading 'V22'", "nowhere system-initiated"});
    expectArrays("main.cvl", {headers(10), "values LCNH 10"});
}

// One variant: its LOG lines in order, the texts no line may hold, lines
// that must hold several texts at once, its exit status, whether the CVL
// file is left and what it holds, and what the WRITE's file holds.
struct VariantCase {
    const char* variant;
    int status;
    Lines inOrder;
    Lines absent;
    std::vector<std::vector<std::string>> together;
    bool cvl;
    Lines cvlSpec;  // the CVL file's contents compared (pulsar.cvl.txt's format)
    const char* output = nullptr;  // the WRITE's file, when it is checked
    Lines outputLines = {};   // its lines in order, for a text file
    Lines outputArrays = {};  // its arrays (pulsar.cvl.txt's format), for a Header Array file
};

class PulsarVariant : public PulsarEndToEnd, public ::testing::WithParamInterface<VariantCase> {};

const Lines kRangeTestLines = {
    "(Checking that values of 'TMSK_NUM' are in the required range.)",
    "%% Test that initial values of TMSK_NUM GE 0 fails since",
};

// RDTX of the CVL file when READ 3 is from a text file: "r" for it,
// blanks for the 23 other reads.
std::string rdtxWithText() {
    std::string line = "texts RDTX \"\" \"\" r";
    for (int k = 4; k <= 24; ++k) line += " \"\"";
    return line;
}

std::vector<VariantCase> variantCases() {
    Lines fatal = kRangeTestLines;
    fatal.insert(fatal.end(), {"(Writing the Coefficient Values (CVL) file.)",
                               "Values of at least one coefficient are not in the required range.",
                               "(See the earlier message.)", "~E-Coeff out of range"});
    Lines warn = kRangeTestLines;
    warn.insert(warn.end(), {"(Writing the Coefficient Values (CVL) file.)",
                             "%%WARNING. There have been 1 range-check warnings.", "~Initial",
                             "(The program has completed without error.)"});
    const std::vector<std::string> failing = {"TMSK_NUM(", "D3", "R2", "R1", "=-1.0000000"};
    // The set executor's failure: its trace, the error text, the traces
    // of the statement group and of the main program.
    auto setError = [](const std::string& text) -> Lines {
        return {"Set 'MOB'", "~(ERROR RETURN FROM ROUTINE: ZGST", "~" + text, "~(ERROR RETURN FROM ROUTINE: M00001",
                "~(ERROR RETURN FROM ROUTINE: ZGPROG"};
    };
    return {
        {"range-fatal", 1, fatal, {"nowhere range-check warnings"}, {failing}, true,
         {"values 0024 0 5 -1 1 1 2 0.5 4", "values 0025 0 0 -0.5 0.25 1 2 0.5 4",
          "values 0026 0 0 -300 300 0 -50 100 -75"}},
        {"range-warn", 0, warn,
         {"nowhere Values of at least one coefficient", "nowhere See the earlier message", "nowhere E-"},
         {failing}, true, {}},
        {"name-digit", 1, setError("E-Illegal element name (ZEMLO style)"), {}, {}, false, {}},
        {"name-dup", 1, setError("E-Duplicate names"), {}, {}, false, {}},
        {"not-onto", 1,
         {"--->  Beginning the preliminary pass (aimed at sets and subsets).",
          "%% Set mapping \"DISA_COMM\" is not onto since nothing from",
          "set \"DAGG_COMM\" maps onto element \"C2\" of set \"TRAD_COMM\".", "~(ERROR RETURN FROM ROUTINE: ZGCHMR",
          "~E-Mapping DISA_COMM    is not onto", "~(ERROR RETURN FROM ROUTINE: M00003",
          "~(ERROR RETURN FROM ROUTINE: ZGPROG"},
         {"nowhere Beginning the reads, formulas (etc)."}, {}, false, {}},
        {"not-codomain", 1,
         {"%% The element 'C9' is not in the codomain of", "the set mapping 'DISA_COMM'.",
          "~(ERROR RETURN FROM ROUTINE: ZGRMPE", "~E-Element not in codomain", "~(ERROR RETURN FROM ROUTINE: M00001",
          "~(ERROR RETURN FROM ROUTINE: ZGPROG"},
         {}, {}, false, {}},
        {"cor-fatal", 1,
         {"Reading 'V03'", "~information mismatch reading", "~E:Check-on-read fatal error",
          "~(ERROR RETURN FROM ROUTINE: ZGPROG"},
         {"nowhere Reading 'V04'"}, {}, false, {}},
        {"cor-warn", 0,
         {"Reading 'V03'", "~info mismatch reading", "Reading 'V04'", "(The program has completed without error.)",
          "~(There were"},
         {"nowhere E:Check-on-read fatal error"}, {}, true, {}},
        {"text-read", 0,
         {"Reading 'V03'", "Reading 'V04'", "(The program has completed without error.)"}, {}, {}, true,
         {"values 0003 1 3 2 4", rdtxWithText()}},
        {"text-read-bad", 1,
         {"Reading 'V03'", "~E-", "~(ERROR RETURN FROM ROUTINE: ZGSCRS", "~(ERROR RETURN FROM ROUTINE: ZGPROG"},
         {"nowhere Reading 'V04'", "nowhere completed without error"}, {}, false, {}},
        {"gams", 0, {"Writing 'TMSK_HAT'", "(The program has completed without error.)"}, {}, {}, true, {},
         "pulsar_out.txt", {"SET SSECT_COMM /", "D3", "D4", "/;", "SET RGN /", "R1", "R2", "/;",
                            "~PARAMETER TMSK_HAT( SSECT_COMM, RGN, RGN)",
                            "\"D3\".\"R2\".\"R1\"     1.00000000000E+02", "\"D4\".\"R2\".\"R1\"     3.00000000000E+02",
                            "\"D4\".\"R1\".\"R2\"    -5.00000000000E+01", "\"D3\".\"R2\".\"R2\"     1.00000000000E+02",
                            "\"D4\".\"R2\".\"R2\"    -7.50000000000E+01", "/;"}},
        {"har-write", 0, {"Writing 'TMSK_HAT'", "(The program has completed without error.)"}, {}, {}, true, {},
         "pulsar_out.har", {},
         {"shape THAT RE 2 2 2", "values THAT 0 0 100 300 0 -50 100 -75",
          "labels THAT TMSK_HAT SSECT_COMM=D3,D4 RGN=R1,R2 RGN=R1,R2"}},
    };
}

TEST_P(PulsarVariant, GivesItsExpectedResults) {
    const VariantCase& c = GetParam();
    const std::string program = testing_support::writeGenerated(scratch.path(), {"--variant", c.variant});
    const Outcome r = testing_support::runPulsar(program, "pulsar.cmf");
    EXPECT_EQ(r.status, c.status) << r.out << r.err;
    const Lines all = fileLines("pulsar.log");
    expectLog(all, c.inOrder, c.absent);
    for (const std::vector<std::string>& parts : c.together)
        EXPECT_TRUE(someLineHoldsAll(all, parts)) << parts.front() << "\n" << linesText(all);
    EXPECT_EQ(fs::exists("pulsar.cvl"), c.cvl);
    if (c.cvl && !c.cvlSpec.empty()) expectArrays("pulsar.cvl", c.cvlSpec);
    if (!c.output) return;
    ASSERT_TRUE(fs::exists(c.output)) << c.output;
    if (!c.outputLines.empty()) expectLines(c.output, fileLines(c.output), c.outputLines, {});
    if (!c.outputArrays.empty()) expectArrays(c.output, c.outputArrays);
}

INSTANTIATE_TEST_SUITE_P(Variants, PulsarVariant, ::testing::ValuesIn(variantCases()),
                         [](const ::testing::TestParamInfo<VariantCase>& info) {
                             std::string name = info.param.variant;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

}  // namespace
