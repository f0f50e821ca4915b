// Header search and header listing.
#include "headerarray/header_search.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "tests/headerarray/ha_files.h"

namespace {

using ha_testing::HeaderArrayTest;
using ha_testing::nextHead;
using ha_testing::nextRecord;
using services::FixedString;

class HeaderSearchTest : public HeaderArrayTest {
protected:
    void SetUp() override {
        HeaderArrayTest::SetUp();
        ha_testing::writeRecordsFile("search.har", {"ABCD", "    after ABCD", "    more", "xyzw",
                                                     "    after xyzw", "EFGH", "    after EFGH"});
        unit = openUnit("search.har", platform::OpenStatus::Old);
    }
    int unit = 0;
};

TEST_F(HeaderSearchTest, CaseRulesOfTheTwoSearches) {
    struct Case {
        const char* header;
        bool caseless;  // ps4bfs, else psfils
        bool found;
        const char* nextRecord;
    };
    const Case cases[] = {
        {"abcd", true, true, "    "},  {"ABCD", true, true, "    "}, {"XYZW", true, true, "    "},
        {"abcd", false, false, "ABCD"}, {"ABCD", false, true, "    "}, {"xyzw", false, true, "    "},
        {"XYZW", false, false, "ABCD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.header) + (c.caseless ? " ps4bfs" : " psfils"));
        ASSERT_EQ(platform::rewindUnit(unit), 0);
        bool found = !c.found;
        if (c.caseless) {
            headerarray::ps4bfs(unit, c.header, found, err);
        } else {
            FixedString buffer(4);
            headerarray::psfils(unit, c.header, buffer, found, err);
        }
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(found, c.found);
        // Found: the next record follows the header record; not found: the
        // file is rewound.
        EXPECT_EQ(nextHead(unit), c.nextRecord);
    }
}

TEST_F(HeaderSearchTest, HeaderBeforeThePositionIsFoundInTheSecondPass) {
    bool found = false;
    headerarray::ps4bfs(unit, "EFGH", found, err);
    ASSERT_TRUE(found);
    headerarray::ps4bfs(unit, "ABCD", found, err);
    EXPECT_TRUE(found);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(nextRecord(unit, 14), "    after ABCD");
}

TEST_F(HeaderSearchTest, AbsentHeaderLeavesTheFileRewoundAndTheErrorTextUntouched) {
    for (bool exact : {false, true}) {
        SCOPED_TRACE(exact ? "psfils" : "ps4bfs");
        bool found = false;
        headerarray::ps4bfs(unit, "EFGH", found, err);  // somewhere in the middle
        err.assign("W-earlier warning");
        found = true;
        FixedString buffer(4);
        if (exact)
            headerarray::psfils(unit, "QQQQ", buffer, found, err);
        else
            headerarray::ps4bfs(unit, "QQQQ", found, err);
        EXPECT_FALSE(found);
        EXPECT_EQ(err.trimmed(), "W-earlier warning");
        EXPECT_EQ(nextHead(unit), "ABCD");
        EXPECT_EQ(cap.out(), "");
        err.clear();
    }
}

// ---- The index of the header records passed

// A file larger than the file layer's buffer: ABCD, EFGH, abcd and IJKL,
// each followed by its own data records.
class IndexedSearchTest : public HeaderArrayTest {
protected:
    void SetUp() override {
        HeaderArrayTest::SetUp();
        std::vector<std::string> records;
        for (const char* header : {"ABCD", "EFGH", "abcd", "IJKL"}) {
            records.push_back(header);
            records.push_back(std::string("    after ") + header);
            for (int k = 0; k < 1500; ++k) records.push_back("    data " + std::to_string(k));
        }
        ha_testing::writeRecordsFile("index.har", records);
        unit = openUnit("index.har", platform::OpenStatus::Old);
    }
    // The bytes read from the file so far.
    std::uint64_t bytesRead() const {
        platform::UnitFacts facts;
        EXPECT_EQ(platform::unitFacts(unit, facts), 0);
        return facts.bytesRead;
    }
    // Searches for HEADER with ps4bfs (psfils when EXACT); the record after
    // the header record found, or "<not found>".
    std::string find(const char* header, bool exact = false) {
        bool found = false;
        FixedString buffer(4);
        if (exact)
            headerarray::psfils(unit, header, buffer, found, err);
        else
            headerarray::ps4bfs(unit, header, found, err);
        EXPECT_EQ(err.trimmed(), "");
        return found ? nextRecord(unit, 14) : "<not found>";
    }
    int unit = 0;
};

// Whichever records the index has seen, a search finds the first header at
// or after the position, else the first from the start, as reading the
// file would.
TEST_F(IndexedSearchTest, TheIndexFindsWhatReadingTheFileWould) {
    struct Case {
        const char* before;  // found first, to stand after it ("" the start)
        const char* header;
        bool exact;
        const char* after;
    };
    const Case cases[] = {
        {"", "abcd", false, "    after ABCD"},     {"EFGH", "ABCD", false, "    after abcd"},
        {"IJKL", "ABCD", false, "    after ABCD"}, {"IJKL", "abcd", true, "    after abcd"},
        {"abcd", "EFGH", false, "    after EFGH"}, {"", "efgh", true, "<not found>"},
        {"EFGH", "QQQQ", false, "<not found>"},    {"abcd", "IJKL", false, "    after IJKL"},
    };
    // Each case on a fresh open of the file, then after the whole file has
    // been passed once.
    for (const bool warm : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(warm ? "warm " : "cold ") + c.before + " " + c.header);
            platform::closeUnit(unit);
            unit = openUnit("index.har", platform::OpenStatus::Old);
            if (warm) {
                EXPECT_EQ(find("QQQQ"), "<not found>");
            }
            if (*c.before != '\0') {
                ASSERT_NE(find(c.before), "<not found>");
            }
            EXPECT_EQ(find(c.header, c.exact), c.after);
            // Not found, the file is rewound.
            if (std::string_view(c.after) == "<not found>") {
                EXPECT_EQ(nextHead(unit), "ABCD");
            }
        }
    }
}

// A header the index knows is read straight away: neither the rest of the
// file nor its start is read again, and a header that is not there costs
// no reading once the whole file is known.
TEST_F(IndexedSearchTest, AKnownHeaderIsFoundWithoutReadingTheFileAgain) {
    const auto size = static_cast<std::uint64_t>(std::filesystem::file_size("index.har"));
    // The whole file learnt once, by a search for a header it lacks.
    EXPECT_EQ(find("QQQQ"), "<not found>");
    const std::uint64_t learnt = bytesRead();
    EXPECT_LE(learnt, size);
    EXPECT_EQ(find("IJKL"), "    after IJKL");
    EXPECT_EQ(find("ABCD"), "    after ABCD");
    EXPECT_EQ(find("IJKL"), "    after IJKL");
    EXPECT_EQ(find("EFGH"), "    after EFGH");
    EXPECT_EQ(find("abcd", true), "    after abcd");
    const std::uint64_t known = bytesRead();
    EXPECT_LT(known - learnt, size / 10);
    EXPECT_EQ(find("ZZZZ"), "<not found>");
    EXPECT_EQ(find("zzzz", true), "<not found>");
    EXPECT_EQ(bytesRead(), known);
}

// A file opened again to be read, unchanged, is searched through what an
// earlier open learnt, whichever unit it comes on; a file changed since is
// read again.
TEST_F(IndexedSearchTest, AFileOpenedAgainUnchangedKeepsItsIndex) {
    const auto size = static_cast<std::uint64_t>(std::filesystem::file_size("index.har"));
    EXPECT_EQ(find("QQQQ"), "<not found>");
    const int first = unit;
    closeFile(unit);
    unit = openUnit("index.har", platform::OpenStatus::Old);
    ASSERT_NE(unit, first);
    EXPECT_EQ(find("QQQQ"), "<not found>");
    EXPECT_EQ(find("IJKL"), "    after IJKL");
    EXPECT_LT(bytesRead(), size / 10);
    closeFile(unit);

    // Changed: a header record more at the end, found by reading.
    std::vector<std::string> records;
    for (const char* header : {"ABCD", "EFGH", "abcd", "IJKL", "MNOP"}) {
        records.push_back(header);
        records.push_back(std::string("    after ") + header);
        for (int k = 0; k < 1500; ++k) records.push_back("    data " + std::to_string(k));
    }
    ha_testing::writeRecordsFile("index.har", records);
    unit = openUnit("index.har", platform::OpenStatus::Old);
    EXPECT_EQ(find("MNOP"), "    after MNOP");
    EXPECT_GT(bytesRead(), size / 10);
}

// Writing to the file makes the index forget it: what was written over is
// no longer found, what was written is.
TEST_F(IndexedSearchTest, AWriteMakesTheIndexForgetTheFile) {
    platform::closeUnit(unit);
    unit = openUnit("index.har", platform::OpenStatus::OldReadWrite);
    EXPECT_EQ(find("IJKL"), "    after IJKL");
    EXPECT_EQ(find("EFGH"), "    after EFGH");
    // Written over EFGH's data: the file ends after the new header record.
    ASSERT_EQ(platform::writeRecord(unit, std::string_view("WXYZ")), 0);
    ASSERT_EQ(platform::rewindUnit(unit), 0);
    EXPECT_EQ(find("IJKL"), "<not found>");
    EXPECT_EQ(find("EFGH"), "    after EFGH");
    bool found = false;
    headerarray::ps4bfs(unit, "wxyz", found, err);
    EXPECT_TRUE(found);
    EXPECT_EQ(nextHead(unit), "<none>");
}

TEST_F(HeaderSearchTest, StandingAtTheHeaderRecord) {
    bool found = false;
    headerarray::ps4bfsbs(unit, "xyzw", found, err);
    EXPECT_TRUE(found);
    EXPECT_EQ(nextHead(unit), "xyzw");
    headerarray::ps4bfsbs(unit, "none", found, err);
    EXPECT_FALSE(found);
    EXPECT_EQ(nextHead(unit), "ABCD");
    EXPECT_EQ(err.trimmed(), "");
}

TEST_F(HeaderSearchTest, RefusedHeaders) {
    const std::pair<const char*, const char*> cases[] = {
        {"ABC", "E-HEADER HAS WRONG LENGTH"},
        {"ABCDE", "E-HEADER HAS WRONG LENGTH"},
        {"    ", "E-INVALID HEADER: ALL BLANKS"},
    };
    for (const auto& [header, text] : cases) {
        SCOPED_TRACE(header);
        err.clear();
        bool found = true;
        headerarray::ps4bfs(unit, header, found, err);
        EXPECT_EQ(err.trimmed(), text);
        EXPECT_FALSE(found);
        EXPECT_TRUE(traced("PS4BFS"));
    }
    // psfils wants a work field of the header's length.
    err.clear();
    FixedString shortBuffer(3);
    bool found = false;
    headerarray::psfils(unit, "ABCD", shortBuffer, found, err);
    EXPECT_EQ(err.trimmed(), "E--TYPE: 1  POSITION: 110");
}

TEST_F(HeaderSearchTest, SearchWithOptionalCaseFolding) {
    FixedString buffer(4), foundHeader(4);
    bool found = false;
    headerarray::psfil2(unit, "abcd", buffer, true, false, found, foundHeader, err);
    EXPECT_TRUE(found);
    EXPECT_EQ(foundHeader.view(), "ABCD");  // as stored on the file
    EXPECT_EQ(nextHead(unit), "    ");

    headerarray::psfil2(unit, "abcd", buffer, false, false, found, foundHeader, err);
    EXPECT_FALSE(found);
    EXPECT_EQ(foundHeader.view(), "    ");
    EXPECT_EQ(err.trimmed(), "");

    headerarray::psfil2(unit, "abcd", buffer, false, true, found, foundHeader, err);
    EXPECT_FALSE(found);
    EXPECT_EQ(err.trimmed(), "E-header \"abcd\" not found");
    EXPECT_TRUE(outContains("unable to find header \"abcd\"."));
    EXPECT_TRUE(outContains("%% while searching unit number " + std::to_string(unit) + ","));

    err.clear();
    FixedString wrong(3);
    headerarray::psfil2(unit, "abcd", wrong, true, false, found, foundHeader, err);
    EXPECT_EQ(err.trimmed(), "E-LENCH problem");
}

TEST_F(HeaderSearchTest, ReadErrorsAreReported) {
    // A record shorter than a header cannot be searched.
    ha_testing::writeRecordsFile("short.har", {"ABCD", "ab"});
    const int shortUnit = openUnit("short.har", platform::OpenStatus::Old);
    bool found = true;
    headerarray::ps4bfs(shortUnit, "QQQQ", found, err);
    EXPECT_EQ(err.trimmed(), "E-Read error");
    EXPECT_TRUE(traced("PS4BFS"));

    err.clear();
    cap.clear();
    ASSERT_EQ(platform::rewindUnit(shortUnit), 0);
    FixedString buffer(4);
    headerarray::psfils(shortUnit, "XXNB", buffer, found, err);
    EXPECT_EQ(err.trimmed(), "E-Read error");
    EXPECT_TRUE(hasLine(" Header is: XXNB"));
}

TEST_F(HeaderSearchTest, ListingHeaders) {
    // A header written twice is listed twice, in file order.
    ha_testing::writeRecordsFile("list.har", {"ABCD", "    data", "EFGH", "    data", "ABCD",
                                               "    data", "    more"});
    const int listUnit = openUnit("list.har", platform::OpenStatus::Old);
    std::string storage(5 * 4, '?');
    headerarray::CharArrayRef list{storage.data(), 4, 5};
    int count = -1;
    headerarray::lsthd2(listUnit, false, 5, "MXHEAD", list, count, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(count, 3);
    EXPECT_EQ(storage, "ABCDEFGHABCD????????");
    EXPECT_EQ(nextHead(listUnit), "ABCD");  // rewound

    count = -1;
    headerarray::lsthd2(listUnit, true, 0, "MXHEAD", list, count, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(count, 3);

    headerarray::lsthd2(listUnit, false, 2, "MXHEAD", list, count, err);
    EXPECT_EQ(err.trimmed(), "E-Parameter value problem");
    EXPECT_TRUE(outContains("(Parameter problem with 'MXHEAD'.)"));

    err.clear();
    std::string wide(5 * 8, ' ');
    headerarray::lsthd2(listUnit, false, 5, "MXHEAD", headerarray::CharArrayRef{wide.data(), 8, 5},
                        count, err);
    EXPECT_EQ(err.trimmed(), "E-UNEXPECTED HEADER LENGTH");
}

}  // namespace
