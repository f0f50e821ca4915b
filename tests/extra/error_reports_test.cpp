// The error reports of the extra statements: the lines of a report on the
// terminal and the explanation in the INF file, several errors in one
// statement, the window of a long statement, a semantic error while
// semantic checks are off, and a report that cannot be made.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extra/error_reports.h"
#include "extra/parser_state.h"
#include "extra/postsim.h"
#include "tests/extra/statement_fixture.h"

namespace {

using extra_testing::ExtraStatementTest;

// A syntax error found by the xpostsim parser: the report names it
// "Semantic", marks the ";" and is followed by the parser's explanation,
// which alone goes to the INF file.
TEST_F(ExtraStatementTest, TheLinesOfAReport) {
    ASSERT_EQ(load("xpostsim (begin ;\n"), "");
    const extra::StatementContext statement = prepared(1);
    bool endOfText = false;
    extra::zmsps(endOfText, statement, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_FALSE(endOfText);
    EXPECT_EQ(terminalLines(), (std::vector<std::string>{"", " xpostsim (begin ;", std::string(17, ' ') + "?",
                                                         " %% Semantic error in Command file statement number 1 near",
                                                         "      character number 17.", " Expected ')'."}));
    EXPECT_EQ(infLines(), std::vector<std::string>{" Expected ')'."});
    EXPECT_FALSE(extra::zmsdl.STMTOK);
    EXPECT_FALSE(extra::pflgl.ALLOK);
}

// Two errors in one statement, a syntax and a semantic one: two reports,
// the flags false after the first; the statement is the second of its
// Command file.
TEST_F(ExtraStatementTest, TwoErrorsInOneStatement) {
    ASSERT_EQ(load("xfile (new) out ;\nxset abc = (a, b) ;\n"), "");
    const extra::StatementContext statement = prepared(2);
    extra::zmsse2(statement, at(statement, 6), err);
    EXPECT_FALSE(extra::zmsdl.STMTOK || extra::pflgl.ALLOK);
    extra::zmsme2(statement, at(statement, 13), err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_FALSE(extra::zmsdl.STMTOK || extra::pflgl.ALLOK);
    const std::vector<std::string> marks{std::string(6, ' ') + "?", std::string(13, ' ') + "?"};
    const std::vector<std::string> lines = terminalLines();
    ASSERT_EQ(lines.size(), 10u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(lines[5 * i + 1], " xset abc = (a, b) ;");
        EXPECT_EQ(lines[5 * i + 2], marks[i]);
        EXPECT_EQ(lines[5 * i + 3], " %% Semantic error in Command file statement number 2 near");
    }
    EXPECT_EQ(lines[4], "      character number 6.");
    EXPECT_EQ(lines[9], "      character number 13.");
    EXPECT_TRUE(infLines().empty());
}

// A statement of 200 characters with the error at its last: the window is
// its last 76 characters, the marker under the last of them.
TEST_F(ExtraStatementTest, TheWindowOfALongStatement) {
    const std::string text = "xset " + std::string(193, 'b') + " ;";
    ASSERT_EQ(text.size(), 200u);
    ASSERT_EQ(load(text + "\n"), "");
    const extra::StatementContext statement = prepared(1);
    extra::zmsse2(statement, statement.end, err);
    EXPECT_EQ(err.trimmed(), "");
    const std::vector<std::string> lines = terminalLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[1], " " + text.substr(200 - 76));
    EXPECT_EQ(lines[2], std::string(76, ' ') + "?");
    EXPECT_EQ(lines[4], "      character number 200.");
}

// A semantic error while semantic checks are off is an internal error.
TEST_F(ExtraStatementTest, SemanticErrorWithoutSemanticChecks) {
    ASSERT_EQ(load("xset a ;\n"), "");
    const extra::StatementContext statement = prepared(1);
    extra::pflgl.SEMCHK = false;
    extra::zmsme2(statement, at(statement, 6), err);
    EXPECT_EQ(err.trimmed(), "E-Cannot be semantic error if SEMCHK is FALSE");
    EXPECT_TRUE(internalErrorOnBoth(terminalLines(), "ZMSME2", "E-Cannot be semantic error if SEMCHK is FALSE"));
    EXPECT_TRUE(extra::zmsdl.STMTOK && extra::pflgl.ALLOK);
}

// A position outside the statement: the report fails and the flags stay.
TEST_F(ExtraStatementTest, AReportThatCannotBeMade) {
    ASSERT_EQ(load("xset a ;\nxset b ;\n"), "");
    const extra::StatementContext statement = prepared(1);
    struct Case {
        void (*report)(const extra::StatementContext&, int, services::CharField);
        std::string trace;
        int position;
    };
    for (const Case& c : {Case{extra::zmsse2, "ZMSSE2", statement.end + 4}, Case{extra::zmsme2, "ZMSME2", 0}}) {
        SCOPED_TRACE(c.trace);
        err.clear();
        c.report(statement, c.position, err);
        EXPECT_EQ(err.trimmed(), "E-CMCHPS is out of range");
        EXPECT_TRUE(testing_support::containsRun(testing_support::lines(cap.out()),
                                                 {testing_support::traceLine("CMSEP"), "   (E-CMCHPS is out of range)",
                                                  testing_support::traceLine(c.trace)}))
            << cap.out();
        EXPECT_TRUE(extra::zmsdl.STMTOK && extra::pflgl.ALLOK);
        terminalLines();
        infLines();
    }
}

}  // namespace
