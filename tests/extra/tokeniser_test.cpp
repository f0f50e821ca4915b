// The tokeniser of the extra statements: the tokens of statements loaded
// from a Command file or stored directly (texts the Command-file reader
// cannot store), the lexical errors with their reports on the terminal and
// explanations in the INF file, the end of a statement, and the saved
// reading position.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extra/parser_state.h"
#include "extra/tokeniser.h"
#include "stores/run_tables.h"
#include "tests/extra/statement_fixture.h"

namespace {

using extra_testing::ExtraStatementTest;

// A token expected: kind, text, length and position (character number in
// the statement, 1 for its first).
struct ExpectedToken {
    char kind;
    std::string text;
    int length;
    int position;
};

// A statement: the Command file's line (or, when DIRECT, the statement
// stored as it stands), the statement as stored, the tokens read until the
// first "e" or up to a second "f", and for an error the character number
// its report marks and the explanation that follows it.
struct TokenCase {
    std::string typed;
    bool direct;
    std::string stored;
    std::vector<ExpectedToken> tokens;
    int reportAt = 0;
    std::vector<std::string> explanation{};
};

const std::string kEighty(80, 'w');

std::vector<TokenCase> tokenCases() {
    const std::string quoted80 = "\"" + kEighty + "\"";
    const std::string quoted81 = "\"" + kEighty + "w\"";
    return {
        {"xset S (a, b);", false, "xset S (a, b) ;",
         {{'n', "S", 1, 6},
          {'o', "(", 1, 8},
          {'n', "a", 1, 9},
          {'o', ",", 1, 10},
          {'n', "b", 1, 12},
          {'o', ")", 1, 13},
          {'o', ";", 1, 15},
          {'f', "", 1, 15},
          {'f', "", 1, 15}}},
        // Operator words only as whole words, in any case, returned in
        // upper case.
        {"xset sum Sum summary le Or and prod produce ;", false, "xset sum Sum summary le Or and prod produce ;",
         {{'o', "SUM", 3, 6},
          {'o', "SUM", 3, 10},
          {'n', "summary", 7, 14},
          {'o', "LE", 2, 22},
          {'o', "OR", 2, 25},
          {'o', "AND", 3, 28},
          {'o', "PROD", 4, 32},
          {'n', "produce", 7, 37},
          {'o', ";", 1, 45},
          {'f', "", 1, 45},
          {'f', "", 1, 45}}},
        // Comparisons: "<=" typed reaches the store as "< =".
        {"xset a<=b ;", false, "xset a< = b ;",
         {{'n', "a", 1, 6}, {'o', "LT", 2, 7}, {'o', "=", 1, 9}, {'n', "b", 1, 11}, {'o', ";", 1, 13}, {'f', "", 1, 13}}},
        {"xset a <= b >= c <> d > e ;", true, "xset a <= b >= c <> d > e ;",
         {{'n', "a", 1, 6},
          {'o', "LE", 2, 8},
          {'n', "b", 1, 11},
          {'o', "GE", 2, 13},
          {'n', "c", 1, 16},
          {'o', "NE", 2, 18},
          {'n', "d", 1, 21},
          {'o', "GT", 2, 23},
          {'n', "e", 1, 25},
          {'o', ";", 1, 27},
          {'f', "", 1, 27}}},
        // Numbers: integers, reals with one point anywhere, no exponent.
        {"xset 12 2.5 2. . a.5 12abc 1.5e3 ;", false, "xset 12 2.5 2. . a.5 12abc 1.5e3 ;",
         {{'d', "12", 2, 6},
          {'r', "2.5", 3, 9},
          {'r', "2.", 2, 13},
          {'r', ".", 1, 16},
          {'n', "a", 1, 18},
          {'r', ".5", 2, 19},
          {'n', "12abc", 5, 22},
          {'r', "1.5", 3, 28},
          {'n', "e3", 2, 31},
          {'o', ";", 1, 34},
          {'f', "", 1, 34}}},
        {"xset 2.5.1 ;", false, "xset 2.5.1 ;", {{'e', "", 1, 6}}, 9, {" Two decimal points."}},
        // Quoted and information texts.
        {"xset \"\" #info# ;", false, "xset \"\" #info# ;",
         {{'q', "", 1, 6}, {'i', "info", 4, 9}, {'o', ";", 1, 16}, {'f', "", 1, 16}}},
        {"xset " + quoted80 + " ;", false, "xset " + quoted80 + " ;",
         {{'q', kEighty, 80, 6}, {'o', ";", 1, 89}, {'f', "", 1, 89}}},
        {"xset " + quoted81 + " ;", false, "xset " + quoted81 + " ;", {{'e', "", 1, 6}}, 86, {R"( Expected '"'.)"}},
        {"xset a \"bc ;", true, "xset a \"bc ;", {{'n', "a", 1, 6}, {'e', "", 1, 8}}, 12, {R"( Expected '"'.)"}},
        {"xset #bc", true, "xset #bc", {{'e', "", 1, 6}}, 8, {R"( Expected '#'.)"}},
        // $POS in any case; other words beginning with "$".
        {"xset $pos $Pos ;", false, "xset $pos $Pos ;",
         {{'$', "$POS", 4, 6}, {'$', "$POS", 4, 11}, {'o', ";", 1, 16}, {'f', "", 1, 16}}},
        {"xset a $x ;", false, "xset a $x ;", {{'n', "a", 1, 6}, {'e', "", 1, 8}}, 9, {" Unexpected word."}},
        {"xset a$ ;", false, "xset a$ ;", {{'n', "a", 1, 6}, {'e', "", 1, 7}}, 7, {" Unexpected word."}},
        // Characters outside the language.
        {"xset % ;", false, "xset % ;", {{'e', "", 1, 6}}, 6, {" Unexpected character '%'.", "   [ICHAR value is 37.]"}},
        {"xset a ' ;", false, "xset a ' ;", {{'n', "a", 1, 6}, {'e', "", 1, 8}}, 8,
         {" Unexpected character '''.", "   [ICHAR value is 39.]"}},
        {"xset \xe9 ;", true, "xset \xe9 ;", {{'e', "", 1, 6}}, 6,
         {" Unexpected character '\xe9'.", "   [ICHAR value is 233.]"}},
        {"xset a ! b ;", true, "xset a ! b ;", {{'n', "a", 1, 6}, {'e', "", 1, 8}}, 8,
         {R"( ZEMLO-like comments are not allowed in "extra" statements.)"}},
        {"xset a !! b ;", false, "xset a ! b ;", {{'n', "a", 1, 6}, {'e', "", 1, 8}}, 8,
         {R"( ZEMLO-like comments are not allowed in "extra" statements.)"}},
        // Blanks and tabs separate tokens.
        {"xset a\tb  \t c ;", true, "xset a\tb  \t c ;",
         {{'n', "a", 1, 6}, {'n', "b", 1, 8}, {'n', "c", 1, 13}, {'o', ";", 1, 15}, {'f', "", 1, 15}}},
        // Words and reals of 80 characters, and of 81: the 81st character
        // is reported.
        {"xset " + kEighty + " ;", false, "xset " + kEighty + " ;",
         {{'n', kEighty, 80, 6}, {'o', ";", 1, 87}, {'f', "", 1, 87}}},
        {"xset " + kEighty + "w ;", false, "xset " + kEighty + "w ;", {{'e', "", 1, 6}}, 86,
         {" Words are restricted to 80 characters."}},
        {"xset 1." + std::string(79, '5') + " ;", false, "xset 1." + std::string(79, '5') + " ;",
         {{'e', "", 1, 6}}, 86, {" Words are restricted to 80 characters."}},
        {"xset " + std::string(80, '7') + ". ;", false, "xset " + std::string(80, '7') + ". ;", {{'e', "", 1, 6}}, 86,
         {" Words are restricted to 80 characters."}},
        // A statement without its ";": a last word or real ends at the end
        // of the text, and the end follows.
        {"xset ab", true, "xset ab", {{'n', "ab", 2, 6}, {'f', "", 1, 7}, {'f', "", 1, 7}}},
        {"xset 2.5", true, "xset 2.5", {{'r', "2.5", 3, 6}, {'f', "", 1, 8}, {'f', "", 1, 8}}},
        {"xset x.", true, "xset x.", {{'n', "x", 1, 6}, {'r', ".", 1, 7}, {'f', "", 1, 7}, {'f', "", 1, 7}}},
        {"xset ", true, "xset ", {{'f', "", 1, 5}, {'f', "", 1, 5}}},
    };
}

TEST_F(ExtraStatementTest, TokensOfStatements) {
    for (const TokenCase& c : tokenCases()) {
        SCOPED_TRACE(c.typed);
        if (c.direct) {
            storeDirectly({c.typed});
        } else {
            ASSERT_EQ(load(c.typed + "\n"), "");
        }
        ASSERT_EQ(testing_support::storedStatements(), std::vector<std::string>{c.stored});
        const extra::StatementContext statement = prepared(1);
        std::size_t i = 0;
        for (const ExpectedToken& want : c.tokens) {
            SCOPED_TRACE(i++);
            extra::Token got;
            extra::zmsnt2(statement, got, err);
            ASSERT_EQ(err.trimmed(), "");
            EXPECT_EQ(got.kind, want.kind);
            EXPECT_EQ(got.text.trimmed(), want.text);
            EXPECT_EQ(got.length, want.length);
            EXPECT_EQ(got.position, at(statement, want.position));
        }
        const std::vector<std::string> terminal = terminalLines();
        EXPECT_EQ(infLines(), c.explanation);
        if (c.reportAt == 0) {
            EXPECT_TRUE(terminal.empty()) << testing_support::joinedFrom(terminal, 0);
            EXPECT_TRUE(extra::zmsdl.STMTOK && extra::pflgl.ALLOK);
            continue;
        }
        EXPECT_TRUE(testing_support::containsRun(
            terminal, {"      character number " + std::to_string(c.reportAt) + "."}))
            << cap.out();
        ASSERT_GE(terminal.size(), c.explanation.size());
        EXPECT_EQ(std::vector<std::string>(terminal.end() - static_cast<std::ptrdiff_t>(c.explanation.size()),
                                           terminal.end()),
                  c.explanation);
        EXPECT_FALSE(extra::zmsdl.STMTOK);
        EXPECT_FALSE(extra::pflgl.ALLOK);
        extra::pflgl.ALLOK = true;
    }
}

// A statement made ready as the phase makes it ready: reading begins after
// its keyword (also when another reader has taken the statement), the
// counts of sets and subset declarations are noted, the statement has no
// error yet.
TEST_F(ExtraStatementTest, PreparingAStatement) {
    ASSERT_EQ(load("xfile (new) out ;\nxsubset s is subset of t ;\n"), "");
    command::StatementStore& s = command::qvcm;
    s.cmst(2) = -s.cmst(2);
    tables::RunTables run;
    run.NUMST = 7;
    run.NUMSS = 3;
    extra::nssbfi = 0;
    extra::zmsdl.STMTOK = false;
    const extra::PreparedStatement p = extra::prepareStatement(s, 2, "xsubset", run, true);
    EXPECT_EQ(p.context.number, 2);
    EXPECT_EQ(p.context.start, -s.cmst(2));
    EXPECT_EQ(p.context.end, s.cmen(2));
    EXPECT_EQ(p.context.store, &s);
    EXPECT_EQ(extra::zmsdi.RDCPOS, -s.cmst(2) + 7);
    EXPECT_EQ(p.setsBefore, 7);
    EXPECT_EQ(p.subsetsBefore, 3);
    EXPECT_EQ(extra::nssbfi, 3);
    EXPECT_TRUE(extra::zmsdl.STMTOK);
    extra::Token token;
    extra::zmsnt2(p.context, token, err);
    EXPECT_EQ(token.word(), "s");
}

// A trial reading: the position saved after the first token, two tokens
// read, the position restored, the same two tokens read again; a second
// restore without a save is an internal error.
TEST_F(ExtraStatementTest, SavedReadingPosition) {
    ASSERT_EQ(load("xsubset (all, i, s) ;\n"), "");
    const extra::StatementContext statement = prepared(1);
    extra::Token token;
    extra::zmsnt2(statement, token, err);
    ASSERT_EQ(token.word(), "(");
    extra::zmssrp();
    std::vector<std::string> first, again;
    for (std::vector<std::string>* reading : {&first, &again}) {
        for (int n = 0; n < 2; ++n) {
            extra::zmsnt2(statement, token, err);
            reading->push_back(std::string(token.word()) + "@" + std::to_string(token.position));
        }
        if (reading == &first) {
            extra::zmsrrp(err);
            ASSERT_EQ(err.trimmed(), "");
        }
    }
    EXPECT_EQ(first, (std::vector<std::string>{"all@" + std::to_string(at(statement, 10)),
                                               ",@" + std::to_string(at(statement, 13))}));
    EXPECT_EQ(again, first);
    const std::int32_t position = extra::zmsdi.RDCPOS;
    extra::zmsrrp(err);
    EXPECT_EQ(err.trimmed(), "E-values not stored");
    EXPECT_EQ(extra::zmsdi.RDCPOS, position);
    const std::vector<std::string> terminal = terminalLines();
    EXPECT_TRUE(internalErrorOnBoth(terminal, "ZMSRRP", "E-values not stored")) << cap.out();
}

}  // namespace
