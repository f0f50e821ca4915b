// One display action on the Display file: the example's display line by
// line, the page-size checks, scalars, parts, empty sets and the extra
// heading lines in both page modes.
#include "statements/display_file_pages.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "tests/textdata/display_fixture.h"

namespace {

using display_testing::Lines;
using display_testing::SetTablesOf;
using services::FixedString;

// The example's sets: 1 SSECT_COMM (D3, D4), 2 RGN (R1, R2); 3 EMPTY with
// no elements.
const SetTablesOf& exampleSets() {
    static const SetTablesOf sets({{"SSECT_COMM", {"D3", "D4"}}, {"RGN", {"R1", "R2"}}, {"EMPTY", {}, 0}});
    return sets;
}

// A display of TMSK_L(SSECT_COMM,RGN,RGN), 2 by 2 by 2, as the example
// holds it, in the running sequence on page 1 with 15 lines used.
struct Call {
    std::string caller = "zg";
    std::vector<float> reals{0.0f, 0.0f, 0.5f, 0.25f, 1.0f, 2.0f, 0.5f, 4.0f};
    std::vector<std::int32_t> ints{0};
    std::array<int, 7> dims{2, 2, 2, 1, 1, 1, 1};
    std::string name = "TMSK_L";
    int ndim = 3;
    statements::DisplayedPart part = [] {
        statements::DisplayedPart p;
        p.sizes = {2, 2, 2, 1, 1, 1, 1};
        p.fullSizes = p.sizes;
        p.wholeSets = {1, 2, 2, 0, 0, 0, 0};
        p.partSets = p.wholeSets;
        return p;
    }();
    std::vector<std::string> extra;
    bool newPages = false;
    bool showIdentical = false;
    bool oneDimAsRow = false;
    int pageNo = 1;
    int linesUsed = 15;
    int width = 80;
    int length = 58;
    int decimals = 6;
    bool useWork = false;

    void run(int unit, services::CharField err) {
        textdata::ArrayStores stores;
        stores.dataType = 'r';
        stores.reals = reals;
        stores.realDims = dims;
        stores.ints = ints;
        std::vector<float> workReals(64);
        std::vector<std::int32_t> workInts(64);
        textdata::WorkStores work;
        work.use = useWork;
        work.realSize = 64;
        work.reals = workReals;
        work.intSize = 64;
        work.ints = workInts;
        std::string lines;
        for (std::string l : extra) {
            l.resize(80, ' ');
            lines += l;
        }
        statements::zgdsp(caller, unit, stores, name, ndim, part, exampleSets().view(),
                          static_cast<int>(extra.size()), services::CharArrayView{lines.data(), 80, extra.size()},
                          newPages, showIdentical, oneDimAsRow, pageNo, linesUsed, width, length, decimals, work,
                          err);
    }
};

class DisplayPages : public display_testing::DisplayTest {};

const Lines kExampleBlock{
    "",
    "+++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++++",
    "Display of (all of) 'TMSK_L(SSECT_COMM,RGN,RGN)'.",
    " This coefficient is of size 2x2x2.",
    "",
    " Next submatrix contains numbers from TMSK_L(SSECT_COMM,RGN,\"R1\") part, which a",
    "  positions (1-2, 1-2, 1) of TMSK_L(SSECT_COMM,RGN,RGN).",
    "",
    "  COLUMN                1            2         ROW",
    "  ROW                                          TOTALS",
    " No. Name             R1           R2",
    "   1 D3              0.00000*     0.500000     0.500000",
    "   2 D4              0.00000*     0.250000     0.250000",
    "",
    "   COLUMN",
    "   TOTALS            0.00000*     0.750000     0.750000",
    "",
    " Next submatrix contains numbers from TMSK_L(SSECT_COMM,RGN,\"R2\") part, which a",
    "  positions (1-2, 1-2, 2) of TMSK_L(SSECT_COMM,RGN,RGN).",
    "",
    "  COLUMN                1            2         ROW",
    "  ROW                                          TOTALS",
    " No. Name             R1           R2",
    "   1 D3              1.000000     0.500000     1.500000",
    "   2 D4              2.000000     4.000000     6.000000",
    "",
    "   COLUMN",
    "   TOTALS            3.000000     4.500000     7.500000",
};

TEST_F(DisplayPages, TheExampleDisplayLineByLine) {
    for (const bool useWork : {false, true}) {
        SCOPED_TRACE(useWork);
        const std::string file = useWork ? "work.dis" : "pulsar.dis";
        const int unit = openDisplay(file);
        Call c;
        c.useWork = useWork;
        c.run(unit, err);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(c.pageNo, 1);
        EXPECT_EQ(c.linesUsed, 43);
        closeFile(unit);
        EXPECT_EQ(fileLines(file), kExampleBlock);
    }
    EXPECT_EQ(cap.out(), "");
}

}  // namespace
