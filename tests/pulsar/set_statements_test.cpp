// The SET and SUBSET statements of the example as statement group 1 carries
// them out: the tables read from the example's Auxiliary files by the main
// program's tables phase, then the set executor and the subset reader on
// the Statement file's records after "BCBC", in statement order, on the
// preliminary pass and again on pass 1; the names of set MOB read from the
// data file, in the example and in the variants with a bad name.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "command/run_files.h"
#include "platform/files.h"
#include "program/main_program.h"
#include "run_records/shared_records.h"
#include "program/tables_phase.h"
#include "statements/set_executor.h"
#include "statements/store_growth.h"
#include "tables/set_records.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"
#include "tests/program/model_run_fixture.h"
#include "tests/pulsar/example_sets.h"
#include "tools/pulsargen/pulsargen.h"

namespace {

using testing_support::ExampleSets;
using Names = std::vector<std::string>;

const Names kSetNames{"RGN", "TRAD_COMM", "FCT",       "INVG",       "MRG",  "PRD",      "USE_C",
                      "ALL_C", "MOB",     "STK",       "DAGG_COMM",  "SSECT_COMM", "TOPS", "SPLT_COMM"};

// The expected results of the example after the preliminary pass.
const std::vector<std::int32_t> kSizes{2, 3, 2, 1, 1, 4, 5, 6, 1, 1, 4, 2, 1, 1};
const std::vector<std::int32_t> kElad{1, 3, 6, 8, 9, 10, 14, 19, 25, 26, 27, 31, 33, 34};
const Names kStel{"R1",  "R2",  "C1",  "C2",  "C3",  "LAB", "CAP", "INV", "C3", "C1", "C2", "C3",
                  "INV", "LAB", "CAP", "C1",  "C2",  "C3",  "LAB", "CAP", "C1", "C2", "C3", "INV",
                  "LAB", "CAP", "D1",  "D2",  "D3",  "D4",  "D3",  "D4",  "D4", "C3"};
const std::vector<std::int32_t> kSubsetStarts{1, 4, 5, 7, 10, 15, 16, 20, 21, 22, 23, 25, 26, 27};
const std::vector<std::int32_t> kSubsetMaps{1, 2, 3, 4, 1, 2, 3, 4, 5, 1, 2, 3, 4, 5,
                                            6, 3, 4, 5, 6, 5, 1, 2, 3, 4, 2, 4, 3};

TEST_F(ExampleSets, ThePreliminaryPassFormsTheSetsAndPass1ChangesNothing) {
    load("pulsar_in.har");
    ASSERT_EQ(preliminaryPass(), "");
    const tables::RunTables& r = tables::rvinc5;
    EXPECT_EQ(column(r.ssz, 14), kSizes);
    EXPECT_EQ(column(r.szub, 14), kSizes);
    EXPECT_EQ(column(r.elad, 14), kElad);
    EXPECT_EQ(program::zgtpei.TPSTEL, 34);
    Names stel;
    for (int i = 1; i <= 34; ++i) stel.emplace_back(tables::rvinc3.stel(i).trimmed());
    EXPECT_EQ(stel, kStel);
    EXPECT_EQ(column(r.ssmpst, 14), kSubsetStarts);
    EXPECT_EQ(program::zgtpsi.NSSMP, 27);
    EXPECT_EQ(column(tables::rvinc6.ssmp, 27), kSubsetMaps);
    // Each set announced with its size, in statement order.
    const std::vector<std::string> shown = shownLines();
    std::vector<std::string> progress;
    for (const std::string& line : shown) {
        // Each line after the blank of its carriage control.
        const std::string text = line.empty() ? line : line.substr(1);
        if (text.rfind("Set '", 0) == 0 || text.rfind("  [Set has size", 0) == 0) progress.push_back(text);
    }
    std::vector<std::string> expected;
    for (std::size_t i = 0; i < kSetNames.size(); ++i) {
        expected.push_back("Set '" + kSetNames[i] + "'");
        expected.push_back("  [Set has size " + std::to_string(kSizes[i]) + ".]");
    }
    EXPECT_EQ(progress, expected) << cap.out();

    // Pass 1 reads the same records and leaves everything as it was.
    cap.clear();
    ASSERT_EQ(groups(false), "");
    EXPECT_EQ(column(r.ssz, 14), kSizes);
    EXPECT_EQ(column(r.elad, 14), kElad);
    EXPECT_EQ(program::zgtpei.TPSTEL, 34);
    EXPECT_EQ(column(r.ssmpst, 14), kSubsetStarts);
    EXPECT_EQ(program::zgtpsi.NSSMP, 27);
    EXPECT_EQ(column(tables::rvinc6.ssmp, 27), kSubsetMaps);
    EXPECT_FALSE(shows("Set '"));
    // The Statement file stands after the last subset's group.
    std::array<char, 6> next{};
    ASSERT_EQ(platform::readRecord(axs(), next), 0);
    EXPECT_NE(std::string_view(next.data() + 4, 2), "ss");
    EXPECT_NE(std::string_view(next.data() + 4, 2), "st");
}

// The variants of the data file whose names of MOB break the rules.
struct BadNames {
    std::string variant;
    std::string error;
    std::vector<std::string> lines;
};

class ExampleBadNames : public ExampleSets, public ::testing::WithParamInterface<BadNames> {};

TEST_P(ExampleBadNames, EndTheSetOfMOB) {
    const BadNames& c = GetParam();
    const std::filesystem::path folder = scratch.path() / c.variant;
    std::filesystem::create_directories(folder);
    pulsargen::Options options;
    options.variant = *pulsargen::variantNamed(c.variant);
    std::ostringstream why;
    ASSERT_EQ(pulsargen::generate(testing_support::pulsarModel(), folder.string(), options, why), 0) << why.str();
    load(c.variant + "/pulsar_in.har");
    EXPECT_EQ(preliminaryPass(), c.error) << cap.out();
    for (const std::string& line : c.lines) EXPECT_TRUE(shows(line)) << line;
    // MOB is set 9: the sets before it were formed, none after it.
    EXPECT_TRUE(shows("Set 'MOB'"));
    EXPECT_FALSE(shows("Set 'STK'"));
    EXPECT_EQ(tables::rvinc5.ssz(8), 6);
}

INSTANTIATE_TEST_SUITE_P(
    Variants, ExampleBadNames,
    ::testing::Values(BadNames{"name-digit",
                               "E-Illegal element name (ZEMLO style)",
                               {" Element number 1 \"1AB\" does not begin with a letter.",
                                "  This is normally not allowed.",
                                " If you wish to use this element name, add the statement"}},
                      BadNames{"name-dup",
                               "E-Duplicate names",
                               {"  Element numbers 1 and 2 are the same 'LAB' (ignoring case).",
                                "  This is not allowed."}}),
    [](const ::testing::TestParamInfo<BadNames>& info) {
        std::string name = info.param.variant;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

}  // namespace
