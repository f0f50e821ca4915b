// Display tables: columns per table and the totals forms, the value
// fields, identical rows, row labels, integers, the settings corrected on
// entry and the refusals.
#include "textdata/display_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "platform/files.h"
#include "services/formatter.h"
#include "services/run_control.h"
#include "tests/common/child_run.h"
#include "tests/common/scratch.h"
#include "textdata/display_pages.h"
#include "tests/textdata/display_fixture.h"

namespace {

using display_testing::Lines;
using display_testing::SetTablesOf;
using services::FixedString;

// A matrix of ROWS by COLS reals, declared as such, value (r, c) = F(r, c).
struct Matrix {
    int rows = 2, cols = 2;
    std::vector<float> reals;
    std::vector<std::int32_t> ints;
    char type = 'r';

    template <class F>
    static Matrix of(int rows, int cols, F f) {
        Matrix m;
        m.rows = rows;
        m.cols = cols;
        for (int c = 1; c <= cols; ++c)
            for (int r = 1; r <= rows; ++r) m.reals.push_back(static_cast<float>(f(r, c)));
        m.ints.assign(1, 0);
        return m;
    }
    textdata::MatrixSlice slice() const {
        textdata::MatrixSlice s;
        s.dataType = type;
        s.reals = reals;
        s.ints = ints;
        if (type == 'r') {
            s.realDim1 = rows;
            s.realDim2 = cols;
        } else {
            s.intDim1 = rows;
            s.intDim2 = cols;
        }
        s.rows = rows;
        s.cols = cols;
        return s;
    }
};

class DisplayTables : public display_testing::DisplayTest {
protected:
    // Writes M on a file of width 200 with the display D (its unit set
    // here) and gives the file's lines.
    Lines show(const Matrix& m, textdata::Display& d, const textdata::TableLabels& labels = {}) {
        const std::string name = "t" + std::to_string(++files_) + ".dis";
        const int unit = openDisplay(name, 200);
        d.unit = unit;
        textdata::wr2dmt(m.slice(), labels, d, err);
        closeFile(unit);
        return fileLines(name);
    }
    // A display of width 80 with 2 decimals, on a page long enough.
    static void twoDecimals(textdata::Display& d) {
        display_testing::plainDisplay(d, 0);
        d.dsppag.PAGLEN = 200;
        d.dspfmt.DECML = 2;
    }

private:
    int files_ = 0;
};

TEST_F(DisplayTables, FourteenColumnsMakeTablesOfSixSixAndTwoWithTheTotals) {
    textdata::Display d;
    twoDecimals(d);
    const Matrix m = Matrix::of(2, 14, [](int r, int c) { return r * 100 + c; });
    const Lines got = show(m, d);
    ASSERT_EQ(err.trimmed(), "");
    const Lines want{
        "",
        "  COLUMN               1         2         3         4         5         6",
        "  ROW",
        "         1          101.00    102.00    103.00    104.00    105.00    106.00",
        "         2          201.00    202.00    203.00    204.00    205.00    206.00",
        "",
        "   COLUMN",
        "   TOTALS           302.00    304.00    306.00    308.00    310.00    312.00",
        "",
        "  COLUMN               7         8         9        10        11        12",
        "  ROW",
        "         1          107.00    108.00    109.00    110.00    111.00    112.00",
        "         2          207.00    208.00    209.00    210.00    211.00    212.00",
        "",
        "   COLUMN",
        "   TOTALS           314.00    316.00    318.00    320.00    322.00    324.00",
        "",
        "  COLUMN              13        14      ROW",
        "  ROW                                   TOTALS",
        "         1          113.00    114.00   1505.00",
        "         2          213.00    214.00   2905.00",
        "",
        "   COLUMN",
        "   TOTALS           326.00    328.00   4410.00",
    };
    EXPECT_EQ(got, want);
    EXPECT_EQ(d.dsppag.PAGNO, 1);
    EXPECT_EQ(d.dsppag.LINUSE, static_cast<int>(want.size()));
    EXPECT_EQ(d.dsptab.TABMOD, 1);
}

TEST_F(DisplayTables, TwelveColumnsEndWithATableOfTheRowTotalsAlone) {
    textdata::Display d;
    twoDecimals(d);
    const Matrix m = Matrix::of(2, 12, [](int r, int c) { return r * 100 + c; });
    const Lines got = show(m, d);
    ASSERT_EQ(err.trimmed(), "");
    ASSERT_EQ(got.size(), 24u);
    const Lines last(got.begin() + 16, got.end());
    const Lines want{
        "",
        "                    ROW",
        "  ROW               TOTALS",
        "         1         1278.00",
        "         2         2478.00",
        "",
        "   MATRIX",
        "   TOTAL           3756.00",
    };
    EXPECT_EQ(last, want);
}

TEST_F(DisplayTables, OneRowOneColumnOrOneValueDropTheTotalsTheyCannotShow) {
    struct Case {
        int rows, cols;
        Lines want;
    };
    const std::vector<Case> cases{
        {1, 2,
         {"", "  COLUMN               1         2      ROW", "  ROW                                   TOTALS",
          "         1            1.00      2.00      3.00"}},
        {2, 1,
         {"", "  COLUMN               1", "  ROW", "         1            1.00", "         2            2.00", "",
          "   COLUMN", "   TOTALS             3.00"}},
        {1, 1, {"", "  COLUMN               1", "  ROW", "         1            1.00"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.rows) + " by " + std::to_string(c.cols));
        textdata::Display d;
        twoDecimals(d);
        EXPECT_EQ(show(Matrix::of(c.rows, c.cols, [](int r, int k) { return r + k - 1; }), d), c.want);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(d.dsptab.TABMOD, 1);
    }
}

TEST_F(DisplayTables, OnlyTheRowTotalsWithTheMatrixTotalOfAllColumns) {
    textdata::Display d;
    twoDecimals(d);
    d.dsptab.TABMOD = 3;
    const Lines got = show(Matrix::of(2, 3, [](int r, int c) { return r * 10 + c; }), d);
    ASSERT_EQ(err.trimmed(), "");
    const Lines want{
        "",
        "                    ROW",
        "  ROW               TOTALS",
        "         1           36.00",
        "         2           66.00",
        "",
        "   MATRIX",
        "   TOTAL            102.00",
    };
    EXPECT_EQ(got, want);
    EXPECT_EQ(d.dsptab.TABMOD, 3);
}

// The value line of one value V with D decimals and width W.
std::string valueLine(float v, int d, int w, services::CharField err) {
    const std::vector<float> one{v};
    platform::console::Capture capture;
    textdata::wr2d1r('r', 0, d, w, "   LABEL", one, {}, 1, err);
    const Lines l = display_testing::trimmedLines(capture.out());
    return l.empty() ? "" : l[0].substr(1);
}

TEST_F(DisplayTables, ValueFields) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct Case {
        float v;
        int d, w;
        std::string field;
    } cases[] = {
        {12345.678f, 2, 9, " 12345.68"},   {1234567.0f, 2, 9, " 0.12E+07"},  {-1234567.0f, 2, 9, "-0.12E+07"},
        {999999.0f, 2, 9, " 0.10E+07"},    {-99999.0f, 2, 9, "-99999.00"},  {-100000.0f, 2, 9, "-0.10E+06"},
        {0.0f, 2, 9, "     0.0*"},         {-0.0f, 2, 9, "     0.0*"},   {0.001f, 2, 9, "     0.00"},
        {0.0f, 0, 9, "       0.*"},        {5.0f, 0, 9, "       5."},   {0.5f, 6, 12, "    0.500000"},
        {0.0f, 6, 12, "    0.00000*"},     {-1.5e20f, 6, 12, "-.150000E+21"}, {1.5e20f, 6, 12, "0.150000E+21"},
        {std::nanf(""), 2, 9, "      NaN"}, {inf, 2, 9, " Infinity"},  {-inf, 2, 9, "-Infinity"},
        {-inf, 2, 6, "******"},            {1e-30f, 2, 9, "     0.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        err.clear();
        EXPECT_EQ(valueLine(c.v, c.d, c.w, err), "   LABEL         " + c.field);
        EXPECT_EQ(err.trimmed(), "");
    }
}

// A line of many values is the fields of each value written alone, side by
// side: repeated values, zeros after other values (of either sign, and with
// the mark after the field when there are no decimals), NaN and the
// infinities, at the widths a field is copied in words and at others.
TEST_F(DisplayTables, ValuesOfALineAreEachWrittenAsAlone) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::nanf("");
    const std::vector<float> values{0.5f, 0.5f,  0.0f, 1.5f, 0.0f, -0.0f, -0.0f, 0.0f, nan,    nan,  0.5f,   1e20f,
                                    1e20f, -inf, -inf, 0.0f, 7.0f, 7.0f,  -2.5f, 0.0f, 99.99f, 0.0f, 99.99f, 0.0f};
    const std::string label = "   LABEL" + std::string(textdata::kRowLabelLength - 8, ' ');
    for (const auto& [d, w] : {std::pair{2, 9}, {0, 9}, {0, 6}, {6, 12}, {2, 6}, {9, 15}, {10, 16}, {6, 19}}) {
        SCOPED_TRACE(std::to_string(d) + " decimals in " + std::to_string(w));
        const auto field = static_cast<std::size_t>(w) + 1;
        const std::size_t perLine = (200 - label.size()) / field;
        for (std::size_t from = 0; from < values.size(); from += perLine) {
            const std::vector<float> some(values.begin() + static_cast<std::ptrdiff_t>(from),
                                          values.begin() + static_cast<std::ptrdiff_t>(std::min(from + perLine, values.size())));
            std::string want = label;
            for (const float v : some) {
                std::string alone = valueLine(v, d, w, err).substr(label.size());
                alone.resize(field, ' ');
                want += alone;
            }
            platform::console::Capture capture;
            textdata::wr2d1r('r', 0, d, w, "   LABEL", some, {}, static_cast<int>(some.size()), err);
            const Lines got = display_testing::trimmedLines(capture.out());
            ASSERT_EQ(err.trimmed(), "");
            ASSERT_EQ(got.size(), 1U);
            EXPECT_EQ(got[0].substr(1), services::trimRight(want));
        }
    }
}

// The row lines of a table are the value lines of each row's values and
// total written alone, and so is the line of the column totals and the
// matrix total: values met again in other rows and columns or next
// to themselves, zeros of either sign after other values (with the mark
// after the field when there are no decimals), NaN, the infinities and
// numbers beyond the fixed form, many more distinct values than a matrix
// keeps the fields of, at widths whose fields are copied whole and wider.
TEST_F(DisplayTables, RowLinesAreTheLinesOfEachRowWrittenAlone) {
    const float inf = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    std::vector<float> pool{0.0f, -0.0f, 0.5f, 1e20f, -1e20f, nan, -nan, inf, -inf, 99.99f, 7.0f, -2.5f, 123456.0f};
    for (int k = 1; k <= 300; ++k) pool.push_back(static_cast<float>(k) / 7.0f);
    // Each value of the pool comes back in other rows and columns; some
    // rows repeat a value in the next column.
    auto value = [&pool](int r, int c) {
        if (r % 4 == 0 && c % 2 == 0) --c;
        return pool[static_cast<std::size_t>(r * 7 + c * 31 + (r % 3) * c) % pool.size()];
    };
    constexpr int kRows = 150, kCols = 5;
    const Matrix m = Matrix::of(kRows, kCols, value);
    for (const auto& [decimals, width] :
         {std::pair{2, 9}, {0, 9}, {0, 6}, {6, 12}, {9, 15}, {10, 16}, {6, 17}, {6, 19}}) {
        SCOPED_TRACE(std::to_string(decimals) + " decimals in " + std::to_string(width));
        textdata::Display d;
        display_testing::plainDisplay(d, 0);
        d.dsppag.PAGLEN = 1000;
        d.dsppag.PAGWID = 200;
        d.dsptab.TABMOD = 1;
        d.dspfmt.MINWID = width;
        d.dspfmt.DECML = decimals;
        d.dspfmt.IDNMIN = 0;
        const Lines got = show(m, d);
        ASSERT_EQ(err.trimmed(), "");
        ASSERT_EQ(got.size(), 3U + kRows + 3);
        // The line of VALUES written alone, after its label.
        auto alone = [&](const std::vector<float>& values) {
            platform::console::Capture capture;
            textdata::wr2d1r('r', 0, decimals, width, "", values, {}, static_cast<int>(values.size()), err);
            EXPECT_EQ(err.trimmed(), "");
            const Lines lines = display_testing::trimmedLines(capture.out());
            return lines.size() == 1 ? lines[0].substr(1 + textdata::kRowLabelLength) : std::string("?");
        };
        std::vector<long double> columnTotals(kCols, 0.0L);
        for (int r = 1; r <= kRows; ++r) {
            std::vector<float> line;
            long double total = 0.0L;
            for (int c = 1; c <= kCols; ++c) {
                line.push_back(value(r, c));
                total += line.back();
                columnTotals[static_cast<std::size_t>(c - 1)] += line.back();
            }
            line.push_back(static_cast<float>(total));
            const std::string& shown = got[static_cast<std::size_t>(2 + r)];
            ASSERT_EQ(shown.substr(0, 10), std::string(10 - std::to_string(r).size(), ' ') + std::to_string(r));
            EXPECT_EQ(shown.substr(textdata::kRowLabelLength), alone(line)) << "row " << r;
        }
        std::vector<float> totals;
        long double matrixTotal = 0.0L;
        for (const long double t : columnTotals) {
            totals.push_back(static_cast<float>(t));
            matrixTotal += totals.back();
        }
        totals.push_back(static_cast<float>(matrixTotal));
        const std::string& shown = got[3 + kRows + 2];
        EXPECT_EQ(shown.substr(0, textdata::kRowLabelLength), "   TOTALS        ");
        EXPECT_EQ(shown.substr(textdata::kRowLabelLength), alone(totals));
    }
}

TEST_F(DisplayTables, NumbersThatAreNotNumbersRaiseNoFlagAndRowsWithNaNDiffer) {
    textdata::Display d;
    twoDecimals(d);
    d.dsptab.TABMOD = 2;
    const float nan = std::nanf("");
    std::feclearexcept(FE_ALL_EXCEPT);
    const Lines got = show(Matrix::of(3, 1, [&](int, int) { return nan; }), d);
    EXPECT_EQ(std::fetestexcept(FE_INVALID), 0);
    ASSERT_EQ(err.trimmed(), "");
    const Lines want{"", "  COLUMN               1", "  ROW", "         1             NaN", "         2             NaN",
                     "         3             NaN"};
    EXPECT_EQ(got, want);
}

TEST_F(DisplayTables, ValueLineRefusals) {
    const std::vector<float> one{1.0f};
    const std::vector<float> many(20, 1.0f);
    struct Case {
        char type;
        int w, count;
        std::string error;
    };
    const std::vector<Case> cases{
        {'r', 40, 1, "E-VALWID problem"},
        {'c', 9, 1, "E-Unexpected DTYPE"},
        {'r', 9, 19, "E-TMPLIN too short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        err.clear();
        cap.clear();
        textdata::wr2d1r(c.type, 0, 2, c.w, "", many, {}, c.count, err);
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_TRUE(advised());
        EXPECT_TRUE(traced("WR2D1R"));
    }
    err.clear();
    textdata::wr2d1r('r', 0, 2, 9, "", many, {}, 18, err);
    EXPECT_EQ(err.trimmed(), "");
    (void)one;
}

// Seven rows of two columns: rows 3 to 7 equal to row 2.
Matrix sevenRows() {
    return Matrix::of(7, 2, [](int r, int c) { return r == 1 ? 1.0 + c : 5.0 * c; });
}

TEST_F(DisplayTables, RowsIdenticalWithTheRowAbove) {
    const std::string kRow1 = "         1            2.00      3.00      5.00";
    auto row = [](int r) { return "         " + std::to_string(r) + "            5.00     10.00     15.00"; };
    struct Case {
        int idnmin;
        Lines rows;
    };
    const std::vector<Case> cases{
        {1, {kRow1, row(2), "                      NEXT 5 ROWS ARE IDENTICAL WITH ROW 2."}},
        {0, {kRow1, row(2), row(3), row(4), row(5), row(6), row(7)}},
        {6, {kRow1, row(2), row(3), row(4), row(5), row(6), row(7)}},
        {5, {kRow1, row(2), "                      NEXT 5 ROWS ARE IDENTICAL WITH ROW 2."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.idnmin);
        textdata::Display d;
        twoDecimals(d);
        d.dspfmt.IDNMIN = c.idnmin;
        const Lines got = show(sevenRows(), d);
        ASSERT_EQ(err.trimmed(), "");
        ASSERT_GE(got.size(), 3 + c.rows.size());
        EXPECT_EQ(Lines(got.begin() + 3, got.begin() + 3 + static_cast<std::ptrdiff_t>(c.rows.size())), c.rows);
        EXPECT_EQ(got[3 + c.rows.size()], "");
        EXPECT_EQ(d.dsppag.LINUSE, static_cast<int>(got.size()));
    }
}

TEST_F(DisplayTables, RowsAreComparedTableByTable) {
    textdata::Display d;
    twoDecimals(d);
    d.dsptab.TABMOD = 2;
    // Eight columns: tables of columns 1-6 and 7-8; the rows differ only in
    // column 8.
    const Lines got = show(Matrix::of(2, 8, [](int r, int c) { return c == 8 ? r : c; }), d);
    ASSERT_EQ(err.trimmed(), "");
    const Lines want{
        "",
        "  COLUMN               1         2         3         4         5         6",
        "  ROW",
        "         1            1.00      2.00      3.00      4.00      5.00      6.00",
        "                      NEXT 1 ROWS ARE IDENTICAL WITH ROW 1.",
        "",
        "  COLUMN               7         8",
        "",
        "         1            7.00      1.00",
        "         2            7.00      2.00",
    };
    EXPECT_EQ(got, want);
}

// In the table that shows the row totals, a row is shown in full also
// when only its total differs from the row above: where the rows differ in
// the columns of another table, and where the totals are not numbers.
TEST_F(DisplayTables, RowsOfTheTableOfTheTotalsAreComparedByTheirTotalsToo) {
    textdata::Display d;
    twoDecimals(d);
    const float inf = std::numeric_limits<float>::infinity();
    // Eight columns: tables of columns 1-6 and 7-8 with the totals. Row 2
    // differs from row 1 in column 1, row 3 is row 2 again, rows 4 and 5
    // hold both infinities.
    const Lines got = show(Matrix::of(5, 8,
                                      [&](int r, int c) -> double {
                                          if (r >= 4 && c <= 2) return c == 1 ? inf : -inf;
                                          return c == 1 && r >= 2 ? 2 : c;
                                      }),
                           d);
    ASSERT_EQ(err.trimmed(), "");
    auto from = std::find(got.begin(), got.end(), "  COLUMN               7         8      ROW");
    ASSERT_NE(from, got.end());
    const Lines want{
        "  COLUMN               7         8      ROW",
        "  ROW                                   TOTALS",
        "         1            7.00      8.00     36.00",
        "         2            7.00      8.00     37.00",
        "                      NEXT 1 ROWS ARE IDENTICAL WITH ROW 2.",
        "         4            7.00      8.00       NaN",
        "         5            7.00      8.00       NaN",
    };
    EXPECT_EQ(Lines(from, from + std::min<std::ptrdiff_t>(got.end() - from, 7)), want);
}

// The line of rows identical with the row above is the formatter's line of
// its template "%s %i %s %i.": on the terminal, on files where it fits
// (to the last character) and on files too narrow for it, where the
// formatter breaks it.
TEST_F(DisplayTables, IdenticalRowsLineIsTheFormattersLine) {
    struct Case {
        int width;  // 0: the terminal
        int firstRowNumber;
    };
    const std::vector<Case> cases{{0, 1}, {0, 2147483000}, {80, 1}, {80, 2147483000}, {59, 1},
                                  {58, 1}, {50, 1},        {67, 2147483000}};
    // The lines from the first that holds NEXT to the blank line after it.
    auto identicalLines = [](const Lines& lines) {
        auto from = std::find_if(lines.begin(), lines.end(),
                                 [](const std::string& l) { return l.find("NEXT") != std::string::npos; });
        return Lines(from, std::find(from, lines.end(), std::string()));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " " + std::to_string(c.firstRowNumber));
        textdata::Display d;
        twoDecimals(d);
        d.dsptab.ROWNO1 = c.firstRowNumber;
        const int rowShown = c.firstRowNumber + 1;
        Lines got, want;
        if (c.width == 0) {
            cap.clear();
            textdata::wr2dmt(sevenRows().slice(), {}, d, err);
            ASSERT_EQ(err.trimmed(), "");
            got = identicalLines(terminalLines());
            cap.clear();
            services::qvtog('u', 0, "%s %i %s %i.", R"(\x)", R"(\x)", "                      NEXT",
                            "ROWS ARE IDENTICAL WITH ROW", " ", 5, rowShown, 0.0f, 0.0f, err);
            want = terminalLines();
        } else {
            const std::string name = "identical" + std::to_string(c.width) + ".dis";
            d.unit = openDisplay(name, c.width);
            textdata::wr2dmt(sevenRows().slice(), {}, d, err);
            closeFile(d.unit);
            ASSERT_EQ(err.trimmed(), "");
            got = identicalLines(fileLines(name));
            const int unit = openDisplay("formatter.dis", c.width);
            services::qvtog('u', unit, "%s %i %s %i.", R"(\x)", R"(\x)", "                      NEXT",
                            "ROWS ARE IDENTICAL WITH ROW", " ", 5, rowShown, 0.0f, 0.0f, err);
            closeFile(unit);
            want = fileLines("formatter.dis");
        }
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(got, want);
        EXPECT_GE(want.size(), 1U);
    }
}

// With output to the LOG alone, a LOG that fails (a full disk) at the line
// of rows identical with the row above, on the terminal: the terminal shows
// that line in the LOG's place, once, as it shows a line of the formatter.
TEST_F(DisplayTables, TheIdenticalRowsLineTheLogCannotTakeIsShownOnce) {
    constexpr int kLog = 55;
    // The file NAME as the LOG, with output to the LOG alone.
    const auto openLog = [](const std::string& name) {
        ASSERT_TRUE(testing_support::connectLog(kLog, name, 80, 'l'));
    };
    textdata::Display d;
    twoDecimals(d);
    openLog("whole.log");
    textdata::wr2dmt(sevenRows().slice(), {}, d, err);
    platform::closeUnit(kLog);
    ASSERT_EQ(err.trimmed(), "");
    const std::string whole = testing_support::ScratchDir::readFile("whole.log");
    const std::size_t at = whole.find("NEXT");
    ASSERT_NE(at, std::string::npos);
    {
        // The LOG takes the lines before that line.
        testing_support::FullFile full("full.log", static_cast<std::int64_t>(whole.rfind('\n', at) + 1));
        openLog("full.log");
        cap.clear();
        textdata::wr2dmt(sevenRows().slice(), {}, d, err);
        platform::closeUnit(kLog);
    }
    services::runLetter(19) = 'n';
    EXPECT_EQ(err.trimmed(), "E-WRITE ERROR in QVTOW");
    EXPECT_EQ(testing_support::countHolding(terminalLines(), "ROWS ARE IDENTICAL WITH ROW"), 1u) << cap.out();
}

// A LOG too narrow for the line of rows identical with the row above (on
// the terminal), wide enough for the lines before it: its width check
// refuses that line, and the table ends there. The LOG gets the line
// unchecked, once, as qvtog gives it a line its width refused; the
// terminal shows it once with the terminal and the LOG, and not at all
// with the LOG alone.
TEST_F(DisplayTables, TheIdenticalRowsLineTheLogsWidthRefusesIsInTheLogOnce) {
    constexpr int kLog = 55;
    struct Case {
        char setting;
        std::size_t onTerminal;
    } cases[] = {{'b', 1}, {'l', 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("LOG setting ") + c.setting);
        textdata::Display d;
        twoDecimals(d);
        ASSERT_TRUE(testing_support::connectLog(kLog, "narrow.log", 56, c.setting));
        cap.clear();
        err.clear();
        textdata::wr2dmt(sevenRows().slice(), {}, d, err);
        platform::closeUnit(kLog);
        services::runLetter(19) = 'n';
        EXPECT_EQ(err.trimmed(), "E - Character string too long");
        const Lines logged = testing_support::lines(testing_support::ScratchDir::readFile("narrow.log"));
        EXPECT_EQ(testing_support::countHolding(logged, "ROWS ARE IDENTICAL WITH ROW"), 1u);
        EXPECT_EQ(testing_support::countHolding(logged, "         2            5.00"), 1u);
        EXPECT_EQ(testing_support::countHolding(terminalLines(), "ROWS ARE IDENTICAL WITH ROW"), c.onTerminal)
            << cap.out();
    }
}

// Column numbers of five figures do not fit the heading's four columns and
// show as asterisks.
TEST_F(DisplayTables, ColumnNumbersBeyondFourFiguresShowAsAsterisks) {
    textdata::Display d;
    twoDecimals(d);
    d.dsptab.TABMOD = 2;
    d.dsptab.COLNO1 = 9998;
    const Lines got = show(Matrix::of(1, 3, [](int, int c) { return c; }), d);
    ASSERT_EQ(err.trimmed(), "");
    ASSERT_GE(got.size(), 2U);
    EXPECT_EQ(got[1], "  COLUMN            9998      9999      ****");
}

TEST_F(DisplayTables, RowLabels) {
    const SetTablesOf sets({{"COM", {"food", "a_very_long_name"}}, {"REG", {}, 3}});
    std::vector<std::string> many(1001, "x");
    many[999] = "last";
    many[1000] = "twelve_chars";
    const SetTablesOf big({{"BIG", many}});
    struct Case {
        int row, set, fixed;
        bool labels;
        const SetTablesOf* tables;
        std::string label;
    };
    const std::vector<Case> cases{
        {1, 1, 0, true, &sets, "   1 food"},
        {2, 1, 0, true, &sets, "   2 a_very_long_"},
        {1000, 1, 0, true, &big, " 1000 last"},
        {1001, 1, 0, true, &big, " 1001 twelve_ch.."},
        {1, 1, 0, false, &sets, "         1"},
        {1, 1, 2, true, &sets, "         1"},
        {3, 2, 0, true, &sets, "         3"},
        {123456, 0, 0, true, &sets, "     *****"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        FixedString label(17);
        err.clear();
        textdata::wr2drs(label, c.row, c.set, c.fixed, c.labels, c.tables->view(), err);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(label.trimmed(), c.label);
    }
    FixedString label(17);
    textdata::wr2drs(label, 0, 1, 0, true, sets.view(), err);
    EXPECT_EQ(err.trimmed(), "E-ROWINT problem");
    EXPECT_TRUE(advised());
    EXPECT_TRUE(traced("WR2DRS"));
}

TEST_F(DisplayTables, NamedRowsAndColumns) {
    const SetTablesOf sets({{"COM", {"food", "mfg"}}, {"REG", {"north", "south", "east"}}});
    textdata::Display d;
    twoDecimals(d);
    textdata::TableLabels labels;
    labels.labels = true;
    labels.rowSet = 1;
    labels.colSet = 2;
    labels.sets = sets.view();
    const Lines got = show(Matrix::of(2, 3, [](int r, int c) { return r * c; }), d, labels);
    ASSERT_EQ(err.trimmed(), "");
    ASSERT_GE(got.size(), 6u);
    EXPECT_EQ(got[3], " No. Name          north     south      east");
    EXPECT_EQ(got[4], "   1 food             1.00      2.00      3.00      6.00");
    labels.colFixed = 1;
    const Lines unnamed = show(Matrix::of(2, 3, [](int r, int c) { return r * c; }), d, labels);
    EXPECT_EQ(unnamed[3], "   1 food             1.00      2.00      3.00      6.00");
}

// A matrix of several tables shows its row labels in every table; a row
// whose label cannot be made ends the matrix where the row is first shown.
TEST_F(DisplayTables, RowLabelsInEveryTableOfAMatrix) {
    const SetTablesOf sets({{"COM", {"food", "mfg"}}});
    textdata::Display d;
    twoDecimals(d);
    textdata::TableLabels labels;
    labels.labels = true;
    labels.rowSet = 1;
    labels.sets = sets.view();
    auto count = [](const Lines& lines, const std::string& start) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(start, 0) == 0; });
    };
    const Lines got = show(Matrix::of(2, 14, [](int r, int c) { return r * 100 + c; }), d, labels);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(count(got, "   1 food           101.00"), 1);
    EXPECT_EQ(count(got, "   1 food           113.00"), 1);
    EXPECT_EQ(count(got, "   1 food "), 3);
    EXPECT_EQ(count(got, "   2 mfg "), 3);

    const Lines third = show(Matrix::of(3, 14, [](int r, int c) { return r * 100 + c; }), d, labels);
    EXPECT_EQ(err.trimmed(), "E--TYPE: 3  POSITION: 240");
    EXPECT_TRUE(traced("WR2DRS"));
    EXPECT_TRUE(traced("WR2DMT"));
    EXPECT_EQ(count(third, "   1 food "), 1);
    EXPECT_EQ(count(third, "   2 mfg "), 1);
}

// Matrices that share the texts of their tables (row labels and names
// lines) are written as each is alone, the texts made afresh where the
// first row number shown, the number of rows, the field width (with the
// same columns in each table, or not) or the naming of the rows changes; a
// row whose label cannot be made ends its matrix as it does alone.
TEST_F(DisplayTables, MatricesSharingTheTextsOfTheirTables) {
    const SetTablesOf sets({{"COM", {"food", "mfg", "svc"}}, {"REG", {"r1", "r2", "r3", "r4", "r5", "r6", "r7", "r8"}}});
    struct Case {
        int rows, cols, firstRowNumber, decimals, width, rowSet;
    };
    // Widths 12 and 13 make tables of the same columns.
    const std::vector<Case> cases{
        {2, 8, 1, 2, 9, 1},  {2, 8, 1, 2, 9, 1},  {2, 7, 1, 2, 9, 1},  {2, 8, 2, 2, 9, 1},  {3, 8, 1, 2, 9, 1},
        {2, 8, 1, 6, 9, 1},  {2, 8, 1, 6, 13, 1}, {2, 8, 1, 6, 9, 0},  {2, 8, 1, 6, 9, 1},  {2, 8, 3, 6, 9, 1},
        {2, 8, 11, 6, 9, 1},
    };
    // Writes the cases in turn on the file NAME, their texts shared (or
    // each made alone).
    auto write = [&](const std::string& name, bool shared) {
        textdata::Display d;
        twoDecimals(d);
        d.unit = openDisplay(name, 200);
        textdata::TableTexts texts;
        for (const Case& c : cases) {
            d.dsptab.ROWNO1 = c.firstRowNumber;
            d.dspfmt.DECML = c.decimals;
            d.dspfmt.MINWID = c.width;
            textdata::TableLabels labels;
            labels.labels = true;
            labels.rowSet = c.rowSet;
            labels.colSet = 2;
            labels.sets = sets.view();
            const Matrix m = Matrix::of(c.rows, c.cols, [](int r, int col) { return r * 100 + col; });
            if (shared)
                textdata::wr2dmt(m.slice(), labels, d, texts, err);
            else
                textdata::wr2dmt(m.slice(), labels, d, err);
            if (services::isError(err)) break;
        }
        closeFile(d.unit);
        return fileLines(name);
    };
    const Lines alone = write("alone.dis", false);
    const std::string aloneError(err.trimmed());
    err.clear();
    const Lines shared = write("shared.dis", true);
    EXPECT_EQ(std::string(err.trimmed()), aloneError);
    EXPECT_EQ(aloneError, "E--TYPE: 3  POSITION: 240");
    EXPECT_EQ(shared, alone);
    // Row 11, the last name of the sets, is the last row written.
    ASSERT_GE(alone.size(), 1U);
    EXPECT_EQ(alone.back().substr(0, 9), "  11 r8  ");
}

TEST_F(DisplayTables, IntegersTakeElevenCharacters) {
    textdata::Display d;
    twoDecimals(d);
    d.dspfmt.MINWID = 20;
    d.dspfmt.DECML = 8;
    Matrix m;
    m.type = 'i';
    m.rows = 2;
    m.cols = 2;
    m.reals.assign(1, 0.0f);
    m.ints = {1, -2, 2147483647, 4};
    const Lines got = show(m, d);
    ASSERT_EQ(err.trimmed(), "");
    const Lines want{
        "",
        "  COLUMN                1           2        ROW",
        "  ROW                                        TOTALS",
        "         1                 1  2147483647  2147483647",
        "         2                -2           4           2",
        "",
        "   COLUMN",
        "   TOTALS                 -1  2147483647  2147483647",
    };
    EXPECT_EQ(got, want);
}

TEST_F(DisplayTables, SettingsAreCorrectedOnEntry) {
    textdata::Display d;
    twoDecimals(d);
    d.dsppag = textdata::DisplayPage{10, 30, -3, 7, 99, 1};
    d.dsptab = textdata::DisplayTable{9, 0, -1, 5};
    d.dspfmt = textdata::DisplayFormat{1, -4, 7, -1, 3};
    show(Matrix::of(1, 1, [](int, int) { return 1.0; }), d);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(d.dsppag.PAGLEN, 15);
    EXPECT_EQ(d.dsppag.PAGWID, 40);
    EXPECT_EQ(d.dsppag.PAGACT, 0);
    EXPECT_EQ(d.dsppag.MINROW, 2);
    EXPECT_EQ(d.dsptab.TABMOD, 9);
    EXPECT_EQ(d.dsptab.ROWNO1, 1);
    EXPECT_EQ(d.dsptab.COLNO1, 1);
    EXPECT_EQ(d.dsptab.reserved, 1);
    EXPECT_EQ(d.dspfmt.MINWID, 3);
    EXPECT_EQ(d.dspfmt.DECML, 0);
    EXPECT_EQ(d.dspfmt.reserved3, 1);
    EXPECT_EQ(d.dspfmt.IDNMIN, 2);
    EXPECT_EQ(d.dspfmt.reserved5, 1);
    // The page number was raised to 0 and the lines used held at the page
    // length: the table starts page 1.
    EXPECT_EQ(d.dsppag.PAGNO, 1);
}

// A field of 39 characters and its blank is the widest a value line takes;
// a wider one is refused at the first row line, after the heading.
TEST_F(DisplayTables, TheWidestValueField) {
    for (const int width : {39, 40}) {
        SCOPED_TRACE(width);
        err.clear();
        cap.clear();
        textdata::Display d;
        twoDecimals(d);
        d.dspfmt.MINWID = width;
        const Lines got = show(Matrix::of(2, 2, [](int r, int c) { return r + c; }), d);
        ASSERT_GE(got.size(), 3U);
        EXPECT_EQ(got[1].substr(0, 8), "  COLUMN");
        if (width == 39) {
            EXPECT_EQ(err.trimmed(), "");
            EXPECT_EQ(got[3], "         1" + std::string(7 + 35, ' ') + "2.00");
        } else {
            EXPECT_EQ(err.trimmed(), "E-VALWID problem");
            EXPECT_TRUE(traced("WR2D1R"));
            EXPECT_TRUE(traced("WR2DMT"));
            EXPECT_EQ(got.size(), 3U);
        }
    }
}

TEST_F(DisplayTables, RefusalsAndTheZeroDimension) {
    struct Case {
        std::string what;
        void (*change)(textdata::MatrixSlice&);
        std::string error;
        bool advice;
    };
    const std::vector<Case> cases{
        {"type", [](textdata::MatrixSlice& s) { s.dataType = 'c'; }, "E-Unexpected DTYPE", true},
        {"dimension", [](textdata::MatrixSlice& s) { s.intDim2 = 0; }, "E - Array dimensions non positive", false},
        {"rows", [](textdata::MatrixSlice& s) { s.rows = -1; }, "E - Sub array dimensions non positive", false},
        {"start", [](textdata::MatrixSlice& s) { s.firstCol = 0; }, "E - Start positions non positive", false},
        {"end", [](textdata::MatrixSlice& s) { s.firstRow = 2; }, "E - End positions outside real array bounds",
         true},
        {"integer end",
         [](textdata::MatrixSlice& s) {
             s.dataType = 'i';
             s.cols = 3;
         },
         "E - End positions outside integer array bounds", true},
        {"store", [](textdata::MatrixSlice& s) { s.realDim2 = 5; }, "E - End positions outside real array bounds",
         true},
    };
    const Matrix m = Matrix::of(2, 2, [](int r, int c) { return r + c; });
    std::vector<std::int32_t> ints(4, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        err.clear();
        cap.clear();
        textdata::MatrixSlice s = m.slice();
        s.ints = ints;
        s.intDim1 = 2;
        s.intDim2 = 2;
        c.change(s);
        textdata::Display d;
        twoDecimals(d);
        textdata::wr2dmt(s, {}, d, err);
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_EQ(advised(), c.advice);
        EXPECT_TRUE(traced("WR2DMT"));
        EXPECT_EQ(d.dsppag.PAGNO, 1);
    }
    err.clear();
    cap.clear();
    textdata::MatrixSlice s = m.slice();
    s.cols = 0;
    textdata::Display d;
    twoDecimals(d);
    textdata::wr2dmt(s, {}, d, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(terminalLines(), (Lines{"", "", " This array has a zero dimension and hence contains no data.", ""}));
}

TEST_F(DisplayTables, PageLengthTooSmall) {
    textdata::Display d;
    twoDecimals(d);
    d.dsppag.PAGLEN = 15;
    d.dsppag.MINROW = 9;
    for (int k = 0; k < 5; ++k) d.dsptit.add("title");
    show(Matrix::of(2, 2, [](int, int) { return 1.0; }), d);
    EXPECT_EQ(err.trimmed(), "E-Page length too small");
    EXPECT_EQ(d.secondError.trimmed(), "E-Page length too small");
    EXPECT_TRUE(traced("WR2DMT"));
    d.dsptit.count = 4;
    d.secondError.clear();
    err.clear();
    show(Matrix::of(2, 2, [](int, int) { return 1.0; }), d);
    EXPECT_EQ(err.trimmed(), "");
}

TEST_F(DisplayTables, AValueFieldWiderThanThePageGivesTablesOfOneColumn) {
    textdata::Display d;
    twoDecimals(d);
    d.dsppag.PAGWID = 40;
    d.dspfmt.MINWID = 30;
    d.dsptab.TABMOD = 2;
    const Lines got = show(Matrix::of(1, 2, [](int, int c) { return c; }), d);
    ASSERT_EQ(err.trimmed(), "");
    ASSERT_EQ(got.size(), 8u);
    EXPECT_EQ(got[3], "         1" + std::string(7 + 26, ' ') + "1.00");
    EXPECT_EQ(got[7], "         1" + std::string(7 + 26, ' ') + "2.00");
}

}  // namespace
