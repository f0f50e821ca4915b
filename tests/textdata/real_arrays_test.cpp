// Real arrays as text: the lines written in each order with and without
// labels, spreadsheets, the terminal, round trips through files, the
// messages of a work vector or array too small, and the real edit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <string>
#include <vector>

#include "services/formatter.h"
#include "tests/textdata/array_text_fixture.h"
#include "textdata/array_text.h"

namespace {

using services::FixedString;
using text_testing::nonBlankLines;
using Lines = std::vector<std::string>;

class RealArrays : public text_testing::ArrayTextTest {};

// N values that print and read back exactly: -3, -2.5, -2, ...
std::vector<float> ramp(std::size_t n) {
    std::vector<float> v(n);
    for (std::size_t k = 0; k < n; ++k) v[k] = -3.0f + 0.5f * static_cast<float>(k);
    return v;
}

TEST(RealEdit, FieldOfFifteen) {
    struct Case {
        float value;
        std::string text;
    };
    const std::vector<Case> cases{
        {0.0f, "  0.0000000    "},
        {100.0f, "  100.00000    "},
        {-50.0f, " -50.000000    "},
        {0.5f, " 0.50000000    "},
        {0.099999994f, " 9.99999940E-02"},
        {1e8f, " 1.00000000E+08"},
        {123456789.0f, " 1.23456792E+08"},
        {0.001f, " 1.00000005E-03"},
        {-0.001f, "-1.00000005E-03"},
        {std::numeric_limits<float>::quiet_NaN(), "            NaN"},
        {std::numeric_limits<float>::infinity(), "       Infinity"},
        {-std::numeric_limits<float>::infinity(), "      -Infinity"},
    };
    for (const Case& c : cases) EXPECT_EQ(services::formatRealField(c.value), c.text) << c.value;
}

// The example's coefficient over SSECT_COMM x RGN x RGN, in row order.
TEST_F(RealArrays, TheExamplesCoefficientInRowOrder) {
    Shape s;
    s.sizes = {2, 2, 2};
    s.sets = {1, 2, 2};
    s.names = true;
    s.name = "TMSK_HAT";
    const std::string text = writeFile("out.txt", s, {0, 0, 100, 300, 0, -50, 100, -75});
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_TRUE(accepted);
    const Lines expected{
        R"( ! (Entries are written one "row" at a time - maximum of 4 per line.))",
        " 2 2 2  real row_order;",
        " ! (This array is shown as 2 matrices - each of size 2x2.)",
        R"( ! The matrix TMSK_HAT(%1,%2,"R1") with %1 in SSECT_COMM and %2 in RGN. ++++++)",
        " !%2= R1             R2",
        "   0.0000000       100.00000     !%1=D3",
        "   0.0000000       300.00000     !%1=D4",
        R"( ! The matrix TMSK_HAT(%1,%2,"R2") with %1 in SSECT_COMM and %2 in RGN. ++++++)",
        " !%2= R1             R2",
        "   0.0000000       100.00000     !%1=D3",
        "  -50.000000      -75.000000     !%1=D4",
    };
    EXPECT_EQ(nonBlankLines(text), expected);
}

TEST_F(RealArrays, ThreeByFourWithLabels) {
    Shape s;
    s.sizes = {3, 4};
    s.sets = {3, 4};
    s.names = true;
    const std::string text = writeFile("out.txt", s, ramp(12));
    EXPECT_EQ(err.trimmed(), "");
    const Lines l = testing_support::lines(text);
    const std::string heading = " ! The matrix X(%1,%2) with %1 in REG and %2 in IND.";
    const Lines expected{
        " ",
        R"( ! (Entries are written one "row" at a time - maximum of 4 per line.))",
        " ",
        " 3 4  real row_order;",
        heading + " " + std::string(78 - heading.size() - 1, '+'),
        " ",
        " !%2= agric          mining          manuf           serv",
        "  -3.0000000      -1.5000000       0.0000000       1.5000000     !%1=1",
        "  -2.5000000      -1.0000000      0.50000000       2.0000000     !%1=2",
        "  -2.0000000     -0.50000000       1.0000000       2.5000000     !%1=3",
        " ",
    };
    Lines trimmed;
    for (const std::string& line : l) trimmed.push_back(line.find_first_not_of(' ') == std::string::npos ? " " : std::string(services::trimRight(line)));
    EXPECT_EQ(trimmed, expected);
}

TEST_F(RealArrays, VectorOfSevenInLinesOfFiveOrFour) {
    Shape s;
    s.sizes = {7};
    s.sets = {6};
    s.noLabels = true;
    Lines l = nonBlankLines(writeFile("plain.txt", s, ramp(7)));
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[1], "  -3.0000000      -2.5000000      -2.0000000      -1.5000000      -1.0000000");
    EXPECT_EQ(l[2], " -0.50000000       0.0000000");

    s.noLabels = false;
    l = nonBlankLines(writeFile("labelled.txt", s, ramp(7)));
    const Lines expected{
        " 7  real ;",
        " !         1              2               3               4",
        "  -3.0000000      -2.5000000      -2.0000000      -1.5000000",
        " !         5              6               7",
        "  -1.0000000     -0.50000000       0.0000000",
    };
    EXPECT_EQ(l, expected);
}

TEST_F(RealArrays, ThreeDimensionsAsMatricesWithNumberedHeadings) {
    Shape s;
    s.sizes = {2, 3, 2};
    s.noLabels = true;
    Lines l = nonBlankLines(writeFile("out.txt", s, ramp(12)));
    const std::string h1 = " ! The (%1, %2, 1) submatrix with %1=1-2, %2=1-3.";
    const std::string h2 = " ! The (%1, %2, 2) submatrix with %1=1-2, %2=1-3.";
    const Lines expected{
        R"( ! (Entries are written one "row" at a time - maximum of 5 per line.))",
        " 2 3 2  real row_order;",
        " ! (This array is shown as 2 matrices - each of size 2x3.)",
        h1 + " " + std::string(78 - h1.size() - 1, '+'),
        "  -3.0000000      -2.0000000      -1.0000000",
        "  -2.5000000      -1.5000000     -0.50000000",
        h2 + " " + std::string(78 - h2.size() - 1, '+'),
        "   0.0000000       1.0000000       2.0000000",
        "  0.50000000       1.5000000       2.5000000",
    };
    EXPECT_EQ(l, expected);

    // Two dimensions: one heading, no announcement.
    s.sizes = {2, 3};
    l = nonBlankLines(writeFile("two.txt", s, ramp(6)));
    EXPECT_EQ(std::count_if(l.begin(), l.end(), [](const std::string& x) { return x.starts_with(" ! The "); }), 1);
    EXPECT_EQ(std::count_if(l.begin(), l.end(), [](const std::string& x) { return x.starts_with(" ! (This"); }), 0);
}

// Round trips of arrays of 1, 2, 3 and 7 dimensions in each order, with and
// without labels and element names; read with the size known and found.
TEST_F(RealArrays, RoundTrips) {
    struct Case {
        std::vector<int> sizes;
        std::array<int, 7> sets;
    };
    const std::vector<Case> cases{
        {{7}, {5}},
        {{3, 4}, {3, 4}},
        {{2, 3, 2}, {1, 3, 2}},
        {{2, 2, 2, 2, 2, 2, 2}, {1, 2, 1, 2, 1, 2, 1}},
        {{4, 1, 3}, {4, 1, 3}},
    };
    for (const Case& c : cases) {
        const std::size_t n = static_cast<std::size_t>(
            std::accumulate(c.sizes.begin(), c.sizes.end(), 1, std::multiplies<int>()));
        const std::vector<float> values = ramp(n);
        for (const std::string order : {"row", "col", "sso"}) {
            for (int labelling = 0; labelling < 3; ++labelling) {
                SCOPED_TRACE(order + " labelling " + std::to_string(labelling) + " dims " +
                             std::to_string(c.sizes.size()));
                Shape s;
                s.sizes = c.sizes;
                s.sets = c.sets;
                s.order = order;
                s.noLabels = labelling == 0;
                s.names = labelling == 2;
                writeFile("trip.txt", s, values);
                ASSERT_EQ(err.trimmed(), "");
                ASSERT_TRUE(accepted);
                EXPECT_EQ(readFile("trip.txt", s, n), values);
                EXPECT_EQ(err.trimmed(), "");
                EXPECT_TRUE(accepted);
                // With the size found on the file.
                EXPECT_EQ(readFile("trip.txt", s, n, false), values);
                EXPECT_TRUE(accepted);
                // A vector's line names no order: it reads as row order.
                EXPECT_EQ(foundOrder, c.sizes.size() == 1 && order == "col" ? "row" : order);
            }
        }
    }
}

TEST_F(RealArrays, SectionsCopiedThroughTheWorkVector) {
    // A 2x2 section from (2, 2) of a 3x3 array, written and read back into
    // another array.
    std::vector<float> array(9);
    std::iota(array.begin(), array.end(), 1.0f);
    const std::array<int, 7> decl{3, 3, 1, 1, 1, 1, 1}, start{2, 2, 1, 1, 1, 1, 1};
    std::array<int, 7> sizes{2, 2, 1, 1, 1, 1, 1};
    std::vector<float> work(6, 0.0f);
    FixedString order(3, "row");
    Shape s;
    int unit = openText("section.txt");
    textdata::rwr7tx("w", unit, 'a', true, false, 2, decl, array, start, 6, "MWORK", work, 3, sizes, order, ',', false,
                     true, false, labels(s), false, accepted, false, " ", " ", err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(work, (std::vector<float>{0, 0, 5, 6, 8, 9}));
    closeFile(unit);
    std::vector<float> back(9, 0.0f);
    unit = openText("section.txt", platform::OpenStatus::Old);
    textdata::rwr7tx("r", unit, 'a', true, false, 2, decl, back, start, 6, "MWORK", work, 3, sizes, order, ',', false,
                     true, false, labels(s), false, accepted, false, " ", " ", err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_TRUE(accepted);
    EXPECT_EQ(back, (std::vector<float>{0, 0, 0, 0, 5, 6, 0, 8, 9}));
}

TEST_F(RealArrays, SpreadsheetRecords) {
    // Values per record: (length - 1) / 16 plain, (length - 52) / 16
    // labelled, at least 1, the whole row for length 0.
    struct Case {
        int recordLength;
        bool names;
        std::vector<std::size_t> valuesPerRecord;  // of the first row's records
    };
    const std::vector<Case> cases{
        {0, false, {7}}, {80, false, {4, 3}},               {200, false, {7}},
        {0, true, {7}},  {80, true, {1, 1, 1, 1, 1, 1, 1}}, {200, true, {7}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.recordLength) + (c.names ? " labelled" : " plain"));
        Shape s;
        s.sizes = {2, 7};
        s.sets = {1, 5};
        s.order = c.names ? "sse" : "sso";
        s.names = c.names;
        s.recordLength = c.recordLength;
        const Lines l = testing_support::lines(writeFile("sheet.txt", s, ramp(14)));
        ASSERT_EQ(err.trimmed(), "") << cap.out();
        // The first row's records: after the amount line, or from the row
        // label of a labelled spreadsheet (which has no amount line).
        std::size_t at = 0;
        const std::string first = c.names ? " D3" : " 2,7,";
        while (at < l.size() && !l[at].starts_with(first)) ++at;
        ASSERT_LT(at, l.size()) << testing::PrintToString(l);
        if (!c.names) ++at;
        for (std::size_t r = 0; r < c.valuesPerRecord.size(); ++r) {
            const std::string& record = l[at + r];
            const std::size_t lead = c.names ? 14 : 1;
            EXPECT_EQ(record.size(), lead + 16 * c.valuesPerRecord[r]) << record;
            if (c.names) {
                EXPECT_EQ(record.substr(0, 14), r == 0 ? " D3          :" : "             :") << record;
            }
        }
        if (c.names) {
            // One header record per group of columns before the rows.
            EXPECT_EQ(l[at - c.valuesPerRecord.size()].substr(0, 21), " X(SSECT_COMM:S7):e1 ");
        } else {
            EXPECT_EQ(readFile("sheet.txt", s, 14), ramp(14));
            EXPECT_TRUE(accepted);
        }
    }
}

// A vector whose set has element names, in a labelled spreadsheet: one
// row, labelled "#1" as a row of a set without names, under the header of
// the element names.
TEST_F(RealArrays, AVectorInALabelledSpreadsheetIsRowOne) {
    Shape s;
    s.sizes = {4};
    s.sets = {4};
    s.order = "sse";
    s.names = true;
    const Lines l = nonBlankLines(writeFile("vector.txt", s, ramp(4)));
    ASSERT_EQ(err.trimmed(), "");
    const auto header = std::find_if(l.begin(), l.end(), [](const std::string& x) {
        return x.find_first_not_of(' ') == 13 && x.compare(13, 6, ":agric") == 0;
    });
    ASSERT_NE(header, l.end()) << testing::PrintToString(l);
    ASSERT_NE(header + 1, l.end());
    const std::string& row = *(header + 1);
    EXPECT_EQ(row.substr(0, 14), " #1          :") << row;
    EXPECT_EQ(row.size(), 14u + 16u * 4u) << row;
}

TEST_F(RealArrays, LongSpreadsheetLabelsAreCut) {
    // Six arguments, four of them fixed elements: a label of more than 50
    // characters.
    Shape s;
    s.sizes = {2, 4, 1, 1, 1, 1, 1};
    s.sets = {1, 4, 5, 5, 5, 5, 5};
    s.order = "sse";
    s.names = true;
    s.name = "LONGISH_NAME";
    const Lines l = nonBlankLines(writeFile("cut.txt", s, ramp(8)));
    const std::string label = R"(LONGISH_NAME(SSECT_COMM:IND:"e1":"e1":"e1":"e1":"e1"))";
    ASSERT_GT(label.size(), 50u);
    bool found = false;
    for (const std::string& x : l) found = found || x.starts_with(" " + label.substr(0, 47) + "..:agric");
    EXPECT_TRUE(found) << testing::PrintToString(l);
}

TEST_F(RealArrays, LongRowsReadBack) {
    Shape s;
    s.sizes = {40};
    s.order = "sso";
    s.noLabels = true;
    const std::vector<float> values = ramp(40);
    Lines l = testing_support::lines(writeFile("long.txt", s, values));
    std::size_t longest = 0;
    for (const std::string& x : l) longest = std::max(longest, x.size());
    EXPECT_GT(longest, 600u);
    EXPECT_EQ(readFile("long.txt", s, 40), values);
    EXPECT_TRUE(accepted);

    s.recordLength = 80;
    l = testing_support::lines(writeFile("long80.txt", s, values));
    for (const std::string& x : l) EXPECT_LE(x.size(), 80u);
    EXPECT_EQ(readFile("long80.txt", s, 40), values);
    EXPECT_TRUE(accepted);

    // Text after the values on the last record of a row is passed over;
    // an empty field or a bad word is a read error.
    s.sizes = {2, 3};
    scratch.writeFile("extra.txt", " 2,3, spreadsheet ;\n 1, 2,\n 3*0.5 ignored words\n 4 5 6 more\n");
    EXPECT_EQ(readFile("extra.txt", s, 6), (std::vector<float>{1, 4, 2, 5, 0.5f, 6}));
    EXPECT_TRUE(accepted);
    for (const std::string bad : {" 2,3, spreadsheet ;\n 1,,2 3\n 4 5 6\n", " 2,3, spreadsheet ;\n 1 x 3\n 4 5 6\n"}) {
        scratch.writeFile("bad.txt", bad);
        cap.clear();
        readFile("bad.txt", s, 6);
        EXPECT_FALSE(accepted);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_TRUE(outContains("There was an error reading data from a text file.")) << cap.out();
    }
    scratch.writeFile("short.txt", " 2,3, spreadsheet ;\n 1 2 3\n 4\n");
    cap.clear();
    readFile("short.txt", s, 6);
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(outContains("End of file reached unexpectedly while reading data from a text file."));
}

TEST_F(RealArrays, TheTerminal) {
    // A spreadsheet to the terminal is refused.
    Shape s;
    s.sizes = {3, 4};
    s.order = "sso";
    std::vector<float> values = ramp(12);
    call("w", 0, s, values);
    EXPECT_EQ(err.trimmed(), "E - bad call to RWR7TX");
    EXPECT_TRUE(outContains(" Terminal writes (unit 0) are not allowed for DFTOPT = 'sso'"));
    EXPECT_TRUE(advised());

    // A read of a 3 by 4 array asks for the order, then each row.
    cap.clear();
    cap.setInput("\n1 2 3 4\n5 6 7 8\n9 10 11 12\n");
    s.order = "row";
    std::vector<float> got(12, 0.0f);
    err.clear();
    call("r", 0, s, got);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(outContains(" Are you going to input the data in row order [R]   (the default)")) << cap.out();
    EXPECT_TRUE(outContains("                       or in column order     [c] ?"));
    EXPECT_TRUE(outContains(" Please input the (2, 1-4) entries."));
    EXPECT_EQ(got, (std::vector<float>{1, 5, 9, 2, 6, 10, 3, 7, 11, 4, 8, 12}));

    // In column order.
    cap.clear();
    cap.setInput("c\n1 2 3\n4 5 6\n7 8 9\n10 11 12\n");
    err.clear();
    call("r", 0, s, got);
    EXPECT_TRUE(accepted);
    EXPECT_TRUE(outContains(" Please input the (1-3, 4) entries."));
    EXPECT_EQ(got, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));

    // A labelled write to the terminal: lines as built.
    cap.clear();
    s.sizes = {2};
    s.sets = {1};
    s.names = true;
    std::vector<float> two{1, 2};
    call("w", 0, s, two);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_TRUE(outContains("!    D3             D4")) << cap.out();
}

// The lines of one row: label lines with names of 12 characters (stored
// longer, cut) and unnamed elements; runs of one value, and values of other
// bits with the same field (-0 and 0); the last line shorter. Names beyond
// the element-name table fail on the line that needs them, after the lines
// before it are written.
TEST_F(RealArrays, RowLinesOfOneCall) {
    // Set 1 LONG: 6 elements named, the last two beyond the table; set 2
    // N: 6 elements, names not known.
    const std::vector<std::int32_t> sizes{6, 6};
    const std::string setNames = ha_testing::namesOf({"LONG", "N"});
    const std::string codes = "kn";
    const std::vector<std::int32_t> firsts{1, 0};
    const std::string elements = "ABCDEFGHIJKLMNOPB               C               D               ";
    const textdata::SetTables sets{sizes, {setNames.data(), 12, 2}, {codes.data(), 1, 2}, firsts,
                                   {elements.data(), 16, 4}};
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> values{2.5f, 2.5f, -0.0f, 0.0f, nan, nan, 1e10f, 1e10f, 2.5f};
    struct Case {
        int varyingSet;
        int count;
        std::string err;
        Lines lines;
    };
    const std::vector<Case> cases{
        {2, 9, "",
         {" !%2=      1              2               3               4",
          "   2.5000000       2.5000000       0.0000000       0.0000000     !%1=3",
          " !%2=      5              6               7               8",
          "             NaN             NaN  1.00000000E+10  1.00000000E+10",
          " !%2=      9", "   2.5000000"}},
        {1, 4, "",
         {" !%2= ABCDEFGHIJKL   B               C               D",
          "   2.5000000       2.5000000       0.0000000       0.0000000     !%1=3"}},
        {1, 6, "E-Element name outside the table",
         {" !%2= ABCDEFGHIJKL   B               C               D",
          "   2.5000000       2.5000000       0.0000000       0.0000000     !%1=3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        err.clear();
        const int unit = openText("row.txt");
        textdata::qvoare('f', unit, values, 9, 1, c.count, 1, true, true, true, "1", "2", 2, 3, c.varyingSet, sets,
                         err);
        closeFile(unit);
        EXPECT_EQ(err.trimmed(), c.err);
        EXPECT_EQ(nonBlankLines(testing_support::ScratchDir::readFile("row.txt")), c.lines);
    }
}

// Value lines of every form, with the values taken in steps: runs of one
// value broken at each place of a line, the exponent form, NaN and the
// infinities; full lines and a shorter last line, four to a labelled line
// and five to a plain one. The lines end at their last character.
TEST_F(RealArrays, ValueLinesOfEveryForm) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // The values are taken every other place; the places between hold a
    // value that must not show.
    const std::vector<float> taken{1.5f, 1.5f, -2.0f, -2.0f, 1.5f, 1e-5f, 1e-5f, nan, inf, -inf, -inf, 0.0f, 3.0f};
    std::vector<float> values;
    for (float v : taken) {
        values.push_back(v);
        values.push_back(99.0f);
    }
    const std::vector<Lines> expected{
        {"   1.5000000       1.5000000      -2.0000000      -2.0000000",
         "   1.5000000      9.99999975E-06  9.99999975E-06             NaN",
         "        Infinity       -Infinity       -Infinity   0.0000000", "   3.0000000"},
        {"   1.5000000       1.5000000      -2.0000000      -2.0000000       1.5000000",
         "  9.99999975E-06  9.99999975E-06             NaN        Infinity       -Infinity",
         "       -Infinity   0.0000000       3.0000000"},
    };
    struct Case {
        bool labelling;
        Lines lines;
    };
    for (const Case& c : {Case{true, expected[0]}, Case{false, expected[1]}}) {
        SCOPED_TRACE(c.labelling);
        err.clear();
        const int unit = openText("values.txt");
        textdata::qvoare('f', unit, values, static_cast<int>(values.size()), 1, static_cast<int>(taken.size()), 2,
                         c.labelling, false, false, "1", "2", 0, 0, 0, tables.view(), err);
        closeFile(unit);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(testing_support::lines(testing_support::ScratchDir::readFile("values.txt")), c.lines);
    }
}

// The vectors of a matrix written by one call, which builds their label
// lines once, give the very lines of one qvoare call for each vector: rows
// and columns, element names stored in 8, 12 and 16 characters (shorter,
// blank and full names among them), element numbers, one dimension, no
// labels, rows of more label lines than are kept, and a fixed element
// beyond the element-name table that fails on a later vector.
TEST_F(RealArrays, AMatrixsVectorsAsOneCallEach) {
    // Set 1 ROWS: ROWS elements, the last beyond the end of the table when
    // CUT; set 2 COLS: COLS elements; set 3 N: no names. The names of COLS
    // come first in the table, all WIDTH characters.
    auto namesOf = [](std::size_t width, int rows, int cols, bool cut, std::string& text) {
        std::vector<std::string> names;
        for (int k = 1; k <= cols; ++k) {
            if (k % 5 == 0)
                names.emplace_back();
            else if (k % 5 == 1)
                names.emplace_back(width, static_cast<char>('A' + k % 26));
            else
                names.push_back("e" + std::to_string(k));
        }
        for (int k = 1; k < rows + (cut ? 0 : 1); ++k) names.push_back("r" + std::to_string(k));
        text = ha_testing::namesOf(names, width);
        return names.size();
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        std::string what;
        std::size_t width;
        bool rowOrder;
        int rows;
        int cols;
        bool labelling;
        bool names;
        int fixedSet;
        int varyingSet;
        bool cut;
    };
    const std::vector<Case> cases{
        {"rows of 3 lines, names of 12", 12, true, 3, 9, true, true, 1, 2, false},
        {"rows of one line, names of 16 cut", 16, true, 3, 4, true, true, 1, 2, false},
        {"rows of short names", 8, true, 2, 13, true, true, 1, 2, false},
        {"rows of element numbers", 12, true, 3, 6, true, false, 1, 2, false},
        {"rows of an unnamed set", 12, true, 2, 7, true, true, 1, 3, false},
        {"columns", 12, false, 7, 3, true, true, 2, 1, false},
        {"columns of numbered rows", 12, false, 6, 2, true, true, 3, 1, false},
        {"one dimension", 12, false, 9, 1, true, true, 0, 1, false},
        {"no labels", 12, true, 2, 12, false, true, 1, 2, false},
        {"more label lines than kept", 8, true, 2, 4101, true, true, 1, 2, false},
        {"a fixed element beyond the table", 12, true, 3, 9, true, true, 1, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string elements;
        const std::size_t held = namesOf(c.width, c.rows, c.cols, c.cut, elements);
        const std::vector<std::int32_t> sizes{c.rows, c.cols, 7};
        const std::string setNames = ha_testing::namesOf({"ROWS", "COLS", "N"});
        const std::string codes = "kkn";
        const std::vector<std::int32_t> firsts{c.cols + 1, 1, 0};
        const textdata::SetTables sets{sizes, {setNames.data(), 12, 3}, {codes.data(), 1, 3}, firsts,
                                       {elements.data(), c.width, held}};
        std::vector<float> values(static_cast<std::size_t>(c.rows * c.cols));
        for (std::size_t k = 0; k < values.size(); ++k)
            values[k] = k % 7 == 3 ? nan : static_cast<float>((k / 3) % 4) * 0.25f - 1e-3f * static_cast<float>(k % 2);
        const int workLength = static_cast<int>(values.size());
        const std::int64_t vectors = c.rowOrder ? c.rows : c.cols;
        const int count = c.rowOrder ? c.cols : c.rows;
        const std::int64_t stride = c.rowOrder ? c.rows : 1;
        const std::int64_t step = c.rowOrder ? 1 : c.rows;
        const std::string fixedIndex = c.fixedSet > 0 ? (c.rowOrder ? "1" : "2") : " ";
        const std::string varyingIndex = c.fixedSet > 0 ? (c.rowOrder ? "2" : "1") : " ";

        err.clear();
        int unit = openText("once.txt");
        textdata::detail::writeRealVectors('f', unit, values, workLength, 1, vectors, step, count, stride, c.labelling,
                                           c.names, fixedIndex, varyingIndex, c.fixedSet, 1, c.varyingSet, sets, err);
        closeFile(unit);
        const std::string onceErr(err.trimmed());

        err.clear();
        unit = openText("each.txt");
        for (std::int64_t v = 0; v < vectors && err.trimmed().empty(); ++v)
            textdata::qvoare('f', unit, values, workLength, 1 + v * step, count, stride, c.labelling, c.names, v == 0,
                             fixedIndex, varyingIndex, c.fixedSet, static_cast<int>(1 + v), c.varyingSet, sets, err);
        closeFile(unit);

        EXPECT_EQ(onceErr, c.cut ? "E-Element name outside the table" : "");
        EXPECT_EQ(onceErr, err.trimmed());
        const std::string each = testing_support::ScratchDir::readFile("each.txt");
        if (c.cut)
            EXPECT_NE(each.find("!%1=r2\n"), std::string::npos);  // the vectors before the failure
        else
            EXPECT_GT(each.size(), 11 * values.size());
        EXPECT_EQ(testing_support::ScratchDir::readFile("once.txt"), each);
    }
}

TEST_F(RealArrays, NothingToReadAndTooLittleRoom) {
    Shape s;
    s.sizes = {3, 0};
    scratch.writeFile("none.txt", " 3 0 real ;\n");
    readFile("none.txt", s, 1);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_TRUE(accepted);

    // A work vector one value short.
    s.sizes = {3, 4};
    cap.clear();
    std::vector<float> values = ramp(11);
    const int unit = openText("short.txt");
    call("w", unit, s, values);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_FALSE(accepted);
    const std::string said = testing_support::joinedFrom(outLines(), 0);
    EXPECT_NE(said.find("The vector array in subroutine 'RWR7TX' is not large"), std::string::npos) << cap.out();
    EXPECT_NE(said.find("For this to succeed, the value of the parameter 'MWORK' would need to"), std::string::npos);
    EXPECT_NE(said.find("be increased from its present value of 11 to at least 12."), std::string::npos);

    // An array section that does not fit its declared sizes.
    cap.clear();
    std::vector<float> array(12), work(12);
    const std::array<int, 7> decl{3, 3, 1, 1, 1, 1, 1};
    std::array<int, 7> sizes{3, 4, 1, 1, 1, 1, 1};
    FixedString order(3, "row");
    textdata::rwr7tx("w", unit, 'a', true, false, 2, decl, array, kOnes, 12, "MWORK", work, 1, sizes, order, ',',
                     false, true, false, labels(s), false, accepted, false, " ", " ", err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_FALSE(accepted);
    EXPECT_TRUE(outContains("dimesnions would need to be increased.")) << cap.out();
}

TEST_F(RealArrays, InternalErrors) {
    struct Case {
        std::string action;
        char mode;
        std::string order;
        int start;
        std::string err;
    };
    const std::vector<Case> cases{
        {"w", 'x', "row", 1, "E-Unexpected AVCH"},
        {"w", 'v', "xyz", 1, "E - bad call to RWR7TX"},
        {"x", 'v', "row", 1, "E-Unexpected ACTTP"},
        {"w", 'a', "row", 0, "E-Start pos error"},
    };
    const int unit = openText("err.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.err);
        err.clear();
        cap.clear();
        std::vector<float> array(4), work(4);
        const std::array<int, 7> decl{2, 2, 1, 1, 1, 1, 1};
        std::array<int, 7> start{c.start, 1, 1, 1, 1, 1, 1};
        std::array<int, 7> sizes{2, 2, 1, 1, 1, 1, 1};
        FixedString order(3, c.order);
        Shape s;
        textdata::rwr7tx(c.action, unit, c.mode, true, false, 2, decl, array, start, 4, "MWORK", work, 1, sizes,
                         order, ',', false, true, false, labels(s), false, accepted, false, " ", " ", err);
        EXPECT_EQ(err.trimmed(), c.err);
        EXPECT_TRUE(advised());
        EXPECT_TRUE(traced("RWR7TX"));
    }
    // A negative set number in a row's labelling.
    err.clear();
    std::vector<float> v{1, 2};
    textdata::qvoare('f', unit, v, 2, 1, 2, 1, true, false, true, "1", "2", -1, 1, 1, tables.view(), err);
    EXPECT_EQ(err.trimmed(), "E-Bad SETNO");
}

}  // namespace
