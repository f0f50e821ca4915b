// The index of element names: letter case and trailing blanks ignored, the
// first position of a name kept, blank names never found, the part of the
// list indexed, a list large enough that names share slots, room left for
// a missing name, and a signal acted on while many names are indexed; the
// first repeated name of a list, and the fresh memory its search takes
// between two check points, whether or not the system gives pages on
// request.
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/memory.h"
#include "services/fixed_text.h"
#include "tables/set_support.h"
#include "tests/common/loop_signal.h"

namespace {

using tables::detail::NameIndex;

// A list of fields of WIDTH characters, blank-padded.
struct List {
    List(std::size_t width, const std::vector<std::string>& names) : width(width) {
        for (const std::string& n : names) text += n + std::string(width - n.size(), ' ');
    }
    services::CharArrayView view() const { return {text.data(), width, text.size() / width}; }
    std::size_t width;
    std::string text;
};

// The COUNT names PREFIX1, PREFIX2, ...
std::vector<std::string> numbered(const std::string& prefix, std::int64_t count) {
    std::vector<std::string> names;
    names.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = 1; i <= count; ++i) names.push_back(prefix + std::to_string(i));
    return names;
}

TEST(NameIndexTest, FindsTheFirstPositionOfANameWhateverItsCase) {
    const List list(12, {"agr", "MFG", "", "Agr", "svc", "mfg", "a_very_long1"});
    NameIndex index;
    services::FixedString err = services::newErrorText();
    ASSERT_TRUE(index.build(list.view(), 7, 1, 7, "TEST", err));
    struct Case {
        const char* name;
        int position;
    };
    const Case cases[] = {
        {"AGR", 1}, {"agr   ", 1}, {"Mfg", 2}, {"SVC", 5}, {"A_VERY_LONG1", 7},
        {"", 0},    {"   ", 0},    {"ag", 0},  {"agrx", 0}, {" agr", 0},
    };
    for (const Case& c : cases) EXPECT_EQ(index.find(c.name), c.position) << "'" << c.name << "'";
}

TEST(NameIndexTest, IndexesOnlyThePartAskedFor) {
    const List list(4, {"a", "b", "c", "d", "b"});
    NameIndex index;
    services::FixedString err = services::newErrorText();
    ASSERT_TRUE(index.build(list.view(), 5, 2, 3, "TEST", err));
    EXPECT_EQ(index.find("a"), 0);
    EXPECT_EQ(index.find("b"), 2);
    EXPECT_EQ(index.find("d"), 4);
    // Built again over another part, it forgets the first.
    ASSERT_TRUE(index.build(list.view(), 5, 5, 1, "TEST", err));
    EXPECT_EQ(index.find("b"), 5);
    EXPECT_EQ(index.find("c"), 0);
}

TEST(NameIndexTest, ManyNamesAreAllFound) {
    std::vector<std::string> names;
    for (int i = 0; i < 5000; ++i) names.push_back("e" + std::to_string(i));
    names.push_back("E17");  // a later copy of element 18
    const List list(12, names);
    NameIndex index;
    services::FixedString err = services::newErrorText();
    ASSERT_TRUE(index.build(list.view(), 5001, 1, 5001, "TEST", err));
    for (int i = 0; i < 5000; ++i) ASSERT_EQ(index.find("E" + std::to_string(i)), i + 1) << i;
    EXPECT_EQ(index.find("e5000"), 0);
}

// A look-up of a missing name probes the table until it meets an empty
// slot. A table with exactly a slot for each name (a power of two of 16
// or more) would have none, and the look-up would never end: the check
// runs in a child process that an alarm ends.
TEST(NameIndexDeathTest, AMissingNameIsNotFoundWhenThereIsAPowerOfTwoOfNames) {
    EXPECT_EXIT(
        {
            alarm(5);
            for (const int count : {16, 32, 64, 1024, 4096}) {
                const List list(12, numbered("n", count));
                NameIndex index;
                services::FixedString err = services::newErrorText();
                if (!index.build(list.view(), count, 1, count, "TEST", err)) std::_Exit(2);
                if (index.find("n" + std::to_string(count)) != count || index.find("missing") != 0) std::_Exit(3);
            }
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Indexing many names (a large set's) acts on a signal as it goes.
TEST(NameIndexTest, IndexingManyNamesStopsAtASignal) {
    const List list(12, numbered("e", 5000));
    NameIndex index;
    services::FixedString err = services::newErrorText();
    EXPECT_TRUE(testing_support::stoppedInLoop([&] { index.build(list.view(), 5000, 1, 5000, "TEST", err); }));
}

// Indexing a million names fills a table of 16 MB a few MB from one check
// point to the next; the names are found all the same.
TEST(NameIndexTest, ManyNamesTakeAFewMegabytesOfFreshMemoryBetweenTwoCheckPoints) {
    constexpr int kNames = (1 << 20) + 1;  // a table of 2^22 slots
    const List list(12, numbered("n", kNames));
    NameIndex index;
    services::FixedString err = services::newErrorText();
    EXPECT_LE(testing_support::mostFreshMemoryBetweenChecks(
                  [&] { EXPECT_TRUE(index.build(list.view(), kNames, 1, kNames, "TEST", err)); }),
              testing_support::kFewFreshMegabytes);
    for (const int i : {1, kNames / 2, kNames}) EXPECT_EQ(index.find("N" + std::to_string(i)), i);
    EXPECT_EQ(index.find("n0"), 0);
}

// The first name equal to an earlier one, letter case and trailing blanks
// ignored, among the first COUNT of a list: its number, 0 when there is
// none; among many names (a power of two of them, so that the table is
// as full as it gets) a repeat of an early one at the end.
TEST(FirstRepeatTest, TheFirstNameEqualToAnEarlierOne) {
    const std::vector<std::string> many = numbered("e", 4096);
    std::vector<std::string> manyRepeated = many;
    manyRepeated.back() = "E17";
    struct Case {
        std::string name;
        std::vector<std::string> names;
        std::int64_t count, repeat;
    };
    const std::vector<Case> cases{
        {"none", {"agr", "mfg", "ag", "agr1"}, 4, 0},
        {"letter case", {"agr", "mfg", "MFG"}, 3, 3},
        {"the first of two", {"a", "b", "c", "c", "a"}, 5, 4},
        {"blank names", {"a", "", "b", " "}, 4, 4},
        {"beyond the count", {"a", "b", "a"}, 2, 0},
        {"a count beyond the list", {"a", "b", "A"}, 9, 3},
        {"one name", {"a"}, 1, 0},
        {"many, none", many, 4096, 0},
        {"many, one at the end", manyRepeated, 4096, 4096},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const List list(12, c.names);
        services::FixedString err = services::newErrorText();
        std::int64_t repeat = -1;
        EXPECT_TRUE(tables::detail::firstRepeat(list.view(), c.count, repeat, "TEST", err));
        EXPECT_EQ(repeat, c.repeat);
        EXPECT_EQ(err.trimmed(), "");
    }
}

// The search among a million names puts them all over a table of 16 MB:
// the pages of the table are had from the system a few MB from one check
// point to the next, not touched afresh by the first few thousand names
// between two of theirs, also where the system refuses to give pages on
// request. The repeat is still found.
TEST(FirstRepeatTest, ManyNamesTakeAFewMegabytesOfFreshMemoryBetweenTwoCheckPoints) {
    constexpr std::int64_t kNames = (std::int64_t{1} << 20) + 1;  // a table of 2^22 slots
    std::vector<std::string> names = numbered("n", kNames - 1);
    names.push_back("N4096");
    const List list(12, names);
    for (const bool refused : {false, true}) {
        SCOPED_TRACE(refused ? "pages refused on request" : "pages given on request");
        platform::refusePopulateForTests(refused);
        services::FixedString err = services::newErrorText();
        std::int64_t repeat = -1;
        EXPECT_LE(testing_support::mostFreshMemoryBetweenChecks(
                      [&] { EXPECT_TRUE(tables::detail::firstRepeat(list.view(), kNames, repeat, "TEST", err)); }),
                  testing_support::kFewFreshMegabytes);
        EXPECT_EQ(repeat, kNames);
        EXPECT_EQ(err.trimmed(), "");
    }
    platform::refusePopulateForTests(false);
}

TEST(NameIndexTest, AnEmptyOrUnbuiltIndexFindsNothing) {
    NameIndex unbuilt;
    EXPECT_EQ(unbuilt.find("a"), 0);
    const List list(4, {"a"});
    NameIndex index;
    services::FixedString err = services::newErrorText();
    ASSERT_TRUE(index.build(list.view(), 1, 1, 0, "TEST", err));
    EXPECT_EQ(index.find("a"), 0);
}

}  // namespace
