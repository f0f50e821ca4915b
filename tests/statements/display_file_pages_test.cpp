// One display action on the Display file: the example's display line by
// line, the page-size checks, scalars, parts, empty sets and the extra
// heading lines in both page modes.
#include "statements/display_file_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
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
    // Set numbers elsewhere in these tests are 1-based positions in this list, with 0 for a
    // dimension that has no set, so reordering the entries changes what wholeSets and partSets
    // mean. The static object outlives the calls that are handed its view.
    static const SetTablesOf sets({{"SSECT_COMM", {"D3", "D4"}}, {"RGN", {"R1", "R2"}}, {"EMPTY", {}, 0}});
    return sets;
}

// A display of TMSK_L(SSECT_COMM,RGN,RGN), 2 by 2 by 2, as the example
// holds it, in the running sequence on page 1 with 15 lines used.
struct Call {
    // The defaults describe one valid display, so a test changes just the fields it is about.
    // After run, pageNo, linesUsed and decimals hold what the display left in them, and the tests
    // read them back.
    std::string caller = "zg";
    char type = 'r';
    // The first index varies fastest: element (i, j, k) is at (i-1) + 2(j-1) + 4(k-1). For example
    // D4, R1, R2 is (2, 1, 2), position 1 + 0 + 4 = 5, which holds 2.0.
    std::vector<float> reals{0.0f, 0.0f, 0.5f, 0.25f, 1.0f, 2.0f, 0.5f, 4.0f};
    std::vector<std::int32_t> ints{0};
    std::array<int, 7> dims{2, 2, 2, 1, 1, 1, 1};
    std::string name = "TMSK_L";
    int ndim = 3;
    // Part sizes equal to the full sizes, with no fixed position, make this the whole array, which
    // the heading calls "(all of)". The sets 1, 2, 2 give SSECT_COMM, RGN and RGN.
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
        // Both the real and the integer store are filled, with the same dimensions, and dataType
        // says which one is to be shown. A test that switches type must therefore also supply
        // integer values to match dims.
        textdata::ArrayStores stores;
        stores.dataType = type;
        stores.reals = reals;
        stores.realDims = dims;
        stores.ints = ints;
        stores.intDims = dims;
        // Room for 64 values of either type, well above the 8 of the example array. The buffers
        // are passed in both modes; work.use alone tells them apart.
        std::vector<float> workReals(64);
        std::vector<std::int32_t> workInts(64);
        textdata::WorkStores work;
        work.use = useWork;
        work.realSize = 64;
        work.reals = workReals;
        work.intSize = 64;
        work.ints = workInts;
        std::string lines;
        // The extra lines go over as one block of 80-character fields, so each is padded to
        // exactly 80 before it is joined on. Without the padding the second field would start at
        // the wrong character. The loop works on a copy, which leaves extra as the test wrote it.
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

// The block has 28 lines, and other tests rely on their positions: index 8 is the first COLUMN
// line, 11 the first D3 row, 24 the second D4 row and 27 the last TOTALS line. The "Next
// submatrix" line ends at 79 characters, hence "which a"; the shorter one in
// APartFixedToOneElement has room for "which are". Zero values appear as 0.00000*.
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
    // Using work storage must not change a character of the display, so both passes are compared
    // with the same block.
    for (const bool useWork : {false, true}) {
        SCOPED_TRACE(useWork);
        const std::string file = useWork ? "work.dis" : "pulsar.dis";
        const int unit = openDisplay(file);
        Call c;
        c.useWork = useWork;
        c.run(unit, err);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(c.pageNo, 1);
        // 15 lines already used plus the 28 of the block make 43, which fits on the page of 58, so
        // the page number stays 1.
        EXPECT_EQ(c.linesUsed, 43);
        closeFile(unit);
        EXPECT_EQ(fileLines(file), kExampleBlock);
    }
    EXPECT_EQ(cap.out(), "");
}

TEST_F(DisplayPages, PageWidthAndLengthOutsideTheirRangesAreRefused) {
    const struct Case {
        int width, length;
        // The cases sit on both sides of the limits: widths 69 and 201 are refused, 70 and 200
        // accepted; length 19 is refused, 20 accepted.
        bool accepted;
    } cases[] = {{69, 58, false}, {201, 58, false}, {80, 19, false}, {70, 20, true}, {200, 20, true}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " by " + std::to_string(c.length));
        // A refused case leaves its message in err and its advice in the captured output, so both
        // are emptied before the next case.
        err.clear();
        cap.clear();
        const std::string file = "w" + std::to_string(++n) + ".dis";
        const int unit = openDisplay(file, c.width);
        Call call;
        call.width = c.width;
        call.length = c.length;
        call.run(unit, err);
        closeFile(unit);
        if (c.accepted) {
            // 15 lines used leave too little of a page of 20: the display
            // goes on the next pages.
            EXPECT_EQ(err.trimmed(), "");
            EXPECT_GE(call.pageNo, 2);
            EXPECT_FALSE(fileLines(file).empty());
        } else {
            EXPECT_EQ(err.trimmed(), "E-DSPWID or DSPLPG not as expected");
            EXPECT_TRUE(advised());
            EXPECT_TRUE(traced("ZGDSP"));
            EXPECT_TRUE(fileLines(file).empty());
            // A refusal comes before anything is written, so the count of lines used must stay as
            // it was.
            EXPECT_EQ(call.linesUsed, 15);
        }
    }
}

TEST_F(DisplayPages, DecimalsAreCorrectedInTheCallersVariable) {
    const struct Case {
        int decimals, corrected;
        // Too many decimals become 10 and a negative number becomes 0. With 0 decimals the point
        // is still printed, as in "2.".
        std::string row;
    } cases[] = {{12, 10, "   2 D4              2.0000000000"}, {-1, 0, "   2 D4                 2."}};
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.decimals);
        const std::string file = "d" + std::to_string(++n) + ".dis";
        const int unit = openDisplay(file);
        Call call;
        call.decimals = c.decimals;
        call.run(unit, err);
        closeFile(unit);
        // The correction is not an error: the display goes on with the corrected value.
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(call.decimals, c.corrected);
        const Lines got = fileLines(file);
        ASSERT_GE(got.size(), 25u);
        // Index 24 is the D4 row of the second submatrix, whose first value is 2.0, so the row
        // shows the number of decimals really used.
        EXPECT_EQ(got[24].substr(0, c.row.size()), c.row);
    }
}

TEST_F(DisplayPages, AScalar) {
    const int unit = openDisplay("scalar.dis");
    Call call;
    call.name = "SCALE";
    // No dimensions, so the sizes are all 1 and the default part names no sets. The table then has
    // a plain 1 as its row label and no totals.
    call.ndim = 0;
    call.reals = {2.5f};
    call.dims = {1, 1, 1, 1, 1, 1, 1};
    call.part = statements::DisplayedPart{};
    call.run(unit, err);
    closeFile(unit);
    ASSERT_EQ(err.trimmed(), "");
    const Lines want{
        "",
        std::string(79, '+'),
        "Display of (all of) 'SCALE'.",
        " This coefficient is of size 1.",
        "",
        "",
        "  COLUMN                1",
        "  ROW",
        "         1           2.500000",
    };
    EXPECT_EQ(fileLines("scalar.dis"), want);
    EXPECT_EQ(call.linesUsed, 15 + static_cast<int>(want.size()));
}

TEST_F(DisplayPages, APartFixedToOneElement) {
    const int unit = openDisplay("part.dis");
    Call call;
    // The first dimension is fixed at position 1, element D3, while fullSizes keeps 2x2x2. That
    // difference turns the heading into "part of" and gives the positions (1, 1-2, 1-2) in the
    // full array.
    call.part.sizes = {1, 2, 2, 1, 1, 1, 1};
    call.part.fixed = {1, 0, 0, 0, 0, 0, 0};
    call.useWork = true;
    call.run(unit, err);
    closeFile(unit);
    ASSERT_EQ(err.trimmed(), "");
    const Lines got = fileLines("part.dis");
    ASSERT_GE(got.size(), 8u);
    EXPECT_EQ(got[2], "Display of the TMSK_L(\"D3\",RGN,RGN) part of");
    EXPECT_EQ(got[3], " 'TMSK_L(SSECT_COMM,RGN,RGN)'. This part is of size 1x2x2.");
    EXPECT_EQ(got[5], " Next submatrix contains numbers from TMSK_L(\"D3\",RGN,RGN) part, which are");
    EXPECT_EQ(got[6], "  positions (1, 1-2, 1-2) of TMSK_L(SSECT_COMM,RGN,RGN).");
}

// The lines of the no-data notice.
const Lines kNotice{"", "", "  (There is no data to show since one of the sets is empty.)", "", ""};

// A display of E(EMPTY), whose set has no elements, on page 4.
Call emptySetCall() {
    Call call;
    call.name = "E";
    call.ndim = 1;
    call.part = statements::DisplayedPart{};
    // The size 0 belongs to set 3, EMPTY. The reals and dims of the example stay in place, but
    // none of their values may appear in the file.
    call.part.sizes = {0, 1, 1, 1, 1, 1, 1};
    call.part.fullSizes = call.part.sizes;
    call.part.wholeSets = {3, 0, 0, 0, 0, 0, 0};
    call.part.partSets = call.part.wholeSets;
    call.pageNo = 4;
    return call;
}

TEST_F(DisplayPages, AnEmptySetInTheRunningSequence) {
    const int unit = openDisplay("empty.dis");
    Call call = emptySetCall();
    call.run(unit, err);
    closeFile(unit);
    ASSERT_EQ(err.trimmed(), "");
    Lines want{"", "", "", std::string(79, '+'), "Display of (all of) 'E(EMPTY)'.", " This coefficient is of size 0.", ""};
    want.insert(want.end(), kNotice.begin(), kNotice.end());
    EXPECT_EQ(fileLines("empty.dis"), want);
    EXPECT_EQ(call.pageNo, 4);
    // The 4 + 8 lines are the 12 of the expected list: 7 up to the blank line after the size, then
    // the 5 of the notice.
    EXPECT_EQ(call.linesUsed, 15 + 4 + 8);
}

TEST_F(DisplayPages, AnEmptySetOnANewPage) {
    const int unit = openDisplay("emptypage.dis");
    Call call = emptySetCall();
    call.newPages = true;
    // The caller "rv" is accepted here because the display has its own pages;
    // TheCallerCodeInTheRunningSequence shows it refused without newPages.
    call.caller = "rv";
    call.run(unit, err);
    closeFile(unit);
    ASSERT_EQ(err.trimmed(), "");
    const std::string dashes(76, '-');
    Lines want{"\f", "Page 1 of Display of (all of) 'E(EMPTY)'.", " This coefficient is of size 0.", dashes};
    want.insert(want.end(), kNotice.begin(), kNotice.end());
    // These 47 blank lines fill the page: with 4 lines at the head, 5 of notice and 2 at the foot
    // the list has 58 entries.
    want.insert(want.end(), 58 - 8 - 3, "");
    want.insert(want.end(), {dashes, "Page 1 of Display of (all of) 'E(EMPTY)'."});
    EXPECT_EQ(fileLines("emptypage.dis"), want);
    // A display on its own pages numbers them from 1 and leaves the running page number and line
    // count alone.
    EXPECT_EQ(call.pageNo, 4);
    EXPECT_EQ(call.linesUsed, 15);
}

TEST_F(DisplayPages, NewPagesForEachDisplay) {
    const int unit = openDisplay("pages.dis");
    Call call;
    call.newPages = true;
    call.pageNo = 7;
    call.run(unit, err);
    closeFile(unit);
    ASSERT_EQ(err.trimmed(), "");
    const std::string dashes(76, '-');
    const Lines got = fileLines("pages.dis");
    // The page: the form feed, three heading lines, the tables, blank lines
    // to the usable length (58 less 3 heading, 2 foot and 2 lines) and one
    // more, the two foot lines.
    ASSERT_EQ(got.size(), 56u);
    EXPECT_EQ(Lines(got.begin(), got.begin() + 6),
              (Lines{"\f", "Page 1 of Display of (all of) 'TMSK_L(SSECT_COMM,RGN,RGN)'.",
                     " This coefficient is of size 2x2x2.", dashes, "",
                     " Next submatrix contains numbers from TMSK_L(SSECT_COMM,RGN,\"R1\") part, which a"}));
    EXPECT_EQ(Lines(got.end() - 2, got.end()),
              (Lines{dashes, "Page 1 of Display of (all of) 'TMSK_L(SSECT_COMM,RGN,RGN)'."}));
    // The heading says page 1 although the running sequence is on page 7, and that sequence is
    // left untouched.
    EXPECT_EQ(call.pageNo, 7);
    EXPECT_EQ(call.linesUsed, 15);
}

TEST_F(DisplayPages, TheCallerCodeInTheRunningSequence) {
    {
        const int unit = openDisplay("rv.dis");
        Call call;
        call.caller = "rv";
        call.run(unit, err);
        closeFile(unit);
        EXPECT_EQ(err.trimmed(), "E-Unexpected CALLER");
        EXPECT_TRUE(advised());
        EXPECT_TRUE(fileLines("rv.dis").empty());
    }
    {
        // A display that needs a new page shows the caller's heading.
        err.clear();
        const int unit = openDisplay("pv.dis");
        Call call;
        call.caller = "pv";
        // 50 lines used plus the 28 of the block would pass the page length of 58, which forces a
        // new page.
        call.linesUsed = 50;
        call.run(unit, err);
        closeFile(unit);
        ASSERT_EQ(err.trimmed(), "");
        const Lines got = fileLines("pv.dis");
        ASSERT_GE(got.size(), 3u);
        EXPECT_EQ(Lines(got.begin(), got.begin() + 3), (Lines{"\f", "Page 2 of this PLOVET output", std::string(76, '-')}));
        EXPECT_EQ(call.pageNo, 2);
        // The new page counts its two heading lines and the 28 of the block; the form feed is not
        // counted.
        EXPECT_EQ(call.linesUsed, 2 + 28);
    }
}

TEST_F(DisplayPages, OnlyTheFirstTwoExtraLinesAreUsed) {
    for (const bool newPages : {false, true}) {
        SCOPED_TRACE(newPages);
        err.clear();
        const std::string file = newPages ? "extra2.dis" : "extra1.dis";
        const int unit = openDisplay(file);
        Call call;
        call.newPages = newPages;
        // Blank entries take up neither of the two places: "second extra" is third in the list but
        // is still printed, directly under the first. The %1 is replaced by the page number.
        call.extra = {"first extra on page %1 ", "", "second extra", "third extra", " ", "fourth extra", "fifth extra"};
        call.run(unit, err);
        closeFile(unit);
        EXPECT_EQ(err.trimmed(), "");
        const Lines got = fileLines(file);
        ASSERT_GE(got.size(), 8u);
        // The extra lines follow the size line, which is at index 3 in the running sequence and at
        // index 2 on a new page.
        const std::size_t at = newPages ? 3 : 4;
        EXPECT_EQ(got[at], "first extra on page 1");
        EXPECT_EQ(got[at + 1], "second extra");
        EXPECT_EQ(std::find(got.begin(), got.end(), "third extra"), got.end());
    }
}

TEST_F(DisplayPages, AnIntegerArray) {
    for (const bool useWork : {false, true}) {
        SCOPED_TRACE(useWork);
        err.clear();
        const std::string file = useWork ? "int2.dis" : "int1.dis";
        const int unit = openDisplay(file);
        Call call;
        call.type = 'i';
        // In the same storage order as the reals, the D3 row of the first submatrix is 1 and 3,
        // total 4. The second submatrix holds 5 to 8, so its column totals are 5 + 6 = 11 and 7 +
        // 8 = 15, together 26.
        call.ints = {1, 2, 3, 4, 5, 6, 7, 8};
        call.useWork = useWork;
        call.run(unit, err);
        closeFile(unit);
        ASSERT_EQ(err.trimmed(), "");
        const Lines got = fileLines(file);
        ASSERT_EQ(got.size(), kExampleBlock.size());
        EXPECT_EQ(got[8], "  COLUMN                1           2        ROW");
        EXPECT_EQ(got[11], "   1 D3                    1           3           4");
        EXPECT_EQ(got[27], "   TOTALS                 11          15          26");
    }
}

}  // namespace
