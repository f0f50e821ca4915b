// The subset relation: whether one set lies in another through the subset
// declarations, with the chain the walk finds first; the walk's steps; the
// path limit; large and cyclic declaration tables answered at once; and
// random tables on which the answer equals that of the plain walk.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "extra/subset_relation.h"
#include "stores/run_tables.h"
#include "tests/common/capture.h"

namespace {

constexpr int kSubsetStackSize = 200;
const std::string kSubsetStackName = "MSSDEC declared locally in ZMSSS";

// One declaration: the small set in the big set, and its Postsim letter.
struct Declaration {
    int small, big;
    char postsim = 'n';
};

// An answer: found, the depth and the chain of declaration numbers, or the
// error text.
struct SubsetAnswer {
    bool found = false;
    int depth = 0;
    std::vector<int> chain{};
    std::string error{};
    bool operator==(const SubsetAnswer&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SubsetAnswer& a) {
    out << (a.found ? "found" : "not found") << " depth " << a.depth << " chain";
    for (int k : a.chain) out << ' ' << k;
    return out << ' ' << a.error;
}

class SubsetRelation : public testing_support::CapturedRunTest {
protected:
    void TearDown() override { tables::rvinc5 = tables::RunTables{}; }

    // The subset table holding DECLARATIONS; the walk may use the first
    // COUNT of them (all when COUNT is negative).
    extra::SubsetDeclarations declare(const std::vector<Declaration>& declarations, int count = -1) {
        tables::RunTables& r = tables::rvinc5;
        r = tables::RunTables{};
        tables::allss("p", std::max<int>(static_cast<int>(declarations.size()), 1), err);
        EXPECT_EQ(err.trimmed(), "");
        r.NUMSS = static_cast<std::int32_t>(declarations.size());
        for (int k = 1; k <= r.NUMSS; ++k) {
            const Declaration& d = declarations[static_cast<std::size_t>(k - 1)];
            r.ssltsn(k) = d.small;
            r.ssbgsn(k) = d.big;
            r.sspostsim(k).assign(std::string(1, d.postsim));
        }
        return {r.MMNSS, count < 0 ? r.NUMSS : count, r.ssltsn.values(), r.ssbgsn.values()};
    }
    extra::PathStack stack(int base = 0) {
        return {entries_, kSubsetStackSize, kSubsetStackName, base};
    }
    // The chain of DEPTH declarations on the stack from BASE.
    std::vector<int> chain(int depth, int base = 0) const {
        return std::vector<int>(entries_.begin() + base, entries_.begin() + base + depth);
    }

    // Whether SET1 lies in SET2: zmsmis.
    SubsetAnswer ask(const extra::SubsetDeclarations& d, int set1, int set2, bool skip = false) {
        SubsetAnswer a;
        err.clear();
        extra::zmsmis(set1, set2, skip, d, a.found, a.depth, stack(), err);
        a.error = std::string(err.trimmed());
        if (a.found) a.chain = chain(a.depth);
        return a;
    }
    // The same question answered by the plain walk: zmsmns without the
    // test of what can still be reached, until the path reaches SET2.
    SubsetAnswer walk(const extra::SubsetDeclarations& d, int set1, int set2, bool skip = false) {
        SubsetAnswer a;
        err.clear();
        if (set1 == set2) {
            a.found = true;
            return a;
        }
        int level = 0;
        for (;;) {
            bool step = false;
            extra::zmsmns(set1, level, skip, d, stack(), step, err);
            a.error = std::string(err.trimmed());
            if (!a.error.empty() || !step) return a;
            if (d.ssbgsn[static_cast<std::size_t>(entries_[static_cast<std::size_t>(level - 1)] - 1)] == set2) {
                a.found = true;
                a.depth = level;
                a.chain = chain(level);
                return a;
            }
        }
    }

    std::vector<std::int32_t> entries_ = std::vector<std::int32_t>(kSubsetStackSize, 0);
};

// The sets A, B, C and D.
constexpr int kA = 1, kB = 2, kC = 3, kD = 4;

// The questions of the relation, each answered alike by zmsmis and by the
// plain walk.
TEST_F(SubsetRelation, ChainsFound) {
    struct Case {
        std::string what;
        std::vector<Declaration> declarations;
        int count;
        int set1, set2;
        bool skip;
        SubsetAnswer answer;
    };
    const std::vector<Case> cases{
        {"a set in itself", {}, -1, kA, kA, false, {true, 0, {}}},
        {"a cycle", {{kA, kB}, {kB, kC}, {kC, kA}}, -1, kA, kC, false, {true, 2, {1, 2}}},
        {"a cycle, an unrelated set", {{kA, kB}, {kB, kC}, {kC, kA}}, -1, kA, kD, false, {}},
        {"the second route", {{kA, kB}, {kA, kC}, {kC, kD}}, -1, kA, kD, false, {true, 2, {2, 3}}},
        {"a set declared in itself", {{kA, kB}, {kB, kB}, {kB, kC}}, -1, kA, kC, false, {true, 3, {1, 2, 3}}},
        {"the start declared in itself", {{kA, kA}, {kA, kB}}, -1, kA, kB, false, {true, 1, {2}}},
        {"a repeated declaration", {{kA, kB}, {kA, kB}, {kB, kC}}, -1, kA, kC, false, {true, 2, {1, 3}}},
        {"upwards only", {{kA, kB}, {kA, kB}, {kB, kC}}, -1, kC, kA, false, {}},
        {"the first chain, not the shortest", {{kA, kC}, {kC, kD}, {kD, kB}, {kA, kB}}, -1, kA, kB, false, {true, 3, {1, 2, 3}}},
        {"Postsim declarations used", {{kA, kB, 'y'}, {kA, kC}, {kC, kB}}, -1, kA, kB, false, {true, 1, {1}}},
        {"Postsim declarations skipped", {{kA, kB, 'y'}, {kA, kC}, {kC, kB}}, -1, kA, kB, true, {true, 2, {2, 3}}},
        {"only the first declarations", {{kA, kC}, {kC, kB}, {kA, kB}}, 2, kA, kB, false, {true, 2, {1, 2}}},
        {"only the first declaration", {{kA, kC}, {kC, kB}, {kA, kB}}, 1, kA, kB, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const extra::SubsetDeclarations d = declare(c.declarations, c.count);
        EXPECT_EQ(ask(d, c.set1, c.set2, c.skip), c.answer);
        EXPECT_EQ(walk(d, c.set1, c.set2, c.skip), c.answer);
    }
    EXPECT_EQ(cap.out(), "");
}

// The chain goes to the stack's entries after its base; those before stay.
TEST_F(SubsetRelation, StackBase) {
    const extra::SubsetDeclarations d = declare({{kA, kB}, {kB, kC}});
    bool found = false;
    int depth = 0;
    extra::zmsmis(kA, kC, false, d, found, depth, stack(5), err);
    EXPECT_TRUE(found);
    EXPECT_EQ(depth, 2);
    EXPECT_EQ(chain(7), (std::vector<int>{0, 0, 0, 0, 0, 1, 2}));
}

// The walk's steps from A: every simple path in order, going back when a
// path cannot be extended.
TEST_F(SubsetRelation, StepsOfTheWalk) {
    const extra::SubsetDeclarations d = declare({{kA, kB}, {kA, kC}, {kC, kB}});
    std::vector<std::vector<int>> paths;
    int level = 0;
    for (;;) {
        bool found = false;
        extra::zmsmns(kA, level, false, d, stack(), found, err);
        ASSERT_EQ(err.trimmed(), "");
        if (!found) break;
        paths.push_back(chain(level));
    }
    EXPECT_EQ(paths, (std::vector<std::vector<int>>{{1}, {2}, {2, 3}}));
    EXPECT_EQ(level, 0);
    // A negative depth is refused.
    level = -1;
    bool found = true;
    extra::zmsmns(kA, level, false, d, stack(), found, err);
    EXPECT_EQ(err.trimmed(), "E-CURLEV must not be negative");
    EXPECT_FALSE(found);
    EXPECT_TRUE(printed("   (ERROR RETURN FROM ROUTINE: ZMSMNS)")) << cap.out();
    EXPECT_TRUE(printed("   (E-CURLEV must not be negative)")) << cap.out();
    EXPECT_TRUE(adviceWritten());
}

// A chain of 200 declarations fits a limit of 200; one of 201 does not.
TEST_F(SubsetRelation, PathLimit) {
    std::vector<Declaration> chainOf201;
    for (int i = 1; i <= 201; ++i) chainOf201.push_back({i, i + 1});
    const extra::SubsetDeclarations d = declare(chainOf201);
    const SubsetAnswer of200 = ask(d, 1, 201);
    EXPECT_TRUE(of200.found);
    EXPECT_EQ(of200.depth, 200);
    EXPECT_EQ(of200.chain.back(), 200);
    cap.clear();
    EXPECT_EQ(ask(d, 1, 202).error, "E-Parameter value problem");
    const std::vector<std::string> lines = testing_support::lines(cap.out());
    EXPECT_TRUE(printed("  (Parameter problem with '" + kSubsetStackName + "'.)")) << cap.out();
    EXPECT_TRUE(testing_support::containsRun(
        lines, {testing_support::traceLine("ZMSMNS"), testing_support::traceLine("ZMSMIS")}))
        << cap.out();
}

// A question asked with a path stack of its own: the declarations of the
// run's subset table, a chain as deep as the stack's room with its
// declarations, and one deeper refused under the name the caller gives.
TEST_F(SubsetRelation, OwnPathStack) {
    std::vector<Declaration> chainOf201;
    for (int i = 1; i <= extra::kSubsetPathRoom + 1; ++i) chainOf201.push_back({i, i + 1});
    declare(chainOf201);
    const extra::SubsetDeclarations d = extra::subsetDeclarationsOf(tables::rvinc5, tables::rvinc5.NUMSS);
    bool found = false;
    std::vector<std::int32_t> path;
    extra::setLiesIn(1, extra::kSubsetPathRoom + 1, false, d, "OWNSTACK", found, path, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_TRUE(found);
    ASSERT_EQ(path.size(), static_cast<std::size_t>(extra::kSubsetPathRoom));
    EXPECT_EQ(path.front(), 1);
    EXPECT_EQ(path.back(), extra::kSubsetPathRoom);
    // The first declarations only: no chain.
    extra::setLiesIn(1, extra::kSubsetPathRoom + 1, false, extra::subsetDeclarationsOf(tables::rvinc5, 3), "OWNSTACK",
                     found, path, err);
    EXPECT_FALSE(found);
    EXPECT_TRUE(path.empty());
    cap.clear();
    extra::setLiesIn(1, extra::kSubsetPathRoom + 2, false, d, "OWNSTACK", found, err);
    EXPECT_EQ(err.trimmed(), "E-Parameter value problem");
    EXPECT_TRUE(printed("  (Parameter problem with 'OWNSTACK'.)")) << cap.out();
}

// Tables on which the plain walk tries exponentially many paths: answered
// at once, with the chain the walk would find.
TEST_F(SubsetRelation, LargeAndCyclicTables) {
    // 30 sets, each declared in every later one.
    std::vector<Declaration> ladder;
    for (int i = 1; i <= 30; ++i)
        for (int j = i + 1; j <= 30; ++j) ladder.push_back({i, j});
    ASSERT_EQ(ladder.size(), 435u);
    extra::SubsetDeclarations d = declare(ladder);
    EXPECT_EQ(ask(d, 1, 31), SubsetAnswer{});
    const SubsetAnswer top = ask(d, 1, 30);
    EXPECT_EQ(top, walk(d, 1, 30));
    ASSERT_EQ(top.depth, 29);
    // The declarations i in i+1, one after another.
    for (int i = 1; i <= 29; ++i) {
        const Declaration& step = ladder[static_cast<std::size_t>(top.chain[static_cast<std::size_t>(i - 1)] - 1)];
        EXPECT_EQ(std::make_pair(step.small, step.big), std::make_pair(i, i + 1));
    }

    // A (1) in K1 first, K1 in A, the twelve sets K1..K12 (2 to 13) each in
    // every other, and A in T (14) last; U (15) is unrelated.
    std::vector<Declaration> cluster{{1, 2}, {2, 1}};
    for (int i = 2; i <= 13; ++i)
        for (int j = 2; j <= 13; ++j)
            if (i != j) cluster.push_back({i, j});
    cluster.push_back({1, 14});
    ASSERT_EQ(cluster.size(), 135u);
    d = declare(cluster);
    EXPECT_EQ(ask(d, 1, 14), (SubsetAnswer{true, 1, {135}}));
    EXPECT_EQ(ask(d, 1, 15), SubsetAnswer{});
    EXPECT_EQ(ask(d, 2, 14), (SubsetAnswer{true, 2, {2, 135}}));
}

// Random small tables, with cycles, repeated declarations, declarations of
// a set in itself and Postsim letters: every question, with and without
// skipping Postsim declarations, answered as the plain walk answers it.
TEST_F(SubsetRelation, RandomTablesAsThePlainWalk) {
    std::mt19937 random(20080401u);
    const auto below = [&random](unsigned n) { return static_cast<int>(random() % n); };
    for (int table = 0; table < 300; ++table) {
        std::vector<Declaration> declarations;
        const int count = below(11);
        for (int k = 0; k < count; ++k)
            declarations.push_back({1 + below(6), 1 + below(6), below(4) == 0 ? 'y' : 'n'});
        const extra::SubsetDeclarations d = declare(declarations);
        for (int set1 = 1; set1 <= 7; ++set1) {
            for (int set2 = 1; set2 <= 7; ++set2) {
                for (const bool skip : {false, true}) {
                    SCOPED_TRACE(std::to_string(table) + ": " + std::to_string(set1) + " in " + std::to_string(set2));
                    ASSERT_EQ(ask(d, set1, set2, skip), walk(d, set1, set2, skip));
                }
            }
        }
    }
}

}  // namespace
