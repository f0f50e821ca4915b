// Integer and real matrices: the cutting into records, reading back, the
// readers' size and room failures, damaged records and the echo.
#include "headerarray/matrices.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>

#include "headerarray/amount_of_data.h"
#include "headerarray/char_arrays.h"
#include "headerarray/header_search.h"
#include "tests/headerarray/ha_files.h"

namespace {

using ha_testing::HeaderArrayTest;
using ha_testing::intAt;
using ha_testing::matrixRecord;
using services::FixedString;

// One data record as the layout describes it.
struct RecordShape {
    // The field left counts this record and those after it, so the last record has 1. Rows i1 to
    // i2 and columns j1 to j2 count from 1 and include both ends; a matrix without rows has i1 = 1
    // and i2 = 0.
    int left, i1, i2, j1, j2;
};

// A matrix of NR x NC whose element (i, j) is distinct for every i and j.
int valueAt(int i, int j) { return 100000 * j + i; }

// Values run down the columns, the order in which the matrices lie in memory and in the records.
// For 2 x 2 this gives 100001, 100002, 200001, 200002. The values stay distinct while there are
// fewer than 100000 rows, and the largest here, 500000003, still fits an int.
std::vector<int> columnMajor(int nr, int nc) {
    std::vector<int> v;
    for (int j = 1; j <= nc; ++j)
        for (int i = 1; i <= nr; ++i) v.push_back(valueAt(i, j));
    return v;
}

// expectRecords looks at the raw file and the readers are tested apart from it, so that a writer
// and a reader with the same mistake cannot hide it from each other.
class MatricesTest : public HeaderArrayTest {
protected:
    // Checks the data records of the one array on FILE against SHAPES and
    // that every record holds the values of its rows and columns.
    void expectRecords(const std::string& file, int nr, int nc, const std::vector<RecordShape>& shapes,
                       bool reals = false) {
        const std::vector<std::string> records = ha_testing::recordsOf(file);
        // The header record and the amount-of-data record come before the data. The exact count
        // also guards the indexing below.
        ASSERT_EQ(records.size(), 2 + shapes.size());
        EXPECT_EQ(records[0], "ABCD");
        EXPECT_EQ(records[1], ha_testing::amountRecord(reals ? "2R" : "2I", "FULL", "long name", {nr, nc}));
        for (std::size_t k = 0; k < shapes.size(); ++k) {
            SCOPED_TRACE("record " + std::to_string(k + 1));
            const std::string& r = records[2 + k];
            const RecordShape& s = shapes[k];
            // The seven integers after the prefix end at byte 32, so a shorter record must stop
            // the check before they are taken out.
            ASSERT_GE(r.size(), 32u);
            EXPECT_EQ(r.substr(0, 4), "    ");
            EXPECT_EQ(intAt(r, 4), s.left);
            EXPECT_EQ(intAt(r, 8), nr);
            EXPECT_EQ(intAt(r, 12), nc);
            EXPECT_EQ(intAt(r, 16), s.i1);
            EXPECT_EQ(intAt(r, 20), s.i2);
            EXPECT_EQ(intAt(r, 24), s.j1);
            EXPECT_EQ(intAt(r, 28), s.j2);
            // Rows 1 to 0 give a count of 0, and the record is then just its 32 bytes in front.
            // The lower bound keeps a reversed range from turning into a huge unsigned size.
            const std::size_t values = static_cast<std::size_t>(std::max(0, s.i2 - s.i1 + 1)) *
                                       static_cast<std::size_t>(std::max(0, s.j2 - s.j1 + 1));
            ASSERT_EQ(r.size(), 32 + 4 * values);
            // The values follow the four prefix bytes and the seven integers of four bytes each: 4
            // + 28 = 32.
            std::size_t at = 32;
            for (int j = s.j1; j <= s.j2; ++j)
                for (int i = s.i1; i <= s.i2; ++i, at += 4) {
                    // The expected value is converted to float as well, because numbers above
                    // 16777216, such as 500000003, are not all exact in a float. Both sides are
                    // rounded in the same way.
                    if (reals)
                        ASSERT_EQ(ha_testing::realAt(r, at), static_cast<float>(valueAt(i, j)));
                    else
                        ASSERT_EQ(intAt(r, at), valueAt(i, j));
                }
        }
    }

    // Reads a real matrix at HEADER into VECTOR as the callers of the record
    // reader do: header search, amount-of-data record, data records.
    void readReals(int unit, std::string_view header, std::vector<float>& vector, int& nr, int& nc) {
        // The three steps depend on the file position: the search leaves the unit at the
        // amount-of-data record, and reading that leaves it at the first data record, where xr2r1b
        // begins.
        bool found = false;
        headerarray::ps4bfs(unit, header, found, err);
        ASSERT_TRUE(found);
        FixedString type(2), storage(4), longName(70), work(4);
        int ndim = 0;
        std::array<int, 7> dims{};
        headerarray::rdr2ha(unit, type, storage, 7, ndim, dims, longName, err);
        ASSERT_EQ(type.view(), "2R");
        // The vector's full length is the room and 1 the first place to fill. The numbers of rows
        // and columns are results, taken from the data records.
        headerarray::xr2r1b(unit, static_cast<int>(vector.size()), vector, 1, nr, nc, "    ", work, err);
    }
};

TEST_F(MatricesTest, CuttingIntoRecordsAndReadingBack) {
    struct Case {
        int nr, nc;
        std::vector<RecordShape> shapes;
    };
    // A record takes whole columns while they fit in 7991 values: with 3 rows that is 2663
    // columns, or 7989 values, and the other 2337 columns go to a second record. A column of 10000
    // is cut into 7991 and 2009 rows, and its short rest is not filled up from the next column.
    // With 7992 rows the second record holds one value. A matrix without rows still gets one
    // record.
    const Case cases[] = {
        {3, 5000, {{2, 1, 3, 1, 2663}, {1, 1, 3, 2664, 5000}}},
        {10000, 2, {{4, 1, 7991, 1, 1}, {3, 7992, 10000, 1, 1}, {2, 1, 7991, 2, 2}, {1, 7992, 10000, 2, 2}}},
        {0, 5, {{1, 1, 0, 1, 5}}},
        {1, 1, {{1, 1, 1, 1, 1}}},
        {7991, 2, {{2, 1, 7991, 1, 1}, {1, 1, 7991, 2, 2}}},
        {7992, 1, {{2, 1, 7991, 1, 1}, {1, 7992, 7992, 1, 1}}},
    };
    for (const Case& c : cases) {
        for (bool reals : {false, true}) {
            SCOPED_TRACE(std::to_string(c.nr) + " x " + std::to_string(c.nc) + (reals ? " reals" : " integers"));
            const std::string file = "cut.har";
            const std::vector<int> values = columnMajor(c.nr, c.nc);
            // Two spare places before and after the matrix in the vector.
            std::vector<int> ints(values.size() + 4, -1);
            // Two places are skipped, so the matrix begins at position 3 counted from 1, which is
            // the start given to the writers below. A -1 in a record would mean that a spare place
            // was written.
            std::copy(values.begin(), values.end(), ints.begin() + 2);
            std::vector<float> reals4(ints.begin(), ints.end());
            const int dv = static_cast<int>(ints.size());
            int unit = openUnit(file);
            if (reals)
                headerarray::putrv(unit, "ABCD", reals4, dv, 3, c.nr, c.nc, "long name", err);
            else
                headerarray::putiv(unit, "ABCD", ints, dv, 3, c.nr, c.nc, "long name", err);
            ASSERT_EQ(err.trimmed(), "");
            closeFile(unit);
            expectRecords(file, c.nr, c.nc, c.shapes, reals);

            unit = openUnit(file, platform::OpenStatus::Old);
            // Starting from -1 shows that the readers set both numbers, also for the matrix with 0
            // rows.
            int nr = -1, nc = -1;
            if (reals) {
                // The extra place at the end has to keep its -5, or the reader stored one value
                // too many.
                std::vector<float> back(values.size() + 1, -5.0f);
                // The header is asked for in small letters although it was written as "ABCD": the
                // search must not depend on letter case.
                readReals(unit, "abcd", back, nr, nc);
                ASSERT_EQ(err.trimmed(), "");
                for (std::size_t k = 0; k < values.size(); ++k) ASSERT_EQ(back[k], static_cast<float>(values[k]));
                EXPECT_EQ(back.back(), -5.0f);
            } else {
                std::vector<int> back(values.size() + 1, -5);
                FixedString longName(70);
                // The vector is one place longer than needed, which the reader accepts; it does
                // not ask for an exact fit.
                headerarray::getivn(unit, "ABCD", back, static_cast<int>(back.size()), 1, nr, nc, longName, err);
                ASSERT_EQ(err.trimmed(), "");
                EXPECT_EQ(longName.trimmed(), "long name");
                EXPECT_TRUE(std::equal(values.begin(), values.end(), back.begin()));
                EXPECT_EQ(back.back(), -5);
            }
            EXPECT_EQ(nr, c.nr);
            EXPECT_EQ(nc, c.nc);
            closeFile(unit);
        }
    }
}

TEST_F(MatricesTest, SubMatricesInMemory) {
    // A 2 x 3 real matrix written from a 5 x 5 array: one record, column by column.
    std::vector<float> square(25);
    // The values depend on row and column, so a writer that steps by 2 rows instead of the array's
    // 5 would put wrong numbers into the record.
    for (int j = 1; j <= 5; ++j)
        for (int i = 1; i <= 5; ++i) square[static_cast<std::size_t>((j - 1) * 5 + i - 1)] = static_cast<float>(valueAt(i, j));
    int unit = openUnit("square.har");
    headerarray::putrm(unit, "ABCD", square, 5, 5, 2, 3, "long name", err);
    ASSERT_EQ(err.trimmed(), "");
    closeFile(unit);
    // The record must say 2 x 3, the size of the part written, and show nothing of the 5 x 5 array
    // around it.
    expectRecords("square.har", 2, 3, {{1, 1, 2, 1, 3}}, true);

    // Rows 2-4 of columns 3-6 of a 6 x 7 matrix, read back into rows 4-6
    // of columns 1-4 of an 8 x 5 matrix; nothing else of it changes.
    std::vector<int> source(42);
    for (int j = 1; j <= 7; ++j)
        for (int i = 1; i <= 6; ++i) source[static_cast<std::size_t>((j - 1) * 6 + i - 1)] = valueAt(i, j);
    unit = openUnit("section.har");
    // The arguments are the full size 6 x 7, the first row 2 and column 3, then the 3 rows and 4
    // columns to write.
    headerarray::putis(unit, "SECT", source, 6, 7, 2, 3, 3, 4, "section", err);
    ASSERT_EQ(err.trimmed(), "");
    std::vector<int> target(40, -1);
    FixedString longName(70);
    // The same order for the target: full size 8 x 5, beginning at row 4 and column 1, size 3 x 4.
    // The size has to be that on the file.
    headerarray::getisc(unit, "SECT", target, 8, 5, 4, 1, 3, 4, longName, err);
    ASSERT_EQ(err.trimmed(), "");
    for (int j = 1; j <= 5; ++j)
        for (int i = 1; i <= 8; ++i) {
            const int got = target[static_cast<std::size_t>((j - 1) * 8 + i - 1)];
            // Inside the section, target (4, 1) holds source (2, 3), which is 300002, and target
            // (6, 4) holds source (4, 6), which is 600004. Elsewhere the -1 must remain.
            const bool inside = i >= 4 && i <= 6 && j <= 4;
            EXPECT_EQ(got, inside ? valueAt(i - 4 + 2, j + 2) : -1) << i << "," << j;
        }
}

TEST_F(MatricesTest, ReadersAcceptAnyCuttingThatAddsUp) {
    // A 3 x 2 matrix in two records of rows 1 and rows 2-3 of both columns.
    ha_testing::writeRecordsFile(
        "rows.har", {"ROWS", ha_testing::amountRecord("2I", "FULL", "", {3, 2}),
                     matrixRecord(2, 3, 2, 1, 1, 1, 2, {11, 12}),
                     matrixRecord(1, 3, 2, 2, 3, 1, 2, {21, 31, 22, 32})});
    // The writers would put this small matrix into one record. The readers have to place values by
    // the row and column ranges of a record, not simply one after another.
    const int unit = openUnit("rows.har", platform::OpenStatus::Old);
    std::vector<int> vector(6, 0);
    int nr = 0, nc = 0;
    FixedString longName(70);
    headerarray::getivn(unit, "ROWS", vector, 6, 1, nr, nc, longName, err);
    ASSERT_EQ(err.trimmed(), "");
    // The first record fills places 1 and 4, and the second fills 2, 3, 5 and 6 between and after
    // them.
    EXPECT_EQ(vector, (std::vector<int>{11, 21, 31, 12, 22, 32}));
    // The target has 4 rows for a matrix of 3, so the fourth place of both columns is passed over
    // and keeps its 0.
    std::vector<int> matrix(4 * 2, 0);
    headerarray::getimc(unit, "ROWS", matrix, 4, 2, 3, 2, longName, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(matrix, (std::vector<int>{11, 21, 31, 0, 12, 22, 32, 0}));
}

TEST_F(MatricesTest, SizeAndRoomFailuresOfTheReaders) {
    const std::vector<int> values = columnMajor(3, 4);
    int unit = openUnit("m.har");
    headerarray::putiv(unit, "ABCD", values, 12, 1, 3, 4, "m", err);
    // A character array on the same file, used further down for the refusal of a wrong data type.
    headerarray::putcv(unit, "CHAR", services::CharArrayView{"abc", 3, 1}, 1, 1, 1, 3, "c", err);
    ASSERT_EQ(err.trimmed(), "");
    // Drops the echo of the two writes, so that the exact comparison of lines below sees the
    // messages of the reader alone.
    cap.clear();
    std::vector<int> m(100, -1);
    FixedString longName(70);

    // 4 x 3 has the same 12 values as 3 x 4 and is refused all the same: rows and columns are
    // compared one by one, not their product. The trace shows that getimc works through getisc.
    headerarray::getimc(unit, "ABCD", m, 10, 10, 4, 3, longName, err);
    EXPECT_EQ(err.trimmed(), "E-SIZES DO NOT MATCH");
    EXPECT_EQ(textLines(), (std::vector<std::string>{
                               "   ** Unable to read matrix with header 'ABCD'.",
                               "   The integer matrix on the file has", "     3 rows and 4 columns.",
                               "   This does not match the specified size of", "     4 rows and 3 columns.",
                               "   (ERROR RETURN FROM ROUTINE: GETISC)", "   (E-SIZES DO NOT MATCH)",
                               "   (ERROR RETURN FROM ROUTINE: GETIMC)"}));

    err.clear();
    cap.clear();
    // The size asked for is now right, but the array has 2 rows where 3 are needed. Its 20 places
    // would hold 12 values, yet the rows have to fit by themselves.
    headerarray::getimc(unit, "ABCD", m, 2, 10, 3, 4, longName, err);
    EXPECT_EQ(err.trimmed(), "E-INSUFFICIENT MEMORY TO READ DATA");
    EXPECT_TRUE(hasLine("   ** Unable to read matrix with header 'ABCD'."));
    EXPECT_TRUE(hasLine("  Insufficient memory has been allocated to read this"));
    EXPECT_TRUE(hasLine("   integer matrix, because"));
    EXPECT_TRUE(hasLine("     (i) the matrix on the file has 3 rows"));
    EXPECT_TRUE(hasLine("         and 4 columns, but"));
    EXPECT_TRUE(hasLine("    (ii) you are attempting to read into an integer matrix in"));
    EXPECT_TRUE(hasLine("         memory with 2 rows and 10 columns altogether,"));
    EXPECT_TRUE(hasLine("         starting in row 1 and column 1."));
    EXPECT_TRUE(hasLine("  This can only be remedied by increasing the size of the"));
    EXPECT_TRUE(hasLine("   matrix in (ii) to at least 3 rows and 4 columns."));
    EXPECT_TRUE(hasLine("    (You may be able to do this by increasing one or more"));
    EXPECT_TRUE(hasLine("     parameter values, as declared in the main program.)"));
    // Neither refusal so far may have stored a value, so the sizes are checked before anything is
    // put into the array.
    EXPECT_TRUE(std::all_of(m.begin(), m.end(), [](int v) { return v == -1; }));

    err.clear();
    cap.clear();
    int nr = 0, nc = 0;
    // Twelve values from position 5 end at 5 + 12 - 1 = 16, one more than the 15 given. With 16
    // the next call goes through, which fixes the limit from both sides.
    headerarray::getivn(unit, "ABCD", m, 15, 5, nr, nc, longName, err);
    EXPECT_EQ(err.trimmed(), "E-INSUFFICIENT MEMORY TO READ DATA");
    EXPECT_TRUE(hasLine("    (ii) you are attempting to read into an integer vector in"));
    EXPECT_TRUE(hasLine("         memory of total size 15,"));
    EXPECT_TRUE(hasLine("         starting in position 5."));
    EXPECT_TRUE(hasLine("   vector in (ii) to at least 16."));
    err.clear();
    headerarray::getivn(unit, "ABCD", m, 16, 5, nr, nc, longName, err);
    EXPECT_EQ(err.trimmed(), "");

    err.clear();
    cap.clear();
    headerarray::getimc(unit, "CHAR", m, 10, 10, 1, 3, longName, err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected data type and storage method");
    EXPECT_TRUE(hasLine("  Expected integer data, found character data"));
    EXPECT_TRUE(hasLine("   at header 'CHAR'."));

    err.clear();
    headerarray::getimc(unit, "NONE", m, 10, 10, 1, 3, longName, err);
    EXPECT_EQ(err.trimmed(), "E-HEADER NOT FOUND");
    EXPECT_TRUE(hasLine("  There is no header 'NONE' on the file."));

    err.clear();
    cap.clear();
    // A header of five characters is refused for its length, although its first four are on the
    // file.
    headerarray::getimc(unit, "ABCDE", m, 10, 10, 3, 4, longName, err);
    EXPECT_EQ(err.trimmed(), "E-UNEXPECTED HEADER LENGTH");
    EXPECT_TRUE(traced("GETISC"));
}

// Damaged data records: each fails with its check, and no value lands
// outside the caller's array (nor, for a record that fails, anywhere).
TEST_F(MatricesTest, DamagedRecordsNeverStoreOutsideTheArray) {
    struct Case {
        const char* what;
        std::vector<std::string> records;  // the data records of a 2 x 2 matrix
        const char* error;
    };
    // Sound apart from its prefix, so that no other check can be the one that fails.
    std::string notBlank = matrixRecord(1, 2, 2, 1, 2, 1, 2, {1, 2, 3, 4});
    notBlank.replace(0, 4, "XXXX");
    // Type 2 and type 3 errors come from checks on the record's own numbers; type 4 shows at the
    // end, when the values are counted. Three records of 4 values pass one by one, but 12 is not
    // the 4 of a 2 x 2 matrix. The 9 x 1 matrix agrees with itself and fails because the room is 4
    // places, or 2 rows.
    const Case cases[] = {
        {"prefix not blank", {notBlank}, "E--TYPE: 2  POSITION: 205"},
        {"last row beyond the rows", {matrixRecord(1, 2, 2, 1, 3, 1, 2, {1, 2, 3, 4, 5, 6})}, "E--TYPE: 2  POSITION: 260"},
        {"last column beyond the columns", {matrixRecord(1, 2, 2, 1, 2, 2, 3, {1, 2, 3, 4})}, "E--TYPE: 2  POSITION: 270"},
        {"first row 0", {matrixRecord(1, 2, 2, 0, 2, 1, 2, {1, 2, 3, 4, 5, 6})}, "E--TYPE: 2  POSITION: 220"},
        {"rows reversed", {matrixRecord(1, 2, 2, 2, 1, 1, 2, {})}, "E--TYPE: 2  POSITION: 240"},
        {"negative rows", {matrixRecord(1, -1, -1, 1, -1, 1, -1, {})}, "E--TYPE: 3  POSITION: 300"},
        {"matrix larger than the room", {matrixRecord(1, 9, 1, 1, 9, 1, 1, std::vector<int>(9, 7))}, "E--TYPE: 3  POSITION: 310"},
        {"size changes between records",
         {matrixRecord(2, 2, 2, 1, 2, 1, 1, {1, 2}), matrixRecord(1, 3, 2, 1, 3, 2, 2, {3, 4, 5})},
         "E--TYPE: 3  POSITION: 330"},
        {"counter not falling",
         {matrixRecord(2, 2, 2, 1, 2, 1, 1, {1, 2}), matrixRecord(2, 2, 2, 1, 2, 2, 2, {3, 4})},
         "E--TYPE: 2  POSITION: 210"},
        {"more values than the matrix holds",
         {matrixRecord(3, 2, 2, 1, 2, 1, 2, {1, 2, 3, 4}), matrixRecord(2, 2, 2, 1, 2, 1, 2, {5, 6, 7, 8}),
          matrixRecord(1, 2, 2, 1, 2, 1, 2, {9, 9, 9, 9})},
         "E--TYPE: 4  POSITION: 360"},
        {"fewer values than the matrix holds", {matrixRecord(1, 2, 2, 1, 2, 1, 1, {1, 2})}, "E--TYPE: 4  POSITION: 360"},
        {"record shorter than its values", {matrixRecord(1, 2, 2, 1, 2, 1, 2, {1, 2, 3})}, "E--READ ERROR"},
        {"file ends inside the matrix", {matrixRecord(2, 2, 2, 1, 2, 1, 1, {1, 2})}, "E--END OF FILE DURING READ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The amount-of-data record says 2 x 2 in every case, so the damage lies in the data
        // records alone.
        std::vector<std::string> records{"DAMG", ha_testing::amountRecord("2I", "FULL", "", {2, 2})};
        records.insert(records.end(), c.records.begin(), c.records.end());
        ha_testing::writeRecordsFile("damaged.har", records);
        const int unit = openUnit("damaged.har", platform::OpenStatus::Old);
        // The vector reader gets 4 places of a longer array, the matrix
        // reader a 2 x 2 matrix inside a longer array.
        for (bool vector : {true, false}) {
            err.clear();
            // The first pass stops wherever its error appears, so the second one has to begin from
            // the start of the file.
            ASSERT_EQ(platform::rewindUnit(unit), 0);
            bool found = false;
            headerarray::ps4bfs(unit, "DAMG", found, err);
            FixedString type(2), storage(4), longName(70), work(4);
            int ndim = 0;
            std::array<int, 7> dims{};
            headerarray::rdr2ha(unit, type, storage, 7, ndim, dims, longName, err);
            ASSERT_EQ(err.trimmed(), "");
            // The readers are told of the first 4 places. The other 8 belong to the same vector,
            // so a store beyond the limit shows as a changed -1 and does not damage other memory.
            std::vector<int> memory(12, -1);
            int nr = 0, nc = 0;
            if (vector)
                headerarray::xr2i1b(unit, 4, memory, 1, nr, nc, "    ", work, err);
            else
                headerarray::xr2i2b(unit, 2, 2, memory, 1, 1, nr, nc, "    ", work, err);
            EXPECT_EQ(err.trimmed(), c.error);
            EXPECT_TRUE(std::all_of(memory.begin() + 4, memory.end(), [](int v) { return v == -1; }));
            // A first record that fails its checks has stored nothing.
            const std::string_view error(c.error);
            // Files with several records are left out because an earlier good record may rightly
            // have stored its values. Type 4 and read errors are left out as well, as they can
            // appear after values have been stored.
            if (c.records.size() == 1 && (error.starts_with("E--TYPE: 2") || error.starts_with("E--TYPE: 3"))) {
                EXPECT_TRUE(std::all_of(memory.begin(), memory.end(), [](int v) { return v == -1; }));
            }
        }
        closeFile(unit);
    }
}

TEST_F(MatricesTest, EchoLines) {
    const std::array<int, 6> values{1, 2, 3, 4, 5, 6};
    struct Case {
        const char* setting;
        const char* header;
        bool echoed;
    };
    // Headers beginning with XX, in either letter case, are not echoed even with the setting on.
    // "XABC" shows that a single X is not enough.
    const Case cases[] = {
        {"on", "ABCD", true},  {"local", "ABCD", true}, {"off", "ABCD", false},
        {"on", "XXNB", false}, {"on", "xxab", false},   {"on", "Xxab", false},
        {"on", "xXab", false}, {"on", "XABC", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.setting) + " " + c.header);
        // The setting outlasts the call, so it is made anew for each case before anything is
        // written.
        services::qvseha(c.setting, err);
        cap.clear();
        const int unit = openUnit("echo.har");
        headerarray::putiv(unit, c.header, values, 6, 1, 2, 3, "echo", err);
        // An ordinary header as a control: its line must appear unless the setting is off, so a
        // missing line for the other header is due to that header.
        headerarray::putrv(unit, "REAL", std::vector<float>(6, 1.0f), 6, 1, 3, 2, "echo", err);
        std::vector<int> back(6);
        FixedString longName(70);
        headerarray::getimc(unit, c.header, back, 2, 3, 2, 3, longName, err);
        ASSERT_EQ(err.trimmed(), "");
        const std::string header(c.header);
        std::vector<std::string> expected;
        // The lines are expected in the order of the calls: integer matrix written, real matrix
        // written, integer matrix read. The real matrix is not read back, so it has one line at
        // most.
        if (c.echoed)
            expected.push_back("   (Integer matrix with 2 rows and 3 columns written. Header '" + header + "')");
        if (std::string_view(c.setting) != "off")
            expected.push_back("   (Real matrix with 3 rows and 2 columns written. Header 'REAL')");
        if (c.echoed) expected.push_back("   (Integer matrix with 2 rows and 3 columns read. Header '" + header + "')");
        EXPECT_EQ(outLines(), expected);
        closeFile(unit);
    }
}

TEST_F(MatricesTest, FailedChecksOfTheRecordWritersAreInternalErrors) {
    const std::array<int, 6> values{};
    const int unit = openUnit("w.har");
    // Six values from position 2 would end at position 7 of a vector of 6.
    headerarray::xw1i2b(unit, 6, values, 2, 2, 3, 8000, "    ", err);
    EXPECT_EQ(err.trimmed(), "E--TYPE: 1  POSITION: 140");
    EXPECT_TRUE(advised());
    EXPECT_TRUE(traced("XW1I2B"));

    err.clear();
    // Two rows from row 2 would need a third row, which the 2 x 3 array does not have. The columns
    // fit.
    headerarray::xw2r2b(unit, 2, 3, std::vector<float>(6), 2, 1, 2, 3, 8000, "    ", err);
    EXPECT_EQ(err.trimmed(), "E--TYPE: 1  POSITION: 170");
    EXPECT_TRUE(traced("XW2R2B"));
}

TEST_F(MatricesTest, WriteFailuresAreReported) {
    // The header record is written with a status check like any other: on
    // a file that cannot be written the write stops there, without an echo.
    ha_testing::writeRecordsFile("readonly.har", {});
    const int unit = openUnit("readonly.har", platform::OpenStatus::Old);
    const std::array<int, 1> one{7};
    headerarray::putiv(unit, "ONE ", one, 1, 1, 1, 1, "one", err);
    EXPECT_EQ(err.trimmed(), "E-WRITE ERROR");
    EXPECT_TRUE(outContains("Is the disk full?"));
    EXPECT_TRUE(traced("PUTIV"));
    // The echo tells the user that a matrix was written, so it must not appear after a failed
    // write.
    EXPECT_FALSE(outContains("Integer matrix with"));
    closeFile(unit);

    // On a full disk a matrix larger than the buffer fails within its data records.
    err.clear();
    cap.clear();
    testing_support::FullFile disk("full.har");
    const int full = openUnit(disk.name(), platform::OpenStatus::OldReadWrite);
    // 3 x 5000 integers take 60000 bytes and two data records.
    const std::vector<int> big = columnMajor(3, 5000);
    headerarray::putim(full, "BIG ", big, 3, 5000, 3, 5000, "big", err);
    EXPECT_EQ(err.trimmed(), "E-WRITE ERROR");
    // The trace follows the calls outwards from the record writer through putis to putim, so the
    // failure is known to come from a data record.
    EXPECT_TRUE(traced("XW2I2B"));
    EXPECT_TRUE(traced("PUTIS"));
    EXPECT_TRUE(traced("PUTIM"));
    EXPECT_FALSE(outContains("Integer matrix with"));
    platform::closeUnit(full);

    // A small array waits in the buffer; when the full disk shows, at a
    // flush, the next write on the unit reports it.
    err.clear();
    cap.clear();
    const int later = openUnit(disk.name(), platform::OpenStatus::OldReadWrite);
    // Success here means that the values were taken into the buffer, not that they reached the
    // disk.
    headerarray::putiv(later, "ONE ", one, 1, 1, 1, 1, "one", err);
    ASSERT_EQ(err.trimmed(), "");
    // The failure shows for the first time here, outside a writing routine. The unit has to
    // remember it for the next write.
    EXPECT_NE(platform::flushUnit(later), 0);
    headerarray::putiv(later, "TWO ", one, 1, 1, 1, 1, "two", err);
    EXPECT_EQ(err.trimmed(), "E-WRITE ERROR");
    EXPECT_TRUE(traced("PUTIV"));
    // The check names the second header because the first write succeeded and may have left its
    // own echo in the output.
    EXPECT_FALSE(outContains("Header 'TWO ')"));
    platform::closeUnit(later);
}

}  // namespace
