// Character arrays: records, reading back, the readers' failures, damaged
// records, long texts, the long-name check and the echo.
#include "headerarray/char_arrays.h"

#include <gtest/gtest.h>

#include <array>

#include "headerarray/header_checks.h"
#include "headerarray/matrices.h"
#include "tests/headerarray/ha_files.h"

namespace {

using ha_testing::HeaderArrayTest;
using ha_testing::i4;
using ha_testing::intAt;
using services::CharArrayView;
using services::FixedString;

// COUNT elements of LENGTH characters; element k (from 1) begins with
// "sK-" and is filled with a letter.
std::string stringList(int count, std::size_t length) {
    std::string all;
    for (int k = 1; k <= count; ++k) {
        // The number in front tells the elements apart, since the letters repeat after 26. Element
        // 1 of length 12 is "s1-" and nine times 'b'; element 26 is filled with 'a'.
        std::string e = "s" + std::to_string(k) + "-";
        // resize pads a short element and would also cut a long one, so each element has exactly
        // LENGTH characters and element k starts at (k - 1) * LENGTH.
        e.resize(length, static_cast<char>('a' + k % 26));
        all += e;
    }
    return all;
}

class CharArraysTest : public HeaderArrayTest {};

TEST_F(CharArraysTest, RecordsOfTheListAndReadingBack) {
    // NS strings of L characters are written from elements of DECLARED characters; PERRECORD lists
    // how many strings each data record must hold.
    struct Case {
        int ns;
        std::size_t declared;  // E, the declared length of the writer's elements
        int l;
        std::vector<int> perRecord;
    };
    // The number of strings per record follows the declared length, not L: elements of 1024 go 29
    // to a record even when 10 characters of each are written. Elements of 12 go 2499 to a record,
    // so 2500 strings need a second one. A list of no strings still has one record, with count 0.
    const Case cases[] = {
        {60, 1024, 1024, {29, 29, 2}},
        {60, 1024, 10, {29, 29, 2}},
        {2500, 12, 12, {2499, 1}},
        // Exactly the strings of one record, or of two: no empty record.
        {29, 1024, 1024, {29}},
        {58, 1024, 1024, {29, 29}},
        {2499, 12, 12, {2499}},
        {5, 20, 12, {5}},
        {0, 12, 12, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ns) + " strings of " + std::to_string(c.l) + " in " +
                     std::to_string(c.declared));
        // Two elements more than are written: one in front of the list and one behind it. If
        // either reached the file, the comparison below would show it.
        const std::string list = stringList(c.ns + 2, c.declared);
        int unit = openUnit("chars.har");
        // Elements 2 onwards of the writer's array.
        headerarray::putcv(unit, "LIST", CharArrayView{list.data(), c.declared, static_cast<std::size_t>(c.ns + 2)},
                           c.ns + 2, 2, c.ns, c.l, "a list", err);
        ASSERT_EQ(err.trimmed(), "");
        closeFile(unit);

        const std::vector<std::string> records = ha_testing::recordsOf("chars.har");
        // The header record and the amount-of-data record come before the data records.
        ASSERT_EQ(records.size(), 2 + c.perRecord.size());
        EXPECT_EQ(records[1], ha_testing::amountRecord("1C", "FULL", "a list", {c.ns, c.l}));
        // NEXT counts from 1 and runs on across the records, from 2 to NS + 1, so a string lost or
        // repeated at a record boundary shifts all later comparisons.
        int next = 2;  // the element the next string comes from
        for (std::size_t k = 0; k < c.perRecord.size(); ++k) {
            const std::string& r = records[2 + k];
            const int count = c.perRecord[k];
            // The 16 bytes are the blanks and three integers. 29 strings of 10 characters make a
            // record of 306 bytes, although they come from elements of 1024.
            ASSERT_EQ(r.size(), 16 + static_cast<std::size_t>(count) * static_cast<std::size_t>(c.l));
            EXPECT_EQ(r.substr(0, 4), "    ");
            // The number of records left includes the present one: a list in three records counts
            // 3, 2, 1.
            EXPECT_EQ(intAt(r, 4), static_cast<int>(c.perRecord.size() - k));
            EXPECT_EQ(intAt(r, 8), c.ns);
            EXPECT_EQ(intAt(r, 12), count);
            // Strings lie L characters apart in the record but DECLARED characters apart in the
            // list, so the two offsets grow at different rates.
            for (int s = 0; s < count; ++s, ++next)
                ASSERT_EQ(r.substr(16 + static_cast<std::size_t>(s * c.l), static_cast<std::size_t>(c.l)),
                          list.substr(static_cast<std::size_t>(next - 1) * c.declared, static_cast<std::size_t>(c.l)));
        }

        // Read back into elements longer than the strings: the rest of each
        // element keeps its contents.
        unit = openUnit("chars.har", platform::OpenStatus::Old);
        // Three characters more than a string, filled with '#', reveal whether the reader pads or
        // overwrites the rest of an element.
        const std::size_t room = static_cast<std::size_t>(c.l) + 3;
        std::string back((static_cast<std::size_t>(c.ns) + 2) * room, '#');
        FixedString longName(70);
        // The header is asked for in lower case and still found. Reading starts at element 2, as
        // the writing did, which leaves one element free on either side.
        headerarray::getcvc(unit, "list", headerarray::CharArrayRef{back.data(), room, static_cast<std::size_t>(c.ns + 2)},
                            c.ns + 2, 2, c.ns, c.l, longName, err);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(longName.trimmed(), "a list");
        EXPECT_EQ(back.substr(0, room), std::string(room, '#'));
        for (int k = 0; k < c.ns; ++k) {
            const std::string element = back.substr(static_cast<std::size_t>(k + 1) * room, room);
            // The string for k = 0 is element 2 on both sides, hence the k + 1. The "###" is the
            // untouched end of the longer element.
            ASSERT_EQ(element, list.substr(static_cast<std::size_t>(k + 1) * c.declared, static_cast<std::size_t>(c.l)) + "###");
        }
        EXPECT_EQ(back.substr(static_cast<std::size_t>(c.ns + 1) * room), std::string(room, '#'));
        // The next case writes chars.har again, so this unit must be closed by then.
        closeFile(unit);
    }
}

TEST_F(CharArraysTest, LearningTheSizeFromTheFile) {
    const int unit = openUnit("n.har");
    const std::string list = stringList(3, 12);
    headerarray::putcv(unit, "ABCD", CharArrayView{list.data(), 12, 3}, 3, 1, 3, 12, "n", err);
    const std::array<int, 2> ints{1, 2};
    // An integer array on the same file, for the request below that expects characters.
    headerarray::putiv(unit, "INTS", ints, 2, 1, 1, 2, "ints", err);
    ASSERT_EQ(err.trimmed(), "");

    // Room for five strings, two more than the file has; getcvn takes the number from the file and
    // not from the room.
    std::string back(5 * 12, ' ');
    // Both are results of getcvn, unlike in getcvc, where the caller states them and they must
    // agree with the file.
    int ns = 0, l = 0;
    FixedString longName(70);
    headerarray::getcvn(unit, "ABCD", headerarray::CharArrayRef{back.data(), 12, 5}, 5, 1, ns, l, longName, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(ns, 3);
    EXPECT_EQ(l, 12);
    EXPECT_EQ(back.substr(0, 36), list);

    cap.clear();
    // The header is found, but its type does not fit. The message names both kinds of data and the
    // header.
    headerarray::getcvn(unit, "INTS", headerarray::CharArrayRef{back.data(), 12, 5}, 5, 1, ns, l, longName, err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected data type and storage method");
    EXPECT_TRUE(hasLine("  Expected character data, found integer data"));
    EXPECT_TRUE(hasLine("   at header 'INTS'."));
    EXPECT_TRUE(traced("GETCVN"));

    err.clear();
    headerarray::getcvn(unit, "NONE", headerarray::CharArrayRef{back.data(), 12, 5}, 5, 1, ns, l, longName, err);
    EXPECT_EQ(err.trimmed(), "E-HEADER NOT FOUND");
}

TEST_F(CharArraysTest, ReaderFailures) {
    const int unit = openUnit("f.har");
    // One list serves all three arrays: FOUR takes 4 strings of 12 characters, TENS the first 10
    // characters of 3, and THRE 3 whole ones. Each array breaks one expectation of the calls
    // below.
    const std::string four = stringList(4, 12);
    headerarray::putcv(unit, "FOUR", CharArrayView{four.data(), 12, 4}, 4, 1, 4, 12, "four", err);
    headerarray::putcv(unit, "TENS", CharArrayView{four.data(), 12, 4}, 4, 1, 3, 10, "tens", err);
    headerarray::putcv(unit, "THRE", CharArrayView{four.data(), 12, 4}, 4, 1, 3, 12, "three", err);
    ASSERT_EQ(err.trimmed(), "");
    std::string back(6 * 12, '#');
    const headerarray::CharArrayRef into{back.data(), 12, 6};
    FixedString longName(70);

    cap.clear();
    // There is room for six strings, yet asking for 3 of the 4 is refused: the number must agree
    // exactly, and a shorter request is not a way to read part of a list.
    headerarray::getcvc(unit, "FOUR", into, 6, 1, 3, 12, longName, err);
    EXPECT_EQ(err.trimmed(), "E-UNEXPECTED NUMBER OF STRINGS");
    EXPECT_EQ(textLines(), (std::vector<std::string>{
                               "   ** Unable to read character data with header 'FOUR'.",
                               "   ** Unexpected number of strings.", "   Array on file contains 4 strings but",
                               "    number of strings specified is 3.", "   (ERROR RETURN FROM ROUTINE: GETCVC)",
                               "   (E-UNEXPECTED NUMBER OF STRINGS)"}));

    err.clear();
    cap.clear();
    headerarray::getcvc(unit, "TENS", into, 6, 1, 3, 12, longName, err);
    EXPECT_EQ(err.trimmed(), "E-UNEXPECTED LENGTH OF STRINGS");
    EXPECT_TRUE(hasLine("   The strings on the file have length 10 but"));
    EXPECT_TRUE(hasLine("    the length of the strings was specified as 12."));

    err.clear();
    cap.clear();
    // Three strings from position 5 would fill 5, 6 and 7, but the array ends at 6. That is the
    // "at least 7" of the message.
    headerarray::getcvc(unit, "THRE", into, 6, 5, 3, 12, longName, err);
    EXPECT_EQ(err.trimmed(), "E-INSUFFICIENT MEMORY TO READ DATA");
    EXPECT_EQ(textLines(), (std::vector<std::string>{
                               "   ** Unable to read character data with header 'THRE'.",
                               "  Insufficient memory has been allocated to read these",
                               "   character strings, because", "     (i) there are 3 strings on the file but",
                               "    (ii) you are attempting to read them into a character",
                               "         vector of total size 6,", "         starting in position 5.",
                               "  This can only be remedied by increasing the size of the",
                               "   vector in (ii) to at least 7.",
                               "    (You may be able to do this by increasing one or more",
                               "     parameter values, as declared in the main program.)",
                               "   (ERROR RETURN FROM ROUTINE: GETCVC)", "   (E-INSUFFICIENT MEMORY TO READ DATA)"}));
    // BACK has not been refilled since the start, so this covers the three refusals so far: none
    // of them stored a character.
    EXPECT_EQ(back, std::string(6 * 12, '#'));

    err.clear();
    cap.clear();
    // The number of elements is enough here, but each has 8 characters and the strings have 12.
    std::string narrow(6 * 8, '#');
    headerarray::getcvc(unit, "THRE", headerarray::CharArrayRef{narrow.data(), 8, 6}, 6, 1, 3, 12, longName, err);
    EXPECT_EQ(err.trimmed(), "E-LENGTH ERROR IN SUBROUTINE GETCVC");
    EXPECT_TRUE(hasLine("   The length of the strings to be read is specified as 12 but"));
    EXPECT_TRUE(hasLine("     substrings of an array of strings of length 8."));
}

// Damaged data records fail their checks before a string of theirs is
// stored, and nothing is stored beyond the caller's array.
TEST_F(CharArraysTest, DamagedRecords) {
    // COUNT and STRINGS are given separately, so a record can claim more strings than it carries.
    auto record = [](int left, int total, int count, const std::string& strings) {
        return "    " + i4(left) + i4(total) + i4(count) + strings;
    };
    struct Case {
        const char* what;
        std::vector<std::string> records;  // a list of 2 strings of 3 characters
        const char* error;
        const char* stored;                // the 4 elements afterwards (nullptr: not checked)
    };
    // Checks that need just one record fail before its strings are stored. In the cases of two
    // records, the first is good and stays in memory: "###aaabbb###" shows its two strings in
    // place and the extra "cccddd" stored nowhere. A last record that leaves the list short gives
    // the same error as one that exceeds it.
    const Case cases[] = {
        {"count above the total", {record(1, 2, 3, "aaabbbccc")}, "E--TYPE: 1  POSITION: 220", "############"},
        {"negative count", {record(1, 2, -1, "")}, "E--TYPE: 1  POSITION: 210", "############"},
        {"list longer than the room", {record(1, 5, 5, "aaabbbcccdddeee")}, "E-Parameter value problem", "############"},
        {"more strings than the list", {record(2, 2, 2, "aaabbb"), record(1, 2, 2, "cccddd")},
         "E--TYPE: 4  POSITION: 260", "###aaabbb###"},
        {"total changes", {record(2, 2, 1, "aaa"), record(1, 3, 1, "bbb")}, "E--TYPE: 4  POSITION: 250", "###aaa######"},
        {"counter not falling", {record(2, 2, 1, "aaa"), record(2, 2, 1, "bbb")}, "E--TYPE: 2  POSITION: 230", "###aaa######"},
        {"fewer strings than the list", {record(1, 2, 1, "aaa")}, "E--TYPE: 4  POSITION: 260", "###aaa######"},
        {"record shorter than its strings", {record(1, 2, 2, "aaab")}, "E--READ ERROR", nullptr},
        {"no blanks", {"xxxx" + i4(1) + i4(2) + i4(2) + "aaabbb"}, "E--TYPE: 2  POSITION: 225", "############"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The description is always 2 strings of 3 characters and agrees with the call below, so
        // the damage lies in the data records alone.
        std::vector<std::string> records{"DAMG", ha_testing::amountRecord("1C", "FULL", "", {2, 3})};
        records.insert(records.end(), c.records.begin(), c.records.end());
        ha_testing::writeRecordsFile("damaged.har", records);
        const int unit = openUnit("damaged.har", platform::OpenStatus::Old);
        // The caller's array is elements 2 to 4 of MEMORY (D = 3); the list
        // of 2 strings goes to its first two elements.
        std::string memory(12, '#');
        FixedString longName(70);
        err.clear();
        // The pointer skips the first element of MEMORY, which the reader must not touch. The
        // array handed over is bytes 3 to 11, and the list may fill 3 to 8.
        headerarray::getcvc(unit, "DAMG", headerarray::CharArrayRef{memory.data() + 3, 3, 3}, 3, 1, 2, 3, longName, err);
        EXPECT_EQ(err.trimmed(), c.error);
        // The two ends are checked in all cases, also where the rest is left open: a failed read
        // may have stored part of a record, but not outside the list.
        EXPECT_EQ(memory.substr(0, 3), "###");
        EXPECT_EQ(memory.substr(9), "###");
        if (c.stored) {
            EXPECT_EQ(memory, c.stored);
        }
        closeFile(unit);
    }
}

TEST_F(CharArraysTest, LongTexts) {
    // G is the length of a piece, and PIECES the number of strings the text must become.
    struct Case {
        std::string text;
        int g;
        int pieces;  // -1: refused
        const char* error;
    };
    // Trailing blanks do not count: "abc" with 20 blanks in pieces of 2 makes 2 strings, not 12. A
    // text of blanks alone still makes one. 2500 characters in pieces of 1000 make 3, the last
    // half filled. Eleven pieces are refused, as are a piece of 1500 characters and one of length
    // 0.
    const Case cases[] = {
        {std::string(2500, 'x'), 1000, 3, ""},
        {std::string(80, ' '), 80, 1, ""},
        {"abc" + std::string(20, ' '), 2, 2, ""},
        {std::string(11, 'x'), 1, -1, "E-LocalMaxNumStrings is too small"},
        {std::string(1500, 'x'), 1500, -1, "E-LocalMaxLen is too small"},
        {"short", 1500, -1, "E--TYPE: 1  POSITION: 120"},
        {"short", 0, -1, "E--TYPE: 1  POSITION: 110"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.text.size()) + " characters in pieces of " + std::to_string(c.g));
        err.clear();
        const int unit = openUnit("text.har");
        headerarray::putcsha(c.text, unit, "TEXT", "a long text", c.g, err);
        EXPECT_EQ(err.trimmed(), c.error);
        closeFile(unit);
        // A refused text has no records to look at.
        if (c.pieces < 0) continue;
        const std::vector<std::string> records = ha_testing::recordsOf("text.har");
        ASSERT_EQ(records.size(), 3u);
        EXPECT_EQ(records[1], ha_testing::amountRecord("1C", "FULL", "a long text", {c.pieces, c.g}));
        // The resize works both ways: 2500 characters are filled up to 3000, while "abc" with its
        // 20 blanks is cut to the 4 characters "abc ".
        std::string padded = c.text;
        padded.resize(static_cast<std::size_t>(c.pieces * c.g), ' ');
        // The first 16 bytes are the blanks and the three counters; after them the pieces follow
        // without gaps, so they read as one text.
        EXPECT_EQ(records[2].substr(16), padded);
    }
}

TEST_F(CharArraysTest, LongNamesAndHeadersAreCheckedBeforeWriting) {
    const std::string list = stringList(2, 4);
    // 75 characters, of which the last five differ from the rest: a name cut in the wrong place
    // would not equal 70 times 'n'.
    const std::string longName = std::string(70, 'n') + "XYZWV";
    int unit = openUnit("names.har");
    int before = 0;
    // The warning count is read before and after the call and the difference compared, so warnings
    // counted earlier do not matter.
    services::qvwrn("hm", before);
    headerarray::putcv(unit, "ABCD", CharArrayView{list.data(), 4, 2}, 2, 1, 2, 4, longName, err);
    // The text begins with W and not with E: this is a warning, and the array is written all the
    // same.
    EXPECT_EQ(err.trimmed(), "W-Long name truncated");
    int after = 0;
    services::qvwrn("hm", after);
    EXPECT_EQ(after, before + 1);
    EXPECT_TRUE(hasLine("   %%WARNING **"));
    EXPECT_TRUE(hasLine("    long name has 75 characters."));
    EXPECT_TRUE(hasLine("   ** END OF WARNING **"));
    closeFile(unit);
    const std::vector<std::string> records = ha_testing::recordsOf("names.har");
    ASSERT_EQ(records.size(), 3u);  // still written, with the first 70 characters
    EXPECT_EQ(records[1], ha_testing::amountRecord("1C", "FULL", std::string(70, 'n'), {2, 4}));

    struct Case {
        const char* header;
        // The length of the field passed as long name. Its text stays blank, since ckhln is to
        // judge the length of the field here and not what it holds.
        std::size_t nameField;
        const char* error;
        const char* line;
    };
    const Case cases[] = {
        {"ABC", 70, "E-UNEXPECTED HEADER LENGTH", "    header 'ABC' has 3 characters."},
        {"    ", 70, "E-INVALID HEADER", "    This is not a valid header."},
        {"ABCD", 60, "E-UNEXPECTED LONG NAME LENGTH", "    long name NDNAME has 60 characters."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        err.clear();
        cap.clear();
        FixedString field(c.nameField);
        // Each case has one fault and is otherwise valid, so the error shows which check refused
        // it.
        headerarray::ckhln(c.header, "name", field, err);
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_TRUE(hasLine(c.line));
        EXPECT_TRUE(traced("CKHLN"));
    }
    // A refused header writes nothing.
    err.clear();
    unit = openUnit("refused.har");
    headerarray::putcv(unit, "ABC", CharArrayView{list.data(), 4, 2}, 2, 1, 2, 4, "x", err);
    EXPECT_EQ(err.trimmed(), "E-UNEXPECTED HEADER LENGTH");
    closeFile(unit);
    // Opening has created the file, but it has no bytes: the header is checked before the first
    // record goes out.
    EXPECT_EQ(ha_testing::fileBytes("refused.har"), "");
}

TEST_F(CharArraysTest, EchoLines) {
    const std::string list = stringList(3, 12);
    const int unit = openUnit("echo.har");
    // Headers that begin with XX in any mixture of case are written without an echo line, so of
    // these five ABCD alone appears in the output.
    for (const char* header : {"ABCD", "XXWT", "xxab", "Xxab", "xXab"})
        headerarray::putcv(unit, header, CharArrayView{list.data(), 12, 3}, 3, 1, 3, 12, "echo", err);
    // An array of no strings is still echoed, with a count of 0.
    headerarray::putcv(unit, "ZERO", CharArrayView{list.data(), 12, 3}, 3, 1, 0, 12, "none", err);
    std::string back(3 * 12, ' ');
    FixedString longName(70);
    headerarray::getcvc(unit, "ABCD", headerarray::CharArrayRef{back.data(), 12, 3}, 3, 1, 3, 12, longName, err);
    // Reading follows the same rule as writing: this header is read without a line.
    headerarray::getcvc(unit, "xxab", headerarray::CharArrayRef{back.data(), 12, 3}, 3, 1, 3, 12, longName, err);
    headerarray::getcvc(unit, "ZERO", headerarray::CharArrayRef{back.data(), 12, 3}, 3, 1, 0, 12, longName, err);
    ASSERT_EQ(err.trimmed(), "");
    // From here on the echo is off, so the array OFF is written in silence although its header
    // would otherwise be echoed.
    services::qvseha("off", err);
    headerarray::putcv(unit, "OFF ", CharArrayView{list.data(), 12, 3}, 3, 1, 3, 12, "echo", err);
    // The whole output is compared, not searched for single lines, so an echo of an XX header or
    // of OFF would fail here. Seven writes and three reads leave four lines.
    EXPECT_EQ(outLines(), (std::vector<std::string>{
                              "   (3 character strings, each of length 12 written. Header 'ABCD')",
                              "   (0 character strings, each of length 12 written. Header 'ZERO')",
                              "   (3 character strings, each of length 12 read. Header 'ABCD')",
                              "   (0 character strings, each of length 12 read. Header 'ZERO')"}));
}

}  // namespace
