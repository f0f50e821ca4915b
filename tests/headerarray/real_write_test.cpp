// Writing real arrays of up to seven dimensions: the cutting of FULL data
// into blocks and records on sequential and direct-access files, the choice
// between FULL and sparse storage, the echo lines and the refusals.
#include "headerarray/real_write.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

#include "headerarray/sparse.h"
#include "services/basic_settings.h"
#include "tests/headerarray/real_arrays.h"

namespace {

using ha_testing::dims7;
using ha_testing::fullFirst;
using ha_testing::HeaderArrayTest;
using ha_testing::intAt;
using ha_testing::kOnes;
using ha_testing::rangeRecord;
using ha_testing::Seven;
using ha_testing::valuesRecord;
using services::FixedString;

// The values of the block with RANGES (first and last index of each
// dimension, relative to the section from S) of ARRAY (declared sizes D),
// first index fastest.
std::vector<float> blockValues(const std::vector<float>& array, const Seven& d, const Seven& s,
                               const std::vector<int>& ranges) {
    // Results follow Fortran order, so the first index runs fastest and the innermost loop is the
    // one over i[0]. The order must match the file, because the values are compared as one run of
    // bytes.
    std::vector<float> out;
    Seven i{};
    // RANGES holds a first and last index per dimension, so dimension k sits at 2k and 2k + 1. A
    // last index below the first, as in the pair 1, 0 of an empty block, gives no pass and an
    // empty result.
    for (i[6] = ranges[12]; i[6] <= ranges[13]; ++i[6])
        for (i[5] = ranges[10]; i[5] <= ranges[11]; ++i[5])
            for (i[4] = ranges[8]; i[4] <= ranges[9]; ++i[4])
                for (i[3] = ranges[6]; i[3] <= ranges[7]; ++i[3])
                    for (i[2] = ranges[4]; i[2] <= ranges[5]; ++i[2])
                        for (i[1] = ranges[2]; i[1] <= ranges[3]; ++i[1])
                            for (i[0] = ranges[0]; i[0] <= ranges[1]; ++i[0]) {
                                std::size_t index = 0, stride = 1;
                                for (std::size_t k = 0; k < 7; ++k) {
                                    // Both s and i count from 1, hence the 2 taken off. For sizes
                                    // 5, 4, 3 and a section from 2, 2, 2, the first element is at
                                    // 1 + 1 * 5 + 1 * 20 = 26.
                                    index += static_cast<std::size_t>(s[k] + i[k] - 2) * stride;
                                    stride *= static_cast<std::size_t>(d[k]);
                                }
                                out.push_back(array[index]);
                            }
    return out;
}

class RealWriteTest : public ha_testing::RealArrayTest {};

// One section and the blocks its FULL data must be cut into.
struct BlockCase {
    const char* what;
    // Declared sizes, start indices (from 1) and counts of the section. The array handed over is
    // the whole of d, even when c covers only part of it.
    Seven d, s, c;
    // An empty list means that the head record is the only FULL data written. That differs from
    // one block with a range 1, 0, which still takes a range record and a value record.
    std::vector<std::vector<int>> blocks;  // ranges of each block
};

// A sequential block holds at most 7996 values. With columns of 1000, seven fit (7000) and an
// eighth would reach 8000, so the cut falls after column 7. Columns of 9000 are split into 7996
// and 1004, and a block does not run on into the next column. A section of 3000 x 2 x 4 goes out
// one index of dimension 3 at a time, since 6000 values fit and 12000 do not.
TEST_F(RealWriteTest, FullDataIsCutIntoBlocksOfWholeLeadingDimensions) {
    const std::vector<BlockCase> cases = {
        {"scalar", kOnes, kOnes, kOnes, {{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}}},
        {"1000 x 12 over seven dimensions",
         {1000, 1, 1, 1, 1, 1, 12},
         kOnes,
         {1000, 1, 1, 1, 1, 1, 12},
         {{1, 1000, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 7}, {1, 1000, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 8, 12}}},
        {"9000 x 2: columns longer than a record",
         dims7({9000, 2}),
         kOnes,
         dims7({9000, 2}),
         {{1, 7996, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
          {7997, 9000, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
          {1, 7996, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
          {7997, 9000, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}}},
        {"9000 x 0: no blocks at all", dims7({9000, 2}), kOnes, dims7({9000, 0}), {}},
        {"3 x 0: one empty block", dims7({3, 2}), kOnes, dims7({3, 0}),
         {{1, 3, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}}},
        {"a section inside a larger array", dims7({5, 4, 3}), dims7({2, 2, 2}), dims7({3, 2, 2}),
         {{1, 3, 1, 2, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1}}},
        {"columns of a larger array in runs of dimension 3", dims7({3000, 3, 4}), dims7({1, 2, 1}),
         dims7({3000, 2, 4}),
         {{1, 3000, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 3000, 1, 2, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1},
          {1, 3000, 1, 2, 3, 3, 1, 1, 1, 1, 1, 1, 1, 1}, {1, 3000, 1, 2, 4, 4, 1, 1, 1, 1, 1, 1, 1, 1}}},
    };
    // The loop variable must stay a reference: its address less that of the first case gives the
    // number in the file name, w0.har, w1.har and so on.
    for (const BlockCase& t : cases) {
        SCOPED_TRACE(t.what);
        const std::string file = std::string("w") + std::to_string(&t - cases.data()) + ".har";
        const std::vector<float> array = ha_testing::counting(ha_testing::product(t.d));
        const int unit = openUnit(file);
        err.clear();
        ha_testing::writeReal(unit, "ABCD", array, t.d, t.s, t.c, err);
        ASSERT_EQ(err.trimmed(), "");
        // The unit is closed before the file is read back, so that the records are complete on
        // disk.
        closeFile(unit);

        const std::vector<std::string> records = ha_testing::recordsOf(file);
        // Two records for each block, ranges then values, and one head record with the sizes. Four
        // blocks give 9, and with the header and the amount record in front the file has 11
        // records.
        const int nrec = 2 * static_cast<int>(t.blocks.size()) + 1;
        ASSERT_EQ(records.size(), 2u + static_cast<std::size_t>(nrec));
        EXPECT_EQ(records[0], "ABCD");
        EXPECT_EQ(records[1], ha_testing::amountRecord("RL", "FULL", "long name",
                                                       {t.c.begin(), t.c.end()}));
        EXPECT_EQ(records[2], fullFirst(nrec, t.c));
        // The head record carries nrec itself, so the countdown goes on from nrec - 1 and reaches
        // 1 on the last value record. With four blocks it runs 8, 7, ... 1.
        int left = nrec - 1;
        for (std::size_t b = 0; b < t.blocks.size(); ++b) {
            // The two checks both lower the counter, so the range record has to be checked before
            // the value record, as they stand in the file.
            EXPECT_EQ(records[3 + 2 * b], rangeRecord(left--, t.blocks[b]));
            EXPECT_EQ(records[4 + 2 * b], valuesRecord(left--, blockValues(array, t.d, t.s, t.blocks[b])));
        }
    }
}

// On a direct-access file a block is a single record: the counter, 14 range numbers and then the
// values. That leaves room for fewer values than in a sequential record, 7980 instead of 7996.
TEST_F(RealWriteTest, DirectAccessRecordsCarryRangesAndValuesTogether) {
    // Bytes in a record: 8000 words of 4 bytes, matching the 8000 passed to wr7rm as the record
    // limit.
    constexpr int kRecl = 8000 * 4;
    const Seven c = dims7({9000, 2});
    const std::vector<float> array = ha_testing::counting(ha_testing::product(c));
    const int unit = openDirect("d.bin", kRecl);
    // The 3 is the number of the first record to write. One head record and four blocks then fill
    // records 3 to 7.
    headerarray::wr7rm(unit, "dir", "    ", 3, c, array, kOnes, c, 8000, err);
    ASSERT_EQ(err.trimmed(), "");
    closeFile(unit);

    const std::string bytes = ha_testing::fileBytes("d.bin");
    ASSERT_EQ(bytes.size(), 7u * kRecl);  // records 3 to 7
    auto record = [&](int n) { return bytes.substr(static_cast<std::size_t>(n - 1) * kRecl, kRecl); };
    // Record 1 lies before the first one written and reads as zero bytes, which shows that the
    // writer left it alone.
    EXPECT_EQ(record(1), std::string(kRecl, '\0'));
    // Five records including this one, seven dimensions, then the seven counts of the section.
    const std::string first = ha_testing::ints({5, 7, 9000, 2, 1, 1, 1, 1, 1});
    EXPECT_EQ(record(3).substr(0, first.size()), first);
    // A column of 9000 is cut into 7980 and 1020 values. The second column starts a new block,
    // although the block before it has plenty of room.
    const std::vector<std::vector<int>> blocks = {{1, 7980, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                                                  {7981, 9000, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                                                  {1, 7980, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1},
                                                  {7981, 9000, 2, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}};
    for (std::size_t b = 0; b < blocks.size(); ++b) {
        SCOPED_TRACE(b);
        // The head record carried 5, so the blocks count 4, 3, 2, 1 while the record number climbs
        // from 4 to 7.
        const std::string expected = ha_testing::i4(4 - static_cast<int>(b)) + ha_testing::ints(blocks[b]) +
                                     ha_testing::reals(blockValues(array, c, kOnes, blocks[b]));
        const std::string got = record(4 + static_cast<int>(b));
        EXPECT_EQ(got.substr(0, expected.size()), expected);
        // The unused end of a record must be zero bytes. A full block uses 15 + 7980 = 7995 of the
        // 8000 words and leaves 5; a block of 1020 values leaves 6965.
        EXPECT_EQ(got.substr(expected.size()), std::string(got.size() - expected.size(), '\0'));
    }
}

// A 10 x 10 array with N values that count as non-zero, and the same
// number of NaN and minus-zero values, which do not count.
std::vector<float> withNonZeros(int n) {
    std::vector<float> v(100, 0.0f);
    for (int i = 0; i < n; ++i) v[static_cast<std::size_t>(i)] = static_cast<float>(i + 1);
    // Up to five pairs of NaN and minus zero follow the counted values, whatever n is. For n = 40
    // they fill indices 40 to 49. The second condition keeps the pair inside the 100 elements.
    for (int i = 0; i < 5 && n + 2 * i + 1 < 100; ++i) {
        v[static_cast<std::size_t>(n + 2 * i)] = std::numeric_limits<float>::quiet_NaN();
        v[static_cast<std::size_t>(n + 2 * i + 1)] = -0.0f;
    }
    return v;
}

// The limit itself still counts as sparse: 40 of 100 goes out as SPSE, 41 as FULL. The case of 40
// also guards the counting rule, since its five NaN values would raise the count to 45 and turn
// the storage to FULL.
TEST_F(RealWriteTest, StorageIsSparseUpToFourTenthsOfTheValuesNonZero) {
    struct Case {
        const char* what;
        bool writeSparse;
        std::vector<float> values;
        Seven c;
        const char* storage;
        // Compared for SPSE cases only; the FULL cases hold 0 just to fill the field.
        int count;  // of the sparse head record
    };
    const std::vector<Case> cases = {
        {"exactly 40 of 100", true, withNonZeros(40), dims7({10, 10}), "SPSE", 40},
        {"41 of 100", true, withNonZeros(41), dims7({10, 10}), "FULL", 0},
        {"all zero", true, withNonZeros(0), dims7({10, 10}), "SPSE", 0},
        {"no elements", true, withNonZeros(0), dims7({10, 0}), "SPSE", 0},
        {"sparse writing off", false, withNonZeros(1), dims7({10, 10}), "FULL", 0},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        // This switch is global state outside the fixture, so it is set for every case before the
        // write and does not depend on the case before.
        services::qvbas1.WriteSparse = t.writeSparse;
        const std::string file = std::string("s") + std::to_string(&t - cases.data()) + ".har";
        const int unit = openUnit(file);
        err.clear();
        ha_testing::writeReal(unit, "ABCD", t.values, dims7({10, 10}), kOnes, t.c, err);
        ASSERT_EQ(err.trimmed(), "");
        closeFile(unit);
        const std::vector<std::string> records = ha_testing::recordsOf(file);
        ASSERT_GE(records.size(), 3u);
        EXPECT_EQ(records[1], ha_testing::amountRecord("RL", t.storage, "long name",
                                                       {t.c.begin(), t.c.end()}));
        // The comparison goes through string_view so that the characters are compared and not the
        // two pointers.
        if (std::string_view(t.storage) == "SPSE") {
            EXPECT_EQ(records[2], ha_testing::sparseHead(t.count));
        }
    }
}

// Ordered comparisons such as < raise FE_INVALID on a quiet NaN, so the search for non-zero values
// must avoid them or keep the flag clear. Three non-zero values of 100 select sparse storage, and
// the sparse writer is then also called directly.
TEST_F(RealWriteTest, NaNValuesRaiseNoFloatingPointFlag) {
    services::qvbas1.WriteSparse = true;
    const std::vector<float> values = withNonZeros(3);
    const int unit = openUnit("nan.har");
    // The flags are sticky, so they are cleared here, after the test values have been built and
    // the file opened. What is found below comes from the two writes.
    std::feclearexcept(FE_ALL_EXCEPT);
    ha_testing::writeReal(unit, "ABCD", values, dims7({10, 10}), kOnes, dims7({10, 10}), err);
    headerarray::wr7rsp(unit, dims7({10, 10}), values, kOnes, dims7({10, 10}), 3, err);
    // Inexact results are not arithmetic problems; the other flags are.
    EXPECT_EQ(std::fetestexcept(FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW | FE_UNDERFLOW), 0);
    EXPECT_EQ(err.trimmed(), "");
}

TEST_F(RealWriteTest, EchoLinesOfSparseAndOfEveryWrite) {
    // All zeros, so the storage is sparse whenever WriteSparse is on.
    const std::vector<float> values(12, 0.0f);
    struct Case {
        const char* header;
        bool writeSparse, echoSparse, echo;
        std::vector<std::string> lines;
    };
    // The sparse line needs both WriteSparse and EchoSparse, and comes before the general echo
    // line. Headers that start with XX, in either case of the first letter, give no echo line even
    // when echo is asked for.
    const std::vector<Case> cases = {
        {"ABCD", true, true, false, {R"(  [Writing sparse header "ABCD".])"}},
        {"ABCD", true, false, false, {}},
        {"ABCD", false, true, true, {" (Written real array, size 3x4, header 'ABCD'.)"}},
        {"ABCD", true, true, true,
         {R"(  [Writing sparse header "ABCD".])", " (Written real array, size 3x4, header 'ABCD'.)"}},
        {"XXAB", false, false, true, {}},
        {"xXAB", false, false, true, {}},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(std::string(t.header) + (t.echo ? " echoed" : ""));
        services::qvbas1.WriteSparse = t.writeSparse;
        services::qvbas1.EchoSparse = t.echoSparse;
        const int unit = openUnit("e.har");
        // Cleared after opening, so that only lines printed by the write are compared.
        cap.clear();
        ha_testing::writeReal(unit, t.header, values, dims7({3, 4}), kOnes, dims7({3, 4}), err, t.echo);
        ASSERT_EQ(err.trimmed(), "");
        closeFile(unit);
        EXPECT_EQ(textLines(), t.lines);
    }
}

// These cases call wr7rm directly, without the front end that writes the header and amount
// records. An empty file therefore proves that the arguments were refused before the first record.
TEST_F(RealWriteTest, RefusalsBeforeAnythingIsWritten) {
    const std::vector<float> array = ha_testing::counting(12);
    struct Case {
        const char* what;
        const char* access;
        int mmrecl;
        Seven s, c;
        const char* error;
        bool advice;
    };
    // The two MMRECL values are the largest that leave no room for data: 8000 gives 7996 values
    // sequentially and 7980 directly, so 4 and 20 give none. The section from 2 with 3 elements
    // would end at 2 + 3 - 1 = 4, past the declared 3.
    const std::vector<Case> cases = {
        {"access", "abc", 8000, kOnes, dims7({3, 4}), "E-Unexpected access type", false},
        {"sequential MMRECL 4", "seq", 4, kOnes, dims7({3, 4}), "E-MMRECL too small", true},
        {"direct MMRECL 20", "dir", 20, kOnes, dims7({3, 4}), "E-MMRECL too small", true},
        {"section past the declared sizes", "seq", 8000, dims7({2}), dims7({3, 4}),
         "E--TYPE: 1  POSITION: 103", false},
        {"start index 0", "seq", 8000, dims7({1, 0}), dims7({3, 1}), "E--TYPE: 1  POSITION: 101", false},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.what);
        const int unit = openUnit("r.har");
        cap.clear();
        err.clear();
        headerarray::wr7rm(unit, t.access, "    ", 1, dims7({3, 4}), array, t.s, t.c, t.mmrecl, err);
        closeFile(unit);
        EXPECT_EQ(err.trimmed(), t.error);
        EXPECT_TRUE(traced("WR7RM"));
        EXPECT_EQ(advised(), t.advice) << cap.out();
        EXPECT_EQ(ha_testing::fileBytes("r.har"), "");
    }
}

// An error found below PUT7R must be traced there and again in PUT7RE on its way out, so both
// names are looked for in each part.
TEST_F(RealWriteTest, FailuresCarryTheTraceOfBothFrontEnds) {
    const std::vector<float> array = ha_testing::counting(12);
    {
        SCOPED_TRACE("header of 3 characters");
        const int unit = openUnit("h.har");
        ha_testing::writeReal(unit, "ABC", array, dims7({3, 4}), kOnes, dims7({3, 4}), err);
        EXPECT_EQ(err.trimmed(), "E-UNEXPECTED HEADER LENGTH");
        EXPECT_TRUE(traced("PUT7RE"));
        EXPECT_TRUE(traced("PUT7R"));
    }
    {
        SCOPED_TRACE("file opened for reading only");
        // The empty file has to exist first, as it is then opened with the status Old.
        ha_testing::writeRecordsFile("old.har", {});
        const int unit = openUnit("old.har", platform::OpenStatus::Old);
        // Without this the trace lines of the first part would satisfy the checks of the second.
        cap.clear();
        err.clear();
        ha_testing::writeReal(unit, "ABCD", array, dims7({3, 4}), kOnes, dims7({3, 4}), err);
        EXPECT_EQ(err.trimmed(), "E-WRITE ERROR");
        EXPECT_TRUE(outContains("Is the disk full?"));
        EXPECT_TRUE(traced("PUT7RE"));
        EXPECT_TRUE(traced("PUT7R"));
    }
}

}  // namespace
