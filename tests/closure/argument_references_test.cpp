// Components of a variable named with arguments: sets, subsets in and out
// of their superset's order, quoted elements in any case; the refused
// references and the internal checks.
#include "closure/argument_references.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "services/run_control.h"
#include "tests/components/terminal_lines.h"
#include "tests/common/capture.h"

namespace {

using Numbers = std::vector<std::int32_t>;
using Lines = std::vector<std::string>;

// Sets A (a1, a2, a3), B (b1, b2), S a subset of A holding a3 and a1 in
// that order, T one holding a1 and a3, the intertemporal ALLT (t0 .. t3)
// and its subset FWDT (t1 .. t3) one place in; variables v over (A,B), u
// over B and k over (B,ALLT).
class ArgumentReferences : public testing_support::CapturedRunTest {
protected:
    void SetUp() override {
        CapturedRunTest::SetUp();
        services::qvsrec(true);
        tables.nv = 3;
        tables.names = {varNames.data(), 15, 3};
        tables.nind = nind;
        tables.stn = stn;
        tables.sets = {sizes, {setNames.data(), 12, 6}, {}, elad, {elements.data(), 12, 16}};
        tables.declarations = {3, 3, small, big};
        tables.subsets = {{setTypes.data(), 1, 6}, ssio, ssms, ssmp, 3};
    }
    // The numbers of NAME with the arguments ARGS (a set's number, or 0
    // with the element in ELEMS), or the error text.
    std::string listed(std::string_view name, const Numbers& args, const std::vector<std::string>& elems = {},
                       int max = 20) {
        cap.clear();
        err.clear();
        std::string names;
        for (std::size_t i = 0; i < args.size(); ++i) {
            std::string e = i < elems.size() ? elems[i] : "";
            e.resize(12, ' ');
            names += e;
        }
        list.assign(20, 0);
        int nnom = -1, ok = -1, sorted = -1;
        closure::clcmpa(name, static_cast<int>(args.size()), args, names, tables, {list, max, "MMLIST", 1}, nnom, ok,
                        sorted, err);
        if (!err.trimmed().empty()) return std::string(err.trimmed());
        std::string out = "ok " + std::to_string(ok) + " sorted " + std::to_string(sorted) + ":";
        for (int i = 0; i < nnom; ++i) out += " " + std::to_string(list[static_cast<std::size_t>(1 + i)]);
        return out;
    }
    Lines shown() const { return closure_testing::shownTerminalLines(cap.out()); }

    std::string varNames = "v              u              k              ";
    Numbers nind = {2, 1, 2};
    Numbers stn = {1, 2, 2, 2, 5};
    Numbers sizes = {3, 2, 2, 2, 4, 3};
    Numbers elad = {1, 4, 6, 8, 10, 14};
    std::string elements = "a1          a2          a3          b1          b2          "
                           "a3          a1          a1          a3          "
                           "t0          t1          t2          t3          t1          t2          t3          ";
    std::string setNames = "A           B           S           T           ALLT        FWDT        ";
    std::string setTypes = "nnnnii";
    Numbers small = {3, 4, 6};
    Numbers big = {1, 1, 5};
    Numbers ssio = {0, 0, 1};
    Numbers ssms = {1, 3, 0};
    Numbers ssmp = {3, 1, 1, 3};
    Numbers list;
    closure::ArgumentReferenceTables tables;
};

TEST_F(ArgumentReferences, ComponentNumbersOfTheReference) {
    // The variable's own sets: every component in order.
    EXPECT_EQ(listed("v", {1, 2}), "ok 1 sorted 1: 1 2 3 4 5 6");
    // A subset in its superset's order and a quoted element.
    EXPECT_EQ(listed("V", {4, 0}, {"", "b2"}), "ok 1 sorted 1: 4 6");
    // A subset in another order: the list follows the subset.
    EXPECT_EQ(listed("v", {3, 2}), "ok 1 sorted 0: 3 1 6 4");
    // An element in another case.
    EXPECT_EQ(listed("v", {1, 0}, {"", "B1"}), "ok 1 sorted 1: 1 2 3");
    EXPECT_EQ(listed("u", {0}, {"b2"}), "ok 1 sorted 1: 2");
}

TEST_F(ArgumentReferences, IntertemporalSubsetCarriedByItsOffset) {
    // k over (B,ALLT): FWDT's positions 1 .. 3 stand for ALLT's 2 .. 4.
    EXPECT_EQ(listed("k", {2, 6}), "ok 1 sorted 1: 3 4 5 6 7 8");
    EXPECT_EQ(listed("k", {0, 6}, {"b2", ""}), "ok 1 sorted 1: 4 6 8");
    EXPECT_EQ(listed("k", {2, 5}), "ok 1 sorted 1: 1 2 3 4 5 6 7 8");
    EXPECT_EQ(listed("k", {2, 0}, {"", "T1"}), "ok 1 sorted 1: 3 4");
}

TEST_F(ArgumentReferences, RefusedReferences) {
    struct Case {
        std::string name;
        Numbers args;
        std::vector<std::string> elems;
        Lines lines;
    };
    const Case cases[] = {
        {"z", {1}, {}, {" Unknown variable 'z'."}},
        {"v", {1, 2, 2}, {}, {" Expected 2 arguments for variable 'v', but found 3."}},
        {"v", {1, 0}, {"", "c1"},
         {" Argument number 2 of variable 'v' is '\"c1\"'.", "  This is not an element of the required set 'B'."}},
        {"v", {2, 2}, {},
         {" Argument number 1 of variable 'v' is 'B'.", "  This is not a subset of the required set 'A'."}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(listed(c.name, c.args, c.elems), "ok 0 sorted -1:") << c.name;
        EXPECT_EQ(shown(), c.lines);
    }
    services::qvsrec(false);
    EXPECT_EQ(listed("z", {1}), "E-Unexpected input in non-recovery mode");
}

TEST_F(ArgumentReferences, InternalChecksAndCapacity) {
    EXPECT_EQ(listed("v", {1, 2, 1, 1, 1, 1, 1, 1}), "E-XMMARG too small");
    EXPECT_EQ(listed("v", {-1, 2}, {"a2"}), "E-Unexpected ARG value");
    EXPECT_EQ(listed("v", {1, 2}, {}, 6), "E-Parameter value problem");
    EXPECT_EQ(listed("v", {1, 2}, {}, 7), "ok 1 sorted 1: 1 2 3 4 5 6");
    // An empty subset covers no component (no position of it to carry up).
    sizes[3] = 0;
    EXPECT_EQ(listed("v", {4, 2}), "ok 1 sorted 1:");
}

TEST_F(ArgumentReferences, SubsetChainOf200DeclarationsAtMost) {
    // Sets S1 .. S202 of one element, each declared a subset of the one
    // before it; c over S1.
    constexpr int kSets = 202;
    Numbers chainSizes(kSets, 1), chainElad(kSets, 1), chainSmall, chainBig, chainStarts;
    Numbers chainMaps(kSets - 1, 1), chainOffsets(kSets - 1, 0);
    std::string chainNames;
    for (int i = 1; i <= kSets; ++i) {
        std::string n = "S" + std::to_string(i);
        n.resize(12, ' ');
        chainNames += n;
        if (i < kSets) {
            chainSmall.push_back(i + 1);
            chainBig.push_back(i);
            chainStarts.push_back(i);
        }
    }
    const std::string chainTypes(kSets, 'n');
    const std::string variable = "c              ";
    const Numbers one = {1};
    tables.nv = 1;
    tables.names = {variable.data(), 15, 1};
    tables.nind = one;
    tables.stn = one;
    tables.sets = {chainSizes, {chainNames.data(), 12, kSets}, {}, chainElad, {elements.data(), 12, 1}};
    tables.declarations = {kSets - 1, kSets - 1, chainSmall, chainBig};
    tables.subsets = {{chainTypes.data(), 1, kSets}, chainOffsets, chainStarts, chainMaps, kSets - 1};

    EXPECT_EQ(listed("c", {kSets - 1}), "ok 1 sorted 1: 1");  // 200 declarations up
    EXPECT_EQ(listed("c", {kSets}), "E-Parameter value problem");
    EXPECT_TRUE(printed("  (Parameter problem with 'DSMAP declared in subroutine CLCMPA'.)")) << cap.out();
    EXPECT_TRUE(printed(testing_support::traceLine("CLCMPA")));
}

}  // namespace
