// The FILE statement on the small test model's tables: accepted
// statements with every field of their entry, refused ones with their
// messages, and the file clause of the READ, WRITE and SUBSET statements
// taken token by token.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "command/statement_templates.h"
#include "extra/file_statements.h"
#include "extra/parser_state.h"
#include "extra/tokeniser.h"
#include "tests/extra/small_model_fixture.h"

namespace {

using extra_testing::reportsAmong;
using extra_testing::SmallModelTest;

class FileStatement : public SmallModelTest {
protected:
    // zmsfl on statement N of the store.
    void parse(int n) {
        const extra::StatementContext c = ready(n);
        end = c.end;
        endOfText = false;
        fileNumber = 0;
        information.clear();
        extra::zmsfl(endOfText, t, fileNumber, information.field(), c, err);
        ASSERT_EQ(err.trimmed(), "");
    }
    // Entry N of the logical-file table, one field after another.
    static std::vector<std::string> entry(int n) {
        const tables::RunTables& r = tables::rvinc5;
        return {std::string(r.fllnam(n).trimmed()), std::string(r.fltyp(n).view()), std::string(r.flfm(n).view()),
                std::string(r.fltoo(n).view()),     std::string(r.flspsp(n).view()), std::string(r.flanam(n).trimmed()),
                std::string(r.flstat(n).view())};
    }

    extra::ExtraTables t = tables();
    int end = 0;
    bool endOfText = false;
    int fileNumber = 0;
    services::FixedString information{extra::kFileInformationLength};
};

// Accepted statements, each counted as the next logical file, with its
// entry and information text; nothing written.
TEST_F(FileStatement, AcceptedStatementsFillTheirEntry) {
    struct Case {
        std::string statement;
        std::vector<std::string> entry;
        std::string information;
    };
    const std::vector<Case> cases{
        {"xfile (new, text) out1 ;", {"out1", "new", "t", "row", " ", "", "u"}, ""},
        {R"(xfile (new, text, sse, separator = "tab") out2 ;)", {"out2", "new", "t", "sse", "\t", "", "u"}, ""},
        {R"(xfile (new, text, spreadsheet, separator = ";") out3 ;)", {"out3", "new", "t", "sso", ";", "", "u"}, ""},
        {R"(xfile (NEW, Text, SSE) out4 ;)", {"out4", "new", "t", "sse", ",", "", "u"}, ""},
        {R"(xfile base "base.har" ;)", {"base", "old", "h", "   ", " ", "base.har", "a"}, ""},
        {"xfile (new, gams) g1 ;", {"g1", "new", "g", "   ", " ", "", "u"}, ""},
        {"xfile (new, text, col_order) c1 ;", {"c1", "new", "t", "col", " ", "", "u"}, ""},
        {R"(xfile (new) h1 #Results by region# "h1.har" ;)", {"h1", "new", "h", "   ", " ", "h1.har", "a"},
         "Results by region"},
        {R"(xfile (text) t1 "t1.txt" #Old text data# ;)", {"t1", "old", "t", "   ", " ", "t1.txt", "a"},
         "Old text data"},
        // The Command file keeps a double-quoted text whole: blanks, "=" and
        // ";".
        {R"(xfile f2 "a b=c;d.har" ;)", {"f2", "old", "h", "   ", " ", "a b=c;d.har", "a"}, ""},
    };
    ASSERT_EQ(load(commandFileOf(cases)), "");
    const int before = program::auxiliaryHead.NUMFL;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.statement);
        parse(static_cast<int>(i) + 1);
        const int expected = before + static_cast<int>(i) + 1;
        EXPECT_EQ(program::auxiliaryHead.NUMFL, expected);
        EXPECT_EQ(fileNumber, expected);
        EXPECT_EQ(entry(expected), c.entry);
        EXPECT_EQ(information.trimmed(), c.information);
        EXPECT_FALSE(endOfText);
        EXPECT_TRUE(extra::zmsdl.STMTOK);
        EXPECT_EQ(terminalLines(), std::vector<std::string>{});
        EXPECT_EQ(infLines(), std::vector<std::string>{});
    }
}

// Refused statements: their explanations (after as many reports), whether
// parsing went on to the ";", and the table's count unchanged.
TEST_F(FileStatement, RefusedStatementsAreExplained) {
    struct Case {
        std::string statement;
        std::vector<std::string> explanation;
        bool wentOn = true;
        int reports = 1;
    };
    const std::string qualifierExpected1 = " Expected file qualifier [OLD/NEW], [HEADER/TEXT/GAMS],";
    const std::string qualifierExpected2 = "  [COL_ORDER/ROW_ORDER/SPREADSHEET/SSE] or 'SEPARATOR'.";
    const std::vector<Case> cases{
        // Qualifiers checked against what was read before them.
        {"xfile (gams, new) g1 ;", {" This is only valid for a NEW file."}},
        {"xfile (old, new) f ;", {" File origin [OLD/NEW] has already been specified."}},
        {"xfile (for_updates) u1 ;", {R"( File qualifier FOR_UPDATES is not allowed in "extra" statements.)"}},
        {R"(xfile (new, text, separator = "tab", sse) x ;)",
         {" This is only valid for a NEW, TEXT file with SPREADSHEET or SSE order."}},
        {"xfile (sse, new, text) x ;", {" This is only valid for a NEW, TEXT file."}},
        {"xfile (text, sse) x ;", {" This is only valid for a NEW, TEXT file."}},
        {"xfile (new, text, header) f ;", {" File form [HEADER/TEXT/GAMS] has already been specified."}},
        {"xfile (new, text, sse, row_order) f ;",
         // The formatter wraps the line at the output width.
         {"Text file output order [COL_ORDER/ROW_ORDER/SPREADSHEET/SSE] has already been", "specified."}},
        {R"(xfile (new, text, sse, separator = "ab") f ;)", {" SEPARATOR must be one character or TAB."}},
        // The logical name.
        {"xfile 1abc ;", {" Logical file names must begin with a letter."}},
        {"xfile abcdefghijklmnopqrstu ;", {" Logical file names are restricted to 20 characters."}},
        {"xfile Infile ;", {" This has already been used as a logical file name."}},
        {"xfile sum ;",
         {" SUM is reserved as an operator. It cannot be used as the name of a FILE.",
          " (See section 4.2.1 of QVD-2.)"},
         false},
        {"xfile ;",
         {" ; is reserved as an operator. It cannot be used as the name of a FILE.", " (See section 4.2.1 of QVD-2.)"}},
        // Actual names and information.
        {R"(xfile f "a.har" "b.har" ;)", {" More than one actual file name given. All but the first are ignored."}},
        {R"(xfile f "abcdefghijklmnopqrstuvwxyzabcdefghijklmno" ;)",
         {" Actual file names are restricted to 40 characters."}},
        {R"(xfile f "" ;)", {" First character cannot be part of a legal file name."}},
        {"xfile f #one# #two# ;", {" More than one lot of information given.  All but the first are ignored."}},
        // Several errors in one statement.
        {R"(xfile (old, new) 2f "" ;)",
         {" File origin [OLD/NEW] has already been specified.", " Logical file names must begin with a letter.",
          " First character cannot be part of a legal file name."},
         true,
         3},
        // Wrong tokens end the statement.
        {R"(xfile "f" ;)", {" Expected logical file name or '('."}, false},
        {R"(xfile (new) "f" ;)", {" Expected logical file name."}, false},
        {"xfile f g ;", {" Expected actual file name, information or ';'."}, false},
        {R"(xfile f "f.har" g ;)", {" Expected information or ';'."}, false},
        {"xfile f #i# g ;", {" Expected actual file name or ';'."}, false},
        {R"(xfile f "f.har" #i# g ;)", {" Expected ';'."}, false},
        {"xfile (newer) f ;", {qualifierExpected1, qualifierExpected2}, false},
        {R"(xfile (new, "text") f ;)", {qualifierExpected1, qualifierExpected2}, false},
        {"xfile (new text) f ;", {" Expected ',' or ')'."}, false},
        {R"(xfile (new, text, sse, separator = ";", separator = ",") f ;)", {" Expected ')'."}, false},
        {R"(xfile (new, text, sse, separator ";") f ;)", {" Expected '=' following 'SEPARATOR'."}, false},
        {"xfile (new, text, sse, separator = tab) f ;", {R"( Expecting "<ch>" - SEPARATOR character.)"}, false},
        // An error token: the tokeniser's report, then the explanation.
        {"xfile (new, %) f ;", {" Unexpected character '%'.", "   [ICHAR value is 37.]", qualifierExpected1,
                                qualifierExpected2},
         false},
    };
    ASSERT_EQ(load(commandFileOf(cases)), "");
    const int before = program::auxiliaryHead.NUMFL;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.statement);
        parse(static_cast<int>(i) + 1);
        EXPECT_EQ(infLines(), c.explanation);
        EXPECT_EQ(reportsAmong(terminalLines()), c.reports);
        EXPECT_EQ(extra::zmsdi.RDCPOS == end, c.wentOn);
        EXPECT_FALSE(extra::zmsdl.STMTOK);
        EXPECT_EQ(program::auxiliaryHead.NUMFL, before);
        EXPECT_EQ(fileNumber, 0);
    }
}

// A wrong token, and an operator word taken for the logical name, are
// marked at their first character: the report line for line, the wrong
// token in the fifth statement of its Command file.
TEST_F(FileStatement, AWrongTokenIsMarkedAtItsFirstCharacter) {
    const std::vector<std::string> statements{"xfile (new) a1 ;", "xfile (new) a2 ;", "xfile (new) a3 ;",
                                              "xfile (new) a4 ;", "xfile (new, text) out1 out2 ;", "xfile sum ;"};
    std::string text;
    for (const std::string& s : statements) text += s + "\n";
    ASSERT_EQ(load(text), "");
    for (int n = 1; n <= 4; ++n) parse(n);
    terminalLines();
    const auto report = [](int n, int position) {
        return std::vector<std::string>{"", std::string(static_cast<std::size_t>(position), ' ') + "?",
                                        " %% Semantic error in Command file statement number " + std::to_string(n) +
                                            " near",
                                        "      character number " + std::to_string(position) + "."};
    };
    parse(5);
    std::vector<std::string> expected = report(5, 24);
    expected.insert(expected.begin() + 1, " xfile (new, text) out1 out2 ;");
    expected.push_back(" Expected actual file name, information or ';'.");
    EXPECT_EQ(terminalLines(), expected);
    parse(6);
    expected = report(6, 7);
    expected.insert(expected.begin() + 1, " xfile sum ;");
    expected.push_back(" SUM is reserved as an operator. It cannot be used as the name of a FILE.");
    expected.push_back(" (See section 4.2.1 of QVD-2.)");
    EXPECT_EQ(terminalLines(), expected);
}

// The fields of a refused statement stay written in the entry after the
// last file: the name cut to 20 characters, the separator kept after a
// wrong separator text, the first of two actual names.
TEST_F(FileStatement, ARefusedStatementLeavesItsFields) {
    ASSERT_EQ(load("xfile abcdefghijklmnopqrstu ;\n"
                   R"(xfile (new, text, sse, separator = "ab") f ;)"
                   "\n"
                   R"(xfile g "a.har" "b.har" ;)"
                   "\n"),
              "");
    const int n = program::auxiliaryHead.NUMFL + 1;
    parse(1);
    EXPECT_EQ(entry(n), (std::vector<std::string>{"abcdefghijklmnopqrst", "old", "h", "   ", " ", "", "u"}));
    parse(2);
    EXPECT_EQ(entry(n), (std::vector<std::string>{"f", "new", "t", "sse", ",", "", "u"}));
    parse(3);
    EXPECT_EQ(entry(n), (std::vector<std::string>{"g", "old", "h", "   ", " ", "a.har", "a"}));
}

// A second statement for a name already declared by an extra statement,
// in another case, is refused; the first is counted.
TEST_F(FileStatement, ANameDeclaredBeforeIsRefused) {
    ASSERT_EQ(load("xfile base ;\nxfile BASE ;\n"), "");
    const int before = program::auxiliaryHead.NUMFL;
    parse(1);
    EXPECT_EQ(fileNumber, before + 1);
    parse(2);
    EXPECT_EQ(infLines(), std::vector<std::string>{" This has already been used as a logical file name."});
    EXPECT_EQ(program::auxiliaryHead.NUMFL, before + 1);
}

// A statement whose text ends before its ";" (stored directly) sets the
// end-of-text flag after the report of the missing token.
TEST_F(FileStatement, TheTextEndsTooEarly) {
    for (const std::string text : {"xfile f", "xfile (new,", "xfile "}) {
        SCOPED_TRACE(text);
        storeDirectly({text});
        parse(1);
        EXPECT_TRUE(endOfText);
        EXPECT_EQ(reportsAmong(terminalLines()), 1);
        EXPECT_EQ(infLines().size(), text == "xfile (new," ? 2u : 1u);
    }
}

// ---- The file a FILE statement reads -----------------------------------------

using extra_testing::ExtraStatementTest;

// The "xfile" statements of a Command file, as the reader stores them,
// each read for the file it reads, and the same statements parsed as the
// run parses them: the input list names a file exactly when the parser
// takes it as the actual name of a file that is not NEW (the first origin
// of the list counts, in any place and letter case; OLD and FOR_UPDATES are
// not NEW), whether or not the parser then accepts the statement. A few
// statements protect their file beyond the parser, which refuses them
// before it takes a name: after the logical name, the first quoted text is
// the file's whatever tokens come between, and a quoted name longer than a
// token is taken whole. Reading for the input list writes nothing.
TEST_F(FileStatement, TheFileAFileStatementReads) {
    struct Case {
        std::string statement;
        std::string read;          // "logical name" of the input list, or "" for none
        bool beyondParser = false;  // the parser takes no name
    };
    std::string manyWords;
    for (char c = 'a'; c < 'a' + 26; ++c) manyWords += std::string(1, c) + " ";
    for (char c = 'a'; c < 'a' + 12; ++c) manyWords += std::string(1, c) + (c < 'a' + 11 ? " " : "");
    const std::string longName = std::string(81, 'w') + ".har";
    const std::vector<Case> cases{
        {R"(xfile (old) XA "a.har" ;)", "XA a.har"},
        {R"(xfile XB "b file.har" ;)", "XB b file.har"},
        {R"(xfile (new) XC "c.har" ;)", ""},
        {R"(xfile (text, NEW) XD "d.txt" ;)", ""},
        {R"(xfile ( Header , New ) XD2 "d2.har" ;)", ""},
        {R"(xfile ( Header , old ) XE #with "quotes", (new)# "e.har" "e2.har" ;)", "XE e.har"},
        {R"(xfile (text) XF "f.txt" #after# "f2.txt" ;)", "XF f.txt"},
        {"xfile (text)\n  XG\n  #on\n several lines#\n \"g.txt\" ;", "XG g.txt"},
        {"xfile XH ;", ""},
        {R"s(xfile (new, text, spreadsheet, separator = ")") XI "i.csv" ;)s", ""},
        {R"s(xfile (text, separator = ")", old) XJ "j.txt" ;)s", "XJ j.txt"},
        {R"(xfile (header, old, new) XK "k.har" ;)", "XK k.har"},
        {R"(xfile (new, old) XL "l.har" ;)", ""},
        {R"(xfile (for_updates) XM "m.har" ;)", "XM m.har"},
        {R"(xfile (gams , text) XN "n.har" ;)", "XN n.har"},
        {"xfile (old) XO #" + manyWords + "# \"o.har\" ;", "XO o.har"},
        {R"(xfile XP #k=v k=v k=v k=v k=v k=v k=v k=v k=v k=v k=v k=v k=v# "p.har" ;)", "XP p.har"},
        {R"(xfile ( old , header ) XQ "q.har" ;)", "XQ q.har"},
        {R"(xfile XS "   " "s.har" ;)", ""},
        {R"(xfile "t.har" ;)", ""},
        {R"(xfile XU #unclosed "u.har" ;)", ""},
        {R"(xfile (old XV "v.har" ;)", ""},
        // Logical names that are numbers: refused, but only after the name.
        {R"(xfile 5 "five.har" ;)", "5 five.har"},
        {R"(xfile (old) 42 "n42.har" ;)", "42 n42.har"},
        {R"(xfile (new) 7 "seven.har" ;)", ""},
        {R"(xfile XR 5 (new) ? "r.har" ;)", "XR r.har", true},
        {"xfile XW \"" + longName + "\" ;", "XW " + longName, true},
    };
    const std::string text = commandFileOf(cases);
    scratch.writeFile("read.cmf", text);
    // The lines written so far are passed over.
    terminalLines();
    infLines();
    const std::vector<command::FileStatement> statements = command::fileStatementsOf("read.cmf");
    ASSERT_EQ(statements.size(), cases.size());
    std::vector<std::string> named;
    for (const command::FileStatement& f : statements) {
        EXPECT_TRUE(f.extra);
        const std::optional<extra::FileInput> input = extra::fileReadByStatement(f.text);
        named.push_back(input ? input->logical + " " + input->name : "");
    }
    EXPECT_EQ(terminalLines(), std::vector<std::string>{});
    EXPECT_EQ(infLines(), std::vector<std::string>{});

    ASSERT_EQ(load(text), "");
    const int before = program::auxiliaryHead.NUMFL;
    const tables::RunTables& r = tables::rvinc5;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.statement);
        EXPECT_EQ(named[i], c.read);
        // Each statement parsed into the same entry, whether or not the
        // statement before it was accepted.
        program::auxiliaryHead.NUMFL = before;
        const int n = before + 1;
        parse(static_cast<int>(i) + 1);
        const bool read = r.fltyp(n).view() != "new" && !r.flanam(n).trimmed().empty();
        const std::string parsed =
            read ? std::string(r.fllnam(n).trimmed()) + " " + std::string(r.flanam(n).trimmed()) : "";
        EXPECT_EQ(parsed, c.beyondParser ? "" : c.read);
    }
    program::auxiliaryHead.NUMFL = before;
}

// The reading leaves the tokeniser's reading position, its saved copy and
// the statement flags as it found them, even through lexical errors, which
// it does not report.
TEST_F(ExtraStatementTest, ReadingAFileStatementLeavesTheParsersState) {
    for (const bool flags : {false, true}) {
        SCOPED_TRACE(flags);
        extra::zmsdi.RDCPOS = 17;
        extra::zmsdi.Saved = 9;
        extra::zmsdl.POSSAV = flags;
        extra::zmsdl.STMTOK = !flags;
        for (const std::string text :
             {R"((old) X1 "x1.har" ;)", R"(X2 $x ! ? "unclosed ;)", R"((new, X3 "x3.har" ;)", "#unclosed ;"}) {
            SCOPED_TRACE(text);
            extra::fileReadByStatement(text);
            EXPECT_EQ(extra::zmsdi.RDCPOS, 17);
            EXPECT_EQ(extra::zmsdi.Saved, 9);
            EXPECT_EQ(extra::zmsdl.POSSAV, flags);
            EXPECT_EQ(extra::zmsdl.STMTOK, !flags);
        }
    }
    EXPECT_EQ(terminalLines(), std::vector<std::string>{});
    EXPECT_EQ(infLines(), std::vector<std::string>{});
}

// ---- The file clause --------------------------------------------------------

class FileClauseTokens : public FileStatement {
protected:
    void SetUp() override {
        FileStatement::SetUp();
        // Besides INFILE (old, Header Array) and OUTTXT (new, text).
        addFile("outha", "new", "h");
        addFile("oldtxt", "old", "t");
    }
    static void addFile(const std::string& name, const std::string& origin, const std::string& form) {
        tables::RunTables& r = tables::rvinc5;
        const int n = ++program::auxiliaryHead.NUMFL;
        r.fllnam(n).assign(name);
        r.fltyp(n).assign(origin);
        r.flfm(n).assign(form);
    }

    // The clause of TYPE in TEXT (stored directly after a first word),
    // from SUBSTATE, each token given to zmsloc until the clause ends; the
    // token the caller reads next (the one not consumed, or the next).
    void clause(const std::string& type, const std::string& text, bool headerArray, int substate = 1) {
        storeDirectly({"clause " + text});
        const extra::StatementContext c = prepared(1);
        result = extra::FileClause{};
        result.substate = substate;
        extra::Token token;
        for (int n = 0; n < 20; ++n) {
            extra::zmsnt2(c, token, err);
            ASSERT_EQ(err.trimmed(), "");
            extra::zmsloc(type, token.word(), token.kind, c, headerArray, result, tables::rvinc5,
                          program::auxiliaryHead.NUMFL, err);
            ASSERT_EQ(err.trimmed(), "");
            if (result.expecting || result.complete) break;
        }
        if (result.complete && result.consumed && !result.expecting) extra::zmsnt2(c, token, err);
        next = std::string(token.word());
    }

    extra::FileClause result;
    std::string next;
};

TEST_F(FileClauseTokens, TakesOneTokenAtATime) {
    struct Case {
        std::string type;
        std::string text;
        bool headerArray;
        int fileNumber;
        std::string header, longName;
        bool complete, expecting;
        std::string next;
        std::vector<std::string> explanation{};
        int substate = 1;
    };
    const std::string seventyOne(71, 'x');
    const std::vector<Case> cases{
        // Read from an old Header Array file: complete after the header.
        {"r", R"(FROM FILE infile HEADER "ABCD" ;)", true, 1, "ABCD", "", true, false, ";"},
        {"r", R"(from file INFILE header "ABCD" longname "x" ;)", true, 1, "ABCD", "", true, false, "longname"},
        // Without a header: complete at the token after the name.
        {"w", "TO FILE outtxt ;", false, 2, "", "", true, false, ";"},
        {"w", "TO FILE outha ;", false, 3, "", "", true, false, ";",
         {" Header not specified but file is Header Array file."}},
        {"w", R"(TO FILE outtxt HEADER "ABCD" ;)", false, 2, "ABCD", "", true, false, ";",
         {" Header specified but file is not Header Array file."}},
        // The header's checks; the header stored whatever they find.
        {"w", R"(TO FILE outha HEADER "ABCDE" ;)", false, 3, "ABCD", "", true, false, ";",
         {" Headers must not have more than 4 characters."}},
        {"w", R"(TO FILE outha HEADER "xxab" ;)", false, 3, "xxab", "", true, false, ";",
         {" Headers beginning with XX are reserved for system use."}},
        {"w", R"(TO FILE outha HEADER "XXab" ;)", false, 3, "XXab", "", true, false, ";",
         {" Headers beginning with XX are reserved for system use."}},
        {"w", R"(TO FILE outha HEADER "x" ;)", false, 3, "x", "", true, false, ";"},
        {"w", R"(TO FILE outha HEADER "" ;)", false, 3, "", "", true, false, ";",
         {" Headers must contain an nonblank character."}},
        // Long names.
        {"w", R"(TO FILE outha HEADER "ABCD" LONGNAME "Values" ;)", false, 3, "ABCD", "Values", true, false, ";"},
        {"w", R"(TO FILE outtxt HEADER "ABCD" LONGNAME "Values" ;)", false, 2, "ABCD", "Values", true, false, ";",
         {" Header specified but file is not Header Array file.",
          " Longname specified but file is not Header Array file."}},
        {"w", R"(TO FILE outha HEADER "ABCD" LONGNAME ")" + seventyOne + R"(" ;)", false, 3, "ABCD",
         seventyOne.substr(0, 70), true, false, ";", {" Long names must not have more than 70 characters."}},
        {"w", R"(TO FILE outha HEADER "ABCD" LONGNAME "" ;)", false, 3, "ABCD", " % Blank long name %", true, false,
         ";"},
        {"W", R"(TO FILE infile HEADER "ABCD" LONGNAME "" ;)", false, 1, "ABCD", "", true, false, ";"},
        // TERMINAL.
        {"r", "FROM TERMINAL ;", false, -1, "", "", true, false, ";"},
        {"r", "FROM TERMINAL ;", true, -1, "", "", true, true, "TERMINAL",
         {" Header Array file required here.", " Expecting 'FILE' or 'TERMINAL'."}},
        // The file's origin and form.
        {"w", R"(TO FILE infile HEADER "ABCD" ;)", false, 1, "ABCD", "", true, false, ";",
         {" Wrong file type to write to."}},
        {"W", R"(TO FILE infile HEADER "ABCD" ;)", false, 1, "ABCD", "", true, false, ";"},
        {"W", R"(TO FILE outha HEADER "ABCD" ;)", false, 3, "ABCD", "", true, false, ";",
         {" Wrong file type to write updated values to."}},
        {"r", R"(FROM FILE outha HEADER "ABCD" ;)", false, 3, "ABCD", "", true, false, ";",
         {" Wrong file type to read from."}},
        {"r", "FROM FILE nofile ;", false, 0, "", "", true, false, ";", {" Unknown logical file."}},
        {"r", "FROM FILE oldtxt ;", true, 4, "", "", true, false, ";", {" Header Array file expected."}},
        // UPDATED VALUE first.
        {"W", R"(UPDATED VALUE TO FILE infile HEADER "ABCD" ;)", false, 1, "ABCD", "", true, false, ";", {}, 11},
        {"W", "UPDATED VALUES TO FILE infile ;", false, 0, "", "", false, true, "VALUES", {" Expecting 'VALUE'."}, 11},
        // A write of all sets ends after the file's name.
        {"S", R"(TO FILE outtxt HEADER "ABCD" ;)", false, 2, "", "", true, false, "HEADER"},
        {"S", "TO FILE infile ;", false, 1, "", "", true, false, ";", {" Wrong file type to write to."}},
        // Wrong tokens.
        {"r", "TO FILE infile ;", false, 0, "", "", false, true, "TO", {" Expecting 'FROM'."}},
        {"r", "FROM DISK ;", false, 0, "", "", false, true, "DISK", {" Expecting 'FILE' or 'TERMINAL'."}},
        {"r", R"(FROM FILE "infile" ;)", false, 0, "", "", false, true, "infile", {" Expecting a logical file name."}},
        {"r", "FROM FILE infile HEADER ABCD ;", false, 1, "", "", false, true, "ABCD", {" Expecting a header."}},
        {"w", R"(TO FILE outha HEADER "ABCD" LONGNAME ;)", false, 3, "ABCD", "", false, true, ";",
         {" Expecting a long name."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type + " " + c.text + (c.headerArray ? " (Header Array)" : ""));
        extra::zmsdl.STMTOK = true;
        clause(c.type, c.text, c.headerArray, c.substate);
        EXPECT_EQ(result.fileNumber, c.fileNumber);
        EXPECT_EQ(result.header.trimmed(), c.header);
        EXPECT_EQ(result.longName.trimmed(), c.longName);
        EXPECT_EQ(result.complete, c.complete);
        EXPECT_EQ(result.expecting, c.expecting);
        EXPECT_EQ(next, c.next);
        EXPECT_EQ(infLines(), c.explanation);
        EXPECT_EQ(reportsAmong(terminalLines()), static_cast<int>(c.explanation.size()));
        EXPECT_EQ(extra::zmsdl.STMTOK, c.explanation.empty());
    }
}

// A type or substate the clause does not know is an internal error.
TEST_F(FileClauseTokens, UnknownTypeOrSubstate) {
    storeDirectly({"clause FROM FILE infile ;"});
    const extra::StatementContext c = prepared(1);
    struct Case {
        std::string type;
        int substate;
        std::string error;
    };
    for (const Case& k : {Case{"x", 1, "E-Unexpected type"}, Case{"rw", 1, "E-Unexpected type"},
                          Case{"r", 8, "E-Unexpected substate"}, Case{"w", 0, "E-Unexpected substate"}}) {
        SCOPED_TRACE(k.type + std::to_string(k.substate));
        result = extra::FileClause{};
        result.substate = k.substate;
        err.clear();
        extra::zmsloc(k.type, "FROM", 'n', c, false, result, tables::rvinc5, program::auxiliaryHead.NUMFL, err);
        EXPECT_EQ(err.trimmed(), k.error);
        EXPECT_TRUE(internalErrorOnBoth(terminalLines(), "ZMSLOC", k.error));
    }
}

}  // namespace
