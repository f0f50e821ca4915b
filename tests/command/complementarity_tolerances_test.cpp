// The tolerances of the complementarities: the default, global and named
// statements and their precedence, the statements refused (a tolerance set
// twice, a value that is not a real, a name not in the model) and the
// working table that cannot be allocated.
#include "command/complementarity_tolerances.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "command/statement_store.h"
#include "platform/memory.h"
#include "stores/value_stores.h"
#include "tests/command/command_file_fixture.h"

using namespace command;
using testing_support::containsRun;
using testing_support::lines;
using testing_support::traceLine;
using Lines = std::vector<std::string>;

namespace {

// Compared exactly, through == on pairs of floats, so it has to be the very float value zgcpbt
// stores when no statement applies.
constexpr float kDefault = 2.0E-5f;
// Tolerances a routine that did not set them leaves.
constexpr float kUnset = -1.0f;

// The expression and variable tolerances of one complementarity.
using Tolerances = std::pair<float, float>;

// Each test fills the global table tables::rvcomp through model(), runs zgcpbt on a loaded Command
// file, mostly through take(), and then reads the table back with tolerances() and the terminal
// text from cap. The table outlives a test, so SetUp and TearDown both renew it.
class ComplementarityTolerances : public testing_support::CommandFileTest {
protected:
    void SetUp() override {
        CommandFileTest::SetUp();
        // "Second" is in mixed case so that statements can name it as second or SECOND and show
        // that case does not matter in the match.
        model({"c1", "Second", "c3"});
    }
    void TearDown() override {
        // Without this the names and tolerances of the last model would still be in the global
        // table when the next test starts.
        tables::rvcomp = tables::Complementarities{};
        CommandFileTest::TearDown();
    }

    // The model's complementarities are NAMES; their tolerances kUnset.
    void model(const std::vector<std::string>& names) {
        // The case loops call model() repeatedly; starting from an empty table keeps one case's
        // tolerances out of the next.
        tables::rvcomp = tables::Complementarities{};
        err.clear();
        const int n = static_cast<int>(names.size());
        tables::zgalcp("p", n, err);
        // A failed ASSERT leaves model() only, before NUMCP is set. Called from SetUp it also
        // keeps the test body from running, but a test that calls model() itself goes on.
        ASSERT_EQ(err.trimmed(), "");
        tables::rvcomp.NUMCP = n;
        // The table counts from 1 and the vector from 0, hence c - 1 below.
        for (int c = 1; c <= n; ++c) {
            tables::rvcomp.cpchar(c).sub(3, 20).assign(names[static_cast<std::size_t>(c - 1)]);
            // No statement in these tests gives a negative value and the default is positive, so a
            // row still at kUnset proves that zgcpbt did not write it.
            tables::rvcomp.cpeactol(c) = kUnset;
            tables::rvcomp.cpbactol(c) = kUnset;
        }
    }
    // Loads TEXT as the Command file and takes the tolerances; answers the
    // error text.
    std::string take(const std::string& text, bool cmfin = true) {
        err.clear();
        // EXPECT, not ASSERT: an ASSERT returns without a value, which a function answering a
        // string cannot do.
        EXPECT_EQ(load(text), "");
        // Cleared after the load, so that the output and error checked later come from zgcpbt
        // alone.
        cap.clear();
        err.clear();
        zgcpbt(cmfin, qvcm, err);
        return std::string(err.trimmed());
    }
    static std::vector<Tolerances> tolerances() {
        std::vector<Tolerances> all;
        // One pair per complementarity in model order, expression tolerance first; a model without
        // complementarities gives an empty vector.
        for (int c = 1; c <= tables::rvcomp.NUMCP; ++c)
            all.emplace_back(tables::rvcomp.cpeactol(c), tables::rvcomp.cpbactol(c));
        return all;
    }
    bool shows(const Lines& wanted) const { return containsRun(lines(cap.out()), wanted); }
    // True when the terminal, its lines joined, holds TEXT.
    bool said(const std::string& text) const {
        // A long message can be broken over several terminal lines, where a search line by line
        // would miss it.
        return testing_support::joinedFrom(lines(cap.out()), 0).find(text) != std::string::npos;
    }
};

struct ToleranceCase {
    std::string what;
    std::string cmf;
    // One pair for each complementarity of the model, in its order.
    std::vector<Tolerances> want;
};

// A named statement beats a global one wherever it stands, and each half is settled separately.
// With expression_tolerance 1.0E-3 for c1 and a global tolerance of 1.0E-6, c1 gets {1.0E-3,
// 1.0E-6} and the others 1.0E-6 twice. A half that nothing sets keeps the default: a global
// expression_tolerance of 0.5 alone gives {0.5, kDefault}.
TEST_F(ComplementarityTolerances, StatementsAndTheirPrecedence) {
    const ToleranceCase cases[] = {
        {"no statements", "cpu = yes ;\n", {{kDefault, kDefault}, {kDefault, kDefault}, {kDefault, kDefault}}},
        {"a global tolerance alone", "complementarity tolerance = 1.0E-6 ;\n",
         {{1.0E-6f, 1.0E-6f}, {1.0E-6f, 1.0E-6f}, {1.0E-6f, 1.0E-6f}}},
        {"a global tolerance and a named expression tolerance",
         "complementarity expression_tolerance = 1.0E-3 c1 ;\ncomplementarity tolerance = 1.0E-6 ;\n",
         {{1.0E-3f, 1.0E-6f}, {1.0E-6f, 1.0E-6f}, {1.0E-6f, 1.0E-6f}}},
        {"global expression and variable tolerances",
         "complementarity variable_tolerance = 3e-4 ;\ncomplementarity expression_tolerance = 0.001 ;\n",
         {{1.0E-3f, 3.0E-4f}, {1.0E-3f, 3.0E-4f}, {1.0E-3f, 3.0E-4f}}},
        {"a global expression tolerance alone", "complementarity expression_tolerance = 0.5 ;\n",
         {{0.5f, kDefault}, {0.5f, kDefault}, {0.5f, kDefault}}},
        {"named expression and variable tolerances for one complementarity",
         "complementarity expression_tolerance = 1.0E-3 Second ;\n"
         "complementarity variable_tolerance = 2.0E-3 Second ;\n",
         {{kDefault, kDefault}, {1.0E-3f, 2.0E-3f}, {kDefault, kDefault}}},
        {"a named tolerance besides global expression and variable tolerances",
         "complementarity variable_tolerance = 0.75 ;\ncomplementarity tolerance = 0.25 c3 ;\n"
         "complementarity expression_tolerance = 0.5 ;\n",
         {{0.5f, 0.75f}, {0.5f, 0.75f}, {0.25f, 0.25f}}},
        {"a name in capitals", "complementarity tolerance = 1.0E-4 SECOND ;\n",
         {{kDefault, kDefault}, {1.0E-4f, 1.0E-4f}, {kDefault, kDefault}}},
    };
    for (const ToleranceCase& c : cases) {
        SCOPED_TRACE(c.what);
        model({"c1", "Second", "c3"});
        EXPECT_EQ(take(c.cmf), "");
        EXPECT_EQ(tolerances(), c.want);
    }
}

// Without Command-file input every complementarity gets the default, what
// the statements say notwithstanding.
TEST_F(ComplementarityTolerances, DefaultsWithoutCommandFileInput) {
    EXPECT_EQ(take("complementarity tolerance = 1.0E-6 ;\n", false), "");
    EXPECT_EQ(tolerances(), (std::vector<Tolerances>(3, {kDefault, kDefault})));
    // The statement is not even echoed.
    EXPECT_EQ(cap.out(), "");
}

struct Conflict {
    std::string what;
    std::string cmf;
    // The words expected between " Complementarity " and " has already been set.", with the name
    // spelled as in the model, not as in the statement.
    std::string described;
};

// A plain tolerance counts as setting both halves, so it clashes with either one at the same
// level: global with global, or named with named for the same complementarity. In whichever order
// the two come, the message names the narrower keyword. In the last case the expression tolerances
// of c1 and c3 do not clash with each other; only the plain tolerance for c3 does.
TEST_F(ComplementarityTolerances, ToleranceSetTwiceIsRefused) {
    const Conflict cases[] = {
        {"a global expression tolerance, then a global tolerance",
         "complementarity expression_tolerance = 1.0E-3 ;\ncomplementarity tolerance = 1.0E-6 ;\n",
         "expression_tolerance"},
        {"a global tolerance, then a global expression tolerance",
         "complementarity tolerance = 1.0E-6 ;\ncomplementarity expression_tolerance = 1.0E-3 ;\n",
         "expression_tolerance"},
        {"two global variable tolerances",
         "complementarity variable_tolerance = 1.0E-3 ;\ncomplementarity variable_tolerance = 1.0E-4 ;\n",
         "variable_tolerance"},
        {"two global tolerances", "complementarity tolerance = 1.0E-3 ;\ncomplementarity tolerance = 1.0E-4 ;\n",
         "tolerance"},
        {"a named expression tolerance besides a named tolerance",
         "complementarity expression_tolerance = 1.0E-3 Second ;\ncomplementarity tolerance = 1.0E-4 second ;\n",
         "expression_tolerance for complementarity Second"},
        {"a named variable tolerance besides a named tolerance",
         "complementarity tolerance = 1.0E-4 c1 ;\ncomplementarity variable_tolerance = 1.0E-3 C1 ;\n",
         "variable_tolerance for complementarity c1"},
        {"a named tolerance besides a named expression tolerance",
         "complementarity expression_tolerance = 1.0E-3 c1 ;\ncomplementarity expression_tolerance = 1.0E-3 c3 ;\n"
         "complementarity tolerance = 1.0E-4 c3 ;\n",
         "expression_tolerance for complementarity c3"},
    };
    for (const Conflict& c : cases) {
        SCOPED_TRACE(c.what);
        model({"c1", "Second", "c3"});
        EXPECT_EQ(take(c.cmf), "E-conflict in setting complementarity tolerance");
        EXPECT_TRUE(said(" Complementarity " + c.described + " has already been set.")) << cap.out();
        EXPECT_TRUE(printed(traceLine("ZGCPBT")));
        EXPECT_FALSE(adviceWritten());
    }
}

// The description of a tolerance set twice is cut to 50 characters.
TEST_F(ComplementarityTolerances, LongNameCutInTheDescription) {
    model({"long_complementarity"});
    EXPECT_EQ(take("complementarity expression_tolerance = 1 long_complementarity ;\n"
                   "complementarity expression_tolerance = 2 long_complementarity ;\n"),
              "E-conflict in setting complementarity tolerance");
    // "expression_tolerance for complementarity " takes 41 characters, which leaves 9 of the 50
    // for the name: "long_comp".
    EXPECT_TRUE(said(" Complementarity expression_tolerance for complementarity long_comp has already been set."))
        << cap.out();
}

// What the statements before a failure set stays; no default is applied.
TEST_F(ComplementarityTolerances, TolerancesSetBeforeAFailureStay) {
    // The third statement clashes with the second, both being global.
    EXPECT_NE(take("complementarity tolerance = 0.5 c1 ;\ncomplementarity tolerance = 1 ;\n"
                   "complementarity variable_tolerance = 2 ;\n"),
              "");
    // The global tolerance of 1 was accepted but reached no row: global values go into the table
    // only after the statements have been read without failure, while the named one for c1 was
    // stored at once.
    EXPECT_EQ(tolerances(), (std::vector<Tolerances>{{0.5f, 0.5f}, {kUnset, kUnset}, {kUnset, kUnset}}));
}

TEST_F(ComplementarityTolerances, ValueThatIsNotAReal) {
    EXPECT_EQ(take("complementarity tolerance = small ;\n"), "E-real value complementarity tolerance not valid");
    EXPECT_TRUE(shows({"  complementarity tolerance = small ;", "                              ?"})) << cap.out();
    EXPECT_TRUE(shows({"  Expected real value for complementarity tolerance", "  ", traceLine("ZGCPBT")}))
        << cap.out();
    EXPECT_EQ(tolerances(), (std::vector<Tolerances>(3, {kUnset, kUnset})));
}

TEST_F(ComplementarityTolerances, NameNotInTheModel) {
    EXPECT_EQ(take("complementarity expression_tolerance = 1.0E-3 X ;\n"), "E-Complementarity name not found");
    // The question mark stands under the X: 2 blanks, "complementarity ", "expression_tolerance ",
    // "= " and "1.0E-3 " make 2 + 16 + 21 + 2 + 7 = 48 characters before it.
    EXPECT_TRUE(shows({"  complementarity expression_tolerance = 1.0E-3 X ;",
                       std::string(48, ' ') + "?"}))
        << cap.out();
    EXPECT_TRUE(printed(R"(  Complementarity name "X" not in model)")) << cap.out();

    // A model without complementarities: a named statement is refused, a
    // global one accepted.
    model({});
    EXPECT_EQ(take("complementarity tolerance = 1.0E-3 X ;\n"), "E-Complementarity name not found");
    EXPECT_TRUE(printed(R"(  Complementarity name "X" not in model)")) << cap.out();
    // Two global statements clash even when there is no row for them to set.
    EXPECT_EQ(take("complementarity tolerance = 1.0E-3 ;\ncomplementarity variable_tolerance = 1.0E-3 ;\n"
                   "cpu = yes ;\n"),
              "E-conflict in setting complementarity tolerance");
    EXPECT_EQ(take("complementarity tolerance = 1.0E-3 ;\n"), "");
    EXPECT_EQ(take("cpu = yes ;\n", false), "");
}

TEST_F(ComplementarityTolerances, WorkingTableNotAllocated) {
    // Loaded here and not through take(), because the refusal of memory must begin between the
    // load and zgcpbt; set earlier, it could hit a request made by the load.
    ASSERT_EQ(load("complementarity tolerance = 1.0E-6 ;\n"), "");
    cap.clear();
    // The first request is refused, with no limit on bytes.
    platform::AllocationOverride refuse({.byteLimit = std::nullopt, .failRequest = 1});
    zgcpbt(true, qvcm, err);
    EXPECT_EQ(err.trimmed(), "E-Insufficient memory");
    EXPECT_TRUE(printed(traceLine("ZGCPBT")));
    // The failure comes before any row is written, so neither the global 1.0E-6 nor the default
    // shows.
    EXPECT_EQ(tolerances(), (std::vector<Tolerances>(3, {kUnset, kUnset})));
}

}  // namespace
