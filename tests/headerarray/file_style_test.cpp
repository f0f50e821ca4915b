// The housekeeping headers of a Header Array file: write style XXWT, blank
// count XXNB, and the program and release stamp XXPR.
#include "headerarray/file_style.h"

#include <gtest/gtest.h>

#include <array>

#include "headerarray/char_arrays.h"
#include "headerarray/creation_info.h"
#include "headerarray/matrices.h"
#include "services/release.h"
#include "tests/headerarray/ha_files.h"

namespace {

using ha_testing::amountRecord;
using ha_testing::HeaderArrayTest;
using ha_testing::i4;
using ha_testing::matrixRecord;
using ha_testing::nextHead;
using services::FixedString;

// Holds qvflwt, qvflnb and qvwpri to an exact layout: files they write are taken apart into
// records and compared with records built by hand, and hand-made files are given to the first two
// to read. nextHead shows where a read leaves the unit, but takes that record off it. A unit is
// closed before its file is examined, and results are preset to values that a successful read has
// to replace.
class FileStyleTest : public HeaderArrayTest {};

TEST_F(FileStyleTest, TheHousekeepingHeadersOfANewFile) {
    services::qvspvi(34000);
    int unit = openUnit("new.har");
    FixedString style(2, "ha");
    headerarray::qvflwt("wr", unit, style, err);
    int blanks = 4;
    headerarray::qvflnb("wr", unit, blanks, err);
    headerarray::qvwpri(unit, err);
    ASSERT_EQ(err.trimmed(), "");
    closeFile(unit);
    EXPECT_EQ(cap.out(), "");  // housekeeping headers are never echoed

    const std::string bytes = ha_testing::fileBytes("new.har");
    // Each record has 8 bytes of framing. XXWT takes 12 + 100 + 26 = 138 bytes, XXNB 12 + 100 + 44
    // = 156 and XXPR 12 + 100 + 48 = 160.
    EXPECT_EQ(bytes.size(), 454u);
    const std::vector<std::string> expected{
        "XXWT",
        amountRecord("1C", "FULL", "How this file is written - ha or 4b", {1, 2}),
        "    " + i4(1) + i4(1) + i4(1) + "ha",
        "XXNB",
        amountRecord("2I", "FULL", "How many blanks before each non-header record on this file", {1, 1}),
        matrixRecord(1, 1, 1, 1, 1, 1, 1, {4}),
        "XXPR",
        amountRecord("2I", "FULL", "Program and QOLVENT Release version integers", {2, 1}),
        matrixRecord(1, 2, 1, 1, 2, 1, 1, {34000, 90030}),
    };
    EXPECT_EQ(ha_testing::recordsOf("new.har"), expected);

    // And read back.
    unit = openUnit("new.har", platform::OpenStatus::Old);
    style.assign("??");
    headerarray::qvflwt("rd", unit, style, err);
    EXPECT_EQ(style.view(), "ha");
    // nextHead uses up the XXNB record, so qvflnb below has to go back and find that header
    // itself.
    EXPECT_EQ(nextHead(unit), "XXNB");  // just after XXWT's data
    blanks = 0;
    headerarray::qvflnb("rd", unit, blanks, err);
    EXPECT_EQ(blanks, 4);
    // The 4 alone proves little, because qvflnb also gives 4 on a file without XXNB; standing at
    // XXPR shows that the value was read.
    EXPECT_EQ(nextHead(unit), "XXPR");  // just after XXNB's data
    std::array<int, 2> versions{};
    int nr = 0, nc = 0;
    FixedString longName(70);
    headerarray::getivn(unit, "XXPR", versions, 2, 1, nr, nc, longName, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(versions, (std::array<int, 2>{34000, 90030}));
    EXPECT_EQ(cap.out(), "");
}

TEST_F(FileStyleTest, ProgramVersionWithoutAStartedProgram) {
    const int unit = openUnit("stamp.har");
    // qvspvi has not been called in this test, so the program version on the stamp is 1.
    headerarray::qvwpri(unit, err);
    ASSERT_EQ(err.trimmed(), "");
    closeFile(unit);
    EXPECT_EQ(ha_testing::fileBytes("stamp.har").size(), 160u);
    EXPECT_EQ(ha_testing::recordsOf("stamp.har").back(), matrixRecord(1, 2, 1, 1, 2, 1, 1, {1, 90030}));

    FixedString release(39);
    // Cleared so that the 90030 afterwards must come from relinf, which sets this entry as well as
    // filling the release text.
    services::runInt(14) = 0;
    services::relinf(release, err);
    EXPECT_EQ(release.view(), "<QOLVENT  Release 9.0-003  August 2006>");
    EXPECT_EQ(services::runInt(14), 90030);
}

TEST_F(FileStyleTest, ReadingTheWriteStyle) {
    struct Case {
        const char* what;
        int headersBefore;  // header records before XXWT; -1: no XXWT at all
        bool seen;          // XXWT among the first six header records
    };
    const Case cases[] = {
        {"no XXWT", -1, false},
        {"XXWT first", 0, true},
        {"XXWT sixth", 5, true},
        {"XXWT seventh", 6, false},
    };
    for (const Case& c : cases) {
        for (const char* written : {"ha", "4b"}) {
            SCOPED_TRACE(std::string(c.what) + " " + written);
            std::vector<std::string> records;
            // At least three arrays, and one more than stand before XXWT, so an array follows it
            // in each case where it is present.
            for (int k = 0; k < std::max(c.headersBefore + 1, 3); ++k) {
                records.push_back("HD" + std::to_string(k) + "X");
                records.push_back(amountRecord("2I", "FULL", "", {0, 0}));
                records.push_back(matrixRecord(1, 0, 0, 1, 0, 1, 0));
            }
            if (c.headersBefore >= 0) {
                // Each array takes three records, so XXWT goes in at 3 times the number of headers
                // before it: 5 gives position 15, just ahead of HD5X.
                records.insert(records.begin() + 3 * c.headersBefore,
                               {"XXWT", amountRecord("1C", "FULL", "", {1, 2}),
                                "    " + i4(1) + i4(1) + i4(1) + written});
            }
            ha_testing::writeRecordsFile("style.har", records);
            const int unit = openUnit("style.har", platform::OpenStatus::Old);
            FixedString style(2, "??");
            err.clear();
            headerarray::qvflwt("rd", unit, style, err);
            EXPECT_EQ(err.trimmed(), "");
            // An XXWT in seventh place is not seen, so even a file marked ha then gives 4b, the
            // style assumed without the header.
            EXPECT_EQ(style.view(), c.seen ? std::string_view(written) : std::string_view("4b"));
            if (c.seen) {
                // Just after XXWT's data.
                EXPECT_EQ(nextHead(unit), "HD" + std::to_string(c.headersBefore) + "X");
            }
            closeFile(unit);
        }
    }
}

TEST_F(FileStyleTest, BlankCountAbsentAndRefusedActions) {
    ha_testing::writeRecordsFile("plain.har", {"ABCD", "    data", "EFGH", "    data"});
    const int unit = openUnit("plain.har", platform::OpenStatus::Old);
    int blanks = 0;
    headerarray::qvflnb("rd", unit, blanks, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(blanks, 4);
    EXPECT_EQ(nextHead(unit), "ABCD");  // rewound

    FixedString style(2);
    headerarray::qvflwt("xx", unit, style, err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected ACTION:xx");
    EXPECT_TRUE(advised());
    err.clear();
    headerarray::qvflnb("wrt", unit, blanks, err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected ACTION:wrt");

    // A style other than "ha" and "4b" is refused after it has been written.
    err.clear();
    const int out = openUnit("odd.har");
    FixedString odd(2, "zz");
    headerarray::qvflwt("wr", out, odd, err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected WriteType:zz");
    closeFile(out);
    // The three records are the header, its amount record and the data with zz, so the file keeps
    // the refused style despite the error.
    EXPECT_EQ(ha_testing::recordsOf("odd.har").size(), 3u);
}

}  // namespace
