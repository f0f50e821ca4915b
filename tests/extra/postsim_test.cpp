// The xpostsim brackets: the statement's parser on well-formed and wrong
// statements, the Postsim letters by number, and xpostsim statements
// through the whole extra-statement phase on the example's tables.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "command/run_files.h"
#include "extra/parser_state.h"
#include "extra/postsim.h"
#include "program/main_program.h"
#include "program/main_records.h"
#include "program/tables_phase.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "tests/extra/statement_fixture.h"
#include "tests/program/model_run_fixture.h"

namespace {

using extra_testing::ExtraStatementTest;

// An xpostsim statement (typed in a Command file, or stored directly), the
// bracket before and after it, whether the end of its text was met, and
// for a wrong one the character number of its one report and the
// explanations.
struct PostsimCase {
    std::string typed;
    bool direct;
    char before, after;
    bool endOfText;
    int reportAt = 0;
    std::vector<std::string> explanation{};
};

const std::string kExpectedBeginOrEnd = R"( Expected "BEGIN" or "END".)";

TEST_F(ExtraStatementTest, PostsimStatements) {
    const std::vector<PostsimCase> cases{
        {"xpostsim (begin) ;", false, 'n', 'y', false},
        // A second BEGIN, and an END without a bracket, change nothing.
        {"xpostsim ( BEGIN ) ;", false, 'y', 'y', false},
        {"xpostsim (End) ;", false, 'y', 'n', false},
        {"xpostsim (end) ;", false, 'n', 'n', false},
        {"xpostsim (BEGINNING) ;", false, 'n', 'n', false, 19, {kExpectedBeginOrEnd}},
        {R"(xpostsim ("begin") ;)", false, 'n', 'n', false, 17, {kExpectedBeginOrEnd}},
        {"xpostsim begin ;", false, 'n', 'n', false, 14, {" Expected '('."}},
        // The bracket word is taken before the wrong token after it.
        {"xpostsim (begin ;", false, 'n', 'y', false, 17, {" Expected ')'."}},
        {"xpostsim (begin) extra ;", false, 'y', 'y', false, 22, {" Expected ';'."}},
        {"xpostsim (begin)", true, 'n', 'y', true, 16, {" Expected ';'."}},
        {"xpostsim ", true, 'n', 'n', true, 9, {" Expected '('."}},
        // The tokeniser's own report, and no second one.
        {"xpostsim (%) ;", false, 'n', 'n', false, 11,
         {" Unexpected character '%'.", "   [ICHAR value is 37.]", kExpectedBeginOrEnd}},
    };
    for (const PostsimCase& c : cases) {
        SCOPED_TRACE(c.typed);
        if (c.direct) {
            storeDirectly({c.typed});
        } else {
            ASSERT_EQ(load(c.typed + "\n"), "");
        }
        const extra::StatementContext statement = prepared(1);
        extra::pflgl.ALLOK = true;
        extra::zmsdc2.BracketPostsim = c.before;
        bool endOfText = false;
        extra::zmsps(endOfText, statement, err);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(extra::zmsdc2.BracketPostsim, c.after);
        EXPECT_EQ(endOfText, c.endOfText);
        EXPECT_EQ(infLines(), c.explanation);
        const std::vector<std::string> terminal = terminalLines();
        const auto reports = std::count_if(terminal.begin(), terminal.end(), [](const std::string& l) {
            return l.starts_with("      character number ");
        });
        EXPECT_EQ(reports, c.reportAt == 0 ? 0 : 1);
        EXPECT_EQ(extra::zmsdl.STMTOK, c.reportAt == 0);
        EXPECT_EQ(extra::pflgl.ALLOK, c.reportAt == 0);
        if (c.reportAt == 0) continue;
        EXPECT_TRUE(testing_support::containsRun(terminal, {"      character number " + std::to_string(c.reportAt) + "."}))
            << testing_support::joinedFrom(terminal, 0);
        EXPECT_TRUE(std::equal(c.explanation.begin(), c.explanation.end(),
                               terminal.end() - static_cast<std::ptrdiff_t>(c.explanation.size())));
    }
}

// The Postsim letters of sets, subset declarations and coefficients by
// number; a number of 0 or less is "n" without looking at the tables
// (here not even allocated).
TEST_F(ExtraStatementTest, PostsimLettersByNumber) {
    tables::RunTables& r = tables::rvinc5;
    tables::ModelTables& m = tables::rvinc1;
    ASSERT_FALSE(r.stpostsim.allocated() || r.sspostsim.allocated() || m.cspostsim.allocated());
    for (int n : {0, -1}) {
        EXPECT_EQ(extra::zmsstp(n), 'n');
        EXPECT_EQ(extra::zmsssp(n), 'n');
        EXPECT_EQ(extra::zmscsp(n), 'n');
    }
    r.stpostsim.allocate({2});
    r.sspostsim.allocate({2});
    m.cspostsim.allocate({2});
    r.NUMST = r.NUMSS = m.NUMCS = 2;
    for (auto* letters : {&r.stpostsim, &r.sspostsim, &m.cspostsim}) {
        (*letters)(1).assign("n");
        (*letters)(2).assign("y");
    }
    EXPECT_EQ(std::string({extra::zmsstp(1), extra::zmsstp(2)}), "ny");
    EXPECT_EQ(std::string({extra::zmsssp(1), extra::zmsssp(2)}), "ny");
    EXPECT_EQ(std::string({extra::zmscsp(1), extra::zmscsp(2)}), "ny");
    r = tables::RunTables{};
    m = tables::ModelTables{};
}

// ---- Through the extra-statement phase --------------------------------------

class PostsimPhase : public testing_support::ModelRunTest {
protected:
    // The example's start with MORE after start.cmf's statements, up to
    // the extra statements.
    void prepare(const std::string& more) {
        ASSERT_EQ(startExample(more), "");
        ASSERT_NO_FATAL_FAILURE(readTablesUpToExtras());
        actions_ = tables::rvinc5.NUMIG;
        cap.clear();
    }
    // The action codes, Postsim letters and coefficient-reference counts
    // of the actions the phase added.
    std::vector<std::string> newActions() const {
        const tables::RunTables& r = tables::rvinc5;
        std::vector<std::string> out;
        for (int i = actions_ + 1; i <= r.NUMIG; ++i)
            out.push_back(std::string(r.igtp(i).view()) + std::string(r.igpostsim(i).view()) +
                          std::to_string(r.ncsrig(i)));
        return out;
    }
    int actions_ = 0;
};

// Three xpostsim statements, the first wrong: all three parsed and given
// their actions, with the bracket as it stood before each statement; the
// first reported; then the phase stops the run.
TEST_F(PostsimPhase, AWrongStatementStopsTheRunAtTheEnd) {
    prepare("xpostsim begin ;\nxpostsim (begin) ;\nxpostsim (end) ;\n");
    EXPECT_EQ(run(program::takeExtraStatements), program::Next::ErrorReturned);
    EXPECT_EQ(program::qvmain1.trimmed(), R"(E-Errors found in "extra" statements on Command file)");
    EXPECT_EQ(newActions(), (std::vector<std::string>{"psn0", "psn0", "psy0"}));
    EXPECT_EQ(extra::zmsdc2.BracketPostsim, 'n');
    const std::vector<std::string> l = testing_support::lines(cap.out());
    EXPECT_EQ(std::count(l.begin(), l.end(), "       character number 14."), 1) << cap.out();
    EXPECT_EQ(std::count_if(l.begin(), l.end(), [](const std::string& s) { return s.find("character number") != std::string::npos; }), 1);
    EXPECT_TRUE(testing_support::containsRun(l, {"  Expected '('.", "  ", R"(  %% Stopping because errors have been found in)",
                                                 R"(   the "extra" ZEMLO-like statements on the Command file.)"}))
        << cap.out();
    EXPECT_FALSE(exists("start.inx"));
    EXPECT_EQ(extra::units1.INFUN, 0);
    // The INF file's unit goes back to the pool: the end of the run, which
    // deletes an INF file still open, must not take a later file on that
    // unit for it.
    EXPECT_FALSE(command::infi.Open);
}

// The same statements without the error: the bracket opened and closed,
// no action record written, the EXS file left empty.
TEST_F(PostsimPhase, BracketsWriteNoRecord) {
    prepare("xpostsim (begin) ;\nxpostsim (begin) ;\nxpostsim (end) ;\n");
    ASSERT_EQ(run(program::takeExtraStatements), program::Next::NormalEnd) << program::qvmain1.trimmed() << cap.out();
    EXPECT_EQ(newActions(), (std::vector<std::string>{"psn0", "psy0", "psy0"}));
    EXPECT_EQ(extra::zmsdc2.BracketPostsim, 'n');
    EXPECT_FALSE(program::zgmain.switches.EXSACTS);
    EXPECT_TRUE(exists("start.exs"));
    EXPECT_EQ(std::filesystem::file_size(scratch.path() / "start.exs"), 0u);
    EXPECT_FALSE(exists("start.inx"));
    EXPECT_EQ(extra::units1.INFUN, 0);
    EXPECT_FALSE(command::infi.Open);
    EXPECT_TRUE(extra::pflgl.ALLOK);
}

}  // namespace
