// Getting a real array by header into a one-dimensional array: every form
// accepted, the labelling of "RE" arrays, the room check and its message,
// the refused forms, and the echo.
#include "headerarray/real_by_header.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "headerarray/char_arrays.h"
#include "headerarray/matrices.h"
#include "headerarray/real_write.h"
#include "services/basic_settings.h"
#include "services/run_control.h"
#include "tests/headerarray/real_arrays.h"

namespace {

using ha_testing::dims7;
using ha_testing::HeaderArrayTest;
using ha_testing::kOnes;
using ha_testing::LabellingTables;
using ha_testing::namesOf;
using ha_testing::Seven;
using services::FixedString;

// No value stored by these tests is negative, so an element still equal to this was not written.
// The number is exact in a float, so whole arrays can be compared with ==.
constexpr float kUntouched = -7.0f;

// The tests write with writeForm and read back with get, which leaves its other results in dims,
// longName, tables and err. get does not clear err first, so a test that reads again after a
// failure must do so itself.
class RealByHeaderTest : public ha_testing::RealArrayTest {
protected:
    // Writes the 2 x 3 array 1..6 at HEADER in the form FORM: "2R", "RL",
    // "RL sparse", "RE" (labelled over REG and COM) or "RE sparse".
    void writeForm(int unit, std::string_view header, const std::string& form) {
        // The sparse forms need data that is mostly zeros: 1 at position 1 and 5 at position 5.
        // The other forms get 1 to 6, where a misplaced element shows up.
        const std::vector<float> values = form.ends_with("sparse") ? std::vector<float>{1, 0, 0, 0, 5, 0}
                                                                   : ha_testing::counting(6);
        const Seven c = dims7({2, 3});
        // A separate error text keeps a failed write apart from the err that the tests check after
        // reading.
        FixedString own = services::newErrorText();
        // This switch is global state, and it decides whether the same writer calls below produce
        // the sparse or the full form.
        services::qvbas1.WriteSparse = form.ends_with("sparse");
        if (form == "2R") {
            headerarray::putrv(unit, header, values, 6, 1, 2, 3, "a matrix", own);
        } else if (form.starts_with("RL")) {
            // Passing c as both the declared and the section sizes, starting at all ones, writes
            // the whole array.
            ha_testing::writeReal(unit, header, values, c, kOnes, c, own);
        } else {
            // The names of both sets lie end to end in one table of 12-character entries. elad
            // gives the 1-based position where each set begins: REG has 2 elements from position
            // 1, so COM begins at 1 + 2 = 3 and ends at 5, the table size.
            const std::string setNames = namesOf({"REG", "COM"});
            const std::string table = namesOf({"r1", "r2", "c1", "c2", "c3"});
            const std::array<int, 2> sizes{2, 3}, elad{1, 3};
            headerarray::put7re(unit, header, values, c, kOnes, c, true, true, 2, "COEF        ", true,
                                {setNames.data(), 12, 2}, {"kk", 1, 2}, sizes, elad, 5,
                                {table.data(), 12, 5}, "labelled", 8000, false, own);
        }
        // Switched off before the assertion, because a failing ASSERT_EQ returns at once and would
        // leave sparse writing on. That return leaves only this helper, so the calling test still
        // goes on.
        services::qvbas1.WriteSparse = false;
        ASSERT_EQ(own.trimmed(), "");
    }

    // grvade of HEADER into an array of ROOM elements (kUntouched) from
    // START, with the labelling tables of this fixture.
    std::vector<float> get(int unit, std::string_view header, int room, int start, bool read = false,
                           bool echo = false, int ndimCount = 7) {
        // A fresh array is made for each call, so elements left from an earlier read cannot pass
        // for new ones.
        std::vector<float> array(static_cast<std::size_t>(room), kUntouched);
        headerarray::grvade(unit, header, array, room, "caller", start, dims, ndimCount, longName, read,
                            tables.argCountCheck, tables.acdim, tables.coefName, tables.labelsPresent,
                            static_cast<int>(LabellingTables::kEntries), tables.setNameRef(),
                            tables.firstSameSet, tables.codeRef(), tables.setSizes, tables.elad, 20,
                            "MMEL", tables.tableRef(), echo, err);
        return array;
    }

    // Filled by grvade even when the room check then refuses the read, so a caller can learn the
    // size needed. Dimensions the array does not use come back as 1.
    Seven dims{};
    FixedString longName{70};
    // The starting values of argCountCheck, acdim and labelsPresent (true, -1, true) differ from
    // what a read without labelling leaves (false, 0, false), so a reset can be seen.
    LabellingTables tables;
};

TEST_F(RealByHeaderTest, EveryFormIsReadFromTheStartPosition) {
    struct Case {
        const char* form;
        std::vector<float> values;
        const char* longName;
    };
    const Case cases[] = {
        {"2R", {1, 2, 3, 4, 5, 6}, "a matrix"},
        {"RL", {1, 2, 3, 4, 5, 6}, "long name"},
        {"RL sparse", {1, 0, 0, 0, 5, 0}, "long name"},
        {"RE", {1, 2, 3, 4, 5, 6}, "labelled"},
        {"RE sparse", {1, 0, 0, 0, 5, 0}, "labelled"},
    };
    // The file is opened and closed within each round, so the five forms use the same file name in
    // turn.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        err.clear();
        const int unit = openUnit("forms.har");
        writeForm(unit, "ABCD", c.form);
        // Into positions 3 to 8 of an array of 9; the zeros of a sparse
        // array are stored too.
        std::vector<float> array = get(unit, "abcd", 9, 3);
        ASSERT_EQ(err.trimmed(), "");
        // With start 3 and 6 values, 3 + 6 - 1 = 8 is the last position filled. Start counts from
        // 1, hence begin() + 2. For the full forms the result is -7, -7, 1, 2, 3, 4, 5, 6, -7,
        // which also catches a write before or past the section. The header was written as ABCD
        // and is asked for as abcd, so this covers matching without regard to case.
        std::vector<float> expected(9, kUntouched);
        std::copy(c.values.begin(), c.values.end(), expected.begin() + 2);
        EXPECT_EQ(array, expected);
        EXPECT_EQ(dims, dims7({2, 3}));
        EXPECT_EQ(longName.trimmed(), c.longName);
        closeFile(unit);
    }
}

TEST_F(RealByHeaderTest, LabellingOfReArrays) {
    const int unit = openUnit("labels.har");
    writeForm(unit, "LABL", "RE");
    writeForm(unit, "PLAN", "RL");

    // Read in full: the labelling record and the element names.
    get(unit, "LABL", 6, 1, true);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_TRUE(tables.argCountCheck);
    EXPECT_EQ(tables.acdim, 2);
    EXPECT_EQ(tables.coefName.trimmed(), "COEF");
    EXPECT_TRUE(tables.labelsPresent);
    // The table has room for 7 names but the array has 2 sets, so only the first 2 x 12 = 24
    // characters are compared. The element names below take 5 x 12 = 60 in the same way.
    EXPECT_EQ(tables.setNames.substr(0, 24), namesOf({"REG", "COM"}));
    EXPECT_EQ(tables.codes.substr(0, 2), "kk");
    EXPECT_EQ(tables.setSizes[0], 2);
    EXPECT_EQ(tables.setSizes[1], 3);
    EXPECT_EQ(tables.elad[0], 1);
    EXPECT_EQ(tables.elad[1], 3);
    EXPECT_EQ(tables.table.substr(0, 60), namesOf({"r1", "r2", "c1", "c2", "c3"}));

    // Passed over, and an array that is not "RE": the outputs are reset.
    for (const char* header : {"LABL", "PLAN"}) {
        SCOPED_TRACE(header);
        // Without fresh tables the labels from the full read above would still be there, and the
        // second header would find values already reset by the first.
        tables = LabellingTables{};
        const std::vector<float> array = get(unit, header, 6, 1, false);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(array, ha_testing::counting(6));
        EXPECT_FALSE(tables.argCountCheck);
        EXPECT_EQ(tables.acdim, 0);
        EXPECT_EQ(tables.coefName.trimmed(), "");
        EXPECT_FALSE(tables.labelsPresent);
        // The table was blank before the call, so this shows that no element names were stored.
        EXPECT_EQ(tables.table, std::string(20 * 12, ' '));
    }

    // The short form reads the values without the labelling.
    std::vector<float> array(6, kUntouched);
    headerarray::gtrvad(unit, "LABL", array, 6, "caller", 1, dims, 7, longName, false, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(array, ha_testing::counting(6));
    EXPECT_EQ(dims, dims7({2, 3}));
}

TEST_F(RealByHeaderTest, NotEnoughRoomIsExplainedAndNothingIsRead) {
    const int unit = openUnit("room.har");
    writeForm(unit, "ABCD", "RL");
    const std::vector<float> array = get(unit, "ABCD", 5, 1);
    EXPECT_EQ(err.trimmed(), "E-Insufficient room allocated in memory");
    // The whole captured text is compared, so an extra or missing line fails too. The trace runs
    // from the inside out: GRVDEB finds the shortage, then GRVADE passes the error on.
    EXPECT_EQ(textLines(), (std::vector<std::string>{
                               R"(  %% Found array of size 2x3 [ie, 6 values] at header "ABCD".)",
                               "     You are attempting to read this into an array in memory",
                               "      of size 5 starting from position 1.",
                               "     There is not enough room allocated in memory.",
                               "     [Is the amount of data at this header as expected?]",
                               "   (ERROR RETURN FROM ROUTINE: GRVDEB)",
                               "   (E-Insufficient room allocated in memory)",
                               "   (ERROR RETURN FROM ROUTINE: GRVADE)",
                           }));
    EXPECT_EQ(array, std::vector<float>(5, kUntouched));
    EXPECT_EQ(dims, dims7({2, 3}));

    // With room 6 it is read.
    cap.clear();
    // The error and the captured text of the refused read must go first, or the check below would
    // see the old message.
    err.clear();
    EXPECT_EQ(get(unit, "ABCD", 6, 1), ha_testing::counting(6));
    EXPECT_EQ(err.trimmed(), "");

    // A dimension of 0 makes no values, which fit any room.
    const std::vector<float> none;
    // The product 3 x 0 x 1 x 1 x 1 x 1 x 1 is 0, so an empty vector is enough for writing, and a
    // room of 0 is enough for reading.
    ha_testing::writeReal(unit, "ZERO", none, dims7({3, 0}), kOnes, dims7({3, 0}), err);
    std::vector<float> empty;
    headerarray::gtrvad(unit, "ZERO", empty, 0, "caller", 1, dims, 7, longName, false, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(dims, dims7({3, 0}));
}

TEST_F(RealByHeaderTest, RefusedArraysAndHeaders) {
    // These records give a type, a storage word, a long name and the sizes. No data records follow
    // them in the file, so each refusal has to come from this record alone.
    const std::string amount2R = ha_testing::amountRecord("2R", "SPSE", "m", {2, 3});
    const std::string amountRL = ha_testing::amountRecord("RL", "ABCD", "r", {2, 3, 1, 1, 1, 1, 1});
    const std::string amount7X = ha_testing::amountRecord("7X", "FULL", "x", {2, 3});
    // 100000 x 100000 is 10,000,000,000, above 2,147,483,647, the largest 32-bit int.
    const std::string amountBig = ha_testing::amountRecord("2R", "FULL", "big", {100000, 100000});
    // The product of all seven sizes is 0 here, but the first two alone already make
    // 10,000,000,000. Read with a dimension count of 2, it must still be refused for its size and
    // not pass as an empty array.
    const std::string amountFlat = ha_testing::amountRecord("RL", "FULL", "flat", {100000, 100000, 0, 1, 1, 1, 1});
    ha_testing::writeRecordsFile("odd.har", {"SP2R", amount2R, "STRL", amountRL, "TY7X", amount7X,
                                             "BIG ", amountBig, "FLAT", amountFlat});
    int unit = openUnit("refused.har");
    const std::array<int, 6> ints{1, 2, 3, 4, 5, 6};
    headerarray::putiv(unit, "INTS", ints, 6, 1, 2, 3, "integers", err);
    headerarray::putcv(unit, "CHAR", services::CharArrayView{"abcdef", 3, 2}, 2, 1, 2, 3, "strings", err);
    ASSERT_EQ(err.trimmed(), "");
    // Opened as an existing file, so the records have to be written before this.
    const int odd = openUnit("odd.har", platform::OpenStatus::Old);

    struct Case {
        const char* header;
        bool oddFile;
        std::vector<std::string> lines;
        const char* error;
        bool advice;
        int ndimCount = 7;
    };
    // ABC is refused for its length before any lookup result matters: a header has 4 characters,
    // which is why BIG is given with a trailing blank. Cases with no lines are checked by their
    // error text, advice and trace.
    const Case cases[] = {
        {"NONE", false, {"  There is no header 'NONE' on the file."}, "E-HEADER NOT FOUND", false},
        {"INTS", false, {"  Expected real data, found integer data", "   at header 'INTS'."}, "E--UNEXPECTED DATA TYPE", true},
        {"CHAR", false, {"  Expected real data, found character data", "   at header 'CHAR'."}, "E--UNEXPECTED DATA TYPE", true},
        {"TY7X", true, {"  Unexpected data type", "   at header 'TY7X'."}, "E--UNEXPECTED DATA TYPE", true},
        {"SP2R", true, {}, "E-UNEXPECTED STORAGE METHOD: SPSE", true},
        {"STRL", true, {}, "E-UNEXPECTED STORAGE METHOD: ABCD", true},
        {"ABC", false, {}, "E-UNEXPECTED HEADER LENGTH", true},
        {"BIG ", true, {}, "E-UNEXPECTED SIZE OF DATA", false},
        {"FLAT", true, {}, "E-UNEXPECTED SIZE OF DATA", false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        cap.clear();
        err.clear();
        const std::vector<float> array = get(c.oddFile ? odd : unit, c.header, 6, 1, false, false, c.ndimCount);
        EXPECT_EQ(err.trimmed(), c.error);
        for (const std::string& line : c.lines) EXPECT_TRUE(hasLine(line)) << line;
        EXPECT_EQ(advised(), c.advice);
        EXPECT_TRUE(traced("GRVADE"));
        // Whatever the reason for the refusal, the caller's array must stay as it was.
        EXPECT_EQ(array, std::vector<float>(6, kUntouched));
    }
}

TEST_F(RealByHeaderTest, EchoOfTheRead) {
    const int unit = openUnit("echo.har");
    writeForm(unit, "ABCD", "RL");
    writeForm(unit, "MATR", "2R");
    writeForm(unit, "XXAB", "RL");
    writeForm(unit, "xxcd", "RL");
    writeForm(unit, "SPAR", "RL sparse");
    services::qvseha("on", err);
    struct Case {
        const char* header;
        bool echo;
        int ndimCount;
        std::vector<std::string> lines;
    };
    // The size in the echo comes from the stored array and not from the dimension count passed:
    // MATR read with a count of 1 still shows 2x3. Headers that begin with XX, in either case,
    // print nothing even when echo is asked for.
    const Case cases[] = {
        {"ABCD", true, 7, {" (Read real array, size 2x3, header 'ABCD'.)"}},
        {"ABCD", true, 2, {" (Read real array, size 2x3, header 'ABCD'.)"}},
        {"MATR", true, 1, {" (Read real array, size 2x3, header 'MATR'.)"}},
        {"ABCD", false, 7, {}},
        {"XXAB", true, 7, {}},
        {"xxcd", true, 7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.header) + " " + std::to_string(c.ndimCount));
        // Drops the text of earlier calls, so that textLines holds the output of one read.
        cap.clear();
        get(unit, c.header, 6, 1, false, c.echo, c.ndimCount);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(textLines(), c.lines);
    }

    // Sparse headers are reported when that is asked for.
    cap.clear();
    // This switch works apart from the echo argument, which is false in the read below, so the
    // sparse line is the only one expected. The fixture's TearDown turns it off again, even if an
    // assertion ends the test early.
    services::qvbas1.EchoSparse = true;
    get(unit, "SPAR", 6, 1, false, false);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(textLines(), std::vector<std::string>{R"(  [Reading sparse header "SPAR".])"});
}

}  // namespace
