// The index of the stretches of a file that header searches have passed.
#include "headerarray/header_index.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace {

using headerarray::detail::HeaderIndex;
using headerarray::detail::RecordKey;

// The leading blanks mark a data record, so the cases below exercise only the joining of stretches
// and no header lookup.
constexpr RecordKey kBlanks{' ', ' ', ' ', ' '};

struct Passing {
    // Becomes the suffix of the test's name, so it must be unique in the suite and hold no spaces
    // or punctuation.
    const char* name;
    std::vector<std::pair<std::int64_t, std::int64_t>> records;  // passed in this order
    // The end expected is that of the whole joined stretch: with 0-10, 10-25 and 25-40 passed,
    // offset 10 gives 40, not 25.
    std::vector<std::pair<std::int64_t, std::int64_t>> covered;  // offset -> end of its stretch
    // Stretches are half-open, so the end of the last one belongs here.
    std::vector<std::int64_t> notCovered;
};

class HeaderIndexStretches : public ::testing::TestWithParam<Passing> {};

TEST_P(HeaderIndexStretches, JoinAndCoverAsPassed) {
    const Passing& p = GetParam();
    HeaderIndex index;
    for (const auto& [from, to] : p.records) index.passed(from, to, kBlanks);
    for (const auto& [offset, end] : p.covered) {
        // No case ends at -1, so a call that returns true without setting the end fails the next
        // check.
        std::int64_t got = -1;
        EXPECT_TRUE(index.covers(offset, got)) << "offset " << offset;
        EXPECT_EQ(got, end) << "offset " << offset;
    }
    for (std::int64_t offset : p.notCovered) {
        std::int64_t got = -1;
        EXPECT_FALSE(index.covers(offset, got)) << "offset " << offset;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HeaderIndexStretches,
    ::testing::Values(
        Passing{"InFileOrder", {{0, 10}, {10, 25}, {25, 40}}, {{0, 40}, {10, 40}, {39, 40}}, {40, 41}},
        Passing{"BackwardsThenJoined", {{25, 40}, {0, 10}, {10, 25}}, {{0, 40}, {25, 40}}, {40}},
        Passing{"AGapStaysOpen", {{0, 10}, {20, 30}}, {{0, 10}, {20, 30}}, {10, 15, 30}},
        Passing{"ARecordPassedAgainInsideTheLast", {{0, 10}, {10, 30}, {10, 30}, {0, 10}}, {{0, 30}}, {30}},
        Passing{"ALaterStretchIsReachedAndJoined", {{0, 10}, {30, 40}, {10, 30}}, {{0, 40}, {30, 40}}, {40}},
        Passing{"AnEmptyRecordPassesNothing", {{5, 5}}, {}, {5}},
        Passing{"BeforeTheFirstStretch", {{100, 200}}, {{100, 200}}, {0, 99, 200}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HeaderIndex, FindsTheFirstKnownHeaderOfARange) {
    HeaderIndex index;
    index.passed(0, 20, RecordKey{'X', 'X', 'W', 'T'});
    index.passed(20, 500, kBlanks);
    index.passed(500, 520, RecordKey{'a', 'b', 'c', 'd'});
    index.passed(520, 900, kBlanks);
    index.passed(900, 920, RecordKey{'A', 'B', 'C', 'D'});
    // Ignoring case, "abcd" at 500 comes before "ABCD" at 900; the exact search below must skip
    // it.
    EXPECT_EQ(index.firstMatch(0, 1000, "ABCD", true), std::optional<std::int64_t>(500));
    EXPECT_EQ(index.firstMatch(0, 1000, "ABCD", false), std::optional<std::int64_t>(900));
    // Both headers fall just outside: 500 lies before the start, and 900 is the upper bound, which
    // is excluded.
    EXPECT_EQ(index.firstMatch(501, 900, "ABCD", true), std::nullopt);
    // Records led by blanks are not headers.
    EXPECT_EQ(index.firstMatch(0, 1000, "    ", false), std::nullopt);
    // Clearing must drop the stretches and the headers alike: offset 0 was covered and XXWT was
    // known there.
    index.clear();
    std::int64_t end = 0;
    EXPECT_FALSE(index.covers(0, end));
    EXPECT_EQ(index.firstMatch(0, 1000, "XXWT", false), std::nullopt);
}

}  // namespace
