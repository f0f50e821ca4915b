// Sparse real arrays: the head and index-and-value records, reading them
// into a section or a one-dimensional array, the refusals of damaged data;
// and FULL data read into a one-dimensional array.
#include "headerarray/sparse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "headerarray/header_search.h"
#include "headerarray/real_write.h"
#include "services/basic_settings.h"
#include "tests/headerarray/real_arrays.h"

namespace {

using ha_testing::dims7;
using ha_testing::fullFirst;
using ha_testing::HeaderArrayTest;
using ha_testing::intAt;
using ha_testing::kOnes;
using ha_testing::nextRecord;
using ha_testing::pairRecord;
using ha_testing::rangeRecord;
using ha_testing::Seven;
using ha_testing::sparseHead;
using ha_testing::valuesRecord;
using services::FixedString;

// Compares records written by the sparse and FULL writers with expected record images, and feeds
// the readers both written files and files built record by record from helpers such as sparseHead
// and pairRecord. A reader starts where the unit stands, so a test first positions it by header
// search and skip, by rewind, or through openRecords. Results show up in the error text, the
// captured output and the target array. Target arrays are filled with this value before a read,
// because a sparse read stores zeros and a zero fill could not tell a stored zero from an
// untouched element. The fixtures share the global switch WriteSparse, which has to be set before
// anything is written.
constexpr float kUntouchedSparse = -7.0f;

class SparseTest : public HeaderArrayTest {
protected:
    // The base set-up runs first and the base tear-down last, so the switch changes while the base
    // fixture is in place.
    void SetUp() override {
        HeaderArrayTest::SetUp();
        services::qvbas1.WriteSparse = true;
    }
    void TearDown() override {
        // The switch is a global that outlives the fixture object; left on, it would carry over
        // into later tests of the same process.
        services::qvbas1.WriteSparse = false;
        HeaderArrayTest::TearDown();
    }
};

// Even without a non-zero value the writer emits one index-and-value record. Its three integers
// are 1 record left, 0 pairs in total and 0 pairs in this record, the same layout that the
// splitting test below takes apart.
TEST_F(SparseTest, AllZeroSectionIsOneRecordWithoutPairs) {
    const std::vector<float> zeros(12, 0.0f);
    const int unit = openUnit("z.har");
    ha_testing::writeReal(unit, "ABCD", zeros, dims7({3, 4}), kOnes, dims7({3, 4}), err);
    ASSERT_EQ(err.trimmed(), "");
    const std::vector<std::string> records = ha_testing::recordsOf("z.har");
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[2], sparseHead(0));
    EXPECT_EQ(records[3], "    " + ha_testing::ints({1, 0, 0}));

    // Read back, every element of the section is set to zero.
    bool found = false;
    // The search leaves the unit behind the header record. One more record is skipped because
    // rd7rsp expects to start at the sparse head, which is records[2] in the list above.
    headerarray::ps4bfs(unit, "ABCD", found, err);
    ASSERT_TRUE(found);
    ASSERT_EQ(platform::skipRecord(unit), 0);
    std::vector<float> array(20, kUntouchedSparse);
    // The 3 x 4 section starts at (2, 2) of a 4 x 5 array, so it covers rows 2 to 4 and columns 2
    // to 5 and ends exactly at the array's last element.
    headerarray::rd7rsp(unit, dims7({4, 5}), array, dims7({2, 2}), dims7({3, 4}), err);
    ASSERT_EQ(err.trimmed(), "");
    // The first subscript runs fastest: element (2, 2) is at index (2 - 1) * 4 + 2 - 1 = 5. Row 1
    // and column 1 lie outside the section and must keep their old value.
    for (int j = 1; j <= 5; ++j)
        for (int i = 1; i <= 4; ++i)
            EXPECT_EQ(array[static_cast<std::size_t>((j - 1) * 4 + i - 1)],
                      i >= 2 && j >= 2 ? 0.0f : kUntouchedSparse);
}

// Runs the largest count that fits in one record and the next one up, so that 3997 pairs give a
// full record followed by a record holding a single pair.
TEST_F(SparseTest, PairsAreSplitIntoRecordsOf3996) {
    for (int n : {3996, 3997}) {
        SCOPED_TRACE(n);
        std::vector<float> values(10000, 0.0f);
        // Puts the value k + 1 at index 2k + 1, which is position 2k + 2 counted from 1. Position
        // and value both follow from k, so a pair that is lost or shifted shows up.
        for (int k = 0; k < n; ++k) values[static_cast<std::size_t>(2 * k + 1)] = static_cast<float>(k + 1);
        const std::string file = "p" + std::to_string(n) + ".har";
        const int unit = openUnit(file);
        ha_testing::writeReal(unit, "ABCD", values, dims7({100, 100}), kOnes, dims7({100, 100}), err);
        ASSERT_EQ(err.trimmed(), "");
        const std::vector<std::string> records = ha_testing::recordsOf(file);
        const int pairRecords = n > 3996 ? 2 : 1;
        ASSERT_EQ(records.size(), 3u + static_cast<std::size_t>(pairRecords));
        EXPECT_EQ(records[2], sparseHead(n));
        int done = 0;
        for (int r = 0; r < pairRecords; ++r) {
            const std::string& rec = records[3 + static_cast<std::size_t>(r)];
            // After 4 blanks a record holds the records left (counting itself), the total number
            // of pairs, and the number k in this record; then come k positions followed by k
            // values, 4 bytes apiece. A full record is therefore 16 + 8 * 3996 = 31984 bytes.
            const int k = intAt(rec, 12);
            EXPECT_EQ(rec.substr(0, 4), "    ");
            EXPECT_EQ(intAt(rec, 4), pairRecords - r);
            EXPECT_EQ(intAt(rec, 8), n);
            EXPECT_EQ(k, r == 0 ? 3996 : 1);
            ASSERT_EQ(rec.size(), 16u + 8u * static_cast<std::size_t>(k));
            for (int p = 0; p < k; ++p) {
                // Positions keep counting across records. With 3997 pairs, done is 3996 at the
                // second record, whose one pair is position 2 * 3996 + 2 = 7994 with value 3997.
                EXPECT_EQ(intAt(rec, 16 + 4 * static_cast<std::size_t>(p)), 2 * (done + p) + 2);
                EXPECT_EQ(ha_testing::realAt(rec, 16 + 4 * static_cast<std::size_t>(k + p)),
                          static_cast<float>(done + p + 1));
            }
            done += k;
        }
        EXPECT_EQ(done, n);

        // Read back into a one-dimensional array.
        bool found = false;
        headerarray::ps4bfs(unit, "ABCD", found, err);
        ASSERT_EQ(platform::skipRecord(unit), 0);
        // Two elements more than the data. Reading from position 2 fills back[1] to back[10000],
        // which leaves one guard element at either end.
        std::vector<float> back(10002, kUntouchedSparse);
        Seven out{};
        headerarray::rd7rs1(unit, 10002, back, dims7({100, 100}), 2, out, err);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(out, dims7({100, 100}));
        EXPECT_EQ(back[0], kUntouchedSparse);
        EXPECT_EQ(back[10001], kUntouchedSparse);
        EXPECT_TRUE(std::equal(values.begin(), values.end(), back.begin() + 1));
    }
}

TEST_F(SparseTest, PositionsCountWithinTheSection) {
    // A 2 x 3 section from (2, 2) of a 4 x 5 array; its only non-zero value
    // is its last element.
    std::vector<float> array(20, 0.0f);
    // Within the section this is row 2, column 3, so its position is (3 - 1) * 2 + 2 = 6. The
    // count of 1 passed to the writer leaves out the 9.0 at (1, 1), which is not in the section.
    array[3 * 4 + 2] = 5.0f;  // element (3, 4)
    array[0] = 9.0f;          // outside the section
    const int unit = openUnit("l.har");
    headerarray::wr7rsp(unit, dims7({4, 5}), array, dims7({2, 2}), dims7({2, 3}), 1, err);
    ASSERT_EQ(err.trimmed(), "");
    const std::vector<std::string> records = ha_testing::recordsOf("l.har");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1], pairRecord(1, 1, {6}, {5.0f}));
}

// A count of 2 is accepted and gives pairs at positions 4 and 5, so neither the NaN at position 1
// nor the negative zero at position 2 is stored or counted. The other counts show that a number
// too high is refused as well as one too low.
TEST_F(SparseTest, WriterCountsAllNonZeroValuesAgainstTheCallersCount) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> values = {nan, -0.0f, 0.0f, 2.0f, -3.0f, 0.0f};
    struct Case {
        int count;
        bool fails;
    };
    for (const Case& t : {Case{2, false}, Case{4, true}, Case{0, true}, Case{1, true}}) {
        SCOPED_TRACE(t.count);
        const int unit = openUnit("c.har");
        cap.clear();
        err.clear();
        headerarray::wr7rsp(unit, dims7({6}), values, kOnes, dims7({6}), t.count, err);
        // The same file name is opened again in the next round.
        closeFile(unit);
        if (!t.fails) {
            EXPECT_EQ(err.trimmed(), "");
            EXPECT_EQ(ha_testing::recordsOf("c.har").back(), pairRecord(1, 2, {4, 5}, {2.0f, -3.0f}));
            continue;
        }
        EXPECT_EQ(err.trimmed(), "E-Bad NUMNZThisHA count");
        EXPECT_TRUE(hasLine("  Bad count of non-zero values"));
        EXPECT_TRUE(advised());
        EXPECT_TRUE(traced("WR7RSP"));
    }
}

// Damaged or unusual sparse data, read by both sparse readers.
struct DamagedCase {
    // Appears in the trace message of a failing case.
    const char* what;
    std::vector<std::string> records;  // after the header record
    const char* sectionError;          // rd7rsp into a 2 x 3 section
    // Null where the reader accepts the data; the test then checks the stored values instead of an
    // error.
    const char* vectorError;           // rd7rs1 into 6 elements
    // Whether advised() must hold after the failure; it is compared both ways, so unexpected
    // advice fails too.
    bool advice;
    std::vector<std::string> lines;    // written by both
};

TEST_F(SparseTest, DamagedSparseDataIsRefusedBeforeAnyValueIsStored) {
    // The target holds 2 x 3 = 6 elements, which makes position 7 and a count of 7 the first
    // values out of range. The second and third arguments of sparseHead are the integer and real
    // kinds, and 4 is the kind accepted. Positions 3, 1 are the one case where the readers differ:
    // the section reader refuses them, the vector reader takes them.
    const std::vector<DamagedCase> cases = {
        {"KIND_INT 8",
         {sparseHead(1, 8, 4), pairRecord(1, 1, {1}, {1.0f})},
         "E - Wrong KIND_INT on file", "E - Wrong KIND_INT on file", true,
         {"  Wrong KIND_INT = 8 read from file.", "  Integer KIND must equal 4."}},
        {"KIND_REAL 8",
         {sparseHead(1, 4, 8), pairRecord(1, 1, {1}, {1.0f})},
         "E - Wrong KIND_REAL on file", "E - Wrong KIND_REAL on file", true,
         {"  Wrong KIND_REAL = 8 read from file.", "  Real KIND should equal 4."}},
        {"position past the section",
         {sparseHead(2), pairRecord(1, 2, {2, 7}, {1.0f, 2.0f})},
         "E-Data outside array on file", "E-Data outside array on file", false, {}},
        {"position 0",
         {sparseHead(1), pairRecord(1, 1, {0}, {1.0f})},
         "E-Data outside array on file", "E-Data outside array on file", false, {}},
        {"more non-zero values than elements",
         {sparseHead(7), pairRecord(1, 7, {1, 2, 3, 4, 5, 6, 6}, {1, 1, 1, 1, 1, 1, 1})},
         "E-Sparse count too large", "E-Sparse count too large", false, {}},
        {"a count of 2^31 - 1",
         {sparseHead(std::numeric_limits<int>::max()), pairRecord(1, 1, {1}, {1.0f})},
         "E-Sparse count too large", "E-Sparse count too large", false, {}},
        {"records left not falling by one",
         {sparseHead(2), pairRecord(2, 2, {1}, {1.0f}), pairRecord(2, 2, {2}, {1.0f})},
         "E--TYPE: 2  POSITION: 230", "E--TYPE: 2  POSITION: 230", false, {}},
        {"total above the head count's room",
         {sparseHead(1), pairRecord(1, 2, {1, 2}, {1.0f, 2.0f})},
         "E--TYPE: 3  POSITION: 240", "E--TYPE: 3  POSITION: 240", false, {}},
        {"totals that differ",
         {sparseHead(2), pairRecord(2, 2, {1}, {1.0f}), pairRecord(1, 1, {2}, {1.0f})},
         "E--TYPE: 4  POSITION: 250", "E--TYPE: 4  POSITION: 250", false, {}},
        {"more pairs than the total",
         {sparseHead(2), pairRecord(2, 2, {1, 2}, {1.0f, 1.0f}), pairRecord(1, 2, {3}, {1.0f})},
         "E--TYPE: 4  POSITION: 260", "E--TYPE: 4  POSITION: 260", false, {}},
        {"positions not ascending",
         {sparseHead(2), pairRecord(1, 2, {3, 1}, {3.0f, 1.0f})},
         "E-Have not used all NumNZThisHA values", nullptr, true, {}},
        // Refused before the pair arrays are sized from the count.
        {"more pairs than the file holds",
         {sparseHead(2)},
         "E--TYPE: 3  POSITION: 660", "E--TYPE: 3  POSITION: 660", false, {}},
        {"end of file",
         {sparseHead(2), pairRecord(2, 2, {1}, {1.0f})},
         "E--END OF FILE DURING READ", "E--END OF FILE DURING READ", false, {}},
    };
    for (const DamagedCase& t : cases) {
        for (bool section : {true, false}) {
            SCOPED_TRACE(std::string(t.what) + (section ? " into a section" : " into a vector"));
            const char* expected = section ? t.sectionError : t.vectorError;
            const int unit = openRecords("d.har", t.records);
            // Output and error text of the previous round would otherwise satisfy or spoil the
            // checks of this one.
            cap.clear();
            err.clear();
            std::vector<float> array(6, kUntouchedSparse);
            if (section) {
                headerarray::rd7rsp(unit, dims7({2, 3}), array, kOnes, dims7({2, 3}), err);
            } else {
                Seven out{};
                headerarray::rd7rs1(unit, 6, array, dims7({2, 3}), 1, out, err);
            }
            closeFile(unit);
            if (expected == nullptr) {
                // Accepted: each pair goes to its position.
                EXPECT_EQ(err.trimmed(), "");
                // The pairs (3, 3.0) and (1, 1.0) land at indexes 2 and 0, and the elements
                // without a pair are set to zero.
                EXPECT_EQ(array, (std::vector<float>{1, 0, 3, 0, 0, 0}));
                continue;
            }
            EXPECT_EQ(err.trimmed(), expected);
            EXPECT_TRUE(traced(section ? "RD7RSP" : "RD7RS1"));
            EXPECT_EQ(advised(), t.advice);
            for (const std::string& line : t.lines) EXPECT_TRUE(hasLine(line)) << line;
            // This error says nothing about the array, so its contents are not checked here.
            // Building the view needs a non-null pointer, which the continue above ensures.
            if (std::string_view(expected) != "E-Have not used all NumNZThisHA values") {
                EXPECT_EQ(array, std::vector<float>(6, kUntouchedSparse));
            }
        }
    }
}

TEST_F(SparseTest, RoomIsCheckedByBothReaders) {
    {
        SCOPED_TRACE("section past the declared sizes: nothing is read");
        const int unit = openRecords("r.har", {sparseHead(0), "    " + ha_testing::ints({1, 0, 0})});
        std::vector<float> array(6, kUntouchedSparse);
        // The second dimension would need 2 + 3 - 1 = 4 columns where the array has 3. The records
        // themselves are valid, so room is the one reason to refuse.
        headerarray::rd7rsp(unit, dims7({2, 3}), array, dims7({1, 2}), dims7({2, 3}), err);
        EXPECT_EQ(err.trimmed(), "E-Not enough room in array");
        EXPECT_TRUE(hasLine("  Not enough room in array to read data."));
        EXPECT_TRUE(hasLine("  Start at positions:       1      2      1      1      1      1      1."));
        EXPECT_TRUE(hasLine("  Data size is:       2      3      1      1      1      1      1."));
        EXPECT_TRUE(hasLine("  Array size is:       2      3      1      1      1      1      1."));
        EXPECT_FALSE(advised());
        // The file still stands at the sparse head record.
        EXPECT_EQ(nextRecord(unit, sparseHead(0).size()), sparseHead(0));
    }
    {
        SCOPED_TRACE("vector too short");
        const int unit = openRecords("v.har", {sparseHead(1), pairRecord(1, 1, {6}, {1.0f})});
        cap.clear();
        err.clear();
        std::vector<float> array(6, kUntouchedSparse);
        Seven out{};
        // Six elements from position 2 would end at 2 + 6 - 1 = 7, one past the room of 6.
        headerarray::rd7rs1(unit, 6, array, dims7({2, 3}), 2, out, err);
        EXPECT_EQ(err.trimmed(), "E-Not enough room in array");
        EXPECT_TRUE(hasLine("  Not enough room in array to read data."));
        EXPECT_TRUE(hasLine("  Start at position 2."));
        EXPECT_TRUE(hasLine("  Data size is:       2      3      1      1      1      1      1"));
        EXPECT_TRUE(hasLine("  Array size is 6."));
        // Not even the zero fill may have begun when the room check fails.
        EXPECT_EQ(array, std::vector<float>(6, kUntouchedSparse));
    }
}

// FULL data read into a one-dimensional array.
class FullIntoVectorTest : public SparseTest {};

TEST_F(FullIntoVectorTest, ValuesGoInFileOrderFromTheStartPosition) {
    // The inherited set-up turned sparse writing on; this test needs FULL records.
    services::qvbas1.WriteSparse = false;
    const Seven c = dims7({9000, 2});
    const std::vector<float> values = ha_testing::counting(18000);
    const int unit = openUnit("f.har");
    headerarray::wr7rm(unit, "seq", "    ", 0, c, values, kOnes, c, 8000, err);
    ASSERT_EQ(err.trimmed(), "");
    // wr7rm wrote from the start of a new file with no header ahead of its data, so a rewind is
    // enough to position the reader.
    ASSERT_EQ(platform::rewindUnit(unit), 0);
    std::vector<float> back(18005, kUntouchedSparse);
    Seven out{};
    // The 18000 values from position 3 fill back[2] to back[18001]. The elements checked on either
    // side, back[1] and back[18002], lie inside the stated room of 18004, so the room check would
    // not stop a write to them.
    headerarray::rd7rb1(unit, "    ", 18004, back, 3, out, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(out, c);
    EXPECT_EQ(back[1], kUntouchedSparse);
    EXPECT_TRUE(std::equal(values.begin(), values.end(), back.begin() + 2));
    EXPECT_EQ(back[18002], kUntouchedSparse);
}

TEST_F(FullIntoVectorTest, DamagedFullDataIsRefused) {
    const std::vector<float> six = {1, 2, 3, 4, 5, 6};
    // First and last subscript for each of the seven dimensions: 1 to 2, 1 to 3, then 1 to 1 five
    // times, which is the whole 2 x 3 array as one block.
    const std::vector<int> whole = {1, 2, 1, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    struct Case {
        const char* what;
        std::vector<std::string> records;
        const char* error;
        bool advice;
        // Null where no particular output line is expected.
        const char* line;
    };
    // Sound data carries the counters 3, 2, 1 in its first, range and values records. The third
    // argument of fullFirst is the number of dimensions, of which 0 and 8 are out of range and 6
    // is refused as not implemented.
    const std::vector<Case> cases = {
        {"six dimensions",
         {fullFirst(3, dims7({2, 3}), 6), rangeRecord(2, whole), valuesRecord(1, six)},
         "E-Not implemented", true, "  Not yet implemented."},
        {"no dimensions", {fullFirst(3, dims7({2, 3}), 0)}, "E-DIM out of range", true, nullptr},
        {"eight dimensions", {fullFirst(3, dims7({2, 3}), 8) + ha_testing::i4(1)}, "E-DIM out of range",
         true, nullptr},
        {"other blanks", {"xx" + fullFirst(3, dims7({2, 3})).substr(2)}, "E-Expected blanks not found",
         false, nullptr},
        {"counter not falling",
         {fullFirst(3, dims7({2, 3})), rangeRecord(1, whole), valuesRecord(0, six)},
         "E-NREC not as expected", true, nullptr},
        {"block past the dimensions",
         {fullFirst(3, dims7({2, 3})), rangeRecord(2, {1, 2, 2, 4, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}),
          valuesRecord(1, six)},
         "E-Data outside array on file", false, nullptr},
        {"block starting at 0",
         {fullFirst(3, dims7({2, 3})), rangeRecord(2, {0, 1, 1, 3, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}),
          valuesRecord(1, six)},
         "E-Data outside array on file", false, nullptr},
        {"more dimensions than room",
         {fullFirst(3, dims7({2, 4})), rangeRecord(2, whole), valuesRecord(1, six)},
         "E-Not enough room in array", false, "  Not enough room in array to read data."},
        {"values record short of the block",
         {fullFirst(3, dims7({2, 3})), rangeRecord(2, whole), valuesRecord(1, {1, 2, 3})},
         "E--READ ERROR", false, nullptr},
        {"end of file", {fullFirst(3, dims7({2, 3})), rangeRecord(2, whole)},
         "E--END OF FILE DURING READ", false, nullptr},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        const int unit = openRecords("b.har", t.records);
        cap.clear();
        err.clear();
        std::vector<float> array(7, kUntouchedSparse);
        Seven out{};
        // With room for 7 and a start at 2, the 2 x 3 data just fits, since 2 + 6 - 1 = 7. The 2 x
        // 4 case would end at 9 and is refused.
        headerarray::rd7rb1(unit, "    ", 7, array, 2, out, err);
        closeFile(unit);
        EXPECT_EQ(err.trimmed(), t.error);
        EXPECT_TRUE(traced("RD7RB1"));
        EXPECT_EQ(advised(), t.advice);
        if (t.line != nullptr) {
            EXPECT_TRUE(hasLine(t.line)) << cap.out();
        }
        // When the values record is too short, the failure comes during the read of the values
        // themselves, so the array is not required to be unchanged.
        if (std::string_view(t.error) != "E--READ ERROR") {
            EXPECT_EQ(array, std::vector<float>(7, kUntouchedSparse));
        }
    }
    {
        SCOPED_TRACE("blanks of more than 200 characters");
        cap.clear();
        err.clear();
        std::vector<float> array(1);
        Seven out{};
        // One character over the limit of 200. The test opens no file for unit 0, because the
        // error expected here concerns the argument and not any data.
        headerarray::rd7rb1(0, std::string(201, ' '), 1, array, 1, out, err);
        EXPECT_EQ(err.trimmed(), "E-Blanks too long");
        EXPECT_TRUE(advised());
    }
}

}  // namespace
