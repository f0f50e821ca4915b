// Reading real arrays of up to seven dimensions: straight into a section or
// through the work vector, FULL, sparse and matrix data, the checks made
// before any value is stored, the echo, and the FULL record reader on
// sequential and direct-access files.
#include "headerarray/real_read.h"

#include <gtest/gtest.h>

#include "headerarray/char_arrays.h"
#include "headerarray/header_transfer.h"
#include "headerarray/matrices.h"
#include "headerarray/real_by_header.h"
#include "headerarray/real_write.h"
#include "services/basic_settings.h"
#include "tests/headerarray/real_arrays.h"

namespace {

using ha_testing::dims7;
using ha_testing::fullFirst;
using ha_testing::HeaderArrayTest;
using ha_testing::kOnes;
using ha_testing::LabellingTables;
using ha_testing::rangeRecord;
using ha_testing::Seven;
using ha_testing::valuesRecord;
using services::FixedString;

// Fills arrays before a read, so that a store outside the expected section, or after a refusal,
// shows up as some other number. It has to differ from whatever the tests put in their files. Zero
// would not do, because the sparse cases store zeros.
constexpr float kUntouchedValue = -7.0f;

// Shared by the tests below. A test writes an array with writeWhole, or builds the file by hand,
// then calls read and looks at what the read left behind: the returned array, C, longName, err and
// the work vector. The members keep their contents between reads, so a test that reads in a loop
// clears err and the captured output itself.
class RealReadTest : public ha_testing::RealArrayTest {
protected:
    // Writes the whole of VALUES (dimensions C) at HEADER, FULL or sparse.
    void writeWhole(int unit, std::string_view header, const std::vector<float>& values,
                    const Seven& c, bool sparse = false) {
        // The setting is global, so it is switched on for this one write and put back before the
        // assertion below, which returns from the function when it fails. Left on, it would make
        // later writes sparse too.
        services::qvbas1.WriteSparse = sparse;
        // The write reports into its own text, so err still holds just what the test's own calls
        // put there.
        FixedString own = services::newErrorText();
        ha_testing::writeReal(unit, header, values, c, kOnes, c, own);
        services::qvbas1.WriteSparse = false;
        // A failed ASSERT leaves this helper but not the test that called it. The test goes on to
        // its read, which then fails in its own way.
        ASSERT_EQ(own.trimmed(), "");
    }

    // Reads HEADER into the section (S, C) of an array of declared sizes D
    // filled with kUntouchedValue, through a work vector of DWORK elements.
    std::vector<float> read(int unit, std::string_view header, const Seven& d, const Seven& s,
                            Seven& c, int dwork = 0, bool echo = false) {
        // Allocated for the declared sizes D rather than for the section, so the elements around
        // the section can be checked as well.
        std::vector<float> array(ha_testing::product(d), kUntouchedValue);
        // The work vector is made anew at this size for each read. With the default of 0 it is
        // empty, so a read that succeeds did so without it. A test that wants to see what passed
        // through it must look before the next call.
        work.assign(static_cast<std::size_t>(dwork), kUntouchedValue);
        // C goes in as the sizes expected and may come back changed: a sparse read replaces it
        // with the dimensions found on the file. Callers therefore pass a copy of their expected
        // sizes.
        ha_testing::readReal(unit, header, array, d, s, c, work, false, tables, longName, err, echo);
        return array;
    }

    // Kept as a member, not a local of read, so that tests can check that the values really came
    // by way of it.
    std::vector<float> work;
    LabellingTables tables;
    FixedString longName{70};
};

// Expects the section (S, C) of ARRAY (declared sizes D) to hold VALUES
// (dimensions C, first index fastest) and every other element kUntouchedValue.
void expectSection(const std::vector<float>& array, const Seven& d, const Seven& s, const Seven& c,
                   const std::vector<float>& values) {
    // Position in VALUES. It simply counts up, because the loops below run the first index
    // innermost, which is the order VALUES is stored in.
    std::size_t next = 0;
    std::size_t stride[7];
    stride[0] = 1;
    // Distance in storage between neighbours along each dimension. For D = 5 x 6 x 3 the strides
    // are 1, 5, 30 and then 90 for the remaining dimensions.
    for (std::size_t k = 1; k < 7; ++k) stride[k] = stride[k - 1] * static_cast<std::size_t>(d[k - 1]);
    std::vector<bool> inSection(array.size(), false);
    Seven i{};
    for (i[6] = 0; i[6] < c[6]; ++i[6])
        for (i[5] = 0; i[5] < c[5]; ++i[5])
            for (i[4] = 0; i[4] < c[4]; ++i[4])
                for (i[3] = 0; i[3] < c[3]; ++i[3])
                    for (i[2] = 0; i[2] < c[2]; ++i[2])
                        for (i[1] = 0; i[1] < c[1]; ++i[1])
                            for (i[0] = 0; i[0] < c[0]; ++i[0]) {
                                std::size_t index = 0;
                                for (std::size_t k = 0; k < 7; ++k)
                                    index += static_cast<std::size_t>(s[k] - 1 + i[k]) * stride[k];
                                inSection[index] = true;
                                // ASSERT rather than EXPECT, so that a misplaced section of
                                // thousands of values gives one message and not one for each
                                // element. The number printed counts from 1.
                                ASSERT_EQ(array[index], values[next]) << "element " << next + 1;
                                ++next;
                            }
    // The second pass looks at what the loops did not mark. Without it a read that ran over the
    // edge of the section, for example into the padding row of a 9001 x 3 array, would pass.
    for (std::size_t k = 0; k < array.size(); ++k)
        if (!inSection[k]) {
            ASSERT_EQ(array[k], kUntouchedValue) << "storage index " << k;
        }
}

TEST_F(RealReadTest, ExactDimensionsGoStraightIntoTheSection) {
    struct Case {
        const char* what;
        Seven c;        // the array on the file
        Seven d, s;     // the array in memory and the section
        bool sparse;
    };
    // Apart from its start and padding, each section has the same dimensions as the array on the
    // file. The scalar goes to (2, 2) of a 2 x 2 array, storage index 3. In the seven-dimensional
    // case the first value lands at 1 + 1001 = 1002, since the dimensions of size 1 add nothing to
    // the stride.
    const std::vector<Case> cases = {
        {"scalar", kOnes, dims7({2, 2}), dims7({2, 2}), false},
        {"9000 x 2 at the start of a larger array", dims7({9000, 2}), dims7({9001, 3}), kOnes, false},
        {"3 x 4 x 2 inside a 5 x 6 x 3 array", dims7({3, 4, 2}), dims7({5, 6, 3}), dims7({2, 3, 2}), false},
        {"1000 x 12 over seven dimensions", {1000, 1, 1, 1, 1, 1, 12}, {1001, 1, 1, 1, 1, 1, 13},
         {2, 1, 1, 1, 1, 1, 2}, false},
        {"sparse 3 x 4 x 2 inside a 5 x 6 x 3 array", dims7({3, 4, 2}), dims7({5, 6, 3}),
         dims7({2, 3, 2}), true},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        std::vector<float> values = ha_testing::counting(ha_testing::product(t.c));
        // Keeps one value in three and zeroes the others. Of the 24 values of the 3 x 4 x 2 array
        // those at indices 0, 3, ..., 21 stay, so eight positions are kept and the zeros between
        // them must be restored by the read.
        if (t.sparse)
            for (std::size_t k = 0; k < values.size(); ++k)
                if (k % 3 != 0) values[k] = 0.0f;
        const int unit = openUnit("x.har");
        writeWhole(unit, "ABCD", values, t.c, t.sparse);
        Seven c = t.c;
        err.clear();
        // No work vector size is given, so the work vector is empty. A clean result therefore
        // shows that the values went straight into the section.
        const std::vector<float> array = read(unit, "ABCD", t.d, t.s, c);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(c, t.c);
        EXPECT_EQ(longName.trimmed(), "long name");
        expectSection(array, t.d, t.s, t.c, values);
        closeFile(unit);
    }
}

TEST_F(RealReadTest, DimensionsDifferingByOnesGoThroughTheWorkVector) {
    // The file holds 4 x 5 and the reads below ask for 4 x 1 x 5: the same 20 values in the same
    // order, with a dimension of size 1 put in between.
    const std::vector<float> values = ha_testing::counting(20);
    for (bool sparse : {false, true}) {
        SCOPED_TRACE(sparse ? "sparse" : "full");
        std::vector<float> stored = values;
        if (sparse)
            for (std::size_t k = 0; k < stored.size(); ++k)
                if (k % 4 != 0) stored[k] = 0.0f;
        const int unit = openUnit("w.har");
        writeWhole(unit, "ABCD", stored, dims7({4, 5}), sparse);
        // The section covers rows 2 to 5, column 2 and layers 2 to 6, so it has untouched elements
        // on both sides in the first and third dimensions.
        const Seven d = dims7({6, 2, 7});
        const Seven s = dims7({2, 2, 2});
        // One element too few and exactly enough for the 4 * 5 = 20 values, to pin down the limit
        // from both sides.
        for (int dwork : {19, 20}) {
            SCOPED_TRACE(dwork);
            cap.clear();
            err.clear();
            Seven c = dims7({4, 1, 5});
            const std::vector<float> array = read(unit, "ABCD", d, s, c, dwork);
            if (dwork == 19) {
                // Both kinds of storage refuse 19 elements, but with different texts, and the hint
                // about the WORK array is expected for FULL data.
                EXPECT_EQ(err.trimmed(), sparse ? "E-Not enough room in array" : "E-DWORK too small");
                if (!sparse) {
                    EXPECT_TRUE(hasLine("  Must increase dimension of WORK array."));
                }
                EXPECT_FALSE(advised());
                // The shortage must be noticed before anything is copied into the section, so the
                // whole array still has its filling.
                EXPECT_TRUE(std::all_of(array.begin(), array.end(), [](float v) { return v == kUntouchedValue; }));
                // The checks below are for a successful read. The file stays open, because the
                // pass with 20 elements reads the same array from it again.
                continue;
            }
            ASSERT_EQ(err.trimmed(), "");
            // A sparse read hands back the dimensions found.
            EXPECT_EQ(c, sparse ? dims7({4, 5}) : dims7({4, 1, 5}));
            expectSection(array, d, s, dims7({4, 1, 5}), stored);
            // The work vector holds the values one after another in file order, without the gaps
            // the section has in memory. For the sparse array this includes the zeros that were
            // filled in.
            EXPECT_TRUE(std::equal(stored.begin(), stored.end(), work.begin()));
        }
        closeFile(unit);
    }
}

// A work vector given late is asked for only when the values cannot go
// straight into the section, for as many values as the section takes; when
// it cannot be had, nothing is read.
TEST_F(RealReadTest, AWorkVectorGivenLateIsAskedForOnlyWhenNeeded) {
    const std::vector<float> values = ha_testing::counting(20);
    struct Case {
        const char* what;
        bool sparse;
        Seven c;  // the sizes the read expects
        bool given;
        std::int64_t asked;  // values asked for; 0 not asked
        const char* error;
    };
    const Case cases[] = {
        {"exact", false, dims7({4, 5}), true, 0, ""},
        {"exact sparse", true, dims7({4, 5}), true, 0, ""},
        {"differing by ones", false, dims7({4, 1, 5}), true, 20, ""},
        {"differing by ones, sparse", true, dims7({4, 1, 5}), true, 20, ""},
        {"differing by ones, refused", false, dims7({4, 1, 5}), false, 20, "E-Insufficient memory"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        std::vector<float> stored = values;
        if (t.sparse)
            for (std::size_t k = 0; k < stored.size(); ++k)
                if (k % 4 != 0) stored[k] = 0.0f;
        const int unit = openUnit("late.har");
        writeWhole(unit, "ABCD", stored, dims7({4, 5}), t.sparse);
        // Large enough for either shape from the start (2, 2, 2): 4 x 5 takes columns 2 to 6 in
        // layer 2, while 4 x 1 x 5 takes column 2 in layers 2 to 6.
        const Seven d = dims7({6, 6, 7});
        const Seven s = dims7({2, 2, 2});
        Seven c = t.c;
        std::vector<float> array(ha_testing::product(d), kUntouched);
        // Declared outside the callback because the span handed to the reader points into it and
        // is used after the callback has returned.
        std::vector<float> late;
        std::int64_t asked = 0;
        // Stands in for the caller's allocation. It notes how many values were asked for. Then it
        // either sets the error text and returns false, or provides the space through INTO and
        // DWORK and returns true.
        const headerarray::LateWork give = [&](std::int64_t n, std::span<float>& into, int& dwork,
                                               services::CharField e) {
            asked = n;
            if (!t.given) {
                e.assign("E-Insufficient memory");
                return false;
            }
            // The vector is sized first and the span taken afterwards, since assign may move the
            // storage. DWORK has to agree with the length of the span.
            late.assign(static_cast<std::size_t>(n), kUntouched);
            into = late;
            dwork = static_cast<int>(late.size());
            return true;
        };
        err.clear();
        // Called directly, since read has no parameter for the callback.
        headerarray::fgr7ce(unit, "ABCD", array, d, s, c, false, longName, false, tables.argCountCheck,
                            tables.acdim, tables.coefName, tables.labelsPresent,
                            static_cast<int>(LabellingTables::kEntries), tables.setNameRef(), tables.firstSameSet,
                            tables.codeRef(), tables.setSizes, tables.elad, 20, "MMEL", tables.tableRef(), give, err);
        EXPECT_EQ(err.trimmed(), t.error);
        // Checked for the exact cases as well: there ASKED must still be 0, which means that no
        // space was requested. For 4 x 1 x 5 it must be 4 * 1 * 5 = 20.
        EXPECT_EQ(asked, t.asked);
        // A refusal has to leave the name of the reader in the trace and the array as it was. An
        // empty expected error means that the values must have arrived.
        if (*t.error != '\0') {
            EXPECT_TRUE(traced("FGR7CE"));
            EXPECT_TRUE(std::all_of(array.begin(), array.end(), [](float v) { return v == kUntouched; }));
        } else {
            expectSection(array, d, s, t.c, stored);
        }
        closeFile(unit);
    }
}

TEST_F(RealReadTest, MatricesAreReadAsSevenDimensionalArrays) {
    const std::vector<float> values = ha_testing::counting(12);
    const int unit = openUnit("m.har");
    headerarray::putrm(unit, "MATR", values, 3, 4, 3, 4, "long name", err);
    ASSERT_EQ(err.trimmed(), "");
    {
        SCOPED_TRACE("straight into the first two dimensions");
        // Both matrix dimensions agree with the first two of the section, so the read needs no
        // work vector and is given none. The section starts in row 2 and fills rows 2 to 4 of the
        // four declared.
        Seven c = dims7({3, 4});
        const std::vector<float> array = read(unit, "MATR", dims7({4, 5}), dims7({2, 1}), c);
        ASSERT_EQ(err.trimmed(), "");
        expectSection(array, dims7({4, 5}), dims7({2, 1}), dims7({3, 4}), values);
    }
    {
        SCOPED_TRACE("placed beyond the first two dimensions");
        Seven c = dims7({3, 4});
        // C is still 3 x 4, but the section lies in the second layer, beginning at storage index
        // 12. The comparison with the work vector below shows that the matrix came through it,
        // which needs all 12 elements.
        const std::vector<float> array = read(unit, "MATR", dims7({3, 4, 2}), dims7({1, 1, 2}), c, 12);
        ASSERT_EQ(err.trimmed(), "");
        expectSection(array, dims7({3, 4, 2}), dims7({1, 1, 2}), dims7({3, 4}), values);
        EXPECT_TRUE(std::equal(values.begin(), values.end(), work.begin()));
    }
    {
        SCOPED_TRACE("rows and columns as the second and third dimensions");
        Seven c = dims7({1, 3, 4});
        // The leading 1 moves rows and columns up by one dimension. The order in storage is the
        // same as on the file.
        const std::vector<float> array = read(unit, "MATR", dims7({1, 3, 4}), kOnes, c, 12);
        ASSERT_EQ(err.trimmed(), "");
        expectSection(array, dims7({1, 3, 4}), kOnes, dims7({1, 3, 4}), values);
    }
}

TEST_F(RealReadTest, RefusalsBeforeAnyValueIsStored) {
    // A file with a character array, an integer matrix, an RL array of
    // 4 x 5 and hand-made damaged real arrays.
    ha_testing::writeRecordsFile(
        "bad.har",
        {"RLSM", ha_testing::amountRecord("RL", "FULL", "three dims", {2, 2, 2}), fullFirst(1, kOnes),
         "RLSS", ha_testing::amountRecord("RL", "ABCD", "bad storage", {2, 1, 1, 1, 1, 1, 1}),
         "MSPS", ha_testing::amountRecord("2R", "SPSE", "sparse matrix", {2, 2})});
    const int bad = openUnit("bad.har", platform::OpenStatus::Old);
    const int unit = openUnit("r.har");
    const std::string strings = "abcdefgh";
    headerarray::putcv(unit, "CHAR", services::CharArrayView{strings.data(), 4, 2}, 2, 1, 2, 4,
                       "strings", err);
    const std::vector<int> integers(6, 1);
    headerarray::putim(unit, "INTS", integers, 2, 3, 2, 3, "integers", err);
    writeWhole(unit, "ABCD", ha_testing::counting(20), dims7({4, 5}));
    ASSERT_EQ(err.trimmed(), "");

    struct Case {
        const char* what;
        bool badFile;
        const char* header;
        Seven d, s, c;
        const char* error;
        bool advice;
        std::vector<std::string> lines;
        std::vector<std::string> traces;
    };
    // Where possible a case is wrong in one respect only. The integer array is asked for with its
    // true size of 2 x 3, so its type is what is refused. The 4 x 6 request wants 24 values where
    // the file has 20. The section starting in column 2 would need columns 2 to 6 of an array that
    // has five.
    const std::vector<Case> cases = {
        {"header of 3 characters", false, "ABC", dims7({4, 5}), kOnes, dims7({4, 5}),
         "E-UNEXPECTED HEADER LENGTH", true, {}, {"FGR7CE"}},
        {"missing header", false, "NONE", dims7({4, 5}), kOnes, dims7({4, 5}), "E-HEADER NOT FOUND",
         false, {"  There is no header 'NONE' on the file."}, {"FGR7CE"}},
        {"character data", false, "CHAR", dims7({4, 5}), kOnes, dims7({4, 5}),
         "E-Unexpected data type and storage method", true,
         {"  Expected real data, found character data", "   at header 'CHAR'."}, {"FGR7CE"}},
        {"integer data", false, "INTS", dims7({4, 5}), kOnes, dims7({2, 3}),
         "E-Unexpected data type and storage method", true,
         {"  Expected real data, found integer data", "   at header 'INTS'."}, {"FGR7CE"}},
        {"other amount of data", false, "ABCD", dims7({4, 6}), kOnes, dims7({4, 6}),
         "E-Unexpected amount of data", false,
         {"  Amount of data at header 'ABCD' is not as expected."}, {"FGR7CE"}},
        {"section past the declared sizes", false, "ABCD", dims7({4, 5}), dims7({1, 2}), dims7({4, 5}),
         "E-INSUFFICIENT MEMORY TO READ DATA", false,
         {"   ** Unable to read array with header 'ABCD'.",
          "  because insufficient memory has been allocated to read this array."},
         {"FGR7CE"}},
        {"amount-of-data record of three dimensions", true, "RLSM", dims7({2, 2, 2}), kOnes,
         dims7({2, 2, 2}), "E-Not implemented", true, {}, {"FGR7CE"}},
        {"real array of another storage", true, "RLSS", dims7({2}), kOnes, dims7({2}),
         "E-UNEXPECTED STORAGE METHOD", false, {}, {"RDR2HA", "FGR7CE"}},
        {"sparse matrix", true, "MSPS", dims7({2, 2}), kOnes, dims7({2, 2}),
         "E-UNEXPECTED STORAGE METHOD", false, {}, {"RDR2HA", "FGR7CE"}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        cap.clear();
        err.clear();
        Seven c = t.c;
        // A hundred elements are more than any of these arrays needs, so a shortage of work space
        // cannot be the reason for a refusal.
        const std::vector<float> array = read(t.badFile ? bad : unit, t.header, t.d, t.s, c, 100);
        EXPECT_EQ(err.trimmed(), t.error);
        EXPECT_EQ(advised(), t.advice);
        for (const std::string& line : t.lines) EXPECT_TRUE(hasLine(line)) << line << "\n" << cap.out();
        // The storage cases expect two names: the inner routine that found the error and the
        // reader that passed it on.
        for (const std::string& name : t.traces) EXPECT_TRUE(traced(name)) << name;
        EXPECT_TRUE(std::all_of(array.begin(), array.end(), [](float v) { return v == kUntouchedValue; }));
        // A refused read must not change the sizes the caller asked for.
        EXPECT_EQ(c, t.c);
    }
}

TEST_F(RealReadTest, DataRecordsThatDisagreeWithTheAmountOfDataAreRefused) {
    // Ranges are pairs of first and last index for the seven dimensions: 1 to 4, 1 to 5, then 1 to
    // 1 five times. The second list ends dimension 2 at 6 instead.
    const std::vector<int> whole45 = {1, 4, 1, 5, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const std::vector<int> whole46 = {1, 4, 1, 6, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    const std::vector<float> twenty = ha_testing::counting(20);
    const std::vector<float> twentyFour = ha_testing::counting(24);
    // The first argument of the record builders is the counter of records still to come, the
    // record itself included. One block makes three records, counted 3, 2, 1: the dimensions, the
    // ranges and the values.
    ha_testing::writeRecordsFile(
        "mismatch.har",
        {// The amount of data says 4 x 5; the data records say 4 x 6.
         "SIZE", ha_testing::amountRecord("RL", "FULL", "size", {4, 5, 1, 1, 1, 1, 1}),
         fullFirst(3, dims7({4, 6})), rangeRecord(2, whole46), valuesRecord(1, twentyFour),
         // Data records of six dimensions.
         "DIM6", ha_testing::amountRecord("RL", "FULL", "six", {4, 5, 1, 1, 1, 1, 1}),
         fullFirst(3, dims7({4, 5}), 6), rangeRecord(2, whole45), valuesRecord(1, twenty),
         // A block past the dimensions of the data records.
         "PAST", ha_testing::amountRecord("RL", "FULL", "past", {4, 5, 1, 1, 1, 1, 1}),
         fullFirst(3, dims7({4, 5})), rangeRecord(2, whole46), valuesRecord(1, twentyFour)});
    const int unit = openUnit("mismatch.har", platform::OpenStatus::Old);
    struct Case {
        const char* header;
        bool exact;
        const char* error;
        bool advice;
        std::vector<std::string> traces;
    };
    // The two readers meet the same damage with different checks. For SIZE the exact read finds
    // that six columns do not fit into the five declared. The other has 30 elements of work space,
    // enough for 24 values, and so gets as far as comparing the size with the 20 expected.
    const std::vector<Case> cases = {
        {"SIZE", true, "E-Not enough room in array", false, {"RD7RM", "FGR7CE"}},
        {"SIZE", false, "E-Size mismatch", true, {"FGR7CE"}},
        {"DIM6", true, "E-Unexpected value of DIM", true, {"RD7RM", "FGR7CE"}},
        {"DIM6", false, "E-Not implemented", true, {"RD7RB1", "FGR7CE"}},
        {"PAST", true, "E-Data outside array on file", false, {"RD7RM", "FGR7CE"}},
        {"PAST", false, "E-Data outside array on file", false, {"RD7RB1", "FGR7CE"}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(std::string(t.header) + (t.exact ? " exact" : " through the work vector"));
        cap.clear();
        err.clear();
        // The extra 1 in the middle is what sends the read through the work vector, with the
        // amount of data unchanged at 20.
        Seven c = t.exact ? dims7({4, 5}) : dims7({4, 1, 5});
        const std::vector<float> array = read(unit, t.header, dims7({4, 5, 5}), kOnes, c, 30);
        EXPECT_EQ(err.trimmed(), t.error);
        EXPECT_EQ(advised(), t.advice);
        for (const std::string& name : t.traces) EXPECT_TRUE(traced(name)) << name;
        // Of the two readers, the one that fills the work vector is expected to print this line
        // for data records of six dimensions, and the exact one is not.
        if (std::string_view(t.header) == "DIM6") {
            EXPECT_EQ(hasLine("  Not yet implemented."), !t.exact);
        }
        // Nothing reaches the section from the work vector.
        if (!t.exact) {
            EXPECT_TRUE(std::all_of(array.begin(), array.end(), [](float v) { return v == kUntouchedValue; }));
        }
    }
}

TEST_F(RealReadTest, EchoLinesOfReads) {
    const int unit = openUnit("e.har");
    writeWhole(unit, "ABCD", std::vector<float>(12, 0.0f), dims7({3, 4}), true);
    // Expected to give no echo line, even with both settings on. Its data is FULL, so the line
    // about sparse headers does not apply, and it is the line about the array read that must be
    // missing for this name.
    writeWhole(unit, "xxAB", ha_testing::counting(12), dims7({3, 4}));
    struct Case {
        const char* header;
        bool echo, echoSparse;
        std::vector<std::string> lines;
    };
    // With both settings on, the sparse line comes first, as the reading starts, and the line
    // about the finished read after it.
    const std::vector<Case> cases = {
        {"ABCD", true, false, {" (Read real array, size 3x4, header 'ABCD'.)"}},
        {"ABCD", false, true, {R"(  [Reading sparse header "ABCD".])"}},
        {"ABCD", true, true,
         {R"(  [Reading sparse header "ABCD".])", " (Read real array, size 3x4, header 'ABCD'.)"}},
        {"xxAB", true, true, {}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(std::string(t.header) + (t.echo ? " echoed" : ""));
        // The setting is global, so each pass sets it explicitly and does not depend on the case
        // before.
        services::qvbas1.EchoSparse = t.echoSparse;
        cap.clear();
        Seven c = dims7({3, 4});
        read(unit, t.header, dims7({3, 4}), kOnes, c, 0, t.echo);
        ASSERT_EQ(err.trimmed(), "");
        // The whole list is compared, so an extra line or another order fails as well as a missing
        // line.
        EXPECT_EQ(textLines(), t.lines);
    }
}

TEST_F(RealReadTest, FullRecordReaderOnBothKindsOfFile) {
    const Seven c = dims7({9000, 2});
    const std::vector<float> values = ha_testing::counting(18000);
    // The section fits the declared sizes exactly at its far end: rows 3 to 9002 and columns 2 to
    // 3. It starts at storage index 2 + 9002 = 9004, and its last element is the last of the
    // array.
    const Seven d = dims7({9002, 3});
    const Seven s = dims7({3, 2});
    {
        SCOPED_TRACE("direct access");
        const int unit = openDirect("d.bin", 8000 * 4);
        // The values start at record 2 of the file. The reader below has to be told the same
        // number, since on a direct-access file the position is given by the caller. The 18000
        // values do not fit into one record of 8000 * 4 bytes.
        headerarray::wr7rm(unit, "dir", "", 2, c, values, kOnes, c, 8000, err);
        ASSERT_EQ(err.trimmed(), "");
        std::vector<float> array(ha_testing::product(d), kUntouchedValue);
        Seven got{};
        headerarray::rd7rm(unit, "dir", "", 2, d, array, s, got, err);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(got, c);
        expectSection(array, d, s, c, values);

        // A record past the end of the file.
        cap.clear();
        headerarray::rd7rm(unit, "dir", "", 7, d, array, s, got, err);
        EXPECT_EQ(err.trimmed(), "E--READ ERROR");
        EXPECT_TRUE(hasLine("  Reading record number 7."));
        EXPECT_TRUE(traced("RD7RM"));

        // A block whose ranges pass the dimensions of its first record:
        // refused before any of its values is stored.
        const std::string first = ha_testing::i4(2) + ha_testing::ints({7, 2, 2, 1, 1, 1, 1, 1});
        // The block claims rows 1 to 3 and columns 1 to 2 and does carry the six values for them,
        // but the first record gives the array as 2 x 2. Only the comparison of the two can find
        // this.
        const std::string block = ha_testing::i4(1) +
                                  ha_testing::ints({1, 3, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}) +
                                  ha_testing::reals(ha_testing::counting(6));
        ASSERT_EQ(platform::writeDirect(unit, 20, first), 0);
        ASSERT_EQ(platform::writeDirect(unit, 21, block), 0);
        cap.clear();
        err.clear();
        // A fresh array, because the earlier one already holds the values of the successful read.
        std::vector<float> untouched(ha_testing::product(d), kUntouchedValue);
        headerarray::rd7rm(unit, "dir", "", 20, d, untouched, s, got, err);
        EXPECT_EQ(err.trimmed(), "E-Data outside array on file");
        EXPECT_TRUE(traced("RD7RM"));
        EXPECT_EQ(untouched, std::vector<float>(ha_testing::product(d), kUntouchedValue));
        closeFile(unit);
    }
    {
        SCOPED_TRACE("sequential, no blocks");
        // An array of 9000 x 0 has no values, so its first record is also the last one and has
        // counter 1.
        ha_testing::writeRecordsFile("n.har", {fullFirst(1, dims7({9000, 0}))});
        const int unit = openUnit("n.har", platform::OpenStatus::Old);
        err.clear();
        // The room is checked as for any other array: 9000 rows must fit.
        std::vector<float> array(9000, kUntouchedValue);
        Seven got{};
        headerarray::rd7rm(unit, "seq", "    ", 0, dims7({9000, 1}), array, kOnes, got, err);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(got, dims7({9000, 0}));
        EXPECT_EQ(array, std::vector<float>(9000, kUntouchedValue));
    }
    {
        SCOPED_TRACE("sequential refusals");
        const std::vector<int> whole = {1, 2, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        struct Case {
            const char* what;
            const char* access;
            std::vector<std::string> records;
            const char* error;
            bool advice;
        };
        // The section starts at (1, 2) of a 2 x 3 array, which leaves columns 2 and 3. A 2 x 2
        // array fits there, so those cases fail for the reason named, while 2 x 3 would need a
        // fourth column. Replacing the first character by x spoils one of the four blanks and
        // keeps the rest of the record.
        const std::vector<Case> cases = {
            {"access", "xyz", {fullFirst(3, dims7({2, 2}))}, "E-Unexpected access type", false},
            {"counter of the range record", "seq",
             {fullFirst(3, dims7({2, 2})), rangeRecord(1, whole), valuesRecord(0, {1, 2, 3, 4})},
             "E-NREC not as expected", true},
            {"counter of the values record", "seq",
             {fullFirst(3, dims7({2, 2})), rangeRecord(2, whole), valuesRecord(2, {1, 2, 3, 4})},
             "E-NREC not as expected", true},
            {"blanks of the values record", "seq",
             {fullFirst(3, dims7({2, 2})), rangeRecord(2, whole), "x" + valuesRecord(1, {1, 2, 3, 4}).substr(1)},
             "E-Expected blanks not found", false},
            {"no dimensions", "seq", {fullFirst(3, dims7({2, 2}), 0)}, "E-DIM out of range", true},
            {"too large for the section", "seq",
             {fullFirst(3, dims7({2, 3})), rangeRecord(2, whole), valuesRecord(1, {1, 2, 3, 4})},
             "E-Not enough room in array", false},
        };
        for (const Case& t : cases) {
            SCOPED_TRACE(t.what);
            ha_testing::writeRecordsFile("q.har", t.records);
            const int unit = openUnit("q.har", platform::OpenStatus::Old);
            cap.clear();
            err.clear();
            std::vector<float> array(6, kUntouchedValue);
            Seven got{};
            headerarray::rd7rm(unit, t.access, "    ", 0, dims7({2, 3}), array, dims7({1, 2}), got, err);
            EXPECT_EQ(err.trimmed(), t.error);
            EXPECT_EQ(advised(), t.advice);
            EXPECT_TRUE(traced("RD7RM"));
            closeFile(unit);
        }
        cap.clear();
        err.clear();
        std::vector<float> array(1);
        Seven got{};
        // No file has been opened as unit 0 here. The length of the blanks must therefore be
        // refused before anything is read.
        headerarray::rd7rm(0, "seq", std::string(201, ' '), 0, kOnes, array, kOnes, got, err);
        EXPECT_EQ(err.trimmed(), "E-Blanks too long");
        EXPECT_TRUE(advised());
    }
}

// FULL arrays of many blocks, cut by the writers in each of their ways, read
// back whole: straight into the array (where the blocks after the first
// are read in batches), into a section that starts elsewhere (the blocks
// are then not one piece of the array) and through the work vector.
TEST_F(RealReadTest, ArraysOfManyBlocksReadBackWhole) {
    struct Case {
        const char* what;
        Seven c;
    };
    // With MMRECL 20 a record holds 16 values.
    const Case cases[] = {
        {"runs of dimension 1", dims7({40, 7, 2})},
        {"runs of dimension 2", dims7({5, 40, 3})},
        {"single indices above a run", dims7({2, 2, 9, 5, 3})},
        {"one block", dims7({2, 8})},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        const std::vector<float> values = ha_testing::counting(ha_testing::product(t.c));
        const int unit = openUnit("many.har");
        FixedString own = services::newErrorText();
        ha_testing::writeReal(unit, "MANY", values, t.c, kOnes, t.c, own, false, 20);
        ASSERT_EQ(own.trimmed(), "");

        Seven c = t.c;
        // Declared sizes and section are both the full array, so the values are contiguous in
        // memory as well as on the file.
        EXPECT_EQ(read(unit, "MANY", t.c, kOnes, c), values);
        EXPECT_EQ(err.trimmed(), "");

        Seven d = t.c;
        // Two more rows and one more layer, with the section starting at row 3 and layer 2. For 40
        // x 7 x 2 that is rows 3 to 42 of 42 and layers 2 to 3 of 3, so the padding separates each
        // column from the next.
        d[0] += 2;
        d[2] += 1;
        const Seven s = dims7({3, 1, 2});
        c = t.c;
        expectSection(read(unit, "MANY", d, s, c), d, s, t.c, values);
        EXPECT_EQ(err.trimmed(), "");

        Seven compact = kOnes;
        std::size_t used = 0;
        for (int v : t.c)
            if (v != 1) compact[used++] = v;
        if (compact != t.c) {
            c = compact;
            expectSection(read(unit, "MANY", compact, kOnes, c, static_cast<int>(values.size())), compact,
                          kOnes, compact, values);
            EXPECT_EQ(err.trimmed(), "");
        }
        closeFile(unit);
    }
}

// FULL data cut into blocks otherwise than the writers cut them, and
// damaged records among many blocks: read, or refused with the error of
// the record that is wrong, wherever it lies.
TEST_F(RealReadTest, BlocksCutOtherwiseOrDamagedAmongManyBlocks) {
    const Seven c = dims7({5, 40, 3});
    const std::vector<float> values = ha_testing::counting(600);
    {
        const int unit = openUnit("written.har");
        ha_testing::writeReal(unit, "MANY", values, c, kOnes, c, err, false, 20);
        ASSERT_EQ(err.trimmed(), "");
        closeFile(unit);
    }
    const std::vector<std::string> written = ha_testing::recordsOf("written.har");
    // Three records come before the blocks: header, amount of data and dimensions. Each block adds
    // two. With three columns to a block, 40 columns take 14 blocks, and three layers of them make
    // 42. The record numbers of the damage cases below depend on this layout.
    ASSERT_EQ(written.size(), 3u + 2 * 42);

    // Blocks of dimension 2 in runs of 1, 2, 3, 4, ... indices, each index
    // of dimension 3 in turn, the last block first.
    std::vector<std::string> irregular = {written[0], written[1]};
    std::vector<std::pair<std::vector<int>, std::vector<float>>> blocks;
    // For each layer the runs are columns 1, 2-3, 4-6, 7-10, 11-15, 16-21, 22-28, 29-36 and 37-40,
    // the last cut short by the limit of 40. That gives nine blocks a layer and 27 in all, some of
    // them larger than the 16 values the writer put into a record.
    for (int i3 = 1; i3 <= 3; ++i3)
        for (int from = 1, run = 1; from <= 40; from += run, ++run) {
            const int to = std::min(from + run - 1, 40);
            std::vector<float> block;
            // A layer has 5 * 40 = 200 values and a column 5, which gives the place of element (i,
            // j, i3) in VALUES, all indices counting from 1.
            for (int j = from; j <= to; ++j)
                for (int i = 1; i <= 5; ++i) block.push_back(values[static_cast<std::size_t>((i3 - 1) * 200 + (j - 1) * 5 + i - 1)]);
            blocks.push_back({{1, 5, from, to, i3, i3, 1, 1, 1, 1, 1, 1, 1, 1}, block});
        }
    // With the last block in front, the blocks no longer follow storage order. A reader has to
    // place each by its ranges and cannot just append. This is done before the counters are given
    // out, so they still run down properly.
    std::rotate(blocks.begin(), blocks.end() - 1, blocks.end());
    // Two records for each of the 27 blocks and one for the dimensions: the counter starts at 55
    // and reaches 1 with the last values record.
    int left = 2 * static_cast<int>(blocks.size()) + 1;
    irregular.push_back(fullFirst(left--, c));
    for (const auto& [ranges, block] : blocks) {
        irregular.push_back(rangeRecord(left--, ranges));
        irregular.push_back(valuesRecord(left--, block));
    }
    ha_testing::writeRecordsFile("irregular.har", irregular);
    {
        const int unit = openUnit("irregular.har", platform::OpenStatus::Old);
        Seven got = c;
        EXPECT_EQ(read(unit, "MANY", c, kOnes, got), values);
        EXPECT_EQ(err.trimmed(), "");
        closeFile(unit);
    }

    // Damage to record R of the written file (3 + 2b is the range record of
    // block b, from 0; 4 + 2b its values record).
    struct Case {
        const char* what;
        std::size_t record;
        std::string replacement;  // empty: the file ends before the record
        const char* error;
    };
    // The intact range record of block B. The cases take it as a base so that a record differs
    // from the written one in the damaged part alone.
    const auto range = [&](std::size_t b) { return written[3 + 2 * b]; };
    // The damage lies well behind the first block, in the part that is read in batches. Block 33
    // covers columns 16 to 18 of layer 3. Its replacement keeps the counter, found after the four
    // blanks, and still spans three columns, 39 to 41, but the last one does not exist. The short
    // values record loses four bytes, which is one value.
    const std::vector<Case> cases = {
        {"counter of a values record", 4 + 2 * 30, valuesRecord(5, std::vector<float>(15)), "E-NREC not as expected"},
        {"blanks of a range record", 3 + 2 * 20, "x" + range(20).substr(1), "E-Expected blanks not found"},
        {"range outside the array", 3 + 2 * 33,
         rangeRecord(ha_testing::intAt(range(33), 4), {1, 5, 39, 41, 3, 3, 1, 1, 1, 1, 1, 1, 1, 1}),
         "E-Data outside array on file"},
        {"values record one value short", 4 + 2 * 12, written[4 + 2 * 12].substr(0, written[4 + 2 * 12].size() - 4),
         "E--READ ERROR"},
        {"file cut", 3 + 2 * 25, "", "E--END OF FILE DURING READ"},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        std::vector<std::string> damaged = written;
        if (t.replacement.empty())
            damaged.resize(t.record);
        else
            damaged[t.record] = t.replacement;
        ha_testing::writeRecordsFile("damaged.har", damaged);
        const int unit = openUnit("damaged.har", platform::OpenStatus::Old);
        // Both readers must report the same error for the same damage. The trace tells which of
        // them did the reading.
        for (const bool exact : {true, false}) {
            SCOPED_TRACE(exact ? "exact" : "through the work vector");
            err.clear();
            cap.clear();
            // The added 1 sends the read through the work vector, which then needs room for all 5
            // * 40 * 3 = 600 values.
            Seven got = exact ? c : dims7({5, 1, 40, 3});
            read(unit, "MANY", got, kOnes, got, exact ? 0 : 600);
            EXPECT_EQ(err.trimmed(), t.error);
            EXPECT_TRUE(traced(exact ? "RD7RM" : "RD7RB1"));
        }
        closeFile(unit);
    }
}

// FULL data whose records store fewer values than the array has elements
// (a first record announcing too few records, a block with an empty range)
// are refused by every reader of FULL data, not taken for success with the
// caller's array left as it was.
TEST_F(RealReadTest, FullValuesMustAddUpToTheShape) {
    struct Shape {
        const char* what;
        Seven c;
    };
    const Shape shapes[] = {{"scalar", kOnes}, {"2 x 3 x 2", dims7({2, 3, 2})}};
    struct Damage {
        const char* what;
        int nrec;
        // Range of dimension 1 (first, last); 0, 0 for the whole dimension.
        int first, last;
    };
    // NREC 3 announces one block, and 1 or less announces none. The last two entries keep the
    // right counters but give dimension 1 the range 1 to 0 or 2 to 1. Either one is empty, so the
    // block holds no values whatever the other dimensions say.
    const Damage damages[] = {
        {"valid", 3, 0, 0},         {"NREC 1", 1, 0, 0},     {"NREC 0", 0, 0, 0},
        {"NREC -1", -1, 0, 0},      {"last 0", 3, 1, 0},     {"first = last + 1", 3, 2, 1},
    };
    for (const Shape& shape : shapes) {
        const std::vector<float> values = ha_testing::counting(ha_testing::product(shape.c));
        for (const Damage& damage : damages) {
            SCOPED_TRACE(std::string(shape.what) + ", " + damage.what);
            const bool valid = std::string_view(damage.what) == "valid";
            std::vector<int> ranges;
            // Builds the ranges of the whole array, for example 1, 2, 1, 3, 1, 2 and then ones for
            // 2 x 3 x 2. The damage below replaces the first pair.
            for (int v : shape.c) ranges.insert(ranges.end(), {1, v});
            if (damage.first != 0) {
                ranges[0] = damage.first;
                ranges[1] = damage.last;
            }
            std::vector<std::string> records = {
                "ARRY", ha_testing::amountRecord("RL", "FULL", "array", std::vector<int>(shape.c.begin(), shape.c.end())),
                fullFirst(damage.nrec, shape.c)};
            // Block records are written where the counter announces them. For an empty range the
            // values record has its blanks and counter but no values, so the file agrees with
            // itself and only the total gives it away.
            if (damage.nrec == 3) {
                records.push_back(rangeRecord(2, ranges));
                records.push_back(valuesRecord(1, damage.first == 0 ? values : std::vector<float>{}));
            }
            ha_testing::writeRecordsFile("short.har", records);
            const int unit = openUnit("short.har", platform::OpenStatus::Old);
            // The outcome of a read by READER, whose trace line is TRACE.
            auto expectOutcome = [&](const std::vector<float>& array, const std::string& reader,
                                     const std::string& trace) {
                SCOPED_TRACE(reader);
                // The comparison takes as many elements as were stored. The copy has no array in
                // memory to offer and is passed VALUES itself, so for it a valid case rests on the
                // empty error text.
                if (valid) {
                    EXPECT_EQ(err.trimmed(), "");
                    EXPECT_EQ(std::vector<float>(array.begin(), array.begin() + static_cast<std::ptrdiff_t>(values.size())),
                              values);
                } else if (reader == "qvtrhd") {
                    // A copy puts the failed check down to its source file.
                    EXPECT_TRUE(contentsFailure("E--TYPE: 4  POSITION: 460", "short.har"));
                    EXPECT_TRUE(traced(trace));
                } else {
                    EXPECT_EQ(err.trimmed(), "E--TYPE: 4  POSITION: 460");
                    // The message must give both totals, the number of values found and the number
                    // the shape needs, for example 0 and 12 for 2 x 3 x 2.
                    EXPECT_TRUE(outContains("Their values are 0 and " + std::to_string(values.size()) + "."));
                    EXPECT_TRUE(traced(trace));
                }
                // Cleared here so that the next reader in the same pass is judged by its own error
                // and trace.
                err.clear();
                cap.clear();
            };

            // Straight into the section (rd7rm) and through the work vector (rd7rb1).
            Seven c = shape.c;
            expectOutcome(read(unit, "ARRY", shape.c, kOnes, c), "exact", "RD7RM");
            c = dims7({2, 1, 3, 2});
            // The scalar is left out because its single value cannot match a request for 2 * 1 * 3
            // * 2 = 12 values.
            if (shape.c != kOnes) {
                read(unit, "ARRY", c, kOnes, c, 12);
                // The work vector is examined and not the returned array, since this is where the
                // reader named in the trace stores the values.
                expectOutcome(work, "work vector", "RD7RB1");
            }
            // Into flat stores.
            std::vector<float> flat(values.size(), kUntouchedValue);
            Seven dims{};
            headerarray::gtrvad(unit, "ARRY", flat, static_cast<int>(flat.size()), "caller", 1, dims, 7,
                                longName, false, err);
            expectOutcome(flat, "gtrvad", "GTRVAD");
            // Copied.
            const int dst = openUnit("copy.har");
            headerarray::qvtrhd("ARRY", unit, dst, err);
            expectOutcome(values, "qvtrhd", "QVTRHD");
            closeFile(dst);
            closeFile(unit);
        }
    }

    // The same on a direct-access file: a first record of NREC 1.
    const int unit = openDirect("d.bin", 100);
    // Counter 1 says that no block follows, although 2 x 3 needs six values. The reader has to
    // refuse after this one record.
    const std::string first = ha_testing::i4(1) + ha_testing::ints({7, 2, 3, 1, 1, 1, 1, 1});
    ASSERT_EQ(platform::writeDirect(unit, 1, first), 0);
    std::vector<float> array(6, kUntouchedValue);
    Seven got{};
    headerarray::rd7rm(unit, "dir", "", 1, dims7({2, 3}), array, kOnes, got, err);
    EXPECT_EQ(err.trimmed(), "E--TYPE: 4  POSITION: 460");
    EXPECT_TRUE(traced("RD7RM"));
    closeFile(unit);
}

TEST_F(RealReadTest, WithoutLabellingFrontEndTracesItsName) {
    const int unit = openUnit("t.har");
    writeWhole(unit, "ABCD", ha_testing::counting(6), dims7({2, 3}));
    // Six elements are enough for the 2 x 3 read. The 2 x 4 request below declares more than the
    // array has, so it relies on being refused before anything is stored.
    std::vector<float> array(6, kUntouchedValue), scratch(6);
    Seven c = dims7({2, 3});
    headerarray::fgtr7c(unit, "ABCD", array, dims7({2, 3}), kOnes, c, false, longName, 6, scratch, 1,
                        err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(array, ha_testing::counting(6));
    // Eight values are asked for and the header has six. The error arises in the inner reader, and
    // both names must appear in the trace, which shows that the front end adds its own.
    c = dims7({2, 4});
    headerarray::fgtr7c(unit, "ABCD", array, dims7({2, 4}), kOnes, c, false, longName, 6, scratch, 1,
                        err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected amount of data");
    EXPECT_TRUE(traced("FGR7CE"));
    EXPECT_TRUE(traced("FGTR7C"));
}

}  // namespace
