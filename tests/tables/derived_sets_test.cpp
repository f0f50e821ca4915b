// Ranked sets and product sets: the ranking in both directions, the
// product names whole, shortened and coded, the first repeated name, empty
// factors, and a product kept in a direct-access file.
#include "tables/derived_sets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "stores/direct_records.h"
#include "tests/common/allocation_watch.h"
#include "tests/common/loop_signal.h"
#include "tests/tables/set_fixture.h"

namespace {

using set_testing::SetTest;
using tables::rvinc3;
using tables::rvinc5;

class DerivedSets : public SetTest {
protected:
    std::vector<std::string> names(int first, int n) const {
        std::vector<std::string> v;
        for (int k = 0; k < n; ++k) v.emplace_back(rvinc3.stel(first + k).trimmed());
        return v;
    }
    // The product of sets 1 and 2 placed after them (in the file on UNIT
    // when it is not 0).
    std::string product(int unit = 0) {
        fresh();
        sElement.clear();
        tElement.clear();
        i = j = 0;
        first = next_;
        tables::zgelpr(unit, rvinc3.MMEL, rvinc3.stel, rvinc5.stnm(1).view(), rvinc5.stnm(2).view(), "P",
                       unit == 0 ? rvinc5.elad(1) : 1, unit == 0 ? rvinc5.elad(2) : 1 + rvinc5.ssz(1), first,
                       rvinc5.ssz(1), rvinc5.ssz(2), distinct, sElement, tElement, i, j, err);
        return std::string(err.trimmed());
    }
    bool distinct = false;
    services::FixedString sElement{12}, tElement{12};
    int i = 0, j = 0, first = 0;
};

TEST_F(DerivedSets, RankingByTheValues) {
    set(1, "BASE", {"a", "b", "c"});
    const std::vector<float> values{30.0f, 10.0f, 20.0f};
    tables::zgstrnk(3, false, 1, 4, rvinc3.MMEL, rvinc3.stel, values, err, 12);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(names(4, 3), (std::vector<std::string>{"b", "c", "a"}));
    tables::zgstrnk(3, true, 1, 7, rvinc3.MMEL, rvinc3.stel, values, err, 12);
    EXPECT_EQ(names(7, 3), (std::vector<std::string>{"a", "c", "b"}));
    // The ranked set may be the base set itself.
    tables::zgstrnk(3, false, 1, 1, rvinc3.MMEL, rvinc3.stel, values, err, 12);
    EXPECT_EQ(names(1, 3), (std::vector<std::string>{"b", "c", "a"}));
    tables::zgstrnk(0, false, 1, 10, rvinc3.MMEL, rvinc3.stel, {}, err, 12);
    EXPECT_EQ(err.trimmed(), "");
}

// A product or ranked set of many elements acts on a signal while its
// names are made: at its 4,096th name the names before it are placed, the
// rest not. A ranked set's names are first taken from the base set (the
// first loop), then placed (the second).
TEST_F(DerivedSets, ManyElementsStopAtASignal) {
    constexpr int kElements = 5000;
    tables::allel("d", 4 * kElements, err);
    std::vector<std::string> s, t, base;
    for (int k = 1; k <= 100; ++k) s.push_back("s" + std::to_string(k));
    for (int k = 1; k <= 50; ++k) t.push_back("t" + std::to_string(k));
    for (int k = 1; k <= kElements; ++k) base.push_back("b" + std::to_string(k));
    set(1, "S", s);
    set(2, "T", t);
    set(3, "BASE", base);
    const int productAt = next_, rankedAt = next_ + kElements;
    std::vector<float> values(kElements);
    for (int k = 0; k < kElements; ++k) values[static_cast<std::size_t>(k)] = static_cast<float>(kElements - k);
    const auto ranking = [&] {
        tables::zgstrnk(kElements, false, rvinc5.elad(3), rankedAt, rvinc3.MMEL, rvinc3.stel, values, err, 12);
    };
    struct Case {
        std::string name;
        std::function<void()> routine;
        int nth, at, placed;
    };
    const std::vector<Case> cases{{"product", [&] { product(); }, 1, productAt, 4095},
                                  {"ranked, names taken", ranking, 1, rankedAt, 0},
                                  {"ranked, names placed", ranking, 2, rankedAt, 4095}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_TRUE(testing_support::stoppedInLoop(c.routine, c.nth));
        const std::vector<std::string> made = names(c.at, kElements);
        EXPECT_EQ(std::count_if(made.begin(), made.end(), [](const std::string& n) { return !n.empty(); }), c.placed);
        for (int k = 0; k < kElements; ++k) rvinc3.stel(c.at + k).fill(' ');
    }
}

// A product stopped by a signal gives its memory back at once: its names
// (in the element table, or made for the file) and the search for a
// repeated one take a few blocks, not one for each name, so that leaving
// the routine gives back a few blocks, whether the names were being made
// (the second check point, at name 8,192) or searched (the third, the
// first of the search).
TEST_F(DerivedSets, AStoppedProductGivesBackAFewBlocks) {
    constexpr int kSide = 100;
    std::vector<std::string> s, t;
    for (int k = 1; k <= kSide; ++k) {
        s.push_back("s" + std::to_string(k));
        t.push_back("t" + std::to_string(k));
    }
    tables::allel("d", 2 * kSide + kSide * kSide, err);
    ASSERT_EQ(err.trimmed(), "");
    set(1, "S", s);
    set(2, "T", t);
    const int file = openDirect("names.dat", 12);
    for (int k = 1; k <= 2 * kSide; ++k) tables::zmptrc(file, k, rvinc3.stel(k).view(), err, 12);
    ASSERT_EQ(err.trimmed(), "");
    const int at = next_;
    struct Case {
        std::string name;
        int unit, nth;
    };
    const std::vector<Case> cases{{"made in the table", 0, 2},
                                  {"made for the file", file, 2},
                                  {"searched in the table", 0, 3},
                                  {"searched in the file", file, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        next_ = at;
        const testing_support::Watched w = testing_support::watching(
            [&] { EXPECT_TRUE(testing_support::stoppedInLoop([&] { product(c.unit); }, c.nth)); });
        EXPECT_LE(w.freedUnwinding, 8);
    }
}

TEST_F(DerivedSets, ProductNames) {
    struct Case {
        std::string name;
        std::string s;
        std::vector<std::string> sElements;
        std::vector<std::string> tElements;
        std::vector<std::string> product;
    };
    const std::vector<Case> cases{
        {"whole", "S", {"agr", "man"}, {"usa", "row"}, {"agr_usa", "man_usa", "agr_row", "man_row"}},
        {"sum 11", "S", {"abcdefgh", "x"}, {"abc"}, {"abcdefgh_abc", "x_abc"}},
        {"S coded", "sect", {"agriculture"}, {"usa"}, {"S1agricu_usa"}},
        {"both coded", "sect", {"abcdefghijkl"}, {"tuvwxyz"}, {"S1abcd_T1tuv"}},
        {"T coded", "S", {"ab"}, {"abcdefghijkl"}, {"ab_T1abcdefg"}},
        {"code already there", "sect", {"s1agriculture"}, {"usa"}, {"S1agricu_usa"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        next_ = 1;
        set(1, c.s, c.sElements);
        set(2, "T", c.tElements);
        EXPECT_EQ(product(), "");
        EXPECT_TRUE(distinct);
        EXPECT_EQ(names(first, static_cast<int>(c.product.size())), c.product);
    }
}

TEST_F(DerivedSets, TheFirstRepeatedName) {
    set(1, "S", {"ab", "AB", "Ab"});
    set(2, "T", {"x", "y"});
    EXPECT_EQ(product(), "");
    EXPECT_FALSE(distinct);
    EXPECT_EQ(sElement.trimmed(), "AB");
    EXPECT_EQ(tElement.trimmed(), "x");
    EXPECT_EQ(i, 2);
    EXPECT_EQ(j, 1);
    // Every name is made all the same.
    EXPECT_EQ(names(first, 6), (std::vector<std::string>{"ab_x", "AB_x", "Ab_x", "ab_y", "AB_y", "Ab_y"}));

    // Coded, the codes keep such names apart.
    next_ = 1;
    set(1, "S", {"abcdefghijk", "ABCDEFGHIJK"});
    set(2, "T", {"x"});
    EXPECT_EQ(product(), "");
    EXPECT_TRUE(distinct);
    EXPECT_EQ(names(first, 2), (std::vector<std::string>{"S1abcdefgh_x", "S2ABCDEFGH_x"}));
}

TEST_F(DerivedSets, EmptyFactors) {
    for (bool emptyS : {true, false}) {
        next_ = 1;
        set(1, "S", emptyS ? std::vector<std::string>{} : std::vector<std::string>{"a"});
        set(2, "T", emptyS ? std::vector<std::string>{"b"} : std::vector<std::string>{});
        rvinc3.stel(next_).assign("untouched");
        EXPECT_EQ(product(), "");
        EXPECT_TRUE(distinct);
        EXPECT_EQ(i, 0);
        EXPECT_EQ(names(first, 1), (std::vector<std::string>{"untouched"}));
    }
}

TEST_F(DerivedSets, AProductInADirectAccessFile) {
    set(1, "S", {"agr", "man"});
    set(2, "T", {"usa", "row"});
    const int unit = openDirect("names.dat", 12);
    for (int k = 1; k <= 4; ++k) tables::zmptrc(unit, k, rvinc3.stel(k).view(), err, 12);
    ASSERT_EQ(err.trimmed(), "");
    next_ = 5;
    EXPECT_EQ(product(unit), "");
    EXPECT_TRUE(distinct);
    std::vector<std::string> written;
    services::FixedString buffer(12);
    for (int k = 5; k <= 8; ++k) {
        tables::zmgtrc(unit, k, buffer, err, 12);
        written.emplace_back(buffer.trimmed());
    }
    EXPECT_EQ(written, (std::vector<std::string>{"agr_usa", "man_usa", "agr_row", "man_row"}));
    // The element table is left alone.
    EXPECT_EQ(names(5, 1), (std::vector<std::string>{""}));
    // A name that cannot be read back fails.
    next_ = 5;
    rvinc5.ssz(1) = 9;
    EXPECT_EQ(product(unit), "E-Read error");
    EXPECT_TRUE(traced("ZGELPR"));
}

}  // namespace
