// The blocks read ahead for searches over large records: where the next
// refills are foretold, the records a search passes read as without
// reading ahead, in fewer read calls, and bytes written over a block read
// ahead never served stale.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/buffered_file.h"
#include "platform/files.h"
#include "platform/read_ahead.h"
#include "tests/platform/unit_fixture.h"

namespace {

using namespace platform;
using platform::detail::BufferedFile;
using platform::detail::ReadAhead;
using platform::detail::SpacedPlaces;
using testing_support::framed;
using testing_support::ScratchDir;

constexpr int kAheadUnit = 61;

// The places foretold after the refills at NOTED, at most MOST of them,
// before END.
std::vector<std::int64_t> foretold(const std::vector<std::int64_t>& noted, std::size_t most,
                                   std::int64_t end = INT64_MAX) {
    SpacedPlaces places;
    for (std::int64_t at : noted) places.note(at);
    std::vector<std::int64_t> out(most);
    out.resize(places.foretell(out, end));
    return out;
}

// The offsets reached from FIRST by the steps STEPS, FIRST included.
std::vector<std::int64_t> walk(std::int64_t first, const std::vector<std::int64_t>& steps) {
    std::vector<std::int64_t> at{first};
    for (std::int64_t s : steps) at.push_back(at.back() + s);
    return at;
}

TEST(SpacedPlaces, ForetellsDistancesThatRepeat) {
    constexpr std::int64_t a = 25000, b = 9000, c = 600;
    struct Case {
        const char* what;
        std::vector<std::int64_t> steps;  // the distances between the refills noted
        std::size_t most;
        std::int64_t end;
        std::vector<std::int64_t> next;  // the distances foretold after the last one
        bool none;                       // nothing foretold
    };
    const std::vector<Case> cases = {
        {"one distance seen once is no pattern", {a}, 4, INT64_MAX, {}, true},
        {"one distance twice", {a, a}, 4, INT64_MAX, {a, a, a}, false},
        {"large and small records in turn", {a, c, a, c}, 5, INT64_MAX, {a, c, a, c}, false},
        {"a run of one size, then one of another", {a, a, b, a, a, b}, 7, INT64_MAX, {a, a, b, a, a, b}, false},
        {"no repeat", {a, b, c, 700, 800}, 4, INT64_MAX, {}, true},
        {"distances too short for a block of their own", {500, 500, 500}, 4, INT64_MAX, {}, true},
        {"a step back breaks the pattern", {a, a, -a}, 4, INT64_MAX, {}, true},
        {"only places before the end", {a, a}, 10, 3 * a + a + a / 2, {a, a}, false},
        {"no place at all past the end", {a, a}, 10, 2 * a, {}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::int64_t> noted = walk(1000, c.steps);
        const std::vector<std::int64_t> got = foretold(noted, c.most, c.end == INT64_MAX ? c.end : 1000 + c.end);
        if (c.none) {
            EXPECT_TRUE(got.empty());
            continue;
        }
        EXPECT_EQ(got, walk(noted.back(), c.next));
    }
}

// Within a run of equal distances a period that has held goes on: the
// record of another size that ends each run is foretold, where the last
// distances alone would say the run goes on.
TEST(SpacedPlaces, KeepsAPeriodThatHolds) {
    constexpr std::int64_t a = 20000, b = 7000;
    SpacedPlaces places;
    std::vector<std::int64_t> steps = {a, a, a, b, a, a, a, b, a, a};
    std::int64_t at = 0;
    places.note(at);
    std::vector<std::int64_t> out(4);
    for (std::int64_t s : steps) {
        places.note(at += s);
        out.resize(4);
        out.resize(places.foretell(out, INT64_MAX));
    }
    EXPECT_EQ(out, walk(at, {a, b, a}));
}

// A file of records as a Header Array file holds large arrays: large
// records of the sizes SIZES over and over, PERIODS times, each with a
// small record before it. The heads of the records in file order are their
// numbers.
struct RecordFile {
    std::string bytes;
    std::vector<std::string> heads;
    RecordFile(int periods, std::initializer_list<std::size_t> sizes) {
        for (int p = 0; p < periods; ++p) {
            for (std::size_t size : sizes) {
                add(64);
                add(size);
            }
        }
    }
    void add(std::size_t size) {
        char head[5];
        std::snprintf(head, sizeof head, "%04d", static_cast<int>(heads.size() % 10000));
        std::string payload(size, static_cast<char>('a' + heads.size() % 26));
        std::memcpy(payload.data(), head, 4);
        heads.emplace_back(head, 4);
        bytes += framed(payload);
    }
};

class ReadingAhead : public testing_support::UnitTest {
protected:
    void TearDown() override {
        detail::allowReadAhead(true);
        UnitTest::TearDown();
    }

    // The heads of the records of NAME passed in turn, and the read calls
    // it took.
    std::vector<std::string> pass(const char* name, std::uint64_t& calls) {
        std::vector<std::string> heads;
        EXPECT_EQ(openFile(kAheadUnit, name, FileKind::Unformatted, OpenStatus::Old), 0);
        char head[4];
        int status = 0;
        while ((status = readRecord(kAheadUnit, head)) == 0) heads.emplace_back(head, 4);
        EXPECT_EQ(status, kStatusEndOfFile);
        UnitFacts facts;
        EXPECT_EQ(unitFacts(kAheadUnit, facts), 0);
        calls = facts.readCalls;
        EXPECT_EQ(closeUnit(kAheadUnit), 0);
        return heads;
    }
};

TEST_F(ReadingAhead, PassesTheRecordsAsWithoutInFewerCalls) {
    // Runs of large records of one size, each run ended by a shorter one.
    const RecordFile file(20, {40000, 40000, 40000, 40000, 15000});
    scratch.writeFile("arrays.bin", file.bytes);
    const bool offered = detail::readAheadOffered();
    const std::uint64_t batchesBefore = detail::readAheadBatches();
    std::uint64_t ahead = 0;
    EXPECT_EQ(pass("arrays.bin", ahead), file.heads);
    detail::allowReadAhead(false);
    std::uint64_t alone = 0;
    EXPECT_EQ(pass("arrays.bin", alone), file.heads);
    // Without reading ahead every large record costs a read of the bytes
    // after it.
    EXPECT_GE(alone, file.heads.size() / 2);
    if (!offered) GTEST_SKIP() << "this system offers no submission ring: nothing is read ahead";
    EXPECT_GT(detail::readAheadBatches(), batchesBefore);
    EXPECT_LT(ahead, alone / 4);
}

// Bytes written over a block read ahead are read as written.
TEST_F(ReadingAhead, BytesWrittenOverABlockReadAheadAreReadAsWritten) {
    const RecordFile file(30, {40000});
    scratch.writeFile("arrays.bin", file.bytes);
    const int fd = ::open("arrays.bin", O_RDWR);
    ASSERT_GE(fd, 0);
    BufferedFile f(fd, static_cast<std::int64_t>(file.bytes.size()));
    // Passes one record: its length, its head, the rest skipped, its
    // trailing length. Returns the head.
    auto passRecord = [&]() {
        char length[4];
        char head[4];
        std::size_t got = 0;
        EXPECT_EQ(f.read(length, 4, got), 0);
        std::int32_t n = 0;
        std::memcpy(&n, length, 4);
        EXPECT_EQ(f.read(head, 4, got), 0);
        EXPECT_EQ(f.skip(n - 4), 0);
        EXPECT_EQ(f.read(length, 4, got), 0);
        return std::string(head, 4);
    };
    for (std::size_t k = 0; k < 24; ++k) ASSERT_EQ(passRecord(), file.heads[k]);
    // The head of a record a little further on, which a batch read ahead
    // now holds when the system offers the ring (the batches of the
    // refills after the 3rd to 6th, 7th to 14th large record, ...).
    constexpr std::size_t kChanged = 28;
    const std::size_t offset = file.bytes.find(file.heads[kChanged] + std::string(60, 'a' + kChanged % 26));
    ASSERT_NE(offset, std::string::npos);
    ASSERT_EQ(f.writeAt(static_cast<std::int64_t>(offset), "NEW!", 4), 0);
    for (std::size_t k = 24; k < kChanged; ++k) ASSERT_EQ(passRecord(), file.heads[k]);
    EXPECT_EQ(passRecord(), "NEW!");
    for (std::size_t k = kChanged + 1; k < file.heads.size(); ++k) ASSERT_EQ(passRecord(), file.heads[k]);
}

}  // namespace
