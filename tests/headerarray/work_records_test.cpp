// Work-file records: the cutting into records, arrays read back one after
// another from a rewound work file, the room check, damaged records, and
// records that announce more elements than there is room for.
#include "headerarray/work_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>

#include "services/close_files.h"
#include "tests/headerarray/ha_files.h"

namespace {

using ha_testing::countingInts;
using ha_testing::HeaderArrayTest;
using ha_testing::i4;
using ha_testing::intAt;
using services::FixedString;

// Runs the wr1 writers and rd1 readers against work files and checks both the records and the
// arrays. Written output is looked at as raw records through shapes, then read back after a
// rewind; faulty input is built byte by byte with workRecord and put in a file by openRecords. The
// calls report through the fixture's err, which stays blank on success, and start positions count
// from 1. Integer targets are mostly prefilled with this value, which the test data does not
// contain, so a stray store shows up.
constexpr int kUntouchedWork = -7;

// One work-file record: records left, N, the count in it, the elements.
std::string workRecord(int left, int n, int count, const std::vector<int>& values = {}) {
    // Three 4-byte integers come first, so the elements start at byte 12. The count is written as
    // given, whatever the number of values, which lets a test build records that lie about their
    // contents.
    std::string r = i4(left) + i4(n) + i4(count);
    for (int v : values) r += i4(v);
    return r;
}

using Shapes = std::vector<std::array<int, 3>>;

class WorkRecordsTest : public HeaderArrayTest {
protected:
    // Records left, N and count of each record of FILE.
    static Shapes shapes(const std::string& file) {
        Shapes out;
        // Only the three leading integers are looked at, at byte offsets 0, 4 and 8; wrong
        // elements are left for the read-back to find.
        for (const std::string& r : ha_testing::recordsOf(file)) out.push_back({intAt(r, 0), intAt(r, 4), intAt(r, 8)});
        return out;
    }
    // Returns void because ASSERT_EQ can only be used in a void function.
    void rewind(int unit) {
        services::qvrew(unit, err);
        ASSERT_EQ(err.trimmed(), "");
    }
};

TEST_F(WorkRecordsTest, IntegersAreCutIntoRecordsOfLimitLess3) {
    struct Case {
        int n;
        Shapes shapes;
    };
    // With a limit of 8000 a record holds 7997 elements, so 7998 spills one element into a second
    // record. Records left counts the current record too and ends at 1; an empty array still takes
    // one record.
    const Case cases[] = {
        {7997, {{1, 7997, 7997}}},
        {7998, {{2, 7998, 7997}, {1, 7998, 1}}},
        {0, {{1, 0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        // The array keeps at least one element when N is 0, because a start position beyond DIM is
        // refused even if nothing is to be written.
        const std::vector<int> values = countingInts(std::max(c.n, 1), 11);
        const int unit = openUnit("work.bin");
        headerarray::wr1i1(unit, std::max(c.n, 1), values, 1, c.n, 8000, err);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(shapes("work.bin"), c.shapes);
        if (c.n == 0) {
            // Comparing the whole record shows that nothing follows the three leading integers,
            // which shapes would not notice.
            EXPECT_EQ(ha_testing::recordsOf("work.bin")[0], workRecord(1, 0, 0));
        }

        // Back from position 2 of an array of N + 2.
        rewind(unit);
        // Position 2 is index 1, so one element on either side of the N stored ones must keep its
        // filler.
        std::vector<int> back(static_cast<std::size_t>(c.n) + 2, kUntouchedWork);
        // Starts at a value no case expects, so an N of 0 must really have been set by the reader.
        int n = -1;
        headerarray::rd1i1(unit, c.n + 2, back, 2, n, err);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(n, c.n);
        EXPECT_EQ(back.front(), kUntouchedWork);
        EXPECT_EQ(back.back(), kUntouchedWork);
        EXPECT_TRUE(std::equal(values.begin(), values.begin() + c.n, back.begin() + 1));
        // The next case opens the same file name again.
        closeFile(unit);
    }
}

TEST_F(WorkRecordsTest, EmptyArrayStoresNothingForAnyStart) {
    const int unit = openRecords("empty.bin", {workRecord(1, 0, 0)});
    for (int s = 1; s <= 3; ++s) {
        SCOPED_TRACE(s);
        // Each read uses up the only record, so the file goes back to its start for every
        // position.
        rewind(unit);
        std::vector<float> back(3, -1.0f);
        int n = -1;
        headerarray::rd1r1(unit, 3, back, s, n, err);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(n, 0);
        EXPECT_EQ(back, std::vector<float>(3, -1.0f));
    }
}

TEST_F(WorkRecordsTest, SeveralArraysAreReadBackInTheirOrder) {
    // Reals, 5000 strings of 12 characters (2499 a record) and integers,
    // one after another on one work file.
    std::vector<float> reals(8500);
    // Multiples of 0.25 in this range are exact in a float, so the arrays can be compared for
    // equality.
    for (std::size_t k = 0; k < reals.size(); ++k) reals[k] = 0.25f * static_cast<float>(k);
    std::string strings(5000 * 12, ' ');
    // The text is padded beyond 12 characters and cut to 12, so every replacement keeps the length
    // and the later strings stay in place.
    for (std::size_t k = 0; k < 5000; ++k) strings.replace(k * 12, 12, "s" + std::to_string(k) + "           ", 0, 12);
    const std::vector<int> ints = countingInts(3);

    const int unit = openUnit("series.bin");
    headerarray::wr1r1(unit, 8500, reals, 1, 8500, 8000, err);
    headerarray::wr1c1(unit, 5000, services::CharArrayView{strings.data(), 12, 5000}, 1, 5000, 30000, err);
    // Writes two elements from position 2, the values 2 and 3.
    headerarray::wr1i1(unit, 3, ints, 2, 2, 8000, err);
    ASSERT_EQ(err.trimmed(), "");
    // The reals split as 7997 + 503. For strings the limit counts characters: (30000 - 12) / 12 =
    // 2499 a record, and 2499 + 2499 + 2 = 5000.
    EXPECT_EQ(shapes("series.bin"), (Shapes{{2, 8500, 7997}, {1, 8500, 503},
                                            {3, 5000, 2499}, {2, 5000, 2499}, {1, 5000, 2},
                                            {1, 2, 2}}));

    rewind(unit);
    std::vector<float> realsBack(8500);
    std::string stringsBack(5000 * 12, '*');
    std::vector<int> intsBack(2);
    int n1 = 0, n2 = 0, n3 = 0;
    // Reads must follow the order of writing: each one ends with the record whose records left is
    // 1, which leaves the unit at the next array.
    headerarray::rd1r1(unit, 8500, realsBack, 1, n1, err);
    headerarray::rd1c1(unit, 5000, {stringsBack.data(), 12, 5000}, 1, n2, err);
    headerarray::rd1i1(unit, 2, intsBack, 1, n3, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(n1, 8500);
    EXPECT_EQ(n2, 5000);
    EXPECT_EQ(n3, 2);
    EXPECT_EQ(realsBack, reals);
    EXPECT_EQ(stringsBack, strings);
    EXPECT_EQ(intsBack, (std::vector<int>{2, 3}));
}

TEST_F(WorkRecordsTest, RoomFailureStoresNothingBeyondTheArray) {
    const int unit = openRecords("room.bin", {workRecord(2, 6, 4, countingInts(4)), workRecord(1, 6, 2, {5, 6})});
    // One element longer than the DIM of 7 passed below, so a store at position 8 would be seen in
    // back[7].
    std::vector<int> back(8, kUntouchedWork);
    int n = 0;
    // From position 3 of an array said to hold 7: 8 are needed.
    headerarray::rd1i1(unit, 7, back, 3, n, err);
    EXPECT_EQ(err.trimmed(), "E--TYPE: 3  POSITION: 240");
    EXPECT_TRUE(traced("RD1I1"));
    // N is handed back even though the read fails.
    EXPECT_EQ(n, 6);
    EXPECT_EQ(back[7], kUntouchedWork);
}

TEST_F(WorkRecordsTest, DamagedRecordsAreRefused) {
    struct Case {
        const char* what;
        std::vector<std::string> records;
        const char* error;
    };
    // Each case breaks one rule. In the first, records left goes from 3 to 1 instead of 2; in the
    // last, the record announces four elements but carries one.
    const Case cases[] = {
        {"records left does not fall by one", {workRecord(3, 4, 2, {1, 2}), workRecord(1, 4, 2, {3, 4})}, "E--TYPE: 2  POSITION: 230"},
        {"count above N", {workRecord(1, 2, 3, {1, 2, 3})}, "E--TYPE: 1  POSITION: 220"},
        {"negative count", {workRecord(1, 2, -2)}, "E--TYPE: 1  POSITION: 210"},
        {"N changes", {workRecord(2, 4, 2, {1, 2}), workRecord(1, 5, 2, {3, 4})}, "E--TYPE: 4  POSITION: 250"},
        {"fewer elements than N", {workRecord(1, 4, 3, {1, 2, 3})}, "E--TYPE: 4  POSITION: 260"},
        {"file ends inside the array", {workRecord(2, 4, 2, {1, 2})}, "E--END OF FILE DURING READ"},
        {"elements missing from the record", {workRecord(1, 4, 4, {1})}, "E-Read error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Leftovers of the previous case must not satisfy the checks below.
        cap.clear();
        err.clear();
        const int unit = openRecords("damaged.bin", c.records);
        std::vector<int> back(8, kUntouchedWork);
        int n = 0;
        // A DIM of 8 exceeds every N used in the cases, so the room check cannot be what refuses
        // them.
        headerarray::rd1i1(unit, 8, back, 1, n, err);
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_TRUE(traced("RD1I1"));
        closeFile(unit);
    }
}

TEST_F(WorkRecordsTest, ArgumentChecks) {
    const std::vector<int> ints = countingInts(6);
    std::string strings(6 * 40, 'a');
    std::vector<float> reals(6);
    int n = 0;
    struct Case {
        const char* what;
        const char* error;
        const char* routine;
        std::function<void(int, services::CharField)> call;
    };
    // Start 3 with 5 elements ends at 7, past DIM 6. A limit of 42 leaves 42 - 12 = 30 characters,
    // too few for one string of 40. Start 7 would also run past the end, yet 120 is expected, so
    // the start is checked first.
    const Case cases[] = {
        {"write from 0", "E--TYPE: 1  POSITION: 110", "WR1I1",
         [&](int u, services::CharField e) { headerarray::wr1i1(u, 6, ints, 0, 1, 8000, e); }},
        {"write from beyond DIM", "E--TYPE: 1  POSITION: 120", "WR1R1",
         [&](int u, services::CharField e) { headerarray::wr1r1(u, 6, reals, 7, 1, 8000, e); }},
        {"negative N", "E--TYPE: 1  POSITION: 130", "WR1I1",
         [&](int u, services::CharField e) { headerarray::wr1i1(u, 6, ints, 1, -3, 8000, e); }},
        {"past DIM", "E--TYPE: 1  POSITION: 140", "WR1I1",
         [&](int u, services::CharField e) { headerarray::wr1i1(u, 6, ints, 3, 5, 8000, e); }},
        {"no string fits", "E--TYPE: 1  POSITION: 150", "WR1C1",
         [&](int u, services::CharField e) { headerarray::wr1c1(u, 6, {strings.data(), 40, 6}, 1, 1, 42, e); }},
        {"read from 0", "E--TYPE: 1  POSITION: 110", "RD1R1",
         [&](int u, services::CharField e) { headerarray::rd1r1(u, 6, reals, 0, n, e); }},
        {"read from beyond DIM", "E--TYPE: 1  POSITION: 120", "RD1C1",
         [&](int u, services::CharField e) { headerarray::rd1c1(u, 6, {strings.data(), 40, 6}, 7, n, e); }},
    };
    const int unit = openRecords("args.bin", {workRecord(1, 1, 1, {1})});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cap.clear();
        err.clear();
        c.call(unit, err);
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_TRUE(traced(c.routine));
    }
    err.clear();
    // These arguments are valid, 6 elements from position 1 of 6, so the error comes from the
    // write itself on a unit opened by openRecords.
    headerarray::wr1i1(unit, 6, ints, 1, 6, 8000, err);
    EXPECT_EQ(err.trimmed(), "E-WRITE ERROR");
    EXPECT_TRUE(traced("WR1I1"));
}

TEST_F(WorkRecordsTest, CraftedRecordsDoNotWrapThePosition) {
    // All 2^20 elements in the first record, then 2100 records without
    // elements that each count them again: the position passes 2^31 and
    // nothing is stored beyond DIM.
    constexpr int kTotal = 1 << 20;
    // 2048 records of 2^20 elements reach 2^31; with the first record there are 2101, which is
    // past it.
    constexpr int kEmpty = 2100;
    std::vector<std::string> records{workRecord(kEmpty + 1, kTotal, kTotal, countingInts(kTotal))};
    // Records left falls by one each time and the count never exceeds N, so the checks on single
    // records pass and reading goes on to the last one.
    for (int left = kEmpty; left >= 1; --left) records.push_back(workRecord(left, kTotal, kTotal));
    const int unit = openRecords("wrap.bin", records);
    std::vector<int> back(kTotal + 64, kUntouchedWork);
    int n = 0;
    headerarray::rd1i1(unit, kTotal, back, 1, n, err);
    // The error is the final comparison of the total with N, not a read error, although the later
    // records lack the elements they announce.
    EXPECT_EQ(err.trimmed(), "E--TYPE: 4  POSITION: 260");
    EXPECT_EQ(back[kTotal - 1], kTotal);
    EXPECT_EQ(std::count(back.begin() + kTotal, back.end(), kUntouchedWork), 64);
}

}  // namespace
