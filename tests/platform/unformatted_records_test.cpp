// Unformatted sequential records: layout, partial reads, damaged framing,
// large records, the pages given for large reads and the positioning rules.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <new>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/memory.h"
#include "tests/common/allocation_watch.h"
#include "tests/platform/unit_fixture.h"

// The largest single allocation made while tracking is on, to show that a
// damaged record length never turns into a buffer of that size.
namespace {
std::atomic<bool>& tracking = testing_support::allocationWatch.on;
std::atomic<std::size_t>& largestRequest = testing_support::allocationWatch.largest;
}  // namespace

namespace {

using namespace platform;
using testing_support::framed;
using testing_support::int32Bytes;
using testing_support::sameBytes;
using testing_support::ScratchDir;
using testing_support::text;

class Records : public testing_support::UnitTest {};

constexpr int kRecordUnit = 60;

// A payload of N bytes that differs from record to record.
std::string pattern(std::size_t n, int seed) {
    std::string bytes(n, '\0');
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>((i * 7 + seed * 13) & 0xff);
    return bytes;
}

std::string readRecordText(int unit, std::size_t n, int& status) {
    std::string out(n, '?');
    status = readRecord(unit, out);
    return out;
}

TEST_F(Records, WrittenInTheProgramsOwnLayout) {
    ASSERT_EQ(openFile(kRecordUnit, "r.bin", FileKind::Unformatted, OpenStatus::New), 0);
    std::int32_t number = 258;
    float real = 1.5f;
    ASSERT_EQ(writeRecordParts(kRecordUnit, {std::string_view("    "), itemBytes(number), itemBytes(real)}), 0);
    ASSERT_EQ(writeRecord(kRecordUnit, std::string_view("")), 0);
    ASSERT_EQ(closeUnit(kRecordUnit), 0);
    std::string expected = framed("    " + int32Bytes(258) + std::string("\0\0\xc0\x3f", 4)) + framed("");
    EXPECT_EQ(ScratchDir::readFile("r.bin"), expected);
}

TEST_F(Records, ReadTakesFewerBytesThanTheRecordHoldsButNotMore) {
    scratch.writeFile("r.bin", framed("abcdefghijkl") + framed("next") + framed("last!"));
    ASSERT_EQ(openFile(kRecordUnit, "r.bin", FileKind::Unformatted, OpenStatus::Old), 0);
    struct Case {
        std::size_t asked;
        int status;
        std::string start;
    };
    // Each read is followed by a read of the next record, which must be
    // whole whatever the first read took.
    const Case cases[] = {{4, 0, "abcd"}, {12, 0, "abcdefghijkl"}, {0, 0, ""}, {13, kStatusRecordTooShort, "abcdefghijkl"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.asked);
        ASSERT_EQ(rewindUnit(kRecordUnit), 0);
        int status = -99;
        std::string got = readRecordText(kRecordUnit, c.asked, status);
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(got.substr(0, c.start.size()), c.start);
        EXPECT_EQ(readRecordText(kRecordUnit, 4, status), "next");
        EXPECT_EQ(status, 0);
    }
    // Reading into parts splits the bytes in order.
    ASSERT_EQ(rewindUnit(kRecordUnit), 0);
    char head[4], tail[8];
    ASSERT_EQ(readRecordParts(kRecordUnit, {head, tail}), 0);
    EXPECT_EQ(text(head), "abcd");
    EXPECT_EQ(text(tail), "efghijkl");
    EXPECT_EQ(skipRecord(kRecordUnit), 0);
    int status = 0;
    EXPECT_EQ(readRecordText(kRecordUnit, 5, status), "last!");
    EXPECT_EQ(skipRecord(kRecordUnit), kStatusEndOfFile);
}

TEST_F(Records, DamagedFramingIsAnErrorWithoutAllocatingTheStatedLength) {
    const std::string good = framed("good");
    struct Case {
        const char* what;
        std::string bytes;
        int status;
    };
    const Case cases[] = {
        {"negative leading length", int32Bytes(-8) + "abcdefgh" + int32Bytes(-8), kStatusBadFraming},
        {"huge leading length", int32Bytes(0x7fffffff) + "abcdefgh", kStatusRecordBeyondEnd},
        {"length past the end", int32Bytes(100) + "abcdefgh" + int32Bytes(100), kStatusRecordBeyondEnd},
        {"trailing length differs", int32Bytes(3) + "abc" + int32Bytes(4), kStatusBadFraming},
        {"trailing length missing", int32Bytes(3) + "abc", kStatusRecordBeyondEnd},
        {"leading length cut short", std::string("\x03\x00", 2), kStatusRecordBeyondEnd},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scratch.writeFile("bad.bin", good + c.bytes);
        ASSERT_EQ(openFile(kRecordUnit, "bad.bin", FileKind::Unformatted, OpenStatus::Old), 0);
        EXPECT_EQ(skipRecord(kRecordUnit), 0);
        std::vector<char> into(64);
        largestRequest = 0;
        tracking = true;
        int first = readRecord(kRecordUnit, into);
        int again = skipRecord(kRecordUnit);
        tracking = false;
        EXPECT_EQ(first, c.status);
        // The file stays at the damaged record, which fails the same way.
        EXPECT_EQ(again, c.status);
        EXPECT_LT(largestRequest.load(), 1u << 20);
        // Backspace still finds the good record before it.
        EXPECT_EQ(backspaceUnit(kRecordUnit), 0);
        int status = -99;
        EXPECT_EQ(readRecordText(kRecordUnit, 4, status), "good");
        EXPECT_EQ(status, 0);
        ASSERT_EQ(closeUnit(kRecordUnit), 0);
    }
}

TEST_F(Records, LargeRecordsReadBackWhole) {
    // Around and far above both the buffer size and the 32000-byte limit of
    // this program's own writers.
    const std::size_t sizes[] = {0,     1,     8,     32000, 32001, kDirectTransferSize - 9,
                                 kDirectTransferSize - 8, kDirectTransferSize, 100000, 3, 1u << 20, 5};
    ASSERT_EQ(openFile(kRecordUnit, "big.bin", FileKind::Unformatted, OpenStatus::New), 0);
    int seed = 0;
    for (std::size_t n : sizes) ASSERT_EQ(writeRecord(kRecordUnit, pattern(n, ++seed)), 0);
    ASSERT_EQ(closeUnit(kRecordUnit), 0);

    // The file holds exactly the framed records.
    std::string expected;
    seed = 0;
    for (std::size_t n : sizes) expected += framed(pattern(n, ++seed));
    EXPECT_TRUE(sameBytes(ScratchDir::readFile("big.bin"), expected));

    ASSERT_EQ(openFile(kRecordUnit, "big.bin", FileKind::Unformatted, OpenStatus::Old), 0);
    seed = 0;
    for (std::size_t n : sizes) {
        SCOPED_TRACE(n);
        int status = -99;
        EXPECT_TRUE(sameBytes(readRecordText(kRecordUnit, n, status), pattern(n, ++seed)));
        EXPECT_EQ(status, 0);
    }
    EXPECT_EQ(skipRecord(kRecordUnit), kStatusEndOfFile);

    // Partial reads and backspaces across large records.
    ASSERT_EQ(rewindUnit(kRecordUnit), 0);
    for (int i = 0; i < 8; ++i) ASSERT_EQ(skipRecord(kRecordUnit), 0);  // up to the 100000-byte one
    int status = -99;
    EXPECT_EQ(readRecordText(kRecordUnit, 10, status), pattern(100000, 9).substr(0, 10));
    ASSERT_EQ(backspaceUnit(kRecordUnit), 0);
    EXPECT_TRUE(sameBytes(readRecordText(kRecordUnit, 100000, status), pattern(100000, 9)));
    ASSERT_EQ(skipRecord(kRecordUnit), 0);  // 3 bytes
    ASSERT_EQ(skipRecord(kRecordUnit), 0);  // 1 MiB
    ASSERT_EQ(backspaceUnit(kRecordUnit), 0);
    ASSERT_EQ(backspaceUnit(kRecordUnit), 0);
    EXPECT_EQ(readRecordText(kRecordUnit, 3, status), pattern(3, 10));
}

TEST_F(Records, BatchedRecordsAreTheRecordsWrittenOneByOne) {
    // Small parts copied, large ones referenced; records before, between
    // and after batches written singly; a batch of more records than are
    // sent at once.
    const std::string large = pattern(3 * RecordBatch::kReferencedPart, 1);
    const std::string edge = pattern(RecordBatch::kReferencedPart, 2);
    const std::string small = pattern(RecordBatch::kReferencedPart - 1, 3);
    std::string expected;
    ASSERT_EQ(openFile(kRecordUnit, "batch.bin", FileKind::Unformatted, OpenStatus::New), 0);
    ASSERT_EQ(writeRecord(kRecordUnit, std::string_view("first")), 0);
    expected += framed("first");
    {
        RecordBatch batch(kRecordUnit);
        ASSERT_EQ(batch.add({std::string_view("    "), large}), 0);
        ASSERT_EQ(batch.add({}), 0);
        ASSERT_EQ(batch.add({edge, std::string_view("ab"), small}), 0);
        for (int i = 0; i < 1500; ++i) ASSERT_EQ(batch.add({std::string_view("    "), large}), 0);
        ASSERT_EQ(batch.send(), 0);
        expected += framed("    " + large) + framed("") + framed(edge + "ab" + small);
        for (int i = 0; i < 1500; ++i) expected += framed("    " + large);
        ASSERT_EQ(batch.add({std::string_view("dropped")}), 0);  // never sent
    }
    ASSERT_EQ(writeRecord(kRecordUnit, std::string_view("last")), 0);
    expected += framed("last");
    ASSERT_EQ(closeUnit(kRecordUnit), 0);
    EXPECT_TRUE(sameBytes(ScratchDir::readFile("batch.bin"), expected));
}

// Records read together as far as they are as expected: the bodies go to
// their places, and the first record that differs is left for the
// ordinary reads, which find it whole.
TEST_F(Records, ExpectedRecordsAreReadTogetherUpToTheFirstThatDiffers) {
    // Heads of 3 bytes with bodies of several sizes, an empty body and an
    // empty record; more records than one system call takes.
    std::vector<std::string> heads, bodies;
    std::string file = framed("lead");
    for (int k = 0; k < 1200; ++k) {
        heads.push_back(k % 7 == 3 ? "" : "h" + std::to_string(k % 10) + "!");
        bodies.push_back(pattern(k % 5 == 0 ? 0 : static_cast<std::size_t>(k % 3 == 0 ? 40000 : 9 + k), k));
        file += framed(heads.back() + bodies.back());
    }
    file += framed("tail");
    scratch.writeFile("x.bin", file);

    struct Case {
        const char* what;
        std::size_t differs;  // the record expected otherwise; 1200 for none
        char how;             // 'h' another head, 'l' a body one byte longer
    };
    const Case cases[] = {{"all as expected", 1200, ' '},
                          {"another head", 700, 'h'},
                          {"another length", 5, 'l'},
                          {"the first", 0, 'h'}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(openFile(kRecordUnit, "x.bin", FileKind::Unformatted, OpenStatus::Old), 0);
        int status = -99;
        EXPECT_EQ(readRecordText(kRecordUnit, 4, status), "lead");
        std::vector<std::string> expectedHeads = heads;
        std::vector<std::string> places(bodies.size());
        for (std::size_t k = 0; k < bodies.size(); ++k) places[k].assign(bodies[k].size(), '?');
        if (c.how == 'h') expectedHeads[c.differs] = "zz";
        if (c.how == 'l') places[c.differs] += "?";
        std::vector<ExpectedRecord> records;
        for (std::size_t k = 0; k < heads.size(); ++k)
            records.push_back({expectedHeads[k], places[k]});
        EXPECT_EQ(readExpectedRecords(kRecordUnit, records), c.differs);
        for (std::size_t k = 0; k < c.differs; ++k) ASSERT_TRUE(sameBytes(places[k], bodies[k])) << k;
        // The ordinary reads go on from the record that differs.
        if (c.differs < heads.size()) {
            EXPECT_TRUE(sameBytes(readRecordText(kRecordUnit, heads[c.differs].size() + bodies[c.differs].size(), status),
                                  heads[c.differs] + bodies[c.differs]));
            EXPECT_EQ(status, 0);
        } else {
            EXPECT_EQ(readRecordText(kRecordUnit, 4, status), "tail");
            EXPECT_EQ(readExpectedRecords(kRecordUnit, records), 0u);  // at the end of the file
        }
        ASSERT_EQ(closeUnit(kRecordUnit), 0);
    }

    // A file that ends within the records: those before the cut are taken.
    scratch.writeFile("cut.bin", file.substr(0, file.size() / 2));
    ASSERT_EQ(openFile(kRecordUnit, "cut.bin", FileKind::Unformatted, OpenStatus::Old), 0);
    ASSERT_EQ(skipRecord(kRecordUnit), 0);
    std::vector<std::string> places(bodies.size());
    std::vector<ExpectedRecord> records;
    for (std::size_t k = 0; k < heads.size(); ++k) {
        places[k].assign(bodies[k].size(), '?');
        records.push_back({heads[k], places[k]});
    }
    const std::size_t done = readExpectedRecords(kRecordUnit, records);
    EXPECT_GT(done, 0u);
    EXPECT_LT(done, heads.size());
    EXPECT_EQ(readRecord(kRecordUnit, places[done]), kStatusRecordBeyondEnd);
    ASSERT_EQ(closeUnit(kRecordUnit), 0);
}

TEST_F(Records, ABatchAfterReadingCutsTheFileThere) {
    const std::string a = framed("AAAA"), b = framed("BB");
    scratch.writeFile("cut.bin", a + b);
    ASSERT_EQ(openFile(kRecordUnit, "cut.bin", FileKind::Unformatted, OpenStatus::OldReadWrite), 0);
    ASSERT_EQ(skipRecord(kRecordUnit), 0);
    RecordBatch batch(kRecordUnit);
    ASSERT_EQ(batch.add({std::string_view("X")}), 0);
    ASSERT_EQ(batch.send(), 0);
    ASSERT_EQ(closeUnit(kRecordUnit), 0);
    EXPECT_EQ(ScratchDir::readFile("cut.bin"), a + framed("X"));
}

TEST_F(Records, RewrittenFileReadsBackWithoutClosing) {
    // A new file written, rewound and read back, as a new Header Array file
    // is checked when it is closed; more records than one buffer holds.
    ASSERT_EQ(openFile(kRecordUnit, "new.har", FileKind::Unformatted, OpenStatus::New), 0);
    for (int i = 0; i < 3000; ++i) ASSERT_EQ(writeRecord(kRecordUnit, pattern(i % 50, i)), 0);
    ASSERT_EQ(rewindUnit(kRecordUnit), 0);
    for (int i = 0; i < 3000; ++i) {
        int status = -99;
        ASSERT_EQ(readRecordText(kRecordUnit, i % 50, status), pattern(i % 50, i)) << i;
        ASSERT_EQ(status, 0);
    }
    EXPECT_EQ(skipRecord(kRecordUnit), kStatusEndOfFile);
    ASSERT_EQ(closeUnit(kRecordUnit), 0);
    EXPECT_EQ(ScratchDir::readFile("new.har").size(), [] {
        std::size_t total = 0;
        for (int i = 0; i < 3000; ++i) total += 8 + i % 50;
        return total;
    }());
}

TEST_F(Records, AWriteMakesItsRecordTheLastOne) {
    struct Case {
        const char* what;
        int readsBefore;  // records read after opening before the write
        std::string result;
    };
    const std::string a = framed("AAAA"), b = framed("BB"), c = framed("CCCCCC"), x = framed("X");
    const Case cases[] = {
        {"write at the start", 0, x},
        {"write after the first record", 1, a + x},
        {"write after the last record", 3, a + b + c + x},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        scratch.writeFile("cut.bin", a + b + c);
        ASSERT_EQ(openFile(kRecordUnit, "cut.bin", FileKind::Unformatted, OpenStatus::OldReadWrite), 0);
        for (int i = 0; i < k.readsBefore; ++i) ASSERT_EQ(skipRecord(kRecordUnit), 0);
        ASSERT_EQ(writeRecord(kRecordUnit, std::string_view("X")), 0);
        // Reading on right after the write finds the end of the file.
        EXPECT_EQ(skipRecord(kRecordUnit), kStatusEndOfFile);
        ASSERT_EQ(closeUnit(kRecordUnit), 0);
        EXPECT_EQ(ScratchDir::readFile("cut.bin"), k.result);
    }
    // Backspace from the end and write: the last record is replaced.
    scratch.writeFile("cut.bin", a + b + c);
    ASSERT_EQ(openFile(kRecordUnit, "cut.bin", FileKind::Unformatted, OpenStatus::OldReadWrite), 0);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(skipRecord(kRecordUnit), 0);
    ASSERT_EQ(backspaceUnit(kRecordUnit), 0);
    ASSERT_EQ(writeRecord(kRecordUnit, std::string_view("X")), 0);
    ASSERT_EQ(closeUnit(kRecordUnit), 0);
    EXPECT_EQ(ScratchDir::readFile("cut.bin"), a + b + x);
}

TEST_F(Records, BackspaceAfterEndOfFileOnlyClearsTheCondition) {
    scratch.writeFile("eof.bin", framed("one") + framed("two"));
    ASSERT_EQ(openFile(kRecordUnit, "eof.bin", FileKind::Unformatted, OpenStatus::OldReadWrite), 0);
    ASSERT_EQ(skipRecord(kRecordUnit), 0);
    ASSERT_EQ(skipRecord(kRecordUnit), 0);
    ASSERT_EQ(skipRecord(kRecordUnit), kStatusEndOfFile);
    ASSERT_EQ(skipRecord(kRecordUnit), kStatusEndOfFile);  // the condition holds
    ASSERT_EQ(backspaceUnit(kRecordUnit), 0);
    // Still after the last record: a read finds the end again.
    ASSERT_EQ(skipRecord(kRecordUnit), kStatusEndOfFile);
    ASSERT_EQ(backspaceUnit(kRecordUnit), 0);
    // A second backspace goes back over "two".
    ASSERT_EQ(backspaceUnit(kRecordUnit), 0);
    int status = -99;
    EXPECT_EQ(readRecordText(kRecordUnit, 3, status), "two");
    ASSERT_EQ(skipRecord(kRecordUnit), kStatusEndOfFile);
    ASSERT_EQ(backspaceUnit(kRecordUnit), 0);
    ASSERT_EQ(writeRecord(kRecordUnit, std::string_view("three")), 0);
    ASSERT_EQ(closeUnit(kRecordUnit), 0);
    EXPECT_EQ(ScratchDir::readFile("eof.bin"), framed("one") + framed("two") + framed("three"));
}

TEST_F(Records, BackspaceAtTheStartDoesNothingAndReadAfterWriteNeedsNoRewind) {
    ASSERT_EQ(openFile(kRecordUnit, "rw.bin", FileKind::Unformatted, OpenStatus::New), 0);
    EXPECT_EQ(backspaceUnit(kRecordUnit), 0);
    ASSERT_EQ(writeRecord(kRecordUnit, std::string_view("first")), 0);
    ASSERT_EQ(writeRecord(kRecordUnit, std::string_view("second")), 0);
    ASSERT_EQ(backspaceUnit(kRecordUnit), 0);
    int status = -99;
    EXPECT_EQ(readRecordText(kRecordUnit, 6, status), "second");
    ASSERT_EQ(backspaceUnit(kRecordUnit), 0);
    ASSERT_EQ(backspaceUnit(kRecordUnit), 0);
    ASSERT_EQ(backspaceUnit(kRecordUnit), 0);
    EXPECT_EQ(readRecordText(kRecordUnit, 5, status), "first");
}

TEST_F(Records, EndFileCutsTheFileAtThePosition) {
    scratch.writeFile("e.bin", framed("one") + framed("two") + framed("three"));
    ASSERT_EQ(openFile(kRecordUnit, "e.bin", FileKind::Unformatted, OpenStatus::OldReadWrite), 0);
    ASSERT_EQ(skipRecord(kRecordUnit), 0);
    ASSERT_EQ(endFileUnit(kRecordUnit), 0);
    EXPECT_EQ(skipRecord(kRecordUnit), kStatusEndOfFile);
    ASSERT_EQ(closeUnit(kRecordUnit), 0);
    EXPECT_EQ(ScratchDir::readFile("e.bin"), framed("one"));
}

// What the layer tells of a unit: the open, whether it made the file, the
// writes and records since, and whether one went back into the file.
TEST_F(Records, FactsOfAUnitFollowItsWrites) {
    scratch.writeFile("old.bin", framed("AAAA") + framed("BB"));
    struct Case {
        const char* what;
        OpenStatus status;
        // What is done after the open: 'w' a record written, 'b' a batch of
        // two records sent, 's' a record passed over, 'r' a rewind, 'e'
        // the file ended at the position.
        std::string steps;
        bool created, rewritten;
        std::uint64_t writes, records;
    };
    const Case cases[] = {
        {"new, written on", OpenStatus::New, "wwb", true, false, 3, 4},
        {"replaced, nothing written", OpenStatus::Replace, "", true, false, 0, 0},
        {"new, rewound and written over", OpenStatus::New, "wrw", true, true, 2, 2},
        {"appended after the last record", OpenStatus::OldReadWrite, "ssw", false, false, 1, 1},
        {"written over the second record", OpenStatus::OldReadWrite, "sw", false, true, 1, 1},
        {"cut after the first record", OpenStatus::OldReadWrite, "se", false, true, 1, 0},
        {"read only", OpenStatus::Old, "ss", false, false, 0, 0},
    };
    std::uint64_t lastConnection = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        scratch.writeFile("old.bin", framed("AAAA") + framed("BB"));
        const char* name = c.status == OpenStatus::New ? "new.bin" : "old.bin";
        if (c.status == OpenStatus::New) std::remove(name);
        ASSERT_EQ(openFile(kUnit, name, FileKind::Unformatted, c.status), 0);
        for (char step : c.steps) {
            int status = 0;
            if (step == 'w') status = writeRecord(kUnit, std::string_view("CC"));
            if (step == 's') status = skipRecord(kUnit);
            if (step == 'r') status = rewindUnit(kUnit);
            if (step == 'e') status = endFileUnit(kUnit);
            if (step == 'b') {
                RecordBatch batch(kUnit);
                status = batch.add({std::string_view("DD")});
                if (status == 0) status = batch.add({std::string_view("EE")});
                if (status == 0) status = batch.send();
            }
            ASSERT_EQ(status, 0) << step;
        }
        UnitFacts facts;
        ASSERT_EQ(unitFacts(kUnit, facts), 0);
        EXPECT_GT(facts.connection, lastConnection);
        lastConnection = facts.connection;
        EXPECT_EQ(facts.created, c.created);
        EXPECT_EQ(facts.rewritten, c.rewritten);
        EXPECT_EQ(facts.writes, c.writes);
        EXPECT_EQ(facts.recordsWritten, c.records);
        ASSERT_EQ(closeUnit(kUnit), 0);
    }
    UnitFacts facts;
    EXPECT_EQ(unitFacts(kUnit, facts), kStatusNotConnected);
}

// A position taken with unitPosition is one to come back to; the reading
// done is counted.
TEST_F(Records, PositionsToComeBackToAndTheReadsCounted) {
    std::string bytes;
    for (int i = 0; i < 100; ++i) bytes += framed(pattern(1000, i));
    scratch.writeFile("many.bin", bytes);
    ASSERT_EQ(openFile(kUnit, "many.bin", FileKind::Unformatted, OpenStatus::Old), 0);
    UnitFacts facts;
    ASSERT_EQ(unitFacts(kUnit, facts), 0);
    EXPECT_EQ(facts.readCalls, 0u);
    EXPECT_EQ(facts.bytesRead, 0u);
    std::int64_t third = -1;
    for (int i = 0; i < 2; ++i) ASSERT_EQ(skipRecord(kUnit), 0);
    ASSERT_EQ(unitPosition(kUnit, third), 0);
    EXPECT_EQ(third, 2 * 1008);
    while (skipRecord(kUnit) == 0) {
    }
    // Back from the end of the file: the condition is cleared.
    ASSERT_EQ(positionUnit(kUnit, third), 0);
    int status = -99;
    EXPECT_EQ(readRecordText(kUnit, 1000, status), pattern(1000, 2));
    EXPECT_EQ(status, 0);
    ASSERT_EQ(unitFacts(kUnit, facts), 0);
    // Records smaller than the buffer are read a buffer at a time.
    EXPECT_GE(facts.bytesRead, bytes.size());
    EXPECT_GE(facts.readCalls, bytes.size() / kDirectTransferSize);
    EXPECT_EQ(positionUnit(kUnit, -1), kStatusBadRecordNumber);
}

// Passing over the rest of records larger than the buffer reads only their
// heads: a search over such records reads a small part of the file.
TEST_F(Records, PassingOverLargeRecordsReadsTheirHeadsOnly) {
    std::string bytes;
    for (int i = 0; i < 40; ++i) bytes += framed(pattern(40000, i));
    scratch.writeFile("large.bin", bytes);
    ASSERT_EQ(openFile(kUnit, "large.bin", FileKind::Unformatted, OpenStatus::Old), 0);
    char head[4];
    int records = 0;
    while (readRecord(kUnit, head) == 0) ++records;
    EXPECT_EQ(records, 40);
    UnitFacts facts;
    ASSERT_EQ(unitFacts(kUnit, facts), 0);
    EXPECT_LT(facts.bytesRead, bytes.size() / 20);
}

// A large read has the pages of its destination given only where a large
// block has not had them: the first read into a block taken afresh, not a
// read into it again, nor one into memory the caller has written (the
// sanitizer build, whose blocks come from the C allocator, has none given).
// Each way of reading a record straight into the caller's memory.
TEST_F(Records, ALargeReadHasPagesGivenOnlyWhereABlockHasNotHadThem) {
#if !defined(__SANITIZE_ADDRESS__)
    constexpr bool kFreshBlocksPopulated = true;
#else
    constexpr bool kFreshBlocksPopulated = false;
#endif
    constexpr std::size_t kBody = (std::size_t{5} << 20) + 4000;
    const std::string body = pattern(kBody, 3);
    scratch.writeFile("big.bin", framed(body));
    struct Way {
        const char* what;
        std::function<void(std::span<char>)> read;
    };
    const Way ways[] = {
        {"record read", [](std::span<char> into) { EXPECT_EQ(readRecord(kRecordUnit, into), 0); }},
        {"expected record",
         [](std::span<char> into) {
             const ExpectedRecord record{{}, into};
             EXPECT_EQ(readExpectedRecords(kRecordUnit, std::span(&record, 1)), 1u);
         }},
    };
    const auto page = static_cast<std::uint64_t>(::sysconf(_SC_PAGESIZE));
    for (const Way& way : ways) {
        SCOPED_TRACE(way.what);
        void* taken = nullptr;
        ASSERT_EQ(allocateZeroed(kBody, taken), kStatusOk);
        const std::span<char> block(static_cast<char*>(taken), kBody);
        std::vector<char> written(kBody, 'x');
        struct Read {
            std::span<char> into;
            bool populated;
        };
        const Read reads[] = {{block, kFreshBlocksPopulated}, {block, false}, {written, false}};
        for (const Read& r : reads) {
            const std::uint64_t before = populatedBytes();
            ASSERT_EQ(openFile(kRecordUnit, "big.bin", FileKind::Unformatted, OpenStatus::Old), 0);
            way.read(r.into);
            ASSERT_EQ(closeUnit(kRecordUnit), 0);
            EXPECT_TRUE(sameBytes(text(r.into), body));
            const std::uint64_t given = populatedBytes() - before;
            if (r.populated) {
                EXPECT_GE(given, kBody);
                EXPECT_LT(given, kBody + page);
            } else {
                EXPECT_EQ(given, 0u);
            }
        }
        releaseBlock(taken);
    }
}

TEST_F(Records, RecordOperationsRefuseOtherKindsOfFile) {
    scratch.writeFile("t.txt", "line\n");
    ASSERT_EQ(openFile(kRecordUnit, "t.txt", FileKind::Formatted, OpenStatus::OldReadWrite), 0);
    char into[4];
    EXPECT_EQ(readRecord(kRecordUnit, into), kStatusWrongAccess);
    EXPECT_EQ(writeRecord(kRecordUnit, std::string_view("x")), kStatusWrongAccess);
    ASSERT_EQ(closeUnit(kRecordUnit), 0);
    EXPECT_EQ(ScratchDir::readFile("t.txt"), "line\n");
    scratch.writeFile("r.bin", framed("abc"));
    ASSERT_EQ(openFile(kRecordUnit, "r.bin", FileKind::Unformatted, OpenStatus::Old), 0);
    EXPECT_EQ(writeRecord(kRecordUnit, std::string_view("x")), kStatusReadOnlyFile);
    EXPECT_EQ(endFileUnit(kRecordUnit), kStatusReadOnlyFile);
    ASSERT_EQ(closeUnit(kRecordUnit), 0);
    EXPECT_EQ(ScratchDir::readFile("r.bin"), framed("abc"));
}

}  // namespace
