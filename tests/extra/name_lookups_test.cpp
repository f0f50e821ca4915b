// The lookups of the extra-statement parsers: sets by name with the
// Postsim rule, coefficients and variables by name, keyword checks and the
// look-ahead for an ALL quantifier.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "extra/name_lookups.h"
#include "extra/parser_state.h"
#include "extra/tokeniser.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "tests/extra/statement_fixture.h"

namespace {

// Runs the name, keyword and look-ahead routines of the extra-statement parsers against small
// hand-filled tables instead of a whole model. SetUp fills the global set, coefficient and
// variable tables, each test sends its cases through one routine, and TearDown empties the tables
// again. In the case loops the output arguments start at values the case does not expect, so a
// routine that leaves one unset fails. Errors are judged from two sides: reported() reads the
// terminal lines and the global flags, infLines() gives the explanations.
class NameLookups : public extra_testing::ExtraStatementTest {
protected:
    void SetUp() override {
        extra_testing::ExtraStatementTest::SetUp();
        tables::RunTables& r = tables::rvinc5;
        tables::allst("p", 5, err);
        ASSERT_EQ(err.trimmed(), "");
        // The position in the list is the set number the lookups must return. The second name has
        // 12 characters, the longest that is still found, and "reg" is stored in lower case so
        // that "Reg" tests case folding on the table's side too.
        const std::array<std::string, 4> names{"COM", "ABCDEFGHIJKL", "PSET", "reg"};
        r.NUMST = 4;
        for (int i = 1; i <= 4; ++i) {
            r.stnm(i).assign(names[static_cast<std::size_t>(i - 1)]);
            // Only set 3, PSET, is a Postsim one.
            r.stpostsim(i).assign(i == 3 ? "y" : "n");
        }
        tables::ModelTables& m = tables::rvinc1;
        m.MMNCS = m.NUMCS = 3;
        m.csnam.allocate({3});
        m.cspostsim.allocate({3});
        // SHARED is coefficient 3 here and variable 2 below, so a lookup of it shows which table
        // is searched first.
        const std::array<std::string, 3> coefficients{"V03", "TMSK", "SHARED"};
        for (int i = 1; i <= 3; ++i) {
            m.csnam(i).assign(coefficients[static_cast<std::size_t>(i - 1)]);
            m.cspostsim(i).assign(i == 2 ? "y" : "n");
        }
        m.MMNVC = 3;
        m.NUMVC = 3;
        m.vcnam.allocate({3});
        m.vcnam(1).assign("x_var");
        m.vcnam(2).assign("SHARED");
        // Thirteen characters, one more than a set name may have, yet found as a variable.
        m.vcnam(3).assign("ABCDEFGHIJKLM");
    }
    void TearDown() override {
        // The tables are globals that outlive the test, so they are replaced by fresh ones;
        // otherwise these names and counts would reach the next test.
        tables::rvinc5 = tables::RunTables{};
        tables::rvinc1 = tables::ModelTables{};
        extra_testing::ExtraStatementTest::TearDown();
    }
    // Whether one error report was written (and the flags cleared), then
    // the flags set again.
    bool reported() {
        // The count of exactly one relies on terminalLines() giving only what was written since
        // its last call, so call reported() once after each lookup.
        const std::vector<std::string> lines = terminalLines();
        const bool one = std::count_if(lines.begin(), lines.end(), [](const std::string& l) {
                             return l.starts_with("      character number ");
                         }) == 1;
        // Read both flags before the next line sets them, or a cleared flag could not be seen.
        const bool cleared = !extra::zmsdl.STMTOK && !extra::pflgl.ALLOK;
        extra::zmsdl.STMTOK = extra::pflgl.ALLOK = true;
        return one && cleared;
    }
};

// Sets by name: letter case ignored, the name's length given, a name longer
// than the set-name width never found, the Postsim rule; the number stored
// where asked.
TEST_F(NameLookups, SetsByName) {
    // Here number is the expected set number, 0 for an unknown set; an empty message means that no
    // error is expected.
    struct Case {
        std::string name;
        int length;
        char currentPostsim;
        int number;
        std::string message;
    };
    const std::string postsimMessage = R"( This set "PSET" is a Postsim one, so is  only allowed in Postsim statements.)";
    // COMX with length 3 is compared as COM and gives set 1. PSET in a statement that is not
    // Postsim is an error, yet its number 3 is still returned. Reg shows that an ordinary set is
    // allowed in a Postsim statement.
    const std::vector<Case> cases{
        {"COM", 3, 'n', 1, ""},
        {"com", 3, 'n', 1, ""},
        {"Reg", 3, 'y', 4, ""},
        {"COMX", 3, 'n', 1, ""},
        {"abcdefghijkl", 12, 'n', 2, ""},
        {"ABCDEFGHIJKLM", 13, 'n', 0, " Unknown set."},
        {"XYZ", 3, 'n', 0, " Unknown set."},
        {"PSET", 4, 'n', 3, postsimMessage},
        {"pset", 4, 'y', 3, ""},
    };
    // The statement only supplies the context for error reports; the names looked up come from the
    // cases.
    ASSERT_EQ(load("xsubset x ;\n"), "");
    const extra::StatementContext statement = prepared(1);
    const tables::RunTables& r = tables::rvinc5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name + " " + c.currentPostsim);
        std::array<std::int32_t, 3> stored{7, 7, 7};
        int number = -5;
        extra::zmsmst(c.name, c.length, r.MMNST, r.NUMST, r.stnm, true, 2, stored, c.currentPostsim, statement, number,
                      err);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(number, c.number);
        // Position 2 counts from 1, so only the middle element may change. An unknown set is
        // stored as -1 although the number returned is 0: XYZ gives 7, -1, 7.
        EXPECT_EQ(stored, (std::array<std::int32_t, 3>{7, c.number == 0 ? -1 : c.number, 7}));
        EXPECT_EQ(infLines(), c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
        EXPECT_EQ(reported(), !c.message.empty());
    }
    // Without the store flag nothing is stored.
    std::array<std::int32_t, 1> untouched{7};
    int number = 0;
    extra::zmsmst("XYZ", 3, r.MMNST, r.NUMST, r.stnm, false, 1, untouched, 'n', statement, number, err);
    EXPECT_EQ(untouched[0], 7);
    EXPECT_TRUE(reported());
    infLines();
    // A Postsim letter of the statement other than "y" or "n".
    extra::zmsmst("COM", 3, r.MMNST, r.NUMST, r.stnm, false, 1, untouched, 'x', statement, number, err);
    // The letter is refused even though COM itself is found and is not a Postsim set. This is an
    // internal error returned in err, unlike the user errors above, which leave err blank.
    EXPECT_EQ(err.trimmed(), "E-Unexpected value of CurrentPostsim:x");
    EXPECT_TRUE(internalErrorOnBoth(terminalLines(), "ZMSMST", "E-Unexpected value of CurrentPostsim:x"));
}

// Coefficients, then variables, by name.
TEST_F(NameLookups, CoefficientsAndVariablesByName) {
    // The kind is 'c' for a coefficient and 'v' for a variable. The Postsim letter is blank for a
    // variable, and both are blank when nothing is found.
    struct Case {
        std::string name;
        bool found;
        char kind;
        int number;
        char postsim;
    };
    const tables::ModelTables& m = tables::rvinc1;
    for (const Case& c : {Case{"v03", true, 'c', 1, 'n'}, Case{"Tmsk", true, 'c', 2, 'y'},
                          Case{"X_VAR", true, 'v', 1, ' '}, Case{"shared", true, 'c', 3, 'n'},
                          Case{"ABCDEFGHIJKLM", true, 'v', 3, ' '}, Case{"none", false, ' ', 0, ' '}}) {
        SCOPED_TRACE(c.name);
        bool found = !c.found;
        char kind = '?', postsim = '?';
        int number = -1;
        extra::zmsmcv(c.name, static_cast<int>(c.name.size()), m.MMNCS, m.NUMCS, m.csnam, m.MMNVC, m.NUMVC, m.vcnam,
                      found, kind, number, postsim, err);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(number, c.number);
        EXPECT_EQ(postsim, c.postsim);
    }
    // Even the unknown name "none" writes nothing to the terminal, so a caller that needs the name
    // must report the failure itself.
    EXPECT_TRUE(terminalLines().empty());
}

// The keyword SUBSET (and SIZE) against the tokens of a statement: only a
// name that is the whole keyword, in any case, matches.
TEST_F(NameLookups, Keywords) {
    ASSERT_EQ(load(R"(xsubset subset Subset "SUBSET" SUBSETS SIZ ;)" "\n"), "");
    const extra::StatementContext statement = prepared(1);
    struct Case {
        std::string keyword;
        bool mismatch;
    };
    // The cases pair with the statement's tokens in order, since each pass reads the next one:
    // subset, Subset, "SUBSET" in quotes, SUBSETS, SIZ. Adding or moving a case means changing the
    // statement as well.
    for (const Case& c : {Case{"SUBSET", false}, Case{"SUBSET", false}, Case{"SUBSET", true}, Case{"SUBSET", true},
                          Case{"SIZE", true}}) {
        extra::Token token;
        extra::zmsnt2(statement, token, err);
        SCOPED_TRACE(token.text.trimmed());
        bool mismatch = !c.mismatch;
        // The token's kind is passed with its text because the quoted "SUBSET" must fail although
        // its letters match.
        extra::zmsxw(token.text, token.kind, statement, c.keyword, infUnit, mismatch, err);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(mismatch, c.mismatch);
        EXPECT_EQ(reported(), c.mismatch);
        EXPECT_EQ(infLines(), c.mismatch ? std::vector<std::string>{" Expecting '" + c.keyword + "'."}
                                         : std::vector<std::string>{});
    }
}

// The look-ahead for "( ALL ,": over 1, 2 or 3 tokens; the reading
// position it moves is given back by the caller.
TEST_F(NameLookups, AllQuantifierAhead) {
    struct Case {
        std::string statement;
        int NMCHRQ;
        bool found, errorToken;
    };
    // NMCHRQ says how many tokens of "( ALL ," must match. "(all i" fails with 3, as i stands
    // where the comma should, but "(ALL i" passes with 2, and "(a" passes with 1 on the bracket
    // alone. Text that ends early is simply not found, while the bad character % sets errorToken
    // and is reported.
    const std::vector<Case> cases{
        {"xwrite (all, i, s) ;", 3, true, false}, {"xwrite (a, i) ;", 3, false, false},
        {"xwrite (all i ;", 3, false, false},     {"xwrite (ALL i ;", 2, true, false},
        {"xwrite (a ;", 1, true, false},          {"xwrite a ;", 1, false, false},
        {"xwrite ", 3, false, false},             {"xwrite (% ;", 3, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement + " " + std::to_string(c.NMCHRQ));
        storeDirectly({c.statement});
        const extra::StatementContext statement = prepared(1);
        const std::int32_t start = extra::zmsdi.RDCPOS;
        // Saves the reading position; zmsrrp below must follow the look-ahead to bring it back to
        // start.
        extra::zmssrp();
        bool found = !c.found, errorToken = !c.errorToken;
        extra::zmsiq(c.NMCHRQ, statement, errorToken, found, err);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(found, c.found);
        EXPECT_EQ(errorToken, c.errorToken);
        EXPECT_EQ(reported(), c.errorToken);
        extra::zmsrrp(err);
        EXPECT_EQ(extra::zmsdi.RDCPOS, start);
    }
    storeDirectly({"xwrite (all, i, s) ;"});
    const extra::StatementContext statement = prepared(1);
    // The values just outside the accepted range of 1 to 3.
    for (int NMCHRQ : {0, 4}) {
        SCOPED_TRACE(NMCHRQ);
        // The first pass leaves its message in err, so it is cleared before the second.
        err.clear();
        bool found = true, errorToken = true;
        extra::zmsiq(NMCHRQ, statement, errorToken, found, err);
        EXPECT_EQ(err.trimmed(), "E-Unexpected value of NMCHRQ");
        // Both began as true, so this shows that they are reset even when the call is refused.
        EXPECT_FALSE(found || errorToken);
        EXPECT_TRUE(internalErrorOnBoth(terminalLines(), "ZMSIQ", "E-Unexpected value of NMCHRQ"));
    }
}

}  // namespace
