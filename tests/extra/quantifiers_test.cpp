// Quantifiers of WRITE and DISPLAY statements: the forms accepted with
// their tokens, the wrong token of each state with the item it expected,
// index names that are reported and still declared, a condition, index
// numbers kept across statements, the capacities, and the driver's table
// of index names.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extra/parser_state.h"
#include "extra/quantifiers.h"
#include "extra/tokeniser.h"
#include "program/main_records.h"
#include "program/tables_phase.h"
#include "tests/extra/model_statement_fixture.h"

namespace {

using extra_testing::added::COM;
using extra_testing::added::MARG;

class Quantifiers : public extra_testing::ModelStatementTest {
protected:
    // Parses the quantifier that begins statement N (after its keyword),
    // or one that follows the reading position when N is 0.
    extra::Quantifier quantifier(int n) {
        if (n > 0) context_ = prepared(n);
        extra::Quantifier q;
        err.clear();
        extra::zmsgq("wr", context_, tokens, active, names, tables::rvinc5, q, err);
        EXPECT_EQ(err.trimmed(), "");
        return q;
    }
    // The names of the active indices.
    std::vector<std::string> activeNames() const {
        std::vector<std::string> out;
        for (const extra::ActiveIndex& a : active.entries) out.emplace_back(a.name.trimmed());
        return out;
    }

    extra::IndexNameTable names;
};

// Both spellings of a quantifier are accepted: the index and its number,
// the set, the three tokens, the position after the ")".
TEST_F(Quantifiers, TheFormsAccepted) {
    load("xwrite (all, c, COM) CM(c) ;\nxwrite (ALL,c,MARG) CM(c) ;\n");
    for (const int n : {1, 2}) {
        SCOPED_TRACE(n);
        tokens.clear();
        active = {};
        const extra::Quantifier q = quantifier(n);
        EXPECT_FALSE(q.mismatch || q.endOfStatement || q.condition);
        EXPECT_EQ(q.indexName.trimmed(), "c");
        EXPECT_EQ(q.indexLength, 1);
        EXPECT_EQ(q.index, 1);
        EXPECT_EQ(q.setName.trimmed(), n == 1 ? "COM" : "MARG");
        EXPECT_EQ(q.setLength, n == 1 ? 3 : 4);
        EXPECT_EQ(q.set, n == 1 ? COM : MARG);
        EXPECT_EQ(records(), (std::vector<std::string>{"OALL", "I1  ", n == 1 ? "S1  " : "S2  "}));
        EXPECT_EQ(activeNames(), std::vector<std::string>{"c"});
        EXPECT_EQ(active.entries[0].set, q.set);
        EXPECT_EQ(nextToken(), "CM");
        EXPECT_EQ(reports(terminalLines()), 0);
    }
}

// The wrong token of each state: a syntax error at it (none for an error
// token, which the tokeniser reported) and the item that state expected.
TEST_F(Quantifiers, TheWrongTokenOfEachState) {
    struct Case {
        std::string statement, item;
        int reportAt;
    };
    const std::vector<Case> cases{
        {"xwrite all, c, COM) ;", "(", 8},       {"xwrite (each, c, COM) ;", "ALL", 9},
        {"xwrite (all c, COM) ;", ",", 13},      {"xwrite (all, 1, COM) ;", "index name", 14},
        {"xwrite (all, c COM) ;", ",", 16},      {"xwrite (all, c, 5) ;", "set name", 17},
        {"xwrite (all, c, COM ;", ")", 21},      {"xwrite (all, c? COM) ;", ",", 0},
    };
    load(commandFileOf(cases));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.statement);
        extra::pflgl.ALLOK = true;
        tokens.clear();
        active = {};
        const extra::Quantifier q = quantifier(static_cast<int>(i) + 1);
        EXPECT_TRUE(q.mismatch);
        EXPECT_FALSE(q.endOfStatement);
        const std::vector<std::string> lines = terminalLines();
        EXPECT_EQ(reports(lines), 1);
        if (c.reportAt > 0) {
            EXPECT_TRUE(testing_support::containsRun(lines, {"      character number " + std::to_string(c.reportAt) + "."}));
        }
        const std::string message = " Expecting '" + c.item + "' as part of a quantifier.";
        EXPECT_EQ(lines.back(), message);
        EXPECT_EQ(infLines().back(), message);
        EXPECT_FALSE(extra::pflgl.ALLOK);
        EXPECT_EQ(tokens.last, 0);
    }
}

// A statement that ends where the quantifier needs a token.
TEST_F(Quantifiers, TheEndOfTheStatement) {
    load("");
    storeDirectly({"xwrite ("});
    context_ = prepared(1);
    extra::Quantifier q;
    extra::zmsgq("ds", context_, tokens, active, names, tables::rvinc5, q, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_TRUE(q.endOfStatement && q.mismatch);
    const std::vector<std::string> lines = terminalLines();
    EXPECT_EQ(reports(lines), 1);
    EXPECT_EQ(lines.back(), " Expecting 'ALL' as part of a quantifier.");
}

// Index names reported and still declared: one not beginning with a
// letter, one of 13 characters (12 are accepted), one already active; an
// unknown set. The reports mark the statement failed, so no tokens.
TEST_F(Quantifiers, IndexNamesReportedAndStillDeclared) {
    struct Case {
        std::string statement;
        std::vector<std::string> messages;
        std::vector<std::string> active;
    };
    const std::vector<Case> cases{
        {"xwrite (all, 1c, COM) CM(1c) ;", {" Index names must begin with a letter."}, {"1c"}},
        {"xwrite (all, abcdefghijklm, COM) CM(c) ;", {" Indices are limited to 12 characters."}, {"abcdefghijkl"}},
        {"xwrite (all, abcdefghijkl, COM) CM(c) ;", {}, {"abcdefghijkl"}},
        {"xwrite (all, c, COM)(all, C, MARG) CM(c) ;", {" Index is already active."}, {"c", "C"}},
        {"xwrite (all, c, NOSET) CM(c) ;", {" Unknown set."}, {"c"}},
    };
    load(commandFileOf(cases));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.statement);
        extra::pflgl.ALLOK = true;
        tokens.clear();
        active = {};
        extra::Quantifier q = quantifier(static_cast<int>(i) + 1);
        if (c.active.size() == 2) q = quantifier(0);
        EXPECT_FALSE(q.mismatch);
        EXPECT_EQ(activeNames(), c.active);
        const std::vector<std::string> lines = terminalLines();
        EXPECT_EQ(reports(lines), static_cast<int>(c.messages.size()));
        for (const std::string& m : c.messages) EXPECT_TRUE(testing_support::containsRun(lines, {m}));
        EXPECT_EQ(extra::pflgl.ALLOK, c.messages.empty());
        // The first of two quantifiers was complete before the report.
        EXPECT_EQ(tokens.last, c.messages.empty() || c.active.size() == 2 ? 3 : 0);
        EXPECT_EQ(nextToken(), "CM");
        // The index already active keeps its number.
        if (c.active.size() == 2) {
            EXPECT_EQ(active.entries[0].number, active.entries[1].number);
        }
    }
}

// A quantifier closed by ":" is reported and sets the condition flag.
TEST_F(Quantifiers, AConditionIsNotAllowed) {
    load("xwrite (all, c, COM: c > 1) CM(c) ;\n");
    const extra::Quantifier q = quantifier(1);
    EXPECT_TRUE(q.condition);
    EXPECT_FALSE(q.mismatch);
    const std::vector<std::string> lines = terminalLines();
    EXPECT_EQ(reports(lines), 1);
    EXPECT_EQ(lines.back(), " Conditionals not allowed here.");
    EXPECT_EQ(tokens.last, 0);
}

// Index numbers: one per distinct name (letter case ignored) across the
// statements of the phase.
TEST_F(Quantifiers, IndexNumbersAcrossStatements) {
    load("xwrite (all, c, COM) CM(c) ;\nxdisplay (all, j, COM)(all, C, MARG) V2(j, c) ;\n");
    EXPECT_EQ(quantifier(1).index, 1);
    active = {};
    EXPECT_EQ(quantifier(2).index, 2);
    EXPECT_EQ(quantifier(0).index, 1);
    EXPECT_EQ(names.names, (std::vector<std::string>{"c", "j"}));
}

// The capacities: 20 active indices, 5000 index names; beyond them the
// size parameter's report and a failure.
TEST_F(Quantifiers, Capacities) {
    std::string statement = "xwrite";
    for (int i = 1; i <= 21; ++i) statement += " (all, i" + std::to_string(i) + ", COM)";
    load(statement + " CM(i1) ;\nxwrite (all, new, COM) CM(new) ;\n");
    context_ = prepared(1);
    extra::Quantifier q;
    for (int i = 1; i <= 20; ++i) {
        extra::zmsgq("wr", context_, tokens, active, names, tables::rvinc5, q, err);
        ASSERT_EQ(err.trimmed(), "");
    }
    extra::zmsgq("wr", context_, tokens, active, names, tables::rvinc5, q, err);
    EXPECT_EQ(err.trimmed(), "E-Parameter value problem");
    std::vector<std::string> lines = terminalLines();
    EXPECT_TRUE(testing_support::containsRun(lines, {" (Parameter problem with 'MMINSK'.)"}));
    EXPECT_TRUE(testing_support::containsRun(lines, {"  (ERROR RETURN FROM ROUTINE: ZMSMIX)", "  (ERROR RETURN FROM ROUTINE: ZMSGQ )"}));

    active = {};
    names.names.resize(5000, "x");
    err.clear();
    context_ = prepared(2);
    extra::zmsgq("wr", context_, tokens, active, names, tables::rvinc5, q, err);
    EXPECT_EQ(err.trimmed(), "E-Parameter value problem");
    lines = terminalLines();
    EXPECT_TRUE(testing_support::containsRun(lines, {" (Parameter problem with 'MMNIN declared locally in ZGPEAC'.)"}));
}

// The driver numbers the index names of its phase afresh.
TEST_F(Quantifiers, TheDriverEmptiesItsIndexNames) {
    load("xpostsim (begin) ;\n");
    extra::phaseIndexNames.names = {"c", "j"};
    ASSERT_EQ(run(program::takeExtraStatements), program::Next::NormalEnd) << program::qvmain1.trimmed();
    EXPECT_TRUE(extra::phaseIndexNames.names.empty());
    EXPECT_EQ(extra::phaseIndexNames.capacity, 5000);
}

}  // namespace
