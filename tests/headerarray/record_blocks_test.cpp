// One-dimensional record blocks: the cutting into records, reading back
// from a start position, the room check, damaged blocks, and blocks that
// announce more values than there is room for (nothing is stored beyond
// the vector's dimension).
#include "headerarray/record_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <limits>

#include "tests/headerarray/ha_files.h"

namespace {

using ha_testing::countingInts;
using ha_testing::HeaderArrayTest;
using ha_testing::i4;
using ha_testing::intAt;
using services::FixedString;

// Fill for vectors before a read. The test values are counted upwards from 1 or 5, so an element
// that still holds -7 was not stored to.
constexpr int kUntouchedInt = -7;

// One record of a block: blanks, records left, total, count, values.
std::string blockRecord(int left, int total, int count, const std::vector<int>& values = {},
                        const std::string& lead = "    ") {
    // The head takes 16 bytes: lead at 0, records left at 4, total at 8, count at 12. COUNT is
    // written as given and not taken from VALUES, so a record can claim more values than it holds,
    // which the damaged blocks rely on.
    std::string r = lead + i4(left) + i4(total) + i4(count);
    for (int v : values) r += i4(v);
    return r;
}

class RecordBlocksTest : public HeaderArrayTest {
protected:
    // The records left, total and count of each record of FILE, which must
    // begin with 4 blanks.
    std::vector<std::array<int, 3>> shapes(const std::string& file) {
        std::vector<std::array<int, 3>> out;
        for (const std::string& r : ha_testing::recordsOf(file)) {
            // EXPECT and not ASSERT, because the fatal form of the macro needs a function that
            // returns void.
            EXPECT_EQ(r.substr(0, 4), "    ");
            out.push_back({intAt(r, 4), intAt(r, 8), intAt(r, 12)});
        }
        return out;
    }

    // Receives the leading characters of a record, which the readers compare with the 4 blanks
    // they are given. Its length must agree with theirs; a buffer of 3 is refused further down.
    FixedString buffer{4};
};

using Shapes = std::vector<std::array<int, 3>>;

// With the limit 8000 a record takes 7996 values, so 20000 are cut into 7996, 7996 and 4008. The
// records count down 3, 2, 1 and repeat the total of the whole block.
TEST_F(RecordBlocksTest, IntegersAreCutIntoRecordsOfLimitLess4AndReadBack) {
    const std::vector<int> values = countingInts(20000, 5);
    int unit = openUnit("ints.bin");
    // The values are elements 2 to 20001 of a vector of 20003.
    std::vector<int> vector(20003, kUntouchedInt);
    // Element 2 counted from 1 is begin() + 1. The first and last two elements keep the fill and
    // must not turn up in the file.
    std::copy(values.begin(), values.end(), vector.begin() + 1);
    headerarray::wr1i1b(unit, 20003, vector, 2, 20000, 8000, "    ", err);
    ASSERT_EQ(err.trimmed(), "");
    closeFile(unit);
    EXPECT_EQ(shapes("ints.bin"), (Shapes{{3, 20000, 7996}, {2, 20000, 7996}, {1, 20000, 4008}}));
    const std::vector<std::string> records = ha_testing::recordsOf("ints.bin");
    ASSERT_EQ(records.size(), 3u);
    // The 16 bytes of head and 7996 values make 32000 bytes, which is exactly 8000 words.
    EXPECT_EQ(records[1].size(), 16u + 4 * 7996);
    EXPECT_EQ(intAt(records[0], 16), 5);
    // The last record holds 4008 values, so its last one is number 4007 from 0. The values start
    // at 5, which makes the 20000th 20004.
    EXPECT_EQ(intAt(records[2], 16 + 4 * 4007), 20004);

    // Read back from position 3 of a vector of 20004 by both integer readers.
    for (bool named : {true, false}) {
        SCOPED_TRACE(named ? "r1i1bd" : "rd1i1b");
        unit = openUnit("ints.bin", platform::OpenStatus::Old);
        // The dimension passed is 20002, the exact need from position 3: 3 + 20000 - 1. The vector
        // is two elements longer, so that a store past the dimension would show.
        std::vector<int> back(20004, kUntouchedInt);
        // Starts at a number no reader can return as a count, so a reader that leaves it unset is
        // noticed.
        int nRead = -1;
        // The two readers differ in the name of the dimension, which only r1i1bd takes for its
        // messages. Results on good data must be the same.
        if (named)
            headerarray::r1i1bd(unit, 20002, "NDIM", back, 3, nRead, "    ", buffer, err);
        else
            headerarray::rd1i1b(unit, 20002, back, 3, nRead, "    ", buffer, err);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(nRead, 20000);
        EXPECT_EQ(back[0], kUntouchedInt);
        EXPECT_EQ(back[1], kUntouchedInt);
        EXPECT_TRUE(std::equal(values.begin(), values.end(), back.begin() + 2));
        EXPECT_EQ(back[20003], kUntouchedInt);
        closeFile(unit);
    }
}

// The 9000 reals are cut into 7996 and 1004. An empty block still writes one record, with 1 record
// left and a total and count of 0, so that a reader finds something to read in its place.
TEST_F(RecordBlocksTest, RealsAndTheEmptyBlock) {
    std::vector<float> reals(9000);
    // Multiples of one half of this size are exact in a float, so the values read back can be
    // compared for equality.
    for (std::size_t k = 0; k < reals.size(); ++k) reals[k] = 0.5f * static_cast<float>(k) - 3.0f;
    const int unit = openUnit("reals.bin");
    headerarray::wr1r1b(unit, 9000, reals, 1, 9000, 8000, "    ", err);
    // A block of 0 reals is one record; the start is not looked at then.
    headerarray::wr1r1b(unit, 9000, reals, 0, 0, 8000, "    ", err);
    ASSERT_EQ(err.trimmed(), "");
    closeFile(unit);
    EXPECT_EQ(shapes("reals.bin"), (Shapes{{2, 9000, 7996}, {1, 9000, 1004}, {1, 0, 0}}));
    EXPECT_EQ(ha_testing::recordsOf("reals.bin")[2], blockRecord(1, 0, 0));

    // The two blocks are read one after another.
    const int in = openUnit("reals.bin", platform::OpenStatus::Old);
    std::vector<float> back(9001, -1.0f);
    int nRead = -1;
    // From position 2 the 9000 values end at 2 + 9000 - 1 = 9001, the last element. The unit stays
    // open afterwards, because the next read has to go on behind this block.
    headerarray::r1r1bd(in, 9001, "MMR", back, 2, nRead, "    ", buffer, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(nRead, 9000);
    EXPECT_EQ(back[0], -1.0f);
    EXPECT_TRUE(std::equal(reals.begin(), reals.end(), back.begin() + 1));
    // The start must lie within the vector even for an empty block, so the last element is named.
    // The check below shows that its value from the first block is kept.
    headerarray::r1r1bd(in, 9001, "MMR", back, 9001, nRead, "    ", buffer, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(nRead, 0);
    EXPECT_EQ(back[9000], reals[8999]);
}

// Strings are counted by element and not by word. 2499 strings of 12 take 29988 characters and one
// more would reach the limit of 30000, so 5000 are cut into 2499, 2499 and 2.
TEST_F(RecordBlocksTest, StringsAtTheVectorsElementLength) {
    struct Case {
        int n;
        Shapes shapes;
    };
    // 12-character elements and the limit 30000: 2499 strings a record.
    const Case cases[] = {
        {100, {{1, 100, 100}}},
        {5000, {{3, 5000, 2499}, {2, 5000, 2499}, {1, 5000, 2}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        std::string strings(static_cast<std::size_t>(c.n) * 12, ' ');
        // The number is padded with dots and cut to 12 characters, so the strings differ and stay
        // in their slots: 7 gives "name7" and seven dots.
        for (int k = 0; k < c.n; ++k)
            strings.replace(static_cast<std::size_t>(k) * 12, 12, "name" + std::to_string(k) + std::string(8, '.'), 0, 12);
        int unit = openUnit("strings.bin");
        headerarray::wr1c1b(unit, c.n, services::CharArrayView{strings.data(), 12, static_cast<std::size_t>(c.n)},
                            1, c.n, 30000, "    ", err);
        ASSERT_EQ(err.trimmed(), "");
        closeFile(unit);
        EXPECT_EQ(shapes("strings.bin"), c.shapes);
        EXPECT_EQ(ha_testing::recordsOf("strings.bin")[0].substr(16, 24), strings.substr(0, 24));

        unit = openUnit("strings.bin", platform::OpenStatus::Old);
        // One element more than is read, filled with stars. Reading from position 2 must leave the
        // first element as it is.
        std::string back(static_cast<std::size_t>(c.n + 1) * 12, '*');
        int nRead = 0;
        headerarray::r1c1bd(unit, c.n + 1, "MMS", {back.data(), 12, static_cast<std::size_t>(c.n + 1)}, 2,
                            nRead, "    ", buffer, err);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(nRead, c.n);
        EXPECT_EQ(back.substr(0, 12), std::string(12, '*'));
        EXPECT_EQ(back.substr(12), strings);
        closeFile(unit);
    }
}

// The total is known only from the first record, so the check can't be made sooner, but it must
// come before values are stored. The need is 5 + 10 - 1 = 14 against 12. r1i1bd names the
// dimension and the size required, while rd1i1b, which has no name to report, gives a position
// code.
TEST_F(RecordBlocksTest, RoomForTheTotalIsCheckedAfterTheFirstRecord) {
    // 10 values from position 5 of a vector of 12: 14 are needed.
    const std::vector<std::string> block{blockRecord(1, 10, 10, countingInts(10))};
    for (bool named : {true, false}) {
        SCOPED_TRACE(named ? "r1i1bd" : "rd1i1b");
        cap.clear();
        err.clear();
        const int unit = openRecords(named ? "room1.bin" : "room2.bin", block);
        std::vector<int> vector(12, kUntouchedInt);
        int nRead = 0;
        if (named) {
            headerarray::r1i1bd(unit, 12, "MMNVC", vector, 5, nRead, "    ", buffer, err);
            EXPECT_EQ(err.trimmed(), "E-Parameter value problem");
            EXPECT_TRUE(hasLine("  (Parameter problem with 'MMNVC'.)"));
            EXPECT_TRUE(hasLine("  (Current value is 12 but should be at least 14.)"));
            EXPECT_TRUE(traced("R1I1BD"));
        } else {
            headerarray::rd1i1b(unit, 12, vector, 5, nRead, "    ", buffer, err);
            EXPECT_EQ(err.trimmed(), "E--TYPE: 3  POSITION: 240");
            EXPECT_TRUE(traced("RD1I1B"));
        }
        // The total is handed back even on refusal, and the vector must still hold nothing but the
        // fill.
        EXPECT_EQ(nRead, 10);
        EXPECT_EQ(vector, std::vector<int>(12, kUntouchedInt));
    }
}

// A sound chain counts down by one to 1, keeps its lead and total, and has counts that are not
// negative, do not exceed the total and add up to it.
TEST_F(RecordBlocksTest, DamagedBlocksAreRefused) {
    struct Case {
        const char* what;
        std::vector<std::string> records;
        const char* error;
    };
    // Most cases break one rule. In "values missing at the end" the counts give 2 + 2 = 4 of 5
    // when the counter reaches 1, so the fault shows only after the last record. In "chain cut
    // short" the counter 2 promises a record that is not there.
    const Case cases[] = {
        {"counters 3, 1", {blockRecord(3, 4, 2, {1, 2}), blockRecord(1, 4, 2, {3, 4})}, "E--TYPE: 2  POSITION: 230"},
        {"leading characters not blank", {blockRecord(1, 2, 2, {1, 2}, "  x ")}, "E--TYPE: 2  POSITION: 225"},
        {"count above total", {blockRecord(1, 2, 3, {1, 2, 3})}, "E--TYPE: 1  POSITION: 220"},
        {"negative count", {blockRecord(1, 2, -1)}, "E--TYPE: 1  POSITION: 210"},
        {"total changes", {blockRecord(2, 4, 2, {1, 2}), blockRecord(1, 3, 2, {3, 4})}, "E--TYPE: 4  POSITION: 250"},
        {"values missing at the end", {blockRecord(2, 5, 2, {1, 2}), blockRecord(1, 5, 2, {3, 4})}, "E--TYPE: 4  POSITION: 260"},
        {"chain cut short", {blockRecord(2, 4, 2, {1, 2})}, "E--END OF FILE DURING READ"},
        {"record without its values", {blockRecord(1, 4, 4, {1, 2})}, "E-Read error"},
        {"record without its counts", {"    " + i4(1)}, "E-Read error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cap.clear();
        err.clear();
        const int unit = openRecords("damaged.bin", c.records);
        // Eight elements are more than the largest total here, 5, so the check for room can't hide
        // the error that is expected.
        std::vector<int> vector(8, kUntouchedInt);
        int nRead = 0;
        headerarray::r1i1bd(unit, 8, "D", vector, 1, nRead, "    ", buffer, err);
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_TRUE(traced("R1I1BD"));
        closeFile(unit);
    }
}

// Argument errors must be found before the unit is used. A write to this unit fails with E-WRITE
// ERROR, as the last call shows, so a writer case that ends with a POSITION code was stopped
// earlier.
TEST_F(RecordBlocksTest, ArgumentChecksOfReadersAndWriters) {
    const std::vector<int> ints = countingInts(6);
    const std::vector<float> reals(6, 1.0f);
    const std::string strings(6 * 40, 'a');
    const services::CharArrayView chars{strings.data(), 40, 6};
    struct Case {
        const char* what;
        const char* error;
        const char* routine;
        // The calls capture by reference, so the vectors and buffers they use are declared before
        // the table and live until the loop has ended.
        std::function<void(int, services::CharField)> call;
    };
    FixedString shortBuffer(3);
    std::vector<int> out(6);
    int nRead = 0;
    // The order of the checks matters where two apply: a start of 7 in a vector of 6 gives 120,
    // not the 140 for running past D. For 140 the start is good and 4 + 4 - 1 = 7 is too far. A
    // limit of 43 is refused for strings of 40, since a record needs more than the bare string.
    const Case cases[] = {
        {"write from 0", "E--TYPE: 1  POSITION: 110", "WR1I1B",
         [&](int u, services::CharField e) { headerarray::wr1i1b(u, 6, ints, 0, 2, 8000, "    ", e); }},
        {"write from beyond D", "E--TYPE: 1  POSITION: 120", "WR1R1B",
         [&](int u, services::CharField e) { headerarray::wr1r1b(u, 6, reals, 7, 1, 8000, "    ", e); }},
        {"negative number", "E--TYPE: 1  POSITION: 130", "WR1I1B",
         [&](int u, services::CharField e) { headerarray::wr1i1b(u, 6, ints, 1, -1, 8000, "    ", e); }},
        {"past D", "E--TYPE: 1  POSITION: 140", "WR1C1B",
         [&](int u, services::CharField e) { headerarray::wr1c1b(u, 6, chars, 4, 4, 30000, "    ", e); }},
        {"no string fits", "E--TYPE: 1  POSITION: 150", "WR1C1B",
         [&](int u, services::CharField e) { headerarray::wr1c1b(u, 6, chars, 1, 1, 43, "    ", e); }},
        {"no integer fits", "E--TYPE: 1  POSITION: 150", "WR1I1B",
         [&](int u, services::CharField e) { headerarray::wr1i1b(u, 6, ints, 1, 1, 4, "    ", e); }},
        {"vector shorter than D", "E--TYPE: 1  POSITION: 100", "WR1I1B",
         [&](int u, services::CharField e) { headerarray::wr1i1b(u, 7, ints, 1, 7, 8000, "    ", e); }},
        {"read from 0", "E--TYPE: 1  POSITION: 110", "R1I1BD",
         [&](int u, services::CharField e) { headerarray::r1i1bd(u, 6, "D", out, 0, nRead, "    ", buffer, e); }},
        {"read from beyond D", "E--TYPE: 1  POSITION: 120", "RD1I1B",
         [&](int u, services::CharField e) { headerarray::rd1i1b(u, 6, out, 7, nRead, "    ", buffer, e); }},
        {"buffer of another length", "E--TYPE: 1  POSITION: 130", "R1I1BD",
         [&](int u, services::CharField e) { headerarray::r1i1bd(u, 6, "D", out, 1, nRead, "    ", shortBuffer, e); }},
        {"read vector shorter than D", "E--TYPE: 1  POSITION: 100", "R1I1BD",
         [&](int u, services::CharField e) { headerarray::r1i1bd(u, 9, "D", out, 1, nRead, "    ", buffer, e); }},
    };
    const int unit = openRecords("args.bin", {blockRecord(1, 1, 1, {1})});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cap.clear();
        err.clear();
        c.call(unit, err);
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_TRUE(traced(c.routine));
        EXPECT_FALSE(advised());
    }
    // A write failure is reported with the unit.
    cap.clear();
    err.clear();
    // The arguments are all in order this time, so the call gets as far as the write itself.
    headerarray::wr1i1b(unit, 6, ints, 1, 6, 8000, "    ", err);
    EXPECT_EQ(err.trimmed(), "E-WRITE ERROR");
    EXPECT_TRUE(traced("WR1I1B"));
}

TEST_F(RecordBlocksTest, NothingIsStoredBeyondTheDimension) {
    // A total of 10 that fits from position 1 of a vector of 10, then three
    // more records that each claim all 10 values again, without holding
    // them: the position passes D, they are only counted, and the running
    // count (40) is refused at the end.
    const int unit = openRecords("again.bin", {blockRecord(4, 10, 10, countingInts(10)), blockRecord(3, 10, 10),
                                               blockRecord(2, 10, 10), blockRecord(1, 10, 10)});
    // Six elements lie behind the dimension of 10 that is passed, so a store beyond it lands in
    // the vector and is seen.
    std::vector<int> vector(16, kUntouchedInt);
    int nRead = 0;
    // After the first record the position is 11. The other records hold no values, so a reader
    // that tried to read them would end with a read error instead of the code expected here.
    headerarray::r1i1bd(unit, 10, "D", vector, 1, nRead, "    ", buffer, err);
    EXPECT_EQ(err.trimmed(), "E--TYPE: 4  POSITION: 260");
    EXPECT_TRUE(std::equal(vector.begin(), vector.begin() + 10, countingInts(10).begin()));
    EXPECT_EQ(std::vector<int>(vector.begin() + 10, vector.end()), std::vector<int>(6, kUntouchedInt));
}

TEST_F(RecordBlocksTest, CraftedBlocksDoNotWrapThePosition) {
    // A total that reaches past 2^31 - 1 from the start position.
    {
        // From position 2 the last element would be 2 + (2^31 - 1) - 1 = 2^31, one more than an
        // int holds. The size needed can't be reported as an int, so a different error is expected
        // here than for an ordinary lack of room.
        const int unit = openRecords("wide.bin", {blockRecord(3, std::numeric_limits<int>::max(), 0),
                                                  blockRecord(2, std::numeric_limits<int>::max(), 0)});
        std::vector<int> vector(8, kUntouchedInt);
        int nRead = 0;
        headerarray::r1i1bd(unit, 8, "D", vector, 2, nRead, "    ", buffer, err);
        EXPECT_EQ(err.trimmed(), "E-UNEXPECTED SIZE OF DATA");
        EXPECT_FALSE(advised());
        EXPECT_EQ(vector, std::vector<int>(8, kUntouchedInt));
        closeFile(unit);
    }
    // A total of 2^20 stored whole in the first record, then 2100 empty
    // records that each count the total again: the running position goes
    // past 2^31 without wrapping round into the vector.
    constexpr int kTotal = 1 << 20;
    // The position passes 2^31 after 2048 totals of 2^20. The first record and 2100 more make
    // 2101, or 2203058176 values counted.
    constexpr int kEmpty = 2100;
    std::vector<std::string> records{blockRecord(kEmpty + 1, kTotal, kTotal, countingInts(kTotal))};
    // These records are only 16 bytes long, as they claim the total without holding values. The
    // countdown stays correct down to 1, so the chain is followed to its end and the sum is what
    // gets refused.
    for (int left = kEmpty; left >= 1; --left) records.push_back(blockRecord(left, kTotal, kTotal));
    for (bool named : {true, false}) {
        SCOPED_TRACE(named ? "r1i1bd" : "rd1i1b");
        err.clear();
        const int unit = openRecords("wrap.bin", records);
        std::vector<int> vector(kTotal + 64, kUntouchedInt);
        int nRead = 0;
        if (named)
            headerarray::r1i1bd(unit, kTotal, "D", vector, 1, nRead, "    ", buffer, err);
        else
            headerarray::rd1i1b(unit, kTotal, vector, 1, nRead, "    ", buffer, err);
        EXPECT_EQ(err.trimmed(), "E--TYPE: 4  POSITION: 260");
        // The announced total is returned, not the running count, which would not fit in an int.
        EXPECT_EQ(nRead, kTotal);
        EXPECT_EQ(vector[kTotal - 1], kTotal);
        // The 64 elements behind the dimension would take the first values stored too far, so all
        // of them must still hold the fill.
        EXPECT_EQ(std::count(vector.begin() + kTotal, vector.end(), kUntouchedInt), 64);
        closeFile(unit);
    }
}

}  // namespace
