// Records of direct-access files by number: writing and reading back,
// records that are not there, files that cannot be written, and buffer
// lengths.
#include "stores/direct_records.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/headerarray/ha_files.h"

namespace {

using services::FixedString;

class DirectRecordsTest : public ha_testing::HeaderArrayTest {};

TEST_F(DirectRecordsTest, RecordsWrittenAndReadBack) {
    const int unit = openDirect("names.el2", 12);
    // Written out of order; record 2 from a buffer longer than its length.
    tables::zmptrc(unit, 3, "third name  ", err, 12);
    tables::zmptrc(unit, 1, "first name  ", err, 12);
    tables::zmptrc(unit, 2, "second name ##", err, 12);
    ASSERT_EQ(err.trimmed(), "");

    FixedString buffer(12);
    for (const auto& [n, text] : {std::pair{1, "first name  "}, {2, "second name "}, {3, "third name  "}}) {
        tables::zmgtrc(unit, n, buffer, err, 12);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(buffer.view(), text);
    }
    // A shorter length reads the start of the record into the start of the
    // buffer, and leaves the rest of the buffer alone.
    FixedString longer(16, "################");
    tables::zmgtrc(unit, 2, longer, err, 4);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(longer.view(), "seco############");
    EXPECT_EQ(cap.out(), "");
}

TEST_F(DirectRecordsTest, RecordsThatAreNotThere) {
    const int unit = openDirect("short.dat", 12);
    tables::zmptrc(unit, 1, "only record ", err, 12);
    ASSERT_EQ(err.trimmed(), "");
    for (int n : {0, 2, -5}) {
        SCOPED_TRACE(n);
        err.clear();
        cap.clear();
        FixedString buffer(12);
        tables::zmgtrc(unit, n, buffer, err, 12);
        EXPECT_EQ(err.trimmed(), "E-Read error");
        const std::vector<std::string> lines = textLines();
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0], "  [Attempting to read record number " + std::to_string(n) +
                                " of direct access file.]");
        EXPECT_EQ(lines[1], "   **STOP since error during read from unit number " +
                                std::to_string(unit) + ".");
        EXPECT_TRUE(traced("ZMGTRC"));
    }
}

TEST_F(DirectRecordsTest, WriteFailures) {
    {
        const int unit = openDirect("old.dat", 8);
        tables::zmptrc(unit, 1, "12345678", err, 8);
        ASSERT_EQ(err.trimmed(), "");
        closeFile(unit);
    }
    // Opened old, the file is read only.
    const int unit = openDirect("old.dat", 8, platform::OpenStatus::Old);
    cap.clear();
    tables::zmptrc(unit, 2, "abcdefgh", err, 8);
    EXPECT_EQ(err.trimmed(), "E-WRITE ERROR");
    const std::vector<std::string> lines = textLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "  [Attempting to write record number 2 of direct access file.]");
    EXPECT_EQ(lines[1], "   ** ERROR during write to unit number " + std::to_string(unit) + ".");
    EXPECT_TRUE(hasLine("  Is the disk full?"));
    EXPECT_TRUE(traced("ZMPTRC"));

    // A buffer longer than the record.
    err.clear();
    const int other = openDirect("small.dat", 4);
    tables::zmptrc(other, 1, "too long", err, 8);
    EXPECT_EQ(err.trimmed(), "E-WRITE ERROR");
    EXPECT_TRUE(traced("ZMPTRC"));
}

TEST_F(DirectRecordsTest, LengthsOutsideTheBuffer) {
    const int unit = openDirect("l.dat", 12);
    FixedString buffer(6);
    struct Case {
        int length;
        std::string text;
    };
    for (const Case& c : {Case{7, "E--TYPE: 1  POSITION: 120"}, Case{-1, "E--TYPE: 1  POSITION: 110"}}) {
        err.clear();
        cap.clear();
        tables::zmgtrc(unit, 1, buffer, err, c.length);
        EXPECT_EQ(err.trimmed(), c.text);
        EXPECT_TRUE(traced("ZMGTRC"));
        err.clear();
        tables::zmptrc(unit, 1, buffer.view(), err, c.length);
        EXPECT_EQ(err.trimmed(), c.text);
        EXPECT_TRUE(traced("ZMPTRC"));
    }
}

}  // namespace
