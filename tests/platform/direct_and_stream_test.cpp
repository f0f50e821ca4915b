// Direct-access files with a fixed record length, and byte streams.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "tests/platform/unit_fixture.h"

namespace {

using namespace platform;
using testing_support::int32Bytes;
using testing_support::sameBytes;
using testing_support::ScratchDir;
using testing_support::text;

// Exercises unit-based binary files in two forms: direct files, where a record number and the
// length given at opening fix the place, and streams, where one position moves on with every read
// and write. The tests open a scratch file on the same unit number, compare the returned statuses
// and data, and close the unit before they look at the raw bytes of the file. That last look shows
// padding, gaps and refused writes that left no trace.
class DirectFiles : public testing_support::UnitTest {};
class ByteStreams : public testing_support::UnitTest {};

constexpr int kUnit = 80;

TEST_F(DirectFiles, RecordNLiesAtNMinusOneTimesTheLength) {
    ASSERT_EQ(openFile(kUnit, "d.bin", FileKind::Direct, OpenStatus::New, 8), 0);
    // Record 3 is written first, at bytes 16 to 23, so record 2 at bytes 8 to 15 becomes a gap
    // that no call fills.
    ASSERT_EQ(writeDirect(kUnit, 3, std::string_view("CCCCCCCC")), 0);
    ASSERT_EQ(writeDirect(kUnit, 1, std::string_view("AA")), 0);  // padded
    char record[8];
    ASSERT_EQ(readDirect(kUnit, 1, record), 0);
    // The explicit length 8 keeps the zero bytes in the expected string; without it the string
    // would end after "AA".
    EXPECT_EQ(text(record), std::string("AA\0\0\0\0\0\0", 8));
    ASSERT_EQ(readDirect(kUnit, 2, record), 0);  // never written: zeros
    EXPECT_EQ(text(record), std::string(8, '\0'));
    char part[3];
    ASSERT_EQ(readDirect(kUnit, 3, part), 0);  // the start of a record
    EXPECT_EQ(text(part), "CCC");
    ASSERT_EQ(closeUnit(kUnit), 0);
    EXPECT_EQ(ScratchDir::readFile("d.bin"), std::string("AA\0\0\0\0\0\0", 8) + std::string(8, '\0') + "CCCCCCCC");
}

TEST_F(DirectFiles, RecordsBeyondTheEndAndBadArgumentsAreErrors) {
    // With length 8, records 1 and 2 take bytes 0 to 15 and only 4 bytes remain for record 3.
    scratch.writeFile("d.bin", std::string(20, 'x'));  // two records and a part
    ASSERT_EQ(openFile(kUnit, "d.bin", FileKind::Direct, OpenStatus::OldReadWrite, 8), 0);
    char record[8];
    char tooLong[9] = {};
    // Each call is made in order; its status is compared with the one wanted.
    struct Case {
        const char* what;
        int status;
        int wanted;
    };
    // The elements of a braced list are evaluated from left to right, which fixes the order of the
    // calls. All of them have run before the loop compares the first status.
    const Case cases[] = {
        {"record 2", readDirect(kUnit, 2, record), 0},
        {"record 3 is cut short by the end", readDirect(kUnit, 3, record), kStatusRecordBeyondEnd},
        {"record 4 lies beyond the end", readDirect(kUnit, 4, record), kStatusRecordBeyondEnd},
        {"record 0", readDirect(kUnit, 0, record), kStatusBadRecordNumber},
        {"read more than a record", readDirect(kUnit, 1, tooLong), kStatusRecordTooShort},
        {"write more than a record", writeDirect(kUnit, 1, tooLong), kStatusRecordTooLong},
        {"write record -1", writeDirect(kUnit, -1, record), kStatusBadRecordNumber},
        {"rewind", rewindUnit(kUnit), kStatusWrongAccess},
        {"text line", writeLine(kUnit, "x"), kStatusWrongAccess},
    };
    for (const Case& c : cases) EXPECT_EQ(c.status, c.wanted) << c.what;
    ASSERT_EQ(closeUnit(kUnit), 0);
    // The refused writes changed nothing, and the partial third record was not filled up to 8
    // bytes.
    EXPECT_EQ(ScratchDir::readFile("d.bin"), std::string(20, 'x'));
}

// Records read one after another take few reads of the file; a record
// written again after it was read is read back as written.
TEST_F(DirectFiles, RecordsReadInTurnTakeFewReadsAndRewritesShow) {
    ASSERT_EQ(openFile(kUnit, "d.bin", FileKind::Direct, OpenStatus::New, 12), 0);
    for (int n = 1; n <= 500; ++n) ASSERT_EQ(writeDirect(kUnit, n, std::string_view("R" + std::to_string(n))), 0);
    char record[12];
    for (int n = 1; n <= 500; ++n) {
        ASSERT_EQ(readDirect(kUnit, n, record), 0);
        // Only the text is compared, not the padding: for n = 200 that is 1 + 3 = 4 characters.
        ASSERT_EQ(std::string(record, 1 + std::to_string(n).size()), "R" + std::to_string(n));
    }
    UnitFacts facts;
    ASSERT_EQ(unitFacts(kUnit, facts), 0);
    // Checked before the rewrite below, so that its reads do not count. With 500 records read, at
    // most 5 calls may reach the file.
    EXPECT_LE(facts.readCalls, 5u);
    // Reading record 200 first means that a copy kept in memory would still say "R200" after the
    // write if the write did not renew it.
    ASSERT_EQ(readDirect(kUnit, 200, record), 0);
    ASSERT_EQ(writeDirect(kUnit, 200, std::string_view("again")), 0);
    ASSERT_EQ(readDirect(kUnit, 200, record), 0);
    EXPECT_EQ(text(record), std::string("again\0\0\0\0\0\0\0", 12));
    // The neighbour shows that the padded 12 bytes of record 200 did not run over into the next
    // record.
    ASSERT_EQ(readDirect(kUnit, 201, record), 0);
    EXPECT_EQ(std::string(record, 4), "R201");
    ASSERT_EQ(closeUnit(kUnit), 0);
}

TEST_F(DirectFiles, OpenNeedsARecordLengthAndOldIsReadOnly) {
    scratch.writeFile("d.bin", std::string(8, 'x'));
    EXPECT_EQ(openFile(kUnit, "d.bin", FileKind::Direct, OpenStatus::Old, 0), kStatusBadRecordLength);
    // The refused opening leaves the unit free, so the next line can use the same number.
    EXPECT_FALSE(unitConnected(kUnit));
    ASSERT_EQ(openFile(kUnit, "d.bin", FileKind::Direct, OpenStatus::Old, 8), 0);
    EXPECT_EQ(writeDirect(kUnit, 1, std::string_view("y")), kStatusReadOnlyFile);
    ASSERT_EQ(closeUnit(kUnit), 0);
    EXPECT_EQ(ScratchDir::readFile("d.bin"), std::string(8, 'x'));
}

TEST_F(ByteStreams, BytesIntegersAndRunsReadBackInOrder) {
    // Longer than three transfers, so the run cannot pass in a single piece of kDirectTransferSize
    // bytes.
    std::string run(3 * kDirectTransferSize + 11, '\0');
    // The values repeat every 251 bytes, so a piece shifted by any distance that is not a multiple
    // of 251 shows up as a difference.
    for (std::size_t i = 0; i < run.size(); ++i) run[i] = static_cast<char>(i % 251);
    ASSERT_EQ(openFile(kUnit, "s.bin", FileKind::Stream, OpenStatus::New), 0);
    ASSERT_EQ(writeByte(kUnit, 253), 0);
    ASSERT_EQ(writeInt4(kUnit, -5), 0);
    ASSERT_EQ(writeBytes(kUnit, run), 0);
    ASSERT_EQ(writeBytes(kUnit, std::string_view("tail")), 0);
    ASSERT_EQ(writeByte(kUnit, 1), 0);
    ASSERT_EQ(rewindUnit(kUnit), 0);

    unsigned char byte = 0;
    std::int32_t number = 0;
    std::string runBack(run.size(), '?');
    char tail[4];
    ASSERT_EQ(readByte(kUnit, byte), 0);
    EXPECT_EQ(byte, 253);
    ASSERT_EQ(readInt4(kUnit, number), 0);
    EXPECT_EQ(number, -5);
    std::int64_t left = 0;
    ASSERT_EQ(bytesLeft(kUnit, left), 0);
    // The byte and the integer are consumed by now; after the run come the 4 bytes of "tail" and
    // the final single byte, which makes 5.
    EXPECT_EQ(left, static_cast<std::int64_t>(run.size() + 5));
    ASSERT_EQ(readBytes(kUnit, runBack), 0);
    EXPECT_TRUE(runBack == run);
    ASSERT_EQ(readBytes(kUnit, tail), 0);
    EXPECT_EQ(text(tail), "tail");
    // One byte left: a 4-byte integer is the end of the file, and so is a
    // byte after the last.
    EXPECT_EQ(readInt4(kUnit, number), kStatusEndOfFile);
    // The integer read that failed has used up the last byte, so the value 1 is not returned here.
    EXPECT_EQ(readByte(kUnit, byte), kStatusEndOfFile);
    EXPECT_TRUE(isEndOfFile(readByte(kUnit, byte)));
    ASSERT_EQ(closeUnit(kUnit), 0);
    // The bytes stand without any record marks: 0xfd is the 253 written first, and the final 0x01
    // is the last single byte.
    EXPECT_TRUE(sameBytes(ScratchDir::readFile("s.bin"), "\xfd" + int32Bytes(-5) + run + "tail\x01"));
}

TEST_F(ByteStreams, AWriteInTheMiddleOverwritesWithoutCutting) {
    scratch.writeFile("s.bin", "0123456789");
    ASSERT_EQ(openFile(kUnit, "s.bin", FileKind::Stream, OpenStatus::OldReadWrite), 0);
    char two[2];
    // Reading two bytes moves the position to 2, the write replaces bytes 2 and 3, and the next
    // read starts at byte 4. Reads and writes share this one position.
    ASSERT_EQ(readBytes(kUnit, two), 0);
    ASSERT_EQ(writeBytes(kUnit, std::string_view("ab")), 0);
    ASSERT_EQ(readBytes(kUnit, two), 0);  // reading on after the write
    EXPECT_EQ(text(two), "45");
    ASSERT_EQ(closeUnit(kUnit), 0);
    EXPECT_EQ(ScratchDir::readFile("s.bin"), "01ab456789");
}

TEST_F(ByteStreams, OldStreamsAreReadOnlyAndRecordsAreRefused) {
    scratch.writeFile("s.bin", "abc");
    ASSERT_EQ(openFile(kUnit, "s.bin", FileKind::Stream, OpenStatus::Old), 0);
    EXPECT_EQ(writeByte(kUnit, 1), kStatusReadOnlyFile);
    char into[1];
    // A stream has no record bounds, so reading a record or stepping back over one is refused as
    // the wrong access.
    EXPECT_EQ(readRecord(kUnit, into), kStatusWrongAccess);
    EXPECT_EQ(backspaceUnit(kUnit), kStatusWrongAccess);
    ASSERT_EQ(closeUnit(kUnit), 0);
    EXPECT_EQ(ScratchDir::readFile("s.bin"), "abc");
}

}  // namespace
