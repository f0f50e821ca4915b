// Header transfer between files: copies of every kind of array, storage
// changed by the writer, the header as stored, the strings that are too
// long, sizes that no work array can take, and reads that fail (nothing
// written, the work arrays given back).
#include "headerarray/header_transfer.h"

#include <gtest/gtest.h>

#include <limits>

#include "headerarray/char_arrays.h"
#include "headerarray/matrices.h"
#include "headerarray/real_write.h"
#include "services/basic_settings.h"
#include "services/sorting.h"
#include "stores/work_arrays.h"
#include "tests/headerarray/real_arrays.h"

namespace {

using ha_testing::amountRecord;
using ha_testing::dims7;
using ha_testing::HeaderArrayTest;
using ha_testing::i4;
using ha_testing::kOnes;
using ha_testing::LabellingTables;
using ha_testing::namesOf;
using ha_testing::recordsOf;
using ha_testing::Seven;
using services::CharField;
using services::FixedString;
using Records = std::vector<std::string>;

constexpr int kLargest = std::numeric_limits<int>::max();

// COUNT strings of LENGTH characters; string k (from 1) begins "sK-" and
// is filled with a letter, its last character an "!".
std::string transferStringList(int count, std::size_t length) {
    std::string all;
    for (int k = 1; k <= count; ++k) {
        std::string s = "s" + std::to_string(k) + "-";
        s.resize(length - 1, static_cast<char>('a' + k % 26));
        all += s + "!";
    }
    return all;
}

// The labelled array of the tests: four arguments with the codes k, e, u
// and k, the fourth over the first one's set written in other letter case.
const Seven kLabelledDims = {3, 1, 2, 3, 1, 1, 1};
const std::string kSetNames = namesOf({"REG", "COM", "X", "reg"});
const std::string kTable = namesOf({"r1", "r2", "r3", "c1", "c2"});

// Values with few non-zero ones, which the writer stores sparse.
std::vector<float> fewNonZero(std::size_t n) {
    std::vector<float> v(n, 0.0f);
    v[1] = 2.5f;
    v[n - 1] = -4.0f;
    return v;
}

class HeaderTransferTest : public ha_testing::RealArrayTest {
protected:
    // The transfer failed with ERROR, or with a failed check whose label
    // ERROR is, put down to the source file src.har in either case.
    void expectSourceBlamed(const std::string& error) const {
        if (error.starts_with("E--TYPE:")) {
            EXPECT_TRUE(contentsFailure(error, "src.har"));
            return;
        }
        EXPECT_EQ(err.trimmed(), error);
        EXPECT_NE(cap.out().find(" %% The contents of the file '"), std::string::npos) << cap.out();
        EXPECT_NE(cap.out().find("/src.har'"), std::string::npos) << cap.out();
    }

    // No work array is left lent after a transfer.
    void expectWorkGivenBack() const {
        EXPECT_FALSE(tables::qviwk.iwork.allocated());
        EXPECT_FALSE(tables::qvrwk.rwork.allocated());
        EXPECT_FALSE(services::qvcwk.allocated());
    }

    // Writes the array of KIND at HEADER with our own writers; KIND is the
    // data type, followed by " sparse" for arrays with few non-zero values
    // (written with sparse writing on) and by a size for other variants.
    void writeArray(int unit, std::string_view header, const std::string& kind) {
        FixedString own = services::newErrorText();
        services::qvbas1.WriteSparse = kind.ends_with("sparse");
        if (kind == "2I") {
            std::vector<int> v(12);
            for (int k = 0; k < 12; ++k) v[static_cast<std::size_t>(k)] = 100 - 7 * k;
            headerarray::putiv(unit, header, v, 12, 1, 3, 4, "an integer matrix", own);
        } else if (kind == "2I empty") {
            const std::vector<int> v(1);
            headerarray::putiv(unit, header, v, 1, 1, 0, 3, "no rows", own);
        } else if (kind == "2R") {
            const std::vector<float> v{1.5f, -2.0f, 3.25f, 0.0f, 5.0f, 1e-7f};
            headerarray::putrv(unit, header, v, 6, 1, 2, 3, "a real matrix", own);
        } else if (kind == "1C none") {
            const std::string list = "none";
            headerarray::putcv(unit, header, services::CharArrayView{list.data(), 4, 1}, 1, 1, 0, 4,
                               "no strings", own);
        } else if (kind.starts_with("1C")) {
            const int length = kind == "1C" ? 5 : std::stoi(kind.substr(3));
            const int count = length > 100 ? 2 : 3;
            const std::string list = transferStringList(count, static_cast<std::size_t>(length));
            headerarray::putcv(unit, header,
                               services::CharArrayView{list.data(), static_cast<std::size_t>(length),
                                                       static_cast<std::size_t>(count)},
                               count, 1, count, length, "some strings", own);
        } else if (kind.starts_with("RL")) {
            const Seven c = dims7({2, 3, 2});
            const std::vector<float> v = kind.ends_with("sparse") ? fewNonZero(12) : ha_testing::counting(12);
            ha_testing::writeReal(unit, header, v, c, kOnes, c, own);
        } else if (kind.starts_with("RE")) {
            const std::vector<float> v = kind.ends_with("sparse") ? fewNonZero(18) : ha_testing::counting(18);
            const std::array<int, 4> sizes{3, 2, 7, 3}, elad{1, 5, 0, 1};
            headerarray::put7re(unit, header, v, kLabelledDims, kOnes, kLabelledDims, true, true, 4,
                                "COEF        ", true, {kSetNames.data(), 12, 4}, {"keuk", 1, 4}, sizes,
                                elad, 5, {kTable.data(), 12, 5}, "labelled", 8000, false, own);
        } else {
            FAIL() << kind;
        }
        services::qvbas1.WriteSparse = false;
        ASSERT_EQ(own.trimmed(), "");
    }

    // Writes the array of KIND at HEADER as the first array of "src.har",
    // with another array after it.
    int source(std::string_view header, const std::string& kind) {
        const int unit = openUnit("src.har");
        writeArray(unit, header, kind);
        writeArray(unit, "OTHR", "2R");
        return unit;
    }
};

TEST_F(HeaderTransferTest, EveryKindIsCopiedAsItsWriterWritesIt) {
    const char* kinds[] = {"2I", "2I empty", "2R", "1C", "1C none", "1C 1024", "RL", "RL sparse", "RE", "RE sparse"};
    for (const std::string kind : kinds) {
        SCOPED_TRACE(kind);
        const int src = source("ARRY", kind);
        const int dst = openUnit("dst.har");
        // The copy is written under the sparse-writing setting of the source.
        services::qvbas1.WriteSparse = kind.ends_with("sparse");
        // From the end of the source: the header is found on the second pass.
        headerarray::qvtrhd("ARRY", src, dst, err);
        ASSERT_EQ(err.trimmed(), "");
        expectWorkGivenBack();
        closeFile(src);
        closeFile(dst);

        // The copy is the array exactly as the source holds it: the same
        // writers under the same settings made both.
        const Records from = recordsOf("src.har");
        const Records to = recordsOf("dst.har");
        ASSERT_GE(to.size(), 3u);
        ASSERT_LT(to.size(), from.size());
        EXPECT_EQ(to, Records(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(to.size())));
        EXPECT_EQ(from[to.size()], "OTHR");
    }
}

TEST_F(HeaderTransferTest, TheWriterChoosesTheStorageOfTheCopy) {
    // A sparse labelled array, copied with sparse writing off: FULL, with
    // the same values and labelling.
    int src = source("RESP", "RE sparse");
    int dst = openUnit("dst.har");
    headerarray::qvtrhd("RESP", src, dst, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(recordsOf("dst.har").at(1), amountRecord("RE", "FULL", "labelled", {3, 1, 2, 3, 1, 1, 1}));

    LabellingTables tables;
    std::vector<float> back(18, -1.0f), work(19);
    Seven c = kLabelledDims;
    FixedString longName(70);
    ha_testing::readReal(dst, "RESP", back, kLabelledDims, kOnes, c, work, true, tables, longName, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(back, fewNonZero(18));
    EXPECT_EQ(longName.trimmed(), "labelled");
    EXPECT_EQ(tables.coefName.trimmed(), "COEF");
    EXPECT_EQ(tables.acdim, 4);
    EXPECT_EQ(tables.codes, "keuk   ");
    EXPECT_EQ(tables.setNames.substr(0, 48), kSetNames);
    EXPECT_EQ(tables.setSizes, (std::array<int, 7>{3, 2, 7, 3, 0, 0, 0}));
    for (int p = 1; p <= 3; ++p) EXPECT_EQ(tables.tableEntry(p), kTable.substr(static_cast<std::size_t>(p - 1) * 12, 12));
    EXPECT_EQ(tables.tableEntry(4), namesOf({"c2"}));
    closeFile(src);
    closeFile(dst);

    // The other way: a FULL array of few non-zero values, copied with
    // sparse writing on, becomes sparse.
    src = openUnit("src.har");
    const Seven c2 = dims7({2, 3, 2});
    ha_testing::writeReal(src, "RLFL", fewNonZero(12), c2, kOnes, c2, err);
    dst = openUnit("dst.har");
    services::qvbas1.WriteSparse = true;
    headerarray::qvtrhd("RLFL", src, dst, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(recordsOf("dst.har").at(1), amountRecord("RL", "SPSE", "long name", {2, 3, 2, 1, 1, 1, 1}));
    std::vector<float> values(12, -1.0f), unused(1);
    Seven got = c2;
    ha_testing::readReal(dst, "RLFL", values, c2, kOnes, got, unused, false, tables, longName, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(values, fewNonZero(12));
}

// Arrays with a count of 0 beside a count above 1: the copier reads them
// into a work array of one element and writes them from it with declared
// sizes of at least 1, which the empty section lies within.
TEST_F(HeaderTransferTest, EmptyArraysWithOtherCountsAboveOneAreCopied) {
    struct Case {
        const char* what;
        Seven c;
        bool sparse;
        const char* storage;
    };
    const Case cases[] = {
        {"9000 x 0 FULL", dims7({9000, 0}), false, "FULL"},
        {"5 x 0 SPSE", dims7({5, 0}), true, "SPSE"},
        {"0 x 3 FULL", dims7({0, 3}), false, "FULL"},
        {"0 x 3 SPSE", dims7({0, 3}), true, "SPSE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int src = openUnit("src.har");
        Seven d = c.c;
        for (int& v : d) v = std::max(v, 1);
        services::qvbas1.WriteSparse = c.sparse;
        ha_testing::writeReal(src, "EMPT", std::vector<float>(ha_testing::product(d)), d, kOnes, c.c, err);
        ASSERT_EQ(err.trimmed(), "");
        const int dst = openUnit("dst.har");
        headerarray::qvtrhd("EMPT", src, dst, err);
        services::qvbas1.WriteSparse = false;
        ASSERT_EQ(err.trimmed(), "");
        expectWorkGivenBack();
        closeFile(src);
        closeFile(dst);
        EXPECT_EQ(recordsOf("dst.har"), recordsOf("src.har"));
        EXPECT_EQ(recordsOf("dst.har").at(1),
                  amountRecord("RL", c.storage, "long name", std::vector<int>(c.c.begin(), c.c.end())));

        // Read back: the same shape, nothing stored.
        const int back = openUnit("dst.har", platform::OpenStatus::Old);
        std::vector<float> values(ha_testing::product(d), -1.0f), work(1);
        Seven got = c.c;
        LabellingTables tables;
        FixedString longName(70);
        ha_testing::readReal(back, "EMPT", values, d, kOnes, got, work, false, tables, longName, err);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(got, c.c);
        EXPECT_EQ(values, std::vector<float>(ha_testing::product(d), -1.0f));
        closeFile(back);
    }
}

TEST_F(HeaderTransferTest, TheCopyTakesTheHeaderAsStoredExceptForRL) {
    struct Case {
        const char* kind;
        const char* written;
    };
    const Case cases[] = {{"2I", "abcd"}, {"1C", "abcd"}, {"2R", "abcd"}, {"RE", "abcd"}, {"RL", "ABCD"}};
    const int dst = openUnit("dst.har");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        const int src = openUnit("src.har");
        writeArray(src, "abcd", c.kind);
        headerarray::qvtrhd("ABCD", src, dst, err);
        ASSERT_EQ(err.trimmed(), "");
        closeFile(src);
    }
    // Each copy follows the one before it on the destination.
    std::vector<std::string> headers;
    for (const std::string& r : recordsOf("dst.har"))
        if (r.size() == 4) headers.push_back(r);
    EXPECT_EQ(headers, (std::vector<std::string>{"abcd", "abcd", "abcd", "abcd", "ABCD"}));
}

TEST_F(HeaderTransferTest, StringsLongerThanTheWorkStringsAreRefused) {
    const int src = source("LONG", "1C 1025");
    const int dst = openUnit("dst.har");
    cap.clear();
    headerarray::qvtrhd("LONG", src, dst, err);
    EXPECT_EQ(err.trimmed(), "E-Cannot handle strings of length 1025");
    EXPECT_TRUE(hasLine("  %% This routine cannot handle strings of length 1025."));
    EXPECT_TRUE(hasLine("   [Maximum length is 1024 at present.]"));
    EXPECT_TRUE(advised());
    EXPECT_TRUE(traced("QVTRHD"));
    expectWorkGivenBack();
    closeFile(dst);
    EXPECT_TRUE(recordsOf("dst.har").empty());
}

TEST_F(HeaderTransferTest, AMissingHeaderIsAnError) {
    const int src = source("ARRY", "2I");
    const int dst = openUnit("dst.har");
    headerarray::qvtrhd("NONE", src, dst, err);
    EXPECT_EQ(err.trimmed(), "E-header \"NONE\" not found");
    EXPECT_TRUE(traced("PSFIL2"));
    EXPECT_TRUE(traced("QVTRHD"));
    closeFile(dst);
    EXPECT_TRUE(recordsOf("dst.har").empty());
}

TEST_F(HeaderTransferTest, SparseReadsAreAnnouncedWhenAsked) {
    for (const bool echo : {false, true}) {
        const int src = source("RESP", "RE sparse");
        const int dst = openUnit("dst.har");
        services::qvbas1.EchoSparse = echo;
        cap.clear();
        headerarray::qvtrhd("RESP", src, dst, err);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(hasLine(R"(  [Reading sparse header "RESP".])"), echo);
        closeFile(src);
        closeFile(dst);
    }
}

// Source files made by hand, whose arrays the transfer refuses or cannot
// read: nothing is written, every work array is given back, and the source
// file is named as the one whose contents are not as expected (a failed
// check shown by its label, then put down to the file).
TEST_F(HeaderTransferTest, ArraysThatCannotBeCopiedWriteNothing) {
    const std::string blanks = "    ";
    // A labelling record of two "k" arguments over sets of sizes 0 and the
    // largest 4-byte size, so that the element table would need 2^31 names.
    const std::string hugeLabelling = blanks + i4(2) + i4(1) + i4(2) + namesOf({"COEF"}) + i4(1) +
                                      namesOf({"A", "B"}) + "kk" + i4(0) + i4(kLargest) + i4(0);
    struct Case {
        const char* what;
        Records records;
        const char* error;
        bool advice;
    };
    const std::vector<Case> cases = {
        {"2I of 2^31 values", {"ARRY", amountRecord("2I", "FULL", "", {65536, 32768})}, "E-UNEXPECTED SIZE OF DATA", false},
        {"2R of 2^31-1 values", {"ARRY", amountRecord("2R", "FULL", "", {kLargest, 1})}, "E-UNEXPECTED SIZE OF DATA", false},
        {"1C of 2^31-1 strings", {"ARRY", amountRecord("1C", "FULL", "", {kLargest, 1})}, "E-UNEXPECTED SIZE OF DATA", false},
        {"RL of 2^31-1 values", {"ARRY", amountRecord("RL", "FULL", "", {kLargest, 1, 1, 1, 1, 1, 1})}, "E-UNEXPECTED SIZE OF DATA", false},
        {"RE of an element table of 2^31 names",
         {"ARRY", amountRecord("RE", "FULL", "", {0, kLargest, 1, 1, 1, 1, 1}), hugeLabelling},
         "E-UNEXPECTED SIZE OF DATA", false},
        {"2I whose data say 3 rows",
         {"ARRY", amountRecord("2I", "FULL", "", {2, 3}), ha_testing::matrixRecord(1, 3, 2, 1, 3, 1, 2, {1, 2, 3, 4, 5, 6})},
         "E--TYPE: 3  POSITION: 110", false},
        {"2R whose data say 2 columns",
         {"ARRY", amountRecord("2R", "FULL", "", {2, 3}), ha_testing::matrixRecord(1, 2, 2, 1, 2, 1, 2, {0, 0, 0, 0})},
         "E--TYPE: 3  POSITION: 320", false},
        // Claims that fit a work array but not the file: refused before the
        // work array is made.
        {"2I of a million values in one record",
         {"ARRY", amountRecord("2I", "FULL", "", {1000, 1000}), ha_testing::matrixRecord(1, 1000, 1000, 1, 1, 1, 1, {7})},
         "E--TYPE: 3  POSITION: 630", false},
        {"2R of a million values in one record",
         {"ARRY", amountRecord("2R", "FULL", "", {1000, 1000}), ha_testing::matrixRecord(1, 1000, 1000, 1, 1, 1, 1, {7})},
         "E--TYPE: 3  POSITION: 630", false},
        {"1C of a million strings in one record",
         {"ARRY", amountRecord("1C", "FULL", "", {1000000, 8}), blanks + i4(1) + i4(1000000) + i4(1) + "abcdefgh"},
         "E--TYPE: 3  POSITION: 630", false},
        {"RL of 10^8 values stored FULL",
         {"ARRY", amountRecord("RL", "FULL", "", {10000, 10000, 1, 1, 1, 1, 1}), ha_testing::fullFirst(1, {10000, 10000, 1, 1, 1, 1, 1})},
         "E--TYPE: 3  POSITION: 630", false},
        {"RE of a million element names that are not there",
         {"ARRY", amountRecord("RE", "SPSE", "", {1000000, 1, 1, 1, 1, 1, 1}),
          blanks + i4(1) + i4(1) + i4(1) + namesOf({"COEF"}) + i4(1) + namesOf({"A"}) + "k" + i4(1000000) + i4(0),
          ha_testing::sparseHead(0)},
         "E--TYPE: 3  POSITION: 640", false},
        {"1C whose data hold 2 strings of 3",
         {"ARRY", amountRecord("1C", "FULL", "", {3, 2}), blanks + i4(1) + i4(2) + i4(2) + "abcd"},
         "E--TYPE: 3  POSITION: 520", false},
        // A FULL array of 2x2 whose header says 2x2x7: read, it would be
        // copied as 28 values, 24 of them zeros.
        {"RL whose header says more than its data hold",
         {"ARRY", amountRecord("RL", "FULL", "", {2, 2, 7, 1, 1, 1, 1}),
          ha_testing::fullFirst(3, {2, 2, 1, 1, 1, 1, 1}),
          ha_testing::rangeRecord(2, {1, 2, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}),
          ha_testing::valuesRecord(1, {1.0f, 2.0f, 3.0f, 4.0f})},
         "E-Size mismatch", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ha_testing::writeRecordsFile("src.har", c.records);
        const int src = openUnit("src.har", platform::OpenStatus::Old);
        const int dst = openUnit("dst.har");
        err.clear();
        cap.clear();
        headerarray::qvtrhd("ARRY", src, dst, err);
        expectSourceBlamed(c.error);
        EXPECT_EQ(advised(), c.advice);
        EXPECT_TRUE(traced("QVTRHD"));
        expectWorkGivenBack();
        closeFile(src);
        closeFile(dst);
        EXPECT_TRUE(recordsOf("dst.har").empty());
    }

    // Arrays whose last record is missing: the reader's error comes back,
    // or, where the work array would be sized from values that are not on
    // the file, the check made before it is.
    const std::pair<std::string, std::string> truncated[] = {
        {"2I", "E--TYPE: 3  POSITION: 630"},        {"2R", "E--TYPE: 3  POSITION: 630"},
        {"1C", "E--TYPE: 3  POSITION: 630"},        {"RL", "E--END OF FILE DURING READ"},
        {"RL sparse", "E--TYPE: 3  POSITION: 660"}, {"RE", "E--END OF FILE DURING READ"},
        {"RE sparse", "E--TYPE: 3  POSITION: 660"},
    };
    for (const auto& [kind, error] : truncated) {
        SCOPED_TRACE(kind);
        {
            const int unit = openUnit("whole.har");
            writeArray(unit, "ARRY", kind);
            closeFile(unit);
        }
        Records records = recordsOf("whole.har");
        records.pop_back();
        ha_testing::writeRecordsFile("src.har", records);
        const int src = openUnit("src.har", platform::OpenStatus::Old);
        const int dst = openUnit("dst.har");
        err.clear();
        headerarray::qvtrhd("ARRY", src, dst, err);
        expectSourceBlamed(error);
        EXPECT_TRUE(traced("QVTRHD"));
        expectWorkGivenBack();
        closeFile(src);
        closeFile(dst);
        EXPECT_TRUE(recordsOf("dst.har").empty());
    }
}

}  // namespace
