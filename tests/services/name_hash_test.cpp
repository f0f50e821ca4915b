// The duplicate-name hash table: the hash, probing, the three modes of the
// duplicate check, the table and name-list allocations, and their errors.
#include "services/name_hash.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "services/debug_options.h"
#include "tests/common/capture.h"
#include "tests/common/loop_signal.h"

using namespace services;
using testing_support::lines;
using testing_support::traceLine;

namespace {

// Names in fields of one width, stored one after another.
class NameList {
public:
    NameList(std::size_t width, const std::vector<std::string>& names) : width_(width) {
        for (const std::string& n : names) add(n);
    }
    void add(const std::string& name) {
        std::string field = name;
        field.resize(width_, ' ');
        text_ += field;
    }
    CharArrayView view() const { return {text_.data(), width_, text_.size() / width_}; }
    int size() const { return static_cast<int>(text_.size() / width_); }

private:
    std::size_t width_;
    std::string text_;
};

// What qvcda answers.
struct Result {
    bool found;
    int first, second;
    bool operator==(const Result&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Result& r) {
    return os << (r.found ? "found " : "none ") << r.first << "," << r.second;
}

class NameHash : public testing_support::CapturedRunTest {
protected:
    void SetUp() override {
        CapturedRunTest::SetUp();
        qvdup1 = DuplicateNameTables{};
        zgdebg.fill(0);
    }
    void TearDown() override {
        qvdup1 = DuplicateNameTables{};
        zgdebg.fill(0);
    }

    Result check(std::string_view action, const NameList& names, bool upper = true) {
        Result r{true, -1, -1};
        qvcda(action, names.size(), names.view(), upper, r.found, r.first, r.second, err);
        return r;
    }

    // The probe count qvcda writes under debug flag 185 for ACTION on NAMES.
    std::int64_t probeCount(std::string_view action, const NameList& names) {
        debugFlag(185) = 1;
        cap.clear();
        check(action, names);
        const std::string line = lines(cap.out()).at(0);
        return std::stoll(line.substr(line.find('=') + 1));
    }
};

// ROWS x COLUMNS names of a table's cells, "c{row}_r{column}", with the
// numbers zero-padded to WIDTH digits (0: as they are).
NameList cellNames(int rows, int columns, int width) {
    NameList names(12, {});
    char name[32];
    for (int i = 1; i <= rows; ++i) {
        for (int j = 1; j <= columns; ++j) {
            std::snprintf(name, sizeof name, "c%0*d_r%0*d", width, i, width, j);
            names.add(name);
        }
    }
    return names;
}

// The names "c1" to "cN".
NameList sequentialNames(int n) {
    NameList names(12, {});
    for (int i = 1; i <= n; ++i) names.add("c" + std::to_string(i));
    return names;
}

// --- qvelfhsh ----------------------------------------------------------------

TEST_F(NameHash, HashOfTheCharactersFromLastToFirst) {
    struct Case {
        std::string name;
        int nslot;
        int hash;
    } cases[] = {
        {"A", 1000003, 66},               // 65 + 1
        {"AB", 1000003, 1122},            // (66 * 16 + 65) + 1
        {"AB   ", 1000003, 1122},         // trailing blanks do not count
        {"AB", 7, 2},                     // 1121 mod 7 + 1
        {"ABCDEFGHIJKL", 1000003, 786563},  // high bits folded back
        {"zz top x", 1000003, 198404},
        {"Wheat-prod 9", 1000003, 121906},
        {"   ", 1000003, 33},             // an all-blank name: one blank
        {"", 10, 1},                      // no characters
        {"ABCDEFGHIJKL", 1, 1},
    };
    for (const Case& c : cases) {
        int hash = -1;
        qvelfhsh(c.name, c.nslot, hash, err);
        EXPECT_EQ(hash, c.hash) << "'" << c.name << "' " << c.nslot;
    }
    EXPECT_EQ(err.trimmed(), "");
}

TEST_F(NameHash, HashWithoutSlotsIsRefused) {
    int hash = -1;
    qvelfhsh("A", 0, hash, err);
    EXPECT_EQ(err.trimmed(), "E--TYPE: 1  POSITION: 110");
    EXPECT_TRUE(printed(traceLine("QVELFHSH")));
    EXPECT_EQ(hash, -1);
}

// --- qvhashpr ----------------------------------------------------------------

TEST_F(NameHash, ProbesStepToTheNextSlotAndWrapAround) {
    // With 4 slots, A (65) and E (69) both start at slot 2, and C (67) at 4.
    const NameList names(4, {"A", "E", "C", "a"});
    std::vector<std::int32_t> table = {-1, 1, -1, 3};
    struct Case {
        std::string name;
        bool upper;
        bool found;
        int pos;
        int skips;
    } cases[] = {
        {"A", false, true, 1, 0},     // at its start slot
        {"E", false, false, 3, 1},    // slot 2 holds A: one step on
        {"C", false, true, 3, 0},
        {"G", false, false, 1, 1},    // G (71) starts at 4, wraps to 1
        {"a", false, false, 3, 1},    // another name without UPPER
        {"a", true, true, 1, 0},      // the same name with UPPER
        {"A   ", false, true, 1, 0},  // padding compares as blanks
    };
    for (const Case& c : cases) {
        int pos = 0;
        std::int64_t skips = 10;
        bool found = !c.found;
        qvhashpr(c.name, names.view(), 4, 4, c.upper, table, 4, pos, found, skips, err);
        EXPECT_EQ(found, c.found) << c.name;
        EXPECT_EQ(pos, c.pos) << c.name;
        EXPECT_EQ(skips, 10 + c.skips) << c.name;
    }
    EXPECT_EQ(err.trimmed(), "");
}

TEST_F(NameHash, TheWholeKeyIsCompared) {
    // Names equal in their first characters differ in the later ones.
    const NameList names(6, {"ABCDEF"});
    std::vector<std::int32_t> table(5, -1);
    int start = 0;
    qvelfhsh("ABCDEF", 5, start, err);
    table[start - 1] = 1;
    int pos = 0;
    std::int64_t skips = 0;
    bool found = true;
    qvhashpr("ABCDEG", names.view(), 1, 6, true, table, 5, pos, found, skips, err);
    EXPECT_FALSE(found);
    qvhashpr("ABCDEF", names.view(), 1, 6, true, table, 5, pos, found, skips, err);
    EXPECT_TRUE(found);
    EXPECT_EQ(pos, 1);
    EXPECT_EQ(err.trimmed(), "");
}

TEST_F(NameHash, DamagedTablesAreInternalErrors) {
    const NameList names(4, {"A", "B"});
    struct Case {
        std::vector<std::int32_t> table;
        int nslot;
        std::string error;
    } cases[] = {
        {{1, 2, 2, 1}, 4, "E-Hash table full"},   // no empty slot; A, B not asked
        {{-1, 0, -1, -1}, 4, "E-Q out of range"},  // A starts at 2
        {{-1, 3, -1, -1}, 4, "E-Q out of range"},  // beyond the list
        {{-1, 9, -1, -1}, 4, "E-Q out of range"},  // beyond the table
        {{-1, -1}, 4, "E--TYPE: 1  POSITION: 110"},  // fewer slots than said
    };
    for (const Case& c : cases) {
        err.clear();
        cap.clear();
        int pos = 0;
        std::int64_t skips = 0;
        bool found = false;
        qvhashpr("C", names.view(), 2, 4, false, c.table, c.nslot, pos, found, skips, err);
        if (c.error == "E-Hash table full") {
            EXPECT_EQ(err.trimmed(), c.error);
            EXPECT_EQ(skips, 3);
        }
        err.clear();
        qvhashpr("A", names.view(), 2, 4, false, c.table, c.nslot, pos, found, skips, err);
        if (c.error == "E-Hash table full") continue;  // A is found there
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_TRUE(printed(traceLine("QVHASHPR")));
        if (c.error[2] != '-') {
            EXPECT_TRUE(adviceWritten()) << c.error;
        }
    }
}

// --- qvcda -------------------------------------------------------------------

TEST_F(NameHash, FirstDuplicate) {
    struct Case {
        std::vector<std::string> names;
        bool upper;
        Result expected;
    } cases[] = {
        {{"A", "B", "A"}, true, {true, 1, 3}},
        {{"A", "B", "C"}, true, {false, 0, 0}},
        {{"x1", "x2", "X2", "x1"}, true, {true, 2, 3}},    // case ignored
        {{"x1", "x2", "X2", "x1"}, false, {true, 1, 4}},   // case counts
        {{"only"}, true, {false, 0, 0}},
        {{"same", "same"}, true, {true, 1, 2}},
        {{"", "a", ""}, true, {true, 1, 3}},               // blank names too
    };
    for (const Case& c : cases) {
        const NameList names(12, c.names);
        EXPECT_EQ(check("first", names, c.upper), c.expected) << c.names.size();
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_FALSE(qvdup1.hashTableAllocated);  // "first" always frees the table
    }
}

TEST_F(NameHash, EmptyListFindsNothingAndAllocatesNothing) {
    const NameList names(12, {});
    for (const char* action : {"first", "allfirst"}) {
        EXPECT_EQ(check(action, names), (Result{false, 0, 0}));
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_FALSE(qvdup1.hashTableAllocated);
    }
}

TEST_F(NameHash, AllDuplicatesOneAfterAnother) {
    const NameList names(12, {"A", "B", "A", "B", "A"});
    EXPECT_EQ(check("allfirst", names), (Result{true, 1, 3}));
    EXPECT_TRUE(qvdup1.hashTableAllocated);
    EXPECT_EQ(qvdup1.tableSize, 15);
    EXPECT_EQ(check("allcontinue", names), (Result{true, 2, 4}));
    EXPECT_TRUE(qvdup1.hashTableAllocated);
    // The later copy is reported against the first occurrence.
    EXPECT_EQ(check("allcontinue", names), (Result{true, 1, 5}));
    EXPECT_FALSE(qvdup1.hashTableAllocated);  // the duplicate was the last name
    EXPECT_EQ(err.trimmed(), "");
    // Nothing is left to go on with.
    check("allcontinue", names);
    EXPECT_EQ(err.trimmed(), "E-PreviousAction problem");
}

TEST_F(NameHash, ContinuingToTheEndWithoutAFurtherDuplicate) {
    const NameList names(12, {"p", "q", "p", "r", "s"});
    EXPECT_EQ(check("allfirst", names), (Result{true, 1, 3}));
    EXPECT_EQ(check("allcontinue", names), (Result{false, 0, 0}));
    EXPECT_FALSE(qvdup1.hashTableAllocated);
    EXPECT_EQ(qvdup1.keptSecond, 0);
    EXPECT_EQ(err.trimmed(), "");
}

TEST_F(NameHash, ProbeCountUnderDebugFlag185) {
    const NameList names(12, {"A", "B", "A", "B"});
    check("allfirst", names);
    EXPECT_EQ(cap.out(), "");
    debugFlag(185) = 1;
    check("allfirst", names);
    EXPECT_EQ(lines(cap.out()), (std::vector<std::string>{"  [QVCDA. SKIPS=0]"}));
    // The count carries on over "allcontinue".
    std::vector<std::string> many;
    for (int i = 0; i < 3000; ++i) many.push_back("n" + std::to_string(i % 2000));
    const NameList big(12, many);
    const std::int64_t skips1 = probeCount("allfirst", big);
    const std::int64_t skips2 = probeCount("allcontinue", big);
    EXPECT_GE(skips2, skips1);
    EXPECT_EQ(qvdup1.keptSkips, skips2);
}

// Names of one pattern, which differ only in a few digits, take fewer than
// two probes a name: their start slots spread over the whole table.
TEST_F(NameHash, NamesOfOnePatternTakeFewProbes) {
    struct Case {
        const char* pattern;
        NameList names;
    } cases[] = {
        {"c{i}_r{j}", cellNames(400, 250, 0)},
        {"c{iiii}_r{jjjj}", cellNames(400, 250, 4)},
        {"c{n}", sequentialNames(100000)},
        {"c{i}_r{j}, 700,000", cellNames(1000, 700, 0)},
    };
    for (const Case& c : cases) {
        const std::int64_t skips = probeCount("first", c.names);
        EXPECT_GE(skips, 0) << c.pattern;
        EXPECT_LT(skips, c.names.size()) << c.pattern;
        EXPECT_EQ(check("first", c.names), (Result{false, 0, 0})) << c.pattern;
    }
    EXPECT_EQ(err.trimmed(), "");
}

// A probe count kept at the top of the 4-byte range, as a long series of
// checks reaches, is carried on beyond it, not wrapped.
TEST_F(NameHash, TheProbeCountCarriedOnPassesTheFourByteRange) {
    NameList names(12, {"d", "d"});
    for (int i = 1; i <= 20000; ++i) names.add("c" + std::to_string(i));
    EXPECT_EQ(check("allfirst", names), (Result{true, 1, 2}));
    const std::int64_t kept = qvdup1.keptSkips;
    const std::int64_t plain = probeCount("allcontinue", names);
    ASSERT_GT(plain, kept);  // the names after the duplicate pass over slots

    check("allfirst", names);
    const std::int64_t top = std::numeric_limits<std::int32_t>::max();
    qvdup1.keptSkips = top;
    EXPECT_EQ(probeCount("allcontinue", names), top + plain - kept);
    EXPECT_EQ(err.trimmed(), "");
}

TEST_F(NameHash, ContinuingNeedsAnEarlierAllFirst) {
    const NameList names(12, {"A", "B", "A", "B"});
    // At the start of the run the previous action is none of the three.
    check("allcontinue", names);
    EXPECT_EQ(err.trimmed(), "E-PreviousAction problem");
    EXPECT_TRUE(adviceWritten());
    EXPECT_TRUE(printed(traceLine("QVCDA")));

    err.clear();
    check("first", names);
    check("allcontinue", names);
    EXPECT_EQ(err.trimmed(), "E-PreviousAction problem");

    // After an "allfirst" that found nothing the table is gone.
    err.clear();
    check("allfirst", NameList(12, {"A", "B"}));
    check("allcontinue", names);
    EXPECT_EQ(err.trimmed(), "E-PreviousAction problem");
}

TEST_F(NameHash, UnexpectedActions) {
    const NameList names(12, {"A"});
    struct Case {
        std::string action;
        std::size_t errLength;
        std::string error;
    } cases[] = {
        {"last", 70, "E-Unexpected Action: last"},
        {"First", 70, "E-Unexpected Action: First"},
        {"allfirst", 70, ""},
        {"first   ", 70, ""},  // trailing blanks do not count
        {"anything", 15, "E-Unexpected Ac"},  // cut to the error text
    };
    for (const Case& c : cases) {
        FixedString e(c.errLength);
        Result r{};
        qvcda(c.action, names.size(), names.view(), true, r.found, r.first, r.second, e);
        EXPECT_EQ(e.trimmed(), c.error) << c.action;
    }
    EXPECT_TRUE(adviceWritten());
}

TEST_F(NameHash, CountBeyondTheListIsRefused) {
    const NameList names(12, {"A", "B"});
    Result r{};
    qvcda("first", 3, names.view(), true, r.found, r.first, r.second, err);
    EXPECT_EQ(err.trimmed(), "E--TYPE: 1  POSITION: 110");
    EXPECT_FALSE(qvdup1.hashTableAllocated);
}

TEST_F(NameHash, MoreSlotsThanASlotNumberCountsAreRefused) {
    // 3 x 800 million slots cannot be numbered in 4 bytes: refused before
    // any name is read (the view claims names it does not hold).
    const std::string one(12, 'a');
    const CharArrayView huge{one.data(), 12, 800000000};
    Result r{};
    qvcda("first", 800000000, huge, true, r.found, r.first, r.second, err);
    EXPECT_EQ(err.trimmed(), "E-Insufficient memory");
    EXPECT_TRUE(printed(traceLine("QVCDA")));
    EXPECT_FALSE(qvdup1.hashTableAllocated);
}

// The check of a long list, the names of a large set, acts on a signal
// while it enters the names.
TEST_F(NameHash, TheCheckOfALongListStopsAtASignal) {
    NameList names(12, {});
    for (int i = 1; i <= 5000; ++i) names.add("e" + std::to_string(i));
    EXPECT_TRUE(testing_support::stoppedInLoop([&] { check("first", names); }));
}

// The check of a million names fills a table of 12 MB a few MB from one
// check point to the next, and enters the names in it with no more than a
// few MB of fresh memory between two check points; the duplicate at the
// end is found. A signal acted on at the first check point of the fill
// leaves no table.
TEST_F(NameHash, ManyNamesTakeAFewMegabytesOfFreshMemoryBetweenTwoCheckPoints) {
    constexpr int kNames = 1000000;
    NameList names = sequentialNames(kNames - 1);
    names.add("C4096");
    Result r{};
    EXPECT_LE(testing_support::mostFreshMemoryBetweenChecks([&] { r = check("first", names); }),
              testing_support::kFewFreshMegabytes);
    EXPECT_EQ(r, (Result{true, 4096, kNames}));
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_TRUE(testing_support::stoppedInLoop([&] { check("first", names); }));
    EXPECT_FALSE(qvdup1.hashTableAllocated);
}

TEST_F(NameHash, AgreesWithAPlainSetOnLargeLists) {
    std::mt19937 random(20080401);
    std::uniform_int_distribution<int> letter(0, 35);
    const char* alphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::vector<std::string> distinct;
    std::set<std::string> seen;
    while (distinct.size() < 20000) {
        std::string name;
        const int length = 1 + static_cast<int>(random() % 12);
        for (int i = 0; i < length; ++i) name += alphabet[letter(random)];
        if (seen.insert(name).second) distinct.push_back(name);
    }
    EXPECT_EQ(check("first", NameList(12, distinct)), (Result{false, 0, 0}));

    // Duplicates at known places, one in upper case.
    std::vector<std::string> withDuplicates = distinct;
    withDuplicates[15000] = distinct[40];
    withDuplicates[19999] = distinct[7000];
    std::string upper = distinct[123];
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
    withDuplicates[900] = upper;
    const NameList list(12, withDuplicates);
    EXPECT_EQ(check("allfirst", list), (Result{true, 124, 901}));
    EXPECT_EQ(check("allcontinue", list), (Result{true, 41, 15001}));
    EXPECT_EQ(check("allcontinue", list), (Result{true, 7001, 20000}));
    EXPECT_FALSE(qvdup1.hashTableAllocated);
    EXPECT_EQ(check("first", list, false), (Result{true, 41, 15001}));
    EXPECT_EQ(err.trimmed(), "");
}

TEST_F(NameHash, TablesBeyondTheCacheGiveTheSameAnswers) {
    // Over a million slots the check works out start slots ahead of the
    // probes; the answers must not change.
    const int n = 400000;
    std::vector<std::string> names;
    names.reserve(n);
    for (int i = 1; i <= n; ++i) names.push_back("c" + std::to_string(i));
    names[n - 9] = "C77";      // a duplicate among the last names looked ahead
    names[n - 1] = "c350000";  // and one as the very last name
    const NameList list(12, names);
    EXPECT_EQ(check("allfirst", list), (Result{true, 77, n - 8}));
    EXPECT_EQ(qvdup1.tableSize, 3 * n);
    EXPECT_EQ(check("allcontinue", list), (Result{true, 350000, n}));
    EXPECT_EQ(check("first", list, false), (Result{true, 350000, n}));
    EXPECT_EQ(err.trimmed(), "");
}

// --- allhst, dallhst ---------------------------------------------------------

TEST_F(NameHash, TableAllocation) {
    allhst("p", 10, err);
    EXPECT_TRUE(qvdup1.hashTableAllocated);
    EXPECT_EQ(qvdup1.tableSize, 10);
    EXPECT_EQ(qvdup1.HashTable, std::vector<std::int32_t>(10, -1));
    qvdup1.HashTable[3] = 7;
    // A table still allocated is freed first, with either action.
    allhst("p", 4, err);
    EXPECT_EQ(qvdup1.HashTable, std::vector<std::int32_t>(4, -1));
    qvdup1.HashTable[0] = 2;
    allhst("d", 6, err);
    EXPECT_EQ(qvdup1.HashTable, std::vector<std::int32_t>(6, -1));
    EXPECT_EQ(qvdup1.tableSize, 6);
    allhst("p", 0, err);  // at least one slot
    EXPECT_EQ(qvdup1.tableSize, 1);
    allhst("d", -5, err);
    EXPECT_EQ(qvdup1.tableSize, 1);
    EXPECT_EQ(err.trimmed(), "");
    dallhst(err);
    EXPECT_FALSE(qvdup1.hashTableAllocated);
    dallhst(err);  // freeing again is harmless
    EXPECT_EQ(err.trimmed(), "");

    allhst("x", 5, err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected ACTION");
    EXPECT_TRUE(adviceWritten());
    EXPECT_TRUE(printed(traceLine("ALLHST")));
    EXPECT_FALSE(qvdup1.hashTableAllocated);
}

TEST_F(NameHash, FirstCallAfterATableLeftAllocated) {
    // An "allfirst" whose table was kept, then a fresh "first" on other names.
    check("allfirst", NameList(12, {"A", "A", "B"}));
    EXPECT_TRUE(qvdup1.hashTableAllocated);
    EXPECT_EQ(check("first", NameList(12, {"B", "C", "B"})), (Result{true, 1, 3}));
    EXPECT_EQ(err.trimmed(), "");
}

// --- alldup1, dalldup1, qvedp1 -----------------------------------------------

std::string nameAt(int i) {
    const auto& n = qvdup1.DupTestStrings[static_cast<std::size_t>(i)];
    return std::string(n.begin(), n.end());
}

TEST_F(NameHash, NameListAllocation) {
    alldup1("p", 3, err);
    EXPECT_TRUE(qvdup1.dupTestStringsAllocated);
    EXPECT_EQ(qvdup1.listLength, 3);
    EXPECT_EQ(nameAt(2), std::string(12, ' '));
    qvdup1.DupTestStrings[0].fill('a');
    qvdup1.DupTestStrings[2].fill('c');

    // "d" keeps the names in the first places.
    alldup1("d", 5, err);
    EXPECT_EQ(qvdup1.listLength, 5);
    EXPECT_EQ(qvdup1.DupTestStrings.size(), 5u);
    EXPECT_EQ(nameAt(0), std::string(12, 'a'));
    EXPECT_EQ(nameAt(2), std::string(12, 'c'));
    EXPECT_EQ(nameAt(4), std::string(12, ' '));
    EXPECT_TRUE(qvdup1.DupTestStrings2.empty());
    alldup1("d", 5, err);  // the same length
    EXPECT_EQ(nameAt(2), std::string(12, 'c'));
    EXPECT_EQ(err.trimmed(), "");

    // Fewer names than are kept: refused, the list untouched.
    alldup1("d", 2, err);
    EXPECT_EQ(err.trimmed(), "E--TYPE: 1  POSITION: 110");
    EXPECT_TRUE(printed(traceLine("TSTLEI")));
    EXPECT_TRUE(printed(traceLine("ALLDUP1")));
    EXPECT_EQ(qvdup1.listLength, 5);
    EXPECT_EQ(nameAt(2), std::string(12, 'c'));

    err.clear();
    alldup1("p", 2, err);  // "p" allocates afresh
    EXPECT_EQ(qvdup1.listLength, 2);
    EXPECT_EQ(nameAt(0), std::string(12, ' '));

    alldup1("q", 2, err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected ACTION");
    EXPECT_TRUE(printed(traceLine("ALLDUP1")));
}

TEST_F(NameHash, ListAllocatedAgainWhenNoneWasThere) {
    alldup1("d", 4, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(qvdup1.listLength, 4);
    dalldup1(err);
    EXPECT_FALSE(qvdup1.dupTestStringsAllocated);
    EXPECT_EQ(qvdup1.listLength, 0);
    alldup1("d", 0, err);  // nothing kept after the free
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_TRUE(qvdup1.dupTestStringsAllocated);
}

TEST_F(NameHash, FreeingBoth) {
    allhst("p", 9, err);
    alldup1("p", 2, err);
    qvedp1(err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_FALSE(qvdup1.hashTableAllocated);
    EXPECT_FALSE(qvdup1.dupTestStringsAllocated);
    qvedp1(err);  // nothing allocated: harmless
    EXPECT_EQ(err.trimmed(), "");
}

}  // namespace
