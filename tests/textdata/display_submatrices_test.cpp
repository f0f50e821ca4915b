// Display of a part of an array as submatrices: the roles of the
// dimensions, the order of the tables, their heading lines and position
// lists, the page actions, the work stores and the refusals.
#include "textdata/display_submatrices.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <string>
#include <vector>

#include "tests/textdata/display_fixture.h"
#include "textdata/display_tables.h"

namespace {

using display_testing::Lines;
using display_testing::SetTablesOf;
using Seven = std::array<int, 7>;

// Sets: 1 A (a1..a3), 2 B (b1..b4), 3 C (c1, c2), 4 D (no names, 3).
const SetTablesOf& testSets() {
    // Static because view() hands out pointers into the object's strings, which must outlive the
    // labels built from them. Set D has no element names, so its size is given as a number.
    static const SetTablesOf sets(
        {{"A", {"a1", "a2", "a3"}}, {"B", {"b1", "b2", "b3", "b4"}}, {"C", {"c1", "c2"}}, {"D", {}, 3}});
    return sets;
}

// A part of an array of DIMS holding 1, 2, 3, ... in store order.
struct Part {
    // The dimensions of the whole store; sizes and starts pick the part shown from it. Starts
    // count from 1, and unused dimensions have size 1, so that products over all seven stay right.
    Seven dims{1, 1, 1, 1, 1, 1, 1};
    Seven sizes{1, 1, 1, 1, 1, 1, 1};
    Seven starts{1, 1, 1, 1, 1, 1, 1};
    // The set number of each dimension in testSets, 0 for none.
    Seven sets{};
    Seven fixed{};
    int ndim = 0;
    bool labels = true;
    bool asRow = false;
    bool useWork = true;
    int workSize = 100;
    std::vector<float> values;

    // Makes the part the whole array; a test then narrows sizes and starts. The first dimension
    // runs fastest, so in a 3 by 4 array the value at (2, 3) is 2 + 3 * 2 = 8.
    explicit Part(Seven d) : dims(d), sizes(d) {
        std::int64_t n = 1;
        for (int k : dims) n *= k;
        values.resize(static_cast<std::size_t>(n));
        std::iota(values.begin(), values.end(), 1.0f);
    }
};

class Submatrices : public display_testing::DisplayTest {
protected:
    // Shows P with the display D on a file of width 120; its lines.
    Lines show(const Part& p, textdata::Display& d) {
        // A new name for each call, since some tests show two displays and compare or check both.
        const std::string name = "s" + std::to_string(++files_) + ".dis";
        const int unit = openDisplay(name, 120);
        d.unit = unit;
        textdata::ArrayStores stores;
        stores.reals = p.values;
        stores.realDims = p.dims;
        // The values are reals, so the store of integers is just a single zero.
        const std::vector<std::int32_t> noInts{0};
        stores.ints = noInts;
        // The work vector really has the size stated in realSize, so a test that asks for a small
        // one gets a store that is small in fact.
        std::vector<float> work(static_cast<std::size_t>(p.workSize));
        textdata::WorkStores w;
        w.use = p.useWork;
        w.realSize = p.workSize;
        w.reals = work;
        textdata::DisplayLabels labels;
        labels.labels = p.labels;
        // Padded with blanks, which the heading lines drop: they show "ARR(".
        labels.name = "ARR            ";
        labels.sets = p.sets;
        labels.fixed = p.fixed;
        labels.tables = testSets().view();
        textdata::wr7dmt(stores, p.sizes, p.starts, p.ndim, w, d, labels, p.asRow, err);
        closeFile(unit);
        return fileLines(name);
    }
    static void settings(textdata::Display& d) {
        display_testing::plainDisplay(d, 0);
        // Long enough for all tables of a test to stay on one page, so no page break gets between
        // the lines looked for. The unit 0 set above is replaced in show.
        d.dsppag.PAGLEN = 500;
        d.dspfmt.DECML = 0;
    }
    // The lines of GOT that begin with PREFIX.
    static Lines starting(const Lines& got, const std::string& prefix) {
        Lines out;
        for (const std::string& l : got)
            if (l.starts_with(prefix)) out.push_back(l);
        return out;
    }

private:
    int files_ = 0;
};

TEST_F(Submatrices, AnEmptyPartShowsTheZeroDimensionMessage) {
    // One size of zero is enough to make the part empty. That is no error: the message takes the
    // place of the tables.
    Part p({3, 4, 1, 1, 1, 1, 1});
    p.sizes = {3, 0, 1, 1, 1, 1, 1};
    textdata::Display d;
    settings(d);
    const Lines got = show(p, d);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(got, (Lines{"", "", " This array has a zero dimension and hence contains no data.", ""}));
}

TEST_F(Submatrices, AOneDimensionalPartAsAColumnOrAsARow) {
    // Odd variants show the part as a row, and variants 0 and 1 allow the work store. A
    // one-dimensional part can be shown without it either way.
    for (const int variant : {0, 1, 2, 3}) {
        const bool asRow = variant % 2 == 1;
        SCOPED_TRACE(variant);
        Part p({5, 1, 1, 1, 1, 1, 1});
        p.ndim = 1;
        // Set 4 has no element names, so the rows are labelled by their numbers alone.
        p.sets = {4, 0, 0, 0, 0, 0, 0};
        p.asRow = asRow;
        p.useWork = variant < 2;
        textdata::Display d;
        settings(d);
        const Lines got = show(p, d);
        ASSERT_EQ(err.trimmed(), "");
        // Two blanks and then the word: this finds the column headings but not the line over the
        // column totals, which starts with three blanks.
        const Lines headings = starting(got, "  COLUMN");
        ASSERT_EQ(headings.size(), 1u);
        if (asRow) {
            // The last heading, ROW, stands over the row totals; the single row ends with 1 + 2 +
            // 3 + 4 + 5 = 15.
            EXPECT_EQ(headings[0], "  COLUMN               1         2         3         4         5      ROW");
            EXPECT_EQ(starting(got, "         1"),
                      (Lines{"         1              1.        2.        3.        4.        5.       15."}));
            EXPECT_TRUE(starting(got, "         2").empty());
        } else {
            EXPECT_EQ(headings[0], "  COLUMN               1");
            EXPECT_EQ(starting(got, "         5").size(), 1u);
        }
    }
}

TEST_F(Submatrices, ThreeByFourByTwoGivesTwoTablesWithTheirHeadings) {
    Part p({3, 4, 2, 1, 1, 1, 1});
    // Rows come from the first dimension and columns from the second, while the third steps from
    // table to table and is named in the heading by its element, "c1" and then "c2".
    p.ndim = 3;
    p.sets = {1, 2, 3, 0, 0, 0, 0};
    textdata::Display d;
    settings(d);
    const Lines got = show(p, d);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(starting(got, " Next"),
              (Lines{" Next submatrix contains numbers from ARR(A,B,\"c1\") part, which are",
                     " Next submatrix contains numbers from ARR(A,B,\"c2\") part, which are"}));
    EXPECT_EQ(starting(got, "  positions"),
              (Lines{"  positions (1-3, 1-4, 1) of ARR(A,B,C).", "  positions (1-3, 1-4, 2) of ARR(A,B,C)."}));
    EXPECT_EQ(starting(got, "  COLUMN").size(), 2u);
    EXPECT_EQ(starting(got, "   1 a1").size(), 2u);
    // The heading lines of a submatrix take places among the display's titles while its table is
    // written, and are taken out again afterwards.
    EXPECT_EQ(d.dsptit.count, 0);

    // Without labels the positions move into the "Next" line itself, which then starts without a
    // blank. The same display is used again, so what the first call left in it must not disturb
    // the second.
    p.labels = false;
    const Lines plain = show(p, d);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(starting(plain, "Next"), (Lines{"Next submatrix contains numbers from (1-3, 1-4, 1)",
                                              "Next submatrix contains numbers from (1-3, 1-4, 2)"}));
}

// A part is gathered from the store along its row and column dimensions:
// its tables are those of an array that holds just the part, whether its
// rows are neighbours in the store or lie apart.
TEST_F(Submatrices, APartIsGatheredAlongItsRowsAndColumns) {
    struct Case {
        Seven dims, sizes, starts;
    };
    // In the first case the first dimension is held at 2, so the neighbours in a column lie 2
    // places apart: values 2, 4, 6. In the other two the rows are neighbours in the store, with
    // columns 3 and 6 places apart, and the parts begin at values 14 and 10.
    const Case cases[] = {
        {{2, 3, 4, 1, 1, 1, 1}, {1, 3, 4, 1, 1, 1, 1}, {2, 1, 1, 1, 1, 1, 1}},
        {{3, 4, 2, 1, 1, 1, 1}, {2, 4, 1, 1, 1, 1, 1}, {2, 1, 2, 1, 1, 1, 1}},
        {{3, 2, 4, 1, 1, 1, 1}, {2, 1, 3, 1, 1, 1, 1}, {1, 2, 2, 1, 1, 1, 1}},
    };
    // The lines after their row labels, but for the lines of the part's
    // positions and the column numbers, which the part numbers as the
    // array's.
    auto tables = [](const Lines& lines) {
        Lines out;
        for (const std::string& l : lines)
            if (!l.starts_with("Next") && !l.starts_with("  COLUMN"))
                out.push_back(l.substr(std::min(l.size(), textdata::kRowLabelLength)));
        return out;
    };
    for (const Case& c : cases) {
        Part p(c.dims);
        p.sizes = c.sizes;
        p.starts = c.starts;
        p.labels = false;
        // The part alone, its first dimension fastest.
        std::vector<int> kept;
        for (std::size_t k = 0; k < 7; ++k)
            if (c.sizes[k] >= 2) kept.push_back(static_cast<int>(k));
        Part alone({c.sizes[static_cast<std::size_t>(kept[0])], c.sizes[static_cast<std::size_t>(kept[1])], 1, 1, 1, 1,
                    1});
        alone.labels = false;
        // The constructor has filled in 1, 2, 3 and so on; the values picked from the larger array
        // take their place, in the order of the store.
        alone.values.clear();
        for (int j = 0; j < alone.dims[1]; ++j) {
            for (int i = 0; i < alone.dims[0]; ++i) {
                std::array<int, 7> at = c.starts;
                at[static_cast<std::size_t>(kept[0])] += i;
                at[static_cast<std::size_t>(kept[1])] += j;
                std::int64_t place = 0;
                // Works from the last dimension down to the first, so the first ends up fastest.
                // For (2, 2, 1) in dimensions 2, 3, 4 the place goes 0, then 0 * 3 + 1 = 1, then 1
                // * 2 + 1 = 3, which holds the value 4.
                for (std::size_t k = 7; k-- > 0;) place = place * c.dims[k] + at[k] - 1;
                alone.values.push_back(p.values[static_cast<std::size_t>(place)]);
            }
        }
        textdata::Display d;
        settings(d);
        const Lines got = show(p, d);
        ASSERT_EQ(err.trimmed(), "");
        // A display of its own, so that the page state after the first call does not carry over
        // into the one it is compared with.
        textdata::Display dAlone;
        settings(dAlone);
        const Lines want = show(alone, dAlone);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(tables(got), tables(want));
        // Guards against two outputs that agree because both are nearly empty.
        EXPECT_GE(got.size(), 6U);
    }
}

TEST_F(Submatrices, APartOfSizesOneShowsEveryStartPosition) {
    Part p({3, 4, 2, 1, 1, 1, 1});
    p.sizes = {1, 1, 1, 1, 1, 1, 1};
    p.starts = {2, 3, 2, 1, 1, 1, 1};
    p.sets = {1, 2, 3, 0, 0, 0, 0};
    // No dimension varies here, so ndim is what tells how many positions and set names the heading
    // shows: three.
    p.ndim = 3;
    textdata::Display d;
    settings(d);
    const Lines got = show(p, d);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(starting(got, "  positions"), (Lines{"  positions (2, 3, 2) of ARR(A,B,C)."}));
    // One row numbered 1: the value at (2, 3, 2), 2 + 3 * 2 + 12 * 1 = 20.
    const Lines rows = starting(got, "         1");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NE(rows[0].find(" 20."), std::string::npos) << rows[0];
}

TEST_F(Submatrices, TheOuterDimensionsStepWithTheThirdFastest) {
    // The first dimension has size 1, so the second and third become rows and columns. The fourth
    // and fifth give 2 * 3 = 6 tables, the fourth changing from each table to the next.
    Part p({1, 2, 2, 2, 3, 1, 1});
    p.sizes = p.dims;
    p.ndim = 5;
    p.labels = false;
    textdata::Display d;
    settings(d);
    const Lines got = show(p, d);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(starting(got, "Next"), (Lines{
                                          "Next submatrix contains numbers from (1, 1-2, 1-2, 1, 1)",
                                          "Next submatrix contains numbers from (1, 1-2, 1-2, 2, 1)",
                                          "Next submatrix contains numbers from (1, 1-2, 1-2, 1, 2)",
                                          "Next submatrix contains numbers from (1, 1-2, 1-2, 2, 2)",
                                          "Next submatrix contains numbers from (1, 1-2, 1-2, 1, 3)",
                                          "Next submatrix contains numbers from (1, 1-2, 1-2, 2, 3)",
                                      }));
    // The last table holds the values at (1, 1..2, 1..2, 2, 3): from 21.
    const Lines firsts = starting(got, "         1");
    ASSERT_EQ(firsts.size(), 6u);
    EXPECT_NE(firsts[5].find(" 21. "), std::string::npos) << firsts[5];
}

TEST_F(Submatrices, ThePageActionsOfThreeSubmatrices) {
    Part p({2, 2, 3, 1, 1, 1, 1});
    p.ndim = 3;
    p.labels = false;
    textdata::Display d;
    settings(d);
    // The page action holds for the display as a whole: the new page comes before the first of the
    // three submatrices and the foot line after the last, with neither in between.
    d.dsppag.PAGACT = 3;
    d.dsphed.add("Page %1");
    d.dspfot.add("foot of page %1");
    const Lines got = show(p, d);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(starting(got, "\f").size(), 1u);
    EXPECT_EQ(got.front(), "\f");
    EXPECT_EQ(starting(got, "foot of page"), (Lines{"foot of page 2"}));
    EXPECT_EQ(got.back(), "foot of page 2");
    // The caller's page action is back in place at the end, whatever was used for the single
    // tables.
    EXPECT_EQ(d.dsppag.PAGACT, 3);
    EXPECT_EQ(d.dsppag.PAGNO, 2);
}

TEST_F(Submatrices, WorkStores) {
    {
        Part p({3, 4, 1, 1, 1, 1, 1});
        p.sets = {1, 2, 0, 0, 0, 0, 0};
        // The 3 by 4 part has 12 values, so a work store of 11 is one short and is refused; the
        // next block shows that 12 is just enough.
        p.workSize = 11;
        textdata::Display d;
        settings(d);
        show(p, d);
        EXPECT_EQ(err.trimmed(), "E-Parameter value problem");
        EXPECT_TRUE(hasLine("  (Parameter problem with 'MMR'.)"));
        EXPECT_TRUE(traced("WR7DMT"));
    }
    {
        err.clear();
        Part p({3, 4, 1, 1, 1, 1, 1});
        p.sets = {1, 2, 0, 0, 0, 0, 0};
        p.workSize = 12;
        textdata::Display d;
        settings(d);
        EXPECT_FALSE(show(p, d).empty());
        EXPECT_EQ(err.trimmed(), "");
    }
    {
        Part p({3, 4, 1, 1, 1, 1, 1});
        p.sets = {1, 2, 0, 0, 0, 0, 0};
        p.useWork = false;
        // Two of three rows: the columns of the part do not follow each other in the store, so it
        // has to be gathered, which is refused when the work store may not be used.
        p.sizes = {2, 4, 1, 1, 1, 1, 1};
        textdata::Display d;
        settings(d);
        show(p, d);
        EXPECT_EQ(err.trimmed(), "E-USEWK problem");
        EXPECT_TRUE(advised());
    }
}

TEST_F(Submatrices, Refusals) {
    struct Case {
        std::string what;
        void (*change)(Part&, textdata::Display&);
        std::string error;
    };
    // Each change spoils one thing in a valid 3 by 4 part. Start 2 with size 3 would end at 4,
    // beyond the dimension of 3. The start of 0 is in the seventh dimension, so dimensions past
    // ndim are checked too. Five values are fewer than the 12 of the store, and seven titles leave
    // no room for the heading lines.
    const std::vector<Case> cases{
        {"end", [](Part& p, textdata::Display&) { p.starts[0] = 2; }, "E-Check failure on inputs"},
        {"size", [](Part& p, textdata::Display&) { p.sizes[1] = -1; }, "E-Check failure on inputs"},
        {"start", [](Part& p, textdata::Display&) { p.starts[6] = 0; }, "E-Check failure on inputs"},
        {"store", [](Part& p, textdata::Display&) { p.values.resize(5); }, "E-Check failure on inputs"},
        {"titles",
         [](Part&, textdata::Display& d) {
             for (int k = 0; k < 7; ++k) d.dsptit.add("t");
         },
         "E-Too many matrix headers already defined"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        err.clear();
        Part p({3, 4, 1, 1, 1, 1, 1});
        p.ndim = 2;
        p.sets = {1, 2, 0, 0, 0, 0, 0};
        textdata::Display d;
        settings(d);
        c.change(p, d);
        // Taken after the change, since one case adds titles itself. A refused call must leave
        // that number as it was and write nothing to the file.
        const int titles = d.dsptit.count;
        EXPECT_TRUE(show(p, d).empty());
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_TRUE(traced("WR7DMT"));
        EXPECT_EQ(d.dsptit.count, titles);
    }
}

}  // namespace
