// Integer arrays as text (written and read in each order, spreadsheet
// rows, the terminal) and lists of strings on text data files.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <numeric>
#include <string>
#include <vector>

#include "platform/text_units.h"
#include "services/assertions.h"
#include "services/run_control.h"
#include "tests/common/scratch.h"
#include "tests/textdata/array_text_fixture.h"
#include "textdata/array_text.h"

namespace {

using services::FixedString;
using text_testing::nonBlankLines;
using Lines = std::vector<std::string>;

// Checks that integer arrays and string lists reach text data files as exactly the expected lines,
// and that arrays read back unchanged. Array tests describe a case in a Shape; writeInts and
// readInts open a file, go through callInt to rwi2tx and close it, while terminal tests use
// callInt with unit 0 and scripted input. Arrays are flat vectors with the first subscript running
// fastest. The results err, accepted and foundOrder are shared state: the two file helpers clear
// err first, but callInt does not, so direct callers must see to it themselves. String lists go
// straight to txwcar.
class IntegerArrays : public text_testing::ArrayTextTest {
protected:
    // Calls rwi2tx on ARRAY of SIZES: the whole of it, or its first SIZES
    // when it is declared larger (DECLARED not zero).
    void callInt(const std::string& action, int unit, const Shape& s, std::vector<int>& array,
                 std::array<int, 2> declared = {0, 0}) {
        // rwi2tx takes two dimensions here, so a vector of 4 is passed as 4 by 1. The true number
        // of dimensions still goes in separately as s.sizes.size().
        const std::array<int, 2> sizes{s.sizes[0], s.sizes.size() > 1 ? s.sizes[1] : 1};
        const std::array<int, 2> decl = declared[0] > 0 ? declared : sizes;
        // Positions count from 1, so this start takes the section from the array's first element.
        // Tests that need another start call rwi2tx themselves.
        const std::array<int, 2> start{1, 1}, fixed{0, 0};
        FixedString order(3, s.order);
        textdata::rwi2tx(action, unit, order, static_cast<int>(s.sizes.size()), array, s.separator, 0, decl, start,
                         sizes, s.noLabels, s.names, labels(s), fixed, false, accepted, false, " ", " ", err);
        // The order argument is handed over as a variable, and its value after the call is kept so
        // that a test can check which order a read ended with.
        foundOrder = std::string(order.view());
    }
    // Takes the array by value because callInt needs a modifiable vector, which lets tests pass a
    // braced list. The unit is closed before the text is fetched. When the array is declared
    // larger than the section, it must hold the whole declared array.
    std::string writeInts(const std::string& file, const Shape& s, std::vector<int> array,
                          std::array<int, 2> declared = {0, 0}) {
        err.clear();
        const int unit = openText(file);
        callInt("w", unit, s, array, declared);
        closeFile(unit);
        return testing_support::ScratchDir::readFile(file);
    }
    // N must be the product of the sizes in S, since no larger declared size is passed on.
    // Elements start at -99, so one that the read leaves unset shows up in a comparison with
    // expected values that do not include -99.
    std::vector<int> readInts(const std::string& file, const Shape& s, std::size_t n) {
        err.clear();
        std::vector<int> array(n, -99);
        const int unit = openText(file, platform::OpenStatus::Old);
        callInt("r", unit, s, array);
        closeFile(unit);
        return array;
    }
};

// The line of integers V in the unlabelled format, as written to a file.
std::string plainLine(const std::vector<int>& v) {
    // One leading blank, then 11 characters a value: a blank and the number right-justified in 10.
    // Three values give 1 + 3 * 11 = 34 characters. A number must have at most 10 characters
    // including its sign, because 10 - t.size() is unsigned and would wrap round.
    std::string line = " ";
    for (int x : v) {
        const std::string t = std::to_string(x);
        line += " " + std::string(10 - t.size(), ' ') + t;
    }
    return line;
}

TEST_F(IntegerArrays, TwoByThreeInRowOrder) {
    Shape s;
    s.sizes = {2, 3};
    s.noLabels = true;
    // With the first subscript fastest, element (i, j) is at offset (i - 1) + 2 * (j - 1). Row 1
    // therefore takes offsets 0, 2 and 4, the values 1 3 5, and row 2 takes 2 4 6.
    const Lines l = testing_support::lines(writeInts("ints.txt", s, {1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_TRUE(accepted);
    const std::string heading = " ! The (%1, %2) submatrix with %1=1-2, %2=1-3.";
    // The heading line is filled with plus signs to 78 characters: 46 of heading, one blank and 31
    // signs.
    const Lines expected{
        " ",
        R"( ! (Entries are written one "row" at a time - maximum of 5 per line.))",
        " ",
        " 2 3  integer row_order;",
        heading + " " + std::string(78 - heading.size() - 1, '+'),
        plainLine({1, 3, 5}),
        plainLine({2, 4, 6}),
    };
    EXPECT_EQ(l, expected);
    // The file holds the values as 1 3 5 2 4 6, so getting 1 to 6 back shows that the read undoes
    // the row order.
    EXPECT_EQ(readInts("ints.txt", s, 6), (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(accepted);
}

TEST_F(IntegerArrays, OneBySixIsOneVector) {
    Shape s;
    s.sizes = {1, 6};
    s.sets = {1, 5};
    s.noLabels = true;
    Lines l = nonBlankLines(writeInts("ints.txt", s, {1, 2, 3, 4, 5, 6}));
    // The dimension of size 1 is dropped, so the amount line says 6 and names no order. Six values
    // at five a line leave one for a second line.
    const Lines plain{" ! Showing this as an array of size 6", " 6  integer ;", plainLine({1, 2, 3, 4, 5}),
                      plainLine({6})};
    EXPECT_EQ(l, plain);

    // With labelling: a label line before each value line, each label right
    // over its value.
    s.noLabels = false;
    s.names = true;
    // The first label and its value both end in column 16 and later ones follow every 12 columns,
    // so a change to either width must be made to both kinds of line.
    l = nonBlankLines(writeInts("labelled.txt", s, {1, 2, 3, 4, 5, 6}));
    const Lines labelled{
        " ! Showing this as an array of size 6",
        " 6  integer ;",
        " !            e1          e2          e3          e4          e5",
        "               1           2           3           4           5",
        " !            e6",
        "               6",
    };
    EXPECT_EQ(l, labelled);
    EXPECT_EQ(readInts("labelled.txt", s, 6), (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST_F(IntegerArrays, LabelledMatrix) {
    Shape s;
    s.sizes = {2, 3};
    s.sets = {1, 3};
    s.names = true;
    s.name = "NUM";
    // The two sets give both kinds of label in one matrix: the rows show the element names D3 and
    // D4, the columns the numbers #1 to #3. Row labels follow the values as comments after an
    // exclamation mark.
    const Lines l = nonBlankLines(writeInts("ints.txt", s, {1, 2, 3, 4, 5, 6}));
    const std::string heading = " ! The matrix NUM(%1,%2) with %1 in SSECT_COMM and %2 in REG.";
    const Lines expected{
        R"( ! (Entries are written one "row" at a time - maximum of 5 per line.))",
        " 2 3  integer row_order;",
        heading + " " + std::string(78 - heading.size() - 1, '+'),
        " !%2=         #1          #2          #3",
        "               1           3           5  !%1=D3",
        "               2           4           6  !%1=D4",
    };
    EXPECT_EQ(l, expected);
}

TEST_F(IntegerArrays, SpreadsheetRows) {
    Shape s;
    s.sizes = {1, 8};
    s.order = "sso";
    s.recordLength = 80;
    Lines l = nonBlankLines(writeInts("sheet.txt", s, {1, 2, 3, 4, 5, 6, 7, 8}));
    // Stops the test before l[2] and l[3] are indexed. Two lines that are not blank come before
    // the values, which then take a record of six and a record of two.
    ASSERT_EQ(l.size(), 4u);
    EXPECT_EQ(l[2], " " + std::string(9, ' ') + "1," + std::string(9, ' ') + "2," + std::string(9, ' ') + "3," +
                        std::string(9, ' ') + "4," + std::string(9, ' ') + "5," + std::string(9, ' ') + "6,");
    EXPECT_EQ(l[3], " " + std::string(9, ' ') + "7," + std::string(9, ' ') + "8,");
    EXPECT_EQ(readInts("sheet.txt", s, 8), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8}));

    // Record length 0: the whole row on one line.
    s.recordLength = 0;
    l = nonBlankLines(writeInts("sheet0.txt", s, {1, 2, 3, 4, 5, 6, 7, 8}));
    ASSERT_EQ(l.size(), 3u);
    // One leading blank and eight fields of ten characters and a comma: 1 + 88 = 89 characters,
    // more than the 80 allowed before.
    EXPECT_EQ(l[2].size(), 1u + 8 * 11);

    // A matrix row by row, read back with one list-directed read a row.
    s.sizes = {3, 4};
    std::vector<int> values(12);
    // The values run from -5 to 6, so negative numbers and zero make the round trip too. The first
    // row of the matrix is -5, -2, 1, 4.
    std::iota(values.begin(), values.end(), -5);
    writeInts("matrix.txt", s, values);
    EXPECT_EQ(readInts("matrix.txt", s, 12), values);
    EXPECT_TRUE(accepted);

    // Not to the terminal.
    callInt("w", 0, s, values);
    // The message can only come from this last call, because readInts cleared err just before it.
    EXPECT_EQ(err.trimmed(), "E-Spreadsheet to terminal not allowed");
    EXPECT_TRUE(advised());
}

// A single column in spreadsheet order is one row; so is a single row of
// a larger declared array, its values one declared first dimension apart.
TEST_F(IntegerArrays, SpreadsheetSingleColumnOrRow) {
    // Builds a spreadsheet record: a blank, then each number right-justified in ten characters
    // with a comma after it, the last one included.
    const auto sheetLine = [](const std::vector<int>& v) {
        std::string line = " ";
        for (int x : v) line += std::string(10 - std::to_string(x).size(), ' ') + std::to_string(x) + ",";
        return line;
    };
    Shape s;
    s.order = "sso";
    s.recordLength = 80;
    s.sizes = {4, 1};
    const Lines amount{" ! Showing this as an array of size 4", " 4, integer spreadsheet;"};
    Lines l = nonBlankLines(writeInts("column.txt", s, {1, 2, 3, 4}));
    ASSERT_EQ(err.trimmed(), "");
    Lines expected = amount;
    expected.push_back(sheetLine({1, 2, 3, 4}));
    EXPECT_EQ(l, expected);

    s.sizes = {1, 4};
    // The array is declared 3 by 4 and only its first row is written. That row lies at offsets 0,
    // 3, 6 and 9, which hold 1, 4, 7 and 10. A stride of 1 would give 1, 2, 3, 4 instead.
    l = nonBlankLines(writeInts("row.txt", s, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {3, 4}));
    ASSERT_EQ(err.trimmed(), "");
    expected = amount;
    expected.push_back(sheetLine({1, 4, 7, 10}));
    EXPECT_EQ(l, expected);
}

TEST_F(IntegerArrays, RoundTripsAndReads) {
    std::vector<int> values(12);
    std::iota(values.begin(), values.end(), 100);
    for (const std::string order : {"row", "col", "sso"}) {
        for (bool labelled : {false, true}) {
            SCOPED_TRACE(order + (labelled ? " labelled" : " plain"));
            Shape s;
            s.sizes = {3, 4};
            s.sets = {3, 4};
            s.order = order;
            s.noLabels = !labelled;
            s.names = labelled;
            writeInts("trip.txt", s, values);
            ASSERT_EQ(err.trimmed(), "");
            // The same vector is expected for all three orders, since the order changes only how
            // the file is laid out and not how the array is stored.
            EXPECT_EQ(readInts("trip.txt", s, 12), values);
            EXPECT_TRUE(accepted);
            EXPECT_EQ(foundOrder, order);
        }
    }
    // A 1 by 12 array from a file that holds a vector of 12.
    Shape s;
    s.sizes = {1, 12};
    scratch.writeFile("vector.txt", " 12 integer ;\n 100 101 102 103 104 105\n 106 107 108 109 110 111\n");
    // The file has six values a line where writing puts five, so the read does not depend on the
    // line breaks that a write would make.
    EXPECT_EQ(readInts("vector.txt", s, 12), values);
    EXPECT_TRUE(accepted);
    // Too few values.
    s.sizes = {3, 4};
    scratch.writeFile("few.txt", " 3 4 integer col_order;\n 1 2 3\n");
    readInts("few.txt", s, 12);
    // Running out of data is reported through accepted alone; err stays blank, unlike in the calls
    // with bad arguments in the Errors test.
    EXPECT_FALSE(accepted);
    EXPECT_EQ(err.trimmed(), "");
}

TEST_F(IntegerArrays, TheTerminal) {
    Shape s;
    s.sizes = {2, 3};
    std::vector<int> got(6, 0);
    // The first line answers the question about the order, and each line after it is one row of
    // three values.
    cap.setInput("r\n1 2 3\n4 5 6\n");
    callInt("r", 0, s, got);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_TRUE(accepted);
    // Rows 1 2 3 and 4 5 6 are stored column by column, so each pair in the vector is one column:
    // 1 4, then 2 5, then 3 6.
    EXPECT_EQ(got, (std::vector<int>{1, 4, 2, 5, 3, 6}));
    const std::string said = testing_support::joinedFrom(outLines(), 0);
    EXPECT_NE(said.find("Please input the 3 entries in row 2 of this matrix."), std::string::npos) << cap.out();

    cap.clear();
    // In column order each line holds the two entries of one column, which is also the storage
    // order, so the values arrive as 1 to 6.
    cap.setInput("c\n1 2\n3 4\n5 6\n");
    callInt("r", 0, s, got);
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    EXPECT_NE(testing_support::joinedFrom(outLines(), 0).find("Please input the 2 entries in column 3 of this matrix."),
              std::string::npos);

    // A vector.
    cap.clear();
    s.sizes = {4};
    std::vector<int> four(4, 0);
    // No letter comes first in this input: with one dimension there is no order to choose, and the
    // first line is already data.
    cap.setInput("7 8 9 10\n");
    callInt("r", 0, s, four);
    EXPECT_EQ(four, (std::vector<int>{7, 8, 9, 10}));
    EXPECT_TRUE(outContains("Please input the 4 integers."));
}

TEST_F(IntegerArrays, Errors) {
    const int unit = openText("err.txt");
    std::vector<int> array(6);
    const std::array<int, 2> decl{2, 3}, fixed{0, 0};
    FixedString order(3, "row");
    Shape s;
    // Called directly because callInt fixes the start at (1, 1). Two rows from row 2 would end at
    // row 2 + 2 - 1 = 3, past the 2 declared.
    textdata::rwi2tx("w", unit, order, 2, array, ',', 0, decl, std::array<int, 2>{2, 1},
                     std::array<int, 2>{2, 3}, true, false, labels(s), fixed, false, accepted, false, " ", " ", err);
    EXPECT_EQ(err.trimmed(), "E-End pos error");
    EXPECT_FALSE(advised());
    EXPECT_TRUE(traced("RWI2TX"));

    err.clear();
    cap.clear();
    textdata::rwi2tx("w", unit, order, 2, array, ',', 0, decl, std::array<int, 2>{0, 1},
                     std::array<int, 2>{2, 3}, true, false, labels(s), fixed, false, accepted, false, " ", " ", err);
    EXPECT_EQ(err.trimmed(), "E-Start pos error");
    EXPECT_TRUE(advised());

    err.clear();
    // The start goes back to (1, 1) in the next call, which leaves the order as the only bad
    // argument.
    order.assign("xyz");
    textdata::rwi2tx("w", unit, order, 2, array, ',', 0, decl, std::array<int, 2>{1, 1},
                     std::array<int, 2>{2, 3}, true, false, labels(s), fixed, false, accepted, false, " ", " ", err);
    EXPECT_TRUE(err.trimmed().starts_with("E-Unexpected DFTOPT")) << err.trimmed();
}

// A record that the file cannot take (a full disk) is reported with the
// unit and the status on the terminal, with the LOG's copy, as the rest of
// the report: on standard output, not standard error.
TEST_F(IntegerArrays, ARecordTheFileCannotTakeIsReportedOnTheTerminalAndInTheLog) {
    const std::string strings = ha_testing::namesOf({"alpha", "beta"});
    testing_support::FullFile full("full.txt");
    const int unit = openText("full.txt");
    platform::writeThrough(unit);
    const int log = openText("run.log");
    services::runLetter(19) = 'b';
    // The log's unit must be set before the failing write. This state lives outside the test, so
    // the letter is put back to 'n' before the log is closed.
    services::runInt(3) = log;
    textdata::txwcar(unit, services::CharArrayView{strings.data(), 12, 2}, 2, 1, 2, 12, false, " ", " ", err);
    EXPECT_EQ(err.trimmed(), "E-Error writing to text file");
    services::runLetter(19) = 'n';
    closeFile(log);
    const Lines report = testing_support::joinedLines(
        {{"  ", "   ** ERROR during write to unit number " + std::to_string(unit) + ".", "  ",
          "      (IOSTAT value is 28.)", "  ", "  "},
         testing_support::statusTextBlock(28)});
    const Lines shown = outLines();
    // Only the first lines of the output are compared. Taking the smaller of the two sizes keeps
    // the range inside the output when it is too short, and the comparison then fails with the
    // text shown.
    EXPECT_EQ(Lines(shown.begin(), shown.begin() + static_cast<std::ptrdiff_t>(std::min(report.size(), shown.size()))),
              report)
        << cap.out();
    // The log may hold other lines as well, so the report only has to appear in it as one unbroken
    // run.
    EXPECT_TRUE(testing_support::containsRun(testing_support::lines(testing_support::ScratchDir::readFile("run.log")),
                                             report));
    EXPECT_EQ(cap.err(), "");
    EXPECT_TRUE(traced("TXWCAR"));
}

TEST_F(IntegerArrays, StringLists) {
    const std::string strings = ha_testing::namesOf({"alpha", "beta", "gamma", "delta", "eps"});
    const services::CharArrayView view{strings.data(), 12, 5};
    int unit = openText("strings.txt");
    textdata::txwcar(unit, view, 5, 1, 4, 12, false, " ", " ", err);
    EXPECT_EQ(err.trimmed(), "");
    // The section starts at the second string and has two, beta and gamma. The header and long
    // name make the amount line too long for one line, so it goes on in a second.
    textdata::txwcar(unit, view, 5, 2, 2, 12, true, "ELEM", "Some elements", err);
    EXPECT_EQ(err.trimmed(), "");
    // A count of zero is valid: it writes an amount line with no strings after it.
    textdata::txwcar(unit, view, 5, 1, 0, 12, false, " ", " ", err);
    EXPECT_EQ(err.trimmed(), "");
    closeFile(unit);
    const Lines expected{
        " 4 strings length 12 ;",
        "alpha       ",
        "beta        ",
        "gamma       ",
        "delta       ",
        R"( 2 strings length 12 header "ELEM"  longname)",
        R"(  "Some elements" ;)",
        "beta        ",
        "gamma       ",
        " 0 strings length 12 ;",
    };
    EXPECT_EQ(testing_support::lines(testing_support::ScratchDir::readFile("strings.txt")), expected);

    // The checks: each failure gives its label's text and writes nothing.
    struct Case {
        int first, n, l;
        std::string label;
    };
    // The view holds five strings of 12 characters. Length 13 is over 12, and 2049 meets that same
    // check first, so it gives 120 too. Starting at 3 with 4 strings would end at 3 + 4 - 1 = 6,
    // past the fifth.
    const std::vector<Case> cases{
        {1, 1, 0, "E 1 110"}, {1, 1, 13, "E 1 120"}, {1, 1, 2049, "E 1 120"},
        {0, 1, 5, "E 1 140"}, {1, -1, 5, "E 1 150"}, {3, 4, 5, "E 1 160"},
    };
    unit = openText("bad.txt");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        err.clear();
        cap.clear();
        textdata::txwcar(unit, view, 5, c.first, c.n, c.l, false, " ", " ", err);
        // The expected text is looked up from the label through dcdev, so the test follows the
        // wording of the messages and fixes only which check fails.
        FixedString want = services::newErrorText();
        services::dcdev(c.label, want);
        EXPECT_EQ(err.trimmed(), want.trimmed());
        EXPECT_TRUE(traced("TXWCAR"));
    }
    // A declared length of 3000: 2049 passes the second check, fails the third.
    const std::string wide(3000, 'x');
    err.clear();
    textdata::txwcar(unit, services::CharArrayView{wide.data(), 3000, 1}, 1, 1, 1, 2049, false, " ", " ", err);
    FixedString want = services::newErrorText();
    services::dcdev("E 1 130", want);
    EXPECT_EQ(err.trimmed(), want.trimmed());
    closeFile(unit);
    // All seven refused calls used this one unit, so an empty file after closing shows that none
    // of them wrote even an amount line.
    EXPECT_EQ(testing_support::ScratchDir::readFile("bad.txt"), "");
}

}  // namespace
