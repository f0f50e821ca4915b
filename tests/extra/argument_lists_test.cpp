// Argument lists of the objects of WRITE and DISPLAY statements, parsed
// after the statement's quantifiers as the WRITE parser leaves them: the
// form letter, the checks against the quantifiers and the declared sets
// with their messages, offsets, element arguments through run-time sets,
// the argument limit, the tokens appended and the internal errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extra/argument_lists.h"
#include "extra/name_lookups.h"
#include "extra/parser_state.h"
#include "extra/tokeniser.h"
#include "tests/extra/model_statement_fixture.h"

namespace {

namespace added = extra_testing::added;

class ArgumentLists : public extra_testing::ModelStatementTest {
protected:
    // Statement N: its quantifiers, its object (coefficient OBJECT), then
    // the argument list. Answers the error text.
    std::string parse(int n, int object, std::string_view kind = "wr", char objectKind = 'c') {
        context_ = prepared(n);
        const extra::StatementContext& c = context_;
        tokens.clear();
        active = {};
        err.clear();
        for (;;) {
            bool errorToken = false, found = false;
            extra::zmssrp();
            extra::zmsiq(3, c, errorToken, found, err);
            extra::zmsrrp(err);
            if (!found) break;
            extra::Quantifier q;
            extra::zmsgq(kind, c, tokens, active, extra::phaseIndexNames, tables::rvinc5, q, err);
            EXPECT_FALSE(q.mismatch);
        }
        extra::Token name;
        extra::zmsnt2(c, name, err);
        result = {};
        extra::zmsga(kind, object, objectKind, active, tables::rvinc1, tables::rvinc5, tokens, c, result, err);
        return std::string(err.trimmed());
    }
    extra::ArgumentList result;
};

// Lists checked against the quantifiers and the declared sets: the count
// of arguments, the form letter, the reports with their messages.
TEST_F(ArgumentLists, ChecksAndTheirMessages) {
    const std::string offsets = " Index offsets [that is, index+integer or index-integer] are not allowed";
    const std::string offsetsWhere = "  in a READ, WRITE, DISPLAY, nor on the LHS of a FORMULA(INITIAL).";
    struct Case {
        std::string statement;
        int object;
        int count;
        char form;
        int reports;
        std::vector<std::vector<std::string>> messages;
    };
    const std::vector<Case> cases{
        {"xwrite CM ;", added::CM, 0, 'a', 0, {}},
        {"xwrite (all, i, COM) CM(i) ;", added::CM, 1, 'a', 0, {}},
        {"xdisplay (all,i,COM)(all, j, MOB) V2(i, j) ;", added::V2, 2, 'a', 0, {}},
        {"xwrite (all, i, MARG) CM(i) ;", added::CM, 1, 's', 0, {}},
        {"xwrite (all, i, SUBM) V12(I) ;", added::V12, 1, 's', 0, {}},
        {"xwrite (all, i, REG) CM(i) ;", added::CM, 1, 's', 1,
         {{" Expected index to range over (a subset of) 'COM'."}}},
        {"xwrite CM(j) ;", added::CM, 1, 's', 1, {{" Index is not active."}}},
        {"xwrite (all, i, COM) CM(i, i) ;", added::CM, 2, 's', 2,
         {{" Repeated indices not allowed here."}, {" Expected 1 argument(s), but found 2."}}},
        // The letter is given before the quantifiers' indices are checked.
        {"xwrite (all, i, COM)(all, j, COM) CM(i) ;", added::CM, 1, 'a', 1,
         {{" ALL index 'j           ' expected in one argument."}}},
        {"xwrite (all, i, COM) CM ;", added::CM, 0, 'a', 1, {{" ALL index 'i           ' expected in one argument."}}},
        {"xwrite (all, i, COM) V2(i) ;", added::V2, 1, 's', 1, {{" Expected 2 argument(s), but found 1."}}},
        {"xwrite (all, i, COM) CM(i+1) ;", added::CM, 1, 's', 2,
         {{offsets, offsetsWhere}, {" Index offsets only allowed for indices ranging over an intertemporal set."}}},
        {"xwrite (all, i, COM) CM(i-0) ;", added::CM, 1, 's', 1, {{offsets, offsetsWhere}}},
        {"xwrite (all, i, COM) CM(i+j) ;", added::CM, 1, 's', 2,
         {{offsets, offsetsWhere}, {" Expecting an integer as part of intertemporal index."}}},
        // An offset beyond the 4-byte integers is no integer.
        {"xwrite (all, i, COM) CM(i+99999999999) ;", added::CM, 1, 's', 2,
         {{offsets, offsetsWhere}, {" Expecting an integer as part of intertemporal index."}}},
        {R"(xwrite CM("c1","c1","c1","c1","c1","c1","c1","c1") ;)", added::CM, 8, 's', 2,
         {{" Number of arguments must not exceed 7."}, {" Expected 1 argument(s), but found 8."}}},
        {R"(xwrite CM("c1","c1","c1","c1","c1","c1","c1","c1","c1") ;)", added::CM, 9, 's', 2,
         {{" Number of arguments must not exceed 7."}, {" Expected 1 argument(s), but found 9."}}},
        {"xwrite (all, i, COM) NOTHING(i) ;", 0, 1, 'a', 0, {}},
    };
    load(commandFileOf(cases));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.statement);
        extra::pflgl.ALLOK = true;
        ASSERT_EQ(parse(static_cast<int>(i) + 1, c.object), "");
        EXPECT_EQ(result.count, c.count);
        EXPECT_EQ(result.form, c.form);
        EXPECT_FALSE(result.error || result.endOfText);
        const std::vector<std::string> lines = terminalLines();
        EXPECT_EQ(reports(lines), c.reports);
        for (const std::vector<std::string>& m : c.messages) EXPECT_TRUE(testing_support::containsRun(lines, m));
        // The list leaves the reading position at its end.
        EXPECT_EQ(nextToken(), ";");
    }
}

// Lists ended by a syntax error (no second report after an error token):
// the error flag, and the end-of-text flag where the statement ended.
TEST_F(ArgumentLists, ListsEndedByASyntaxError) {
    struct Case {
        std::string statement;
        bool direct;
        int reports;
        std::string message;
        bool endOfText;
    };
    const std::string separator = " Expecting ',' or ')' to end an argument.";
    const std::string argument = " Expecting a set mapping, index or element name.";
    const std::vector<Case> cases{
        {R"(xwrite (all, i, COM) CM(i "c1") ;)", false, 1, separator, false},
        {"xwrite (all, i, COM) CM(, i) ;", false, 1, argument, false},
        // The error token is met by the look for an offset, then again.
        {"xwrite (all, i, COM) CM(i ?) ;", false, 2, separator, false},
        {"xwrite (all, i, COM) CM(?) ;", false, 1, argument, false},
        {"xwrite (all, i, COM) CM(i", true, 1, separator, true},
        {"xwrite (all, i, COM) CM(", true, 1, argument, true},
    };
    std::vector<std::string> stored;
    for (const Case& c : cases) stored.push_back(c.statement);
    load("");
    storeDirectly(stored);
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.statement);
        extra::pflgl.ALLOK = true;
        ASSERT_EQ(parse(static_cast<int>(i) + 1, added::CM), "");
        EXPECT_TRUE(result.error);
        EXPECT_EQ(result.endOfText, c.endOfText);
        const std::vector<std::string> lines = terminalLines();
        EXPECT_EQ(reports(lines), c.reports);
        EXPECT_EQ(lines.back(), c.message);
    }
    // An error token where a list could begin.
    storeDirectly({"xwrite CM ? ;"});
    ASSERT_EQ(parse(1, added::CM), "");
    EXPECT_TRUE(result.error);
    EXPECT_EQ(result.count, 0);
}

// The tokens of a list free of errors: an index as "in", an element as
// "el" with its position and "st" with its set (a run-time set for an
// element of a set read at run time).
TEST_F(ArgumentLists, TheTokensAppended) {
    load("xwrite (all, i, COM) V2(i, \"food\") ;\nxwrite V2(j, \"c3\") ;\n");
    const int N = tables::rvinc5.NUMST + 1;
    ASSERT_EQ(parse(1, added::V2), "");
    EXPECT_EQ(result.count, 2);
    EXPECT_EQ(result.form, 's');
    EXPECT_EQ(records(3 * static_cast<int>(active.entries.size())), (std::vector<std::string>{"I1  ", "E1  ", "S" + std::to_string(N) + " "}));
    EXPECT_EQ(tables::rvinc5.stnm(N).trimmed(), "S@food");
    EXPECT_EQ(reports(terminalLines()), 0);
    // Once a statement has failed, no tokens.
    ASSERT_EQ(parse(2, added::V2), "");
    EXPECT_EQ(reports(terminalLines()), 1);
    EXPECT_EQ(tokens.last, 0);
}

// An offset on an index over an intertemporal set, where the declared set
// is intertemporal too, stops the run after its report.
TEST_F(ArgumentLists, AnOffsetOverIntertemporalSets) {
    load("xwrite (all, t, ALLT) VA(t+1) ;\n");
    EXPECT_EQ(parse(1, added::VA), "E-Routine should not be called");
    const std::vector<std::string> lines = terminalLines();
    EXPECT_EQ(reports(lines), 1);
    EXPECT_TRUE(testing_support::containsRun(lines, {" Subroutine 'ZMSAOR' should not be called in this setting."}));
    EXPECT_TRUE(testing_support::containsRun(lines, {"  (ERROR RETURN FROM ROUTINE: ZMSAOR)",
                                                     "  (ERROR RETURN FROM ROUTINE: ZMSGA )"}));
}

// The kinds of statement and of object are the parser's own.
TEST_F(ArgumentLists, InternalErrors) {
    load("xwrite CM(i) ;\n");
    EXPECT_EQ(parse(1, added::CM, "rd"), "E-Unexpected IGTYPE");
    EXPECT_TRUE(internalErrorOnBoth(terminalLines(), "ZMSGA", "E-Unexpected IGTYPE"));
    EXPECT_EQ(parse(1, added::CM, "wr", 'x'), "E-Unexpected WHICH");
    EXPECT_TRUE(internalErrorOnBoth(terminalLines(), "ZMSGA", "E-Unexpected WHICH"));
}

}  // namespace
