// The amount-of-data record, sizes at headers, record chains and the
// comparison of dimensions.
#include "headerarray/amount_of_data.h"

#include <gtest/gtest.h>

#include <array>

#include "headerarray/file_style.h"
#include "headerarray/header_search.h"
#include "services/line_writer.h"
#include "tests/headerarray/ha_files.h"

namespace {

using ha_testing::amountRecord;
using ha_testing::HeaderArrayTest;
using ha_testing::i4;
using ha_testing::nextHead;
using services::FixedString;

// A record of a "4b" chain: 4 blanks, records left, total, count, values.
std::string chainRecord(int left, int total, int count) {
    // LEFT, TOTAL and COUNT are written as given and never compared, so a caller can build chains
    // that contradict themselves. chainRecord(3, 7, 3) gives four blanks, the integers 3, 7, 3 and
    // the values 0, 1, 2: 16 bytes in front and 4 for each value.
    std::string r = "    " + i4(left) + i4(total) + i4(count);
    for (int k = 0; k < count; ++k) r += i4(k);
    return r;
}

// Adds nothing to the shared fixture, which supplies the error text err, the captured output cap
// and the helpers that open and close files.
class AmountOfDataTest : public HeaderArrayTest {};

TEST_F(AmountOfDataTest, ReadingTheAmountOfDataRecord) {
    // ERROR is the text rdr2ha must leave, compared after trimming; an empty one means that the
    // record must be accepted.
    struct Case {
        const char* what;
        std::string record;
        const char* error;
    };
    // A good record with its four leading blanks overwritten, so that nothing but the check of the
    // blanks can refuse it.
    std::string notBlank = amountRecord("2I", "FULL", "", {1, 1});
    notBlank.replace(0, 4, "abcd");
    // Offset 80 follows from the fields in front of NDIM: 4 blanks, 2 characters of type, 4 of
    // storage method and 70 of long name. The record then promises more bytes than it has, and the
    // read itself fails.
    std::string shortOfDims = amountRecord("2I", "FULL", "", {3});
    shortOfDims.replace(80, 4, i4(2));  // NDIM 2 but one dimension
    // The size limits are tried at their edge: 65536 x 32768 is 2147483648, one above the largest
    // 4-byte integer, and is refused, while 2147483647 x 1 passes. RE and RL take SPSE or FULL,
    // but 1C and 2I are refused when sparse.
    const Case cases[] = {
        {"1C stored sparse", amountRecord("1C", "SPSE", "", {3, 4}), "E-UNEXPECTED STORAGE METHOD"},
        {"1C of string length 0", amountRecord("1C", "FULL", "", {3, 0}), "E--TYPE: 3  POSITION: 250"},
        {"1C of -1 strings", amountRecord("1C", "FULL", "", {-1, 4}), "E--TYPE: 3  POSITION: 240"},
        {"1C of three dimensions", amountRecord("1C", "FULL", "", {1, 2, 3}), "E--TYPE: 3  POSITION: 230"},
        {"RE stored sparse", amountRecord("RE", "SPSE", "", {2, 3, 1, 1, 1, 1, 1}), ""},
        {"RL stored full", amountRecord("RL", "FULL", "", {2, 3, 1, 1, 1, 1, 1}), ""},
        {"RE stored otherwise", amountRecord("RE", "PART", "", {2, 3, 1, 1, 1, 1, 1}), "E-UNEXPECTED STORAGE METHOD"},
        {"RL of a negative size", amountRecord("RL", "FULL", "", {2, -3, 1, 1, 1, 1, 1}), "E-UNEXPECTED SIZE OF DATA"},
        {"RE beyond a 4-byte count", amountRecord("RE", "SPSE", "", {65536, 32768, 1, 1, 1, 1, 1}),
         "E-UNEXPECTED SIZE OF DATA"},
        {"RE just within a 4-byte count", amountRecord("RE", "FULL", "", {2147483647, 1, 1, 1, 1, 1, 1}), ""},
        {"2I of -1 rows", amountRecord("2I", "FULL", "", {-1, 4}), "E--TYPE: 3  POSITION: 340"},
        {"2R of -1 columns", amountRecord("2R", "FULL", "", {3, -1}), "E--TYPE: 3  POSITION: 350"},
        {"2R of one dimension", amountRecord("2R", "FULL", "", {3}), "E--TYPE: 3  POSITION: 330"},
        {"2I stored sparse", amountRecord("2I", "SPSE", "", {3, 4}), "E-UNEXPECTED STORAGE METHOD"},
        {"unknown type", amountRecord("3X", "FULL", "", {3, 4}), "E-UNEXPECTED DATA TYPE"},
        {"no dimensions", amountRecord("2I", "FULL", "", {}), "E--TYPE: 3  POSITION: 105"},
        {"more dimensions than room", amountRecord("RE", "FULL", "", {1, 1, 1, 1, 1, 1, 1, 1}), "E--TYPE: 3  POSITION: 110"},
        {"no blanks", notBlank, "E--TYPE: 3  POSITION: 120"},
        {"dimensions missing", shortOfDims, "E--READ ERROR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ha_testing::writeRecordsFile("amount.har", {c.record});
        const int unit = openUnit("amount.har", platform::OpenStatus::Old);
        FixedString type(2), storage(4), longName(70);
        int ndim = 0;
        std::array<int, 7> dims{};
        // Both outlive a pass of the loop. Without clearing, the error of the case before would be
        // compared again, and its output would be searched by advised().
        err.clear();
        cap.clear();
        // The 7 is the room in DIMS. It is what makes the record with eight dimensions fail,
        // although each of its sizes is 1.
        headerarray::rdr2ha(unit, type, storage, 7, ndim, dims, longName, err);
        EXPECT_EQ(err.trimmed(), c.error);
        // A damaged file is no internal error.
        EXPECT_FALSE(advised());
        // Each pass writes amount.har anew, so the unit has to let go of the file first.
        closeFile(unit);
    }

    // The end of the file, and fields of the wrong lengths.
    ha_testing::writeRecordsFile("empty.har", {});
    // The file holds no record at all, so the very first read meets the end of the file.
    const int unit = openUnit("empty.har", platform::OpenStatus::Old);
    // A length of 3 suits none of the three text fields (2, 4 and 70), so one variable can stand
    // in for each of them in turn.
    FixedString type(2), storage(4), longName(70), wrong(3);
    int ndim = 0;
    std::array<int, 7> dims{};
    err.clear();
    headerarray::rdr2ha(unit, type, storage, 7, ndim, dims, longName, err);
    EXPECT_EQ(err.trimmed(), "E--END OF FILE DURING READ");
    EXPECT_TRUE(hasLine("   ** END OF FILE reached during"));
    EXPECT_TRUE(hasLine("     a read statement from unit number " + std::to_string(unit) + "."));
    const std::array<std::pair<int, const char*>, 3> lengths{
        {{0, "E-UNEXPECTED DATA TYPE LENGTH"}, {1, "E-UNEXPECTED STORAGE METHOD LENGTH"},
         {2, "E-UNEXPECTED LONG NAME LENGTH"}}};
    // WHICH selects the argument that is replaced by the wrong field. The unit is still at the end
    // of its file, yet the length error comes back and not the end-of-file one: the lengths are
    // checked before anything is read.
    for (const auto& [which, text] : lengths) {
        err.clear();
        headerarray::rdr2ha(unit, which == 0 ? wrong : type, which == 1 ? wrong : storage, 7, ndim, dims,
                            which == 2 ? wrong : longName, err);
        EXPECT_EQ(err.trimmed(), text);
    }
}

TEST_F(AmountOfDataTest, SizesAtHeaders) {
    // Expected sizes are the products of the dimensions: REAL has 3 x 4 = 12 values, SEVN 2 x 3 =
    // 6, and CHAR has no strings and so size 0. HUGE would have 65536 x 65536 = 4294967296, which
    // a 4-byte integer would wrap to 0, so it must give an error instead of a size.
    ha_testing::writeRecordsFile(
        "sizes.har",
        {"CHAR", amountRecord("1C", "FULL", "", {0, 12}), "    " + i4(1) + i4(0) + i4(0),
         "REAL", amountRecord("2R", "FULL", "reals", {3, 4}), "    data",
         "SEVN", amountRecord("RE", "FULL", "", {2, 3, 1, 1, 1, 1, 1}), "    data",
         "HUGE", amountRecord("2I", "FULL", "", {65536, 65536}), "    data"});
    const int unit = openUnit("sizes.har", platform::OpenStatus::Old);
    const std::pair<const char*, int> cases[] = {{"CHAR", 0}, {"REAL", 12}, {"SEVN", 6}};
    for (const auto& [header, size] : cases) {
        SCOPED_TRACE(header);
        // Starts at a value no case expects, so the 0 for CHAR has to come from the call.
        int got = -1;
        headerarray::hahmd1(unit, header, got, err);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(got, size);
        EXPECT_EQ(nextHead(unit), header);  // back at the header record
    }
    int got = 0;
    headerarray::hahmd1(unit, "HUGE", got, err);
    EXPECT_EQ(err.trimmed(), "E-UNEXPECTED SIZE OF DATA");

    // The HUGE request left its error and its messages behind; the checks below must see those of
    // the missing header alone.
    err.clear();
    cap.clear();
    headerarray::hahmd1(unit, "NONE", got, err);
    EXPECT_EQ(err.trimmed(), "E-HEADER NOT FOUND");
    EXPECT_TRUE(hasLine("  There is no header 'NONE' on the file."));
    EXPECT_TRUE(traced("HAHMD1"));

    // A header of the wrong length is refused before any search, without
    // the internal-error advice.
    err.clear();
    cap.clear();
    headerarray::hahmd1(unit, "ABC", got, err);
    EXPECT_EQ(err.trimmed(), "E-UNEXPECTED HEADER LENGTH");
    EXPECT_TRUE(traced("HAHMD1"));
    EXPECT_FALSE(outContains("internal program error"));

    // fndarr: the descriptor of a matrix or a character array.
    err.clear();
    FixedString type(2), longName(70);
    int d1 = 0, d2 = 0;
    bool found = false;
    // The lower-case name finds the header REAL, so the search does not depend on case.
    headerarray::fndarr(unit, "real", type, d1, d2, longName, found, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_TRUE(found);
    EXPECT_EQ(type.view(), "2R");
    EXPECT_EQ(d1, 3);
    EXPECT_EQ(d2, 4);
    EXPECT_EQ(longName.trimmed(), "reals");
    EXPECT_EQ(nextHead(unit), "REAL");
    // A missing header is an answer here, given through FOUND with the error text left empty,
    // whereas hahmd1 above treats it as an error.
    headerarray::fndarr(unit, "NONE", type, d1, d2, longName, found, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_FALSE(found);
    // The header exists, but its RE record has seven dimensions and fndarr has just D1 and D2 to
    // return, so the type is refused.
    headerarray::fndarr(unit, "SEVN", type, d1, d2, longName, found, err);
    EXPECT_EQ(err.trimmed(), "E-UNEXPECTED DATA TYPE");
    err.clear();
    headerarray::fndarr(unit, "    ", type, d1, d2, longName, found, err);
    EXPECT_EQ(err.trimmed(), "E-HEADER CANNOT BE ALL BLANKS");
}

TEST_F(AmountOfDataTest, SizesInBothWriteStyles) {
    // The CHN chain spreads 7 values over records of 3, 3 and 1. Its first number counts down 3,
    // 2, 1, and each record repeats the total 7. LAST follows so that the position after the chain
    // can be checked.
    ha_testing::writeRecordsFile("four.har", {"ONE ", chainRecord(1, 3, 3), "CHN ", chainRecord(3, 7, 3),
                                              chainRecord(2, 7, 3), chainRecord(1, 7, 1), "LAST",
                                              chainRecord(1, 1, 1)});
    const int unit = openUnit("four.har", platform::OpenStatus::Old);
    bool found = false;
    int size = 0;
    headerarray::rhmdv2(unit, "4b", "ONE ", false, found, size, err);
    EXPECT_TRUE(found);
    EXPECT_EQ(size, 3);
    EXPECT_EQ(nextHead(unit), "CHN ");  // just after the one record, nothing more read
    // The size 7 is the total of the whole chain, not the 3 values of its first record.
    headerarray::rhmdv2(unit, "4b", "CHN ", false, found, size, err);
    EXPECT_EQ(size, 7);
    EXPECT_EQ(nextHead(unit), "LAST");  // the whole chain passed over
    EXPECT_EQ(err.trimmed(), "");

    // The fourth argument decides what a missing header means. With false the call reports FOUND
    // false and size -1 without an error; with true, below, the same search fails and prints the
    // internal-error advice.
    headerarray::rhmdv2(unit, "4b", "NONE", false, found, size, err);
    EXPECT_FALSE(found);
    EXPECT_EQ(size, -1);
    EXPECT_EQ(err.trimmed(), "");
    headerarray::rhmdv2(unit, "4b", "NONE", true, found, size, err);
    EXPECT_EQ(err.trimmed(), "E-Header not found");
    EXPECT_TRUE(hasLine(" Header \"NONE\" not found."));
    EXPECT_TRUE(advised());
    err.clear();
    headerarray::rhmdv2(unit, "xy", "ONE ", false, found, size, err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected ReadStyle:xy");

    // A file of style "ha": the size through the amount-of-data record.
    err.clear();
    // Between them the next two writing calls leave the headers XXWT and XXNB on a new file, each
    // with a single value, which gives the "ha" part something small to measure.
    const int ha = openUnit("ha.har");
    FixedString style(2, "ha");
    headerarray::qvflwt("wr", ha, style, err);
    int blanks = 4;
    headerarray::qvflnb("wr", ha, blanks, err);
    ASSERT_EQ(err.trimmed(), "");
    headerarray::rhmd1h(ha, "XXNB", size, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(size, 1);
    // In style "ha" the file is left at the header record itself, so the next header read is XXWT
    // again. In style "4b" above, the position was already past the data.
    headerarray::rhmdv2(ha, "ha", "XXWT", false, found, size, err);
    EXPECT_EQ(size, 1);
    EXPECT_EQ(nextHead(ha), "XXWT");
}

TEST_F(AmountOfDataTest, TheHeaderOfAFailedSizeGoesToTheTerminalOnly) {
    // The LOG file takes the terminal lines too.
    int logUnit = 0;
    // The unit number is obtained from qvunit and handed back with "end" in the last line of the
    // test.
    services::qvunit("new", logUnit, err);
    ASSERT_EQ(platform::openFile(logUnit, "run.log", platform::FileKind::Formatted, platform::OpenStatus::Replace), 0);
    services::qvslog(true, logUnit, 'b', err);
    ASSERT_EQ(err.trimmed(), "");

    // The file has the one header ONE, so asking for NONE must fail and print the name it looked
    // for.
    ha_testing::writeRecordsFile("four.har", {"ONE ", chainRecord(1, 3, 3)});
    const int unit = openUnit("four.har", platform::OpenStatus::Old);
    int size = 0;
    headerarray::rhmd1h(unit, "NONE", size, err);
    EXPECT_EQ(err.trimmed(), "E-Header not found");
    EXPECT_TRUE(hasLine(" Header is NONE"));
    EXPECT_TRUE(traced("RHMD1H"));
    // err still holds the failure just checked, so the closing down works with an error text of
    // its own.
    services::FixedString ignored = services::newErrorText();
    // The log is switched off before its unit is closed, and the file is read after that, when its
    // lines have been written out.
    services::qvslog(false, 0, 'n', ignored);
    ASSERT_EQ(platform::closeUnit(logUnit), 0);
    const std::string log = ha_testing::fileBytes("run.log");
    // This line proves that the log did receive terminal output. Without it, the absence of
    // "Header is" below would also hold for an empty log.
    EXPECT_NE(log.find("(ERROR RETURN FROM ROUTINE: RHMD1H)"), std::string::npos);
    EXPECT_EQ(log.find("Header is"), std::string::npos);
    services::qvunit("end", logUnit, ignored);
}

TEST_F(AmountOfDataTest, PassingOverRecordChains) {
    const std::string blanks = "    ";
    // A record for skar, which looks for no blanks: the counter, then a 9 as data to be passed
    // over.
    auto bare = [](int left) { return i4(left) + i4(9); };
    // ARRAYS is the number of chains to pass over, not of records; the first case has three
    // records in two chains.
    struct Case {
        const char* what;
        bool withBlanks;
        std::vector<std::string> records;
        int arrays;
        const char* error;
    };
    // A chain's counters must fall by one and end at 1. In 4, 2, 1 the second should be 3, and in
    // 3, 2, 2 the last should be 1; the two mistakes are reported at different positions. The
    // chain cut short is in order as far as it goes and fails at the end of the file.
    const Case cases[] = {
        {"two chains", true, {chainRecord(2, 4, 3), chainRecord(1, 4, 1), chainRecord(1, 1, 1)}, 2, ""},
        {"chains without blanks", false, {bare(3), bare(2), bare(1), bare(1)}, 2, ""},
        {"no array", true, {chainRecord(1, 1, 1)}, 0, "E--TYPE: 1  POSITION: 110"},
        {"counter 0", true, {chainRecord(0, 1, 1)}, 1, "E--TYPE: 2  POSITION: 120"},
        {"middle counter wrong", false, {bare(4), bare(2), bare(1)}, 1, "E--TYPE: 2  POSITION: 130"},
        {"last counter wrong", false, {bare(3), bare(2), bare(2)}, 1, "E--TYPE: 2  POSITION: 140"},
        {"first blanks wrong", true, {"xxxx" + i4(1)}, 1, "E--TYPE: 2  POSITION: 115"},
        {"last blanks wrong", true, {chainRecord(2, 4, 3), "xxxx" + i4(1)}, 1, "E--TYPE: 2  POSITION: 135"},
        {"chain cut short", true, {chainRecord(3, 4, 3), chainRecord(2, 4, 1)}, 1, "E--END OF FILE DURING READ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool passes = std::string_view(c.error).empty();
        std::vector<std::string> records = c.records;
        // A record behind the chains shows where the skipping stopped. Failing cases get none, so
        // that the chain cut short really meets the end of the file.
        if (passes) records.push_back("NEXT");
        ha_testing::writeRecordsFile("chains.har", records);
        const int unit = openUnit("chains.har", platform::OpenStatus::Old);
        err.clear();
        if (c.withBlanks) {
            // skarb reads the leading blanks of a record into this buffer to compare them, so it
            // must be as long as BLANKS.
            FixedString buffer(4);
            headerarray::skarb(unit, c.arrays, blanks, buffer, err);
        } else {
            headerarray::skar(unit, c.arrays, err);
        }
        EXPECT_EQ(err.trimmed(), c.error);
        if (passes) {
            EXPECT_EQ(nextHead(unit), "NEXT");
        }
        closeFile(unit);
    }
    err.clear();
    // Three characters cannot hold the four blanks. The call is refused for that, although unit 0
    // was not opened here: the check comes before any read.
    FixedString shortBuffer(3);
    headerarray::skarb(0, 1, blanks, shortBuffer, err);
    EXPECT_EQ(err.trimmed(), "E--TYPE: 1  POSITION: 105");
}

TEST_F(AmountOfDataTest, ComparingDimensions) {
    // NDIM says how many entries of FOUND count. The 9s behind them are rubbish that qvchmd must
    // replace with 1.
    struct Case {
        std::array<int, 7> expected;
        int ndim;
        std::array<int, 7> found;
        bool exact, ok;
    };
    // EXACT needs each size in its own place, while OK ignores sizes of 1 and keeps the order of
    // the rest. So 3x1x4 accepts 3x4 but not 4x3, and 2x3x4 accepts 2x1x3x1x4. With no dimensions
    // found, all seven become 1 and match exactly.
    const Case cases[] = {
        {{3, 4, 1, 1, 1, 1, 1}, 2, {3, 4, 9, 9, 9, 9, 9}, true, true},
        {{3, 1, 4, 1, 1, 1, 1}, 2, {3, 4, 9, 9, 9, 9, 9}, false, true},
        {{3, 1, 4, 1, 1, 1, 1}, 2, {4, 3, 9, 9, 9, 9, 9}, false, false},
        // Data of no values never matches a dimension of 1.
        {{3, 1, 1, 1, 1, 1, 1}, 2, {3, 0, 9, 9, 9, 9, 9}, false, false},
        {{3, 0, 1, 1, 1, 1, 1}, 3, {3, 0, 1, 9, 9, 9, 9}, true, true},
        {{1, 1, 1, 1, 1, 1, 1}, 0, {9, 9, 9, 9, 9, 9, 9}, true, true},
        {{2, 3, 4, 1, 1, 1, 1}, 7, {2, 1, 3, 1, 4, 1, 1}, false, true},
    };
    for (const Case& c : cases) {
        // qvchmd writes into this array, so it gets a copy of the case's sizes.
        std::array<int, 7> found = c.found;
        // Both start as the opposite of the expected result, so a call that leaves one of them
        // unset fails the check.
        bool ok = !c.ok, exact = !c.exact;
        cap.clear();
        headerarray::qvchmd(c.expected, c.ndim, found, ok, exact, err);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(exact, c.exact) << c.ndim;
        EXPECT_EQ(ok, c.ok) << c.ndim;
        for (int i = c.ndim; i < 7; ++i) EXPECT_EQ(found[static_cast<std::size_t>(i)], 1);
        // A mismatch is explained, with the sizes in the message.
        EXPECT_EQ(outContains("Expecting data of size"), !c.ok);
    }
    // The message leaves out sizes of 1: the expected 3x1x4 is printed as 3x4, and the trailing 1s
    // of both lists do not appear.
    std::array<int, 7> found{4, 3, 1, 1, 1, 1, 1};
    bool ok = true, exact = true;
    cap.clear();
    headerarray::qvchmd(std::array<int, 7>{3, 1, 4, 1, 1, 1, 1}, 2, found, ok, exact, err);
    // (The sizes keep the trailing blanks of their fields.)
    EXPECT_TRUE(outContains("Expecting data of size 3x4"));
    EXPECT_TRUE(outContains("4x3"));
    EXPECT_FALSE(outContains("1x1"));
}

}  // namespace
