// The WRITE and DISPLAY statements: statements of a Command file parsed in
// order on the extended small model (each seeing the files and writes
// before it), their results, token streams and messages; the wrong tokens
// of each state from a store filled directly; and the "3t" groups written
// from the token streams of accepted statements.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extra/action_writers.h"
#include "extra/parser_state.h"
#include "services/run_control.h"
#include "stores/model_tables.h"
#include "stores/store_array.h"
#include "tests/extra/write_statement_fixture.h"
#include "tests/pulsar/read_write_records.h"

namespace {

using extra_testing::WriteStatementTest;
namespace added = extra_testing::added;
namespace written = extra_testing::written;

const std::string kWriteFiles = R"(xfile (new) new1 "new1.har" ;
xfile (new) new2 "new2.har" ;
xfile (new, text) out1 ;
xfile (new, gams) g1 ;
)";
constexpr int kWriteFileStatements = 4;

// The lines of LINES that explain errors (those that do not belong to the
// error reports themselves).
std::vector<std::string> explanations(const std::vector<std::string>& lines) {
    return extra_testing::explanationsAmong(lines, {"xwrite", "xdisplay"});
}

struct WriteCase {
    std::string statement;
    // The explanations written, in order; none for an accepted statement.
    std::vector<std::string> messages;
    // The token stream (when not empty).
    std::vector<std::string> tokens = {};
    char objectKind = 'c';
    char formLetter = 'a';
};

// Statements run in order: each is parsed after the ones before it have
// been entered.
TEST_F(WriteStatementTest, StatementsInOrder) {
    const std::vector<WriteCase> cases{
        {R"(xwrite CA to file new1 header "ABCD" longname "All of CA" ;)",
         {},
         {"op:BWRIT", "op:rv", "op:in", "ar:13", "ln:3", "hd:ABCD", "lg:All of CA", "op:EWRIT"}},
        {R"(xwrite (set) MARG to file new1 header "MARG" ;)",
         {},
         {"op:BWRIT", "op:st", "op:in", "ar:-2", "ln:3", "hd:MARG", "lg:", "op:EWRIT"},
         's'},
        {R"(xwrite (all, i, MARG) CA(i) to file new1 header "CAM" ;)",
         {},
         {"op:BWRIT", "op:ALL", "in:1", "st:2", "op:rv", "op:in", "rv:13", "in:1", "op:EALL", "ln:3", "hd:CAM",
          "lg:", "op:EWRIT"},
         'c',
         's'},
        {R"(xwrite CA("c2") to terminal ;)",
         {},
         {"op:BWRIT", "op:rv", "op:in", "rv:13", "el:2", "st:1", "ln:-1", "op:EWRIT"},
         'c',
         's'},
        {R"(xwrite (by_elements) MP to file new1 header "MPEL" ;)",
         {},
         {"op:BWRIT", "op:rv", "op:el", "ar:18", "ln:3", "hd:MPEL", "lg:", "op:EWRIT"}},
        {R"(xwrite (by_elements) CA to file new1 header "CAEL" ;)",
         {" Only set mappings can be read/written BY_ELEMENTS."}},
        {R"(xwrite (by_elements) MR to file new1 header "MREL" ;)",
         {R"( Elements of codomain set "REG" are not known.)",
          "  Hence cannot read/write values of mapping BY_ELEMENTS."}},
        {R"(xwrite abcd to file new1 header "abcd" ;)", {" Unknown coefficient."}},
        {R"(xwrite CA to file new1 header "abcd" ;)",
         {R"( A previous WRITE statement writes to the)", R"(  same header "abcd" on this file 'new1'.)",
          " Header 'abcd' has already been used on the WRITE file with",
          // The logical name in its 20 characters.
          "  logical name 'new1                '."}},
        {R"(xwrite CN to file new1 header "CN" ;)",
         {R"( Coefficient 'CN' cannot be written or displayed in an "extra")",
          "  statement since no values have been assigned to it."}},
        {R"(xwrite CO to file new1 header "CO" ;)",
         {R"( Coefficient 'CO' cannot be written or displayed in an "extra")", "  statement since it is not in memory."}},
        {R"(xdisplay (postsim) CP ;)",
         {R"( This coefficient "CP" is a Postsim one, so is)", "  only allowed in Postsim statements."}},
        {R"(xwrite (postsim) CP to file new1 header "CP" ;)", {}, {}, 'c', 'a'},
        {R"(xwrite x to file new1 header "X" ;)", {" A variable must not occur here."}},
        // A variable gets no check of assigned values, whatever the
        // coefficient of its number holds.
        {R"(xwrite (postsim) x to file new1 header "X" ;)",
         {},
         {"op:BWRIT", "op:vv", "op:in", "ar:1", "ln:3", "hd:X", "lg:", "op:EWRIT"},
         'v'},
        {R"(xdisplay (postsim) x("c2") ;)", {}, {"op:BDISP", "vv:1", "el:2", "st:1", "op:EDISP"}, 'c', 's'},
        {R"(xwrite (all, i, COM) I3(i, "c1", "c2") to file new1 header "I3Q" ;)",
         {" Only simple writes are allowed from integer", "    coefficients of dimension 3 or more."}},
        {R"(xwrite I3("c1", "c2", "c3") to file new1 header "I3E" ;)",
         {" Only simple writes are allowed from integer", "    coefficients of dimension 3 or more."}},
        {R"(xwrite I3 to file new1 header "I3" ;)", {}},
        {R"(xwrite (all, i, COM) CA(i) to file g1 ;)", {" No ALL quantifiers are allowed in WRITEs to a GAMS file."}},
        {R"(xwrite CR to file g1 ;)",
         {" Elements have not been specified for the set 'REG' over",
          "  which one of the arguments of the coefficient 'CR' range."}},
        {R"(xwrite (set) REG to file new1 header "REG" ;)", {" The elements of this set have not been specified."}},
        {R"(xwrite (set) NOSET to file new1 header "NOST" ;)", {" Unknown set."}},
        {R"(xwrite (set, allsets) MARG to file new1 header "MRG2" ;)",
         {" WRITE type [SET or ALLSETS or BY_ELEMENTS] has already been specified."}},
        {R"(xwrite (allsets) to file new2 ;)", {}, {"op:BWRIT", "ar:-1", "ln:4", "hd:xXaS", "lg:", "op:EWRIT"}, 'S'},
        {R"(xwrite CA to file new2 header "CA" ;)",
         {" Cannot write again to this file since is an.", "  an earlier WRITE(ALLSETS) to this file."}},
        {R"(xdisplay CA #first# #second# ;)",
         {" More than one lot of information given.  All but the first are ignored."}},
        {R"(xdisplay (all, i, COM) CA(i) ;)",
         {},
         {"op:BDISP", "op:ALL", "in:1", "st:1", "rv:13", "in:1", "op:EALL", "op:EDISP"},
         'c',
         'a'},
    };
    std::string text = kWriteFiles;
    for (const WriteCase& c : cases) text += c.statement + "\n";
    loadWrites(text);
    const int writesBefore = tables::rvinc5.NUMWR;
    for (int n = 1; n <= kWriteFileStatements; ++n) {
        parse(n);
        ASSERT_EQ(err.trimmed(), "");
        ASSERT_TRUE(extra::zmsdl.STMTOK) << cap.out();
    }
    ASSERT_EQ(fileNumber("new1"), 3);
    ASSERT_EQ(fileNumber("new2"), 4);
    int writes = writesBefore, shown = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const WriteCase& c = cases[i];
        SCOPED_TRACE(c.statement);
        // Each statement is judged alone.
        extra::pflgl.ALLOK = true;
        parse(kWriteFileStatements + static_cast<int>(i) + 1);
        ASSERT_FALSE(services::isError(err.trimmed())) << err.trimmed();
        const std::vector<std::string> lines = terminalLines();
        EXPECT_EQ(explanations(lines), c.messages) << testing::PrintToString(lines);
        EXPECT_EQ(extra::zmsdl.STMTOK, c.messages.empty());
        EXPECT_FALSE(endOfText);
        const bool write = c.statement.starts_with("xwrite");
        // The counts rise even after errors.
        EXPECT_EQ(results.number, write ? ++writes : ++shown);
        if (!c.messages.empty()) continue;
        EXPECT_EQ(results.formLetter, c.formLetter);
        if (write) {
            EXPECT_EQ(results.objectKind, c.objectKind);
        }
        if (!c.tokens.empty()) {
            EXPECT_EQ(tokenItems(), c.tokens);
        }
        EXPECT_EQ(results.firstToken, 1);
        EXPECT_EQ(results.lastToken, tokens.last);
    }
    err.clear();
}

}  // namespace

namespace {

// The model with the files of these tests declared.
class WriteStatementFilesTest : public WriteStatementTest {
protected:
    // The statements of TEXT follow the files; the writes after them give
    // the write table room for the statements the tests store directly.
    void loadWithFiles(const std::string& text = "") {
        std::string room;
        for (int i = 0; i < 16; ++i) room += "xwrite CA to terminal ;\n";
        loadWrites(kWriteFiles + text + room);
        for (int n = 1; n <= kWriteFileStatements; ++n) {
            parse(n);
            ASSERT_EQ(err.trimmed(), "");
        }
        terminalLines();
    }
    // The statements of STATEMENTS in the store, parsed in order: the
    // terminal lines they write.
    std::vector<std::string> parseStored(const std::vector<std::string>& statements) {
        storeDirectly(statements);
        std::vector<std::string> lines;
        for (int n = 1; n <= static_cast<int>(statements.size()); ++n) {
            extra::pflgl.ALLOK = true;
            parse(n);
            EXPECT_FALSE(services::isError(err.trimmed())) << err.trimmed();
            for (const std::string& l : terminalLines()) lines.push_back(l);
        }
        return lines;
    }
};

// A wrong token in each state: the syntax error, the state's message, and
// the end-of-text flag when the text ended.
TEST_F(WriteStatementFilesTest, WrongTokens) {
    struct Case {
        std::string statement;
        std::string message;
        bool endOfText = false;
    };
    const std::vector<Case> cases{
        {"xwrite ; ;", " Looking for a quantifier or a coefficient name."},
        {"xwrite", " Looking for a quantifier or a coefficient name.", true},
        {"xwrite ( 5 ) CA to file new1 ;", " Expecting a WRITE qualifier SET/ALLSETS/BY_ELEMENTS/POSTSIM."},
        {"xwrite ( columns ) CA to file new1 ;", " Expecting a WRITE qualifier SET/ALLSETS/BY_ELEMENTS/POSTSIM."},
        {"xwrite ( set MARG to file new1 ;", " Expecting ')' to end WRITE qualifier SET."},
        {"xdisplay ( set ) CA ;", " Expecting the DISPLAY qualifier POSTSIM."},
        {"xdisplay ( postsim CA ;", " Expecting ')' to end a DISPLAY qualifier."},
        {R"(xwrite CA to file new1 header "ABCD" 5 ;)", " Expected information, ';' or 'LONGNAME'."},
        {R"(xwrite (allsets) to file new2 header "ABCD" ;)", " (Neither header nor long name allowed here.)"},
        {"xdisplay CA 5 ;", " Expected information or ';'."},
        {"xdisplay CA", " Expected information or ';'.", true},
    };
    loadWithFiles();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        const std::vector<std::string> lines = parseStored({c.statement});
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(lines.back(), c.message) << testing::PrintToString(lines);
        EXPECT_EQ(reports(lines), 1) << testing::PrintToString(lines);
        EXPECT_FALSE(extra::zmsdl.STMTOK);
        EXPECT_EQ(endOfText, c.endOfText);
    }
}

// Some values assigned: a warning, counted, with the "W-" text; the
// statement is still accepted.
TEST_F(WriteStatementFilesTest, SomeValuesAssigned) {
    loadWithFiles("xdisplay CS ;\n");
    int before = 0, after = 0;
    services::qvwrn("hm", before);
    parse(kWriteFileStatements + 1);
    services::qvwrn("hm", after);
    EXPECT_EQ(after, before + 1);
    EXPECT_EQ(err.trimmed(), R"(W-Only some values assigned to coefficient in "extra" write/display)");
    EXPECT_TRUE(extra::zmsdl.STMTOK);
    const std::vector<std::string> lines = terminalLines();
    EXPECT_TRUE(testing_support::containsRun(
        lines, {" %%WARNING.  Only some values have been assigned to coefficient",
                R"( 'CS' which is being written or displayed in an "extra" statement.)"}))
        << testing::PrintToString(lines);
    err.clear();
    EXPECT_EQ(tokenItems(), (std::vector<std::string>{"op:BDISP", "ar:14", "op:EDISP"}));
}

// A write of all sets after an earlier write to the same file; a write to
// a GAMS file inside the Postsim brackets; objects of 8 arguments.
TEST_F(WriteStatementFilesTest, FurtherRefusals) {
    loadWithFiles();
    EXPECT_EQ(explanations(parseStored({R"(xwrite CA to file new2 header "CA" ;)", R"(xwrite (allsets) to file new2 ;)"})),
              (std::vector<std::string>{" Cannot WRITE(ALLSETS) to this file since is",
                                        "  an earlier write to this same file."}));

    extra::zmsdc2.BracketPostsim = 'y';
    EXPECT_EQ(explanations(parseStored({R"(xwrite CA to file g1 ;)"})),
              std::vector<std::string>{" Writes to a GAMS file are not allowed in the Postsim a ZIN file."});
    extra::zmsdc2.BracketPostsim = 'n';

    tables::rvinc1.csnind(written::CA) = 8;
    const std::vector<std::string> lines = parseStored({R"(xwrite CA to file new1 header "CA8" ;)", "xdisplay CA ;"});
    EXPECT_EQ(explanations(lines),
              (std::vector<std::string>{" Cannot  write coefficients with more than 7 arguments.",
                                        " Cannot  display coefficients with more than 7 arguments."}))
        << testing::PrintToString(lines);
}

// The "3t" groups written from the streams of accepted statements.
TEST_F(WriteStatementFilesTest, GroupsOfParsedStatements) {
    loadWithFiles();
    extra::nssbfi = tables::rvinc5.NUMSS;
    using read_write_testing::Action;
    auto write = [](int obno, const std::string& name, std::vector<int> argset, const std::string& header) {
        Action a;
        a.igtype = "wr";
        a.igno = 7;
        a.actp = 's';
        a.obno = obno;
        a.obname = name;
        a.argset = std::move(argset);
        a.flno = a.nwflno = 3;
        a.flkind = 'h';
        a.header = a.headr2 = header;
        a.rdtxor = std::string(tables::rvinc5.fltoo(3).view());
        a.txsep = tables::rvinc5.flspsp(3)[0];
        a.readno = 0;
        a.every = ' ';
        a.postsim = 'n';
        a.ifhdr = 'a';
        a.longName = " ";
        return a;
    };
    struct Case {
        std::string statement;
        Action group;
    };
    Action subset = write(written::CA, "CA", {added::COM}, "CAM");
    subset.actp = 'S';
    subset.ifhdr = 's';
    subset.ieint = {0};
    subset.dataSets = {added::MARG};
    subset.nssmap = {1};
    subset.list = {1};
    Action integer = write(written::I3, "I3", {1, 1, 1}, "I3");
    integer.cstp = 'i';
    Action variable = read_write_testing::asExtraDisplay(write(-written::x, "x", {added::COM}, ""));
    variable.actp = 'c';
    variable.ieint = {2};
    variable.ifhdr = 's';
    variable.postsim = 'y';
    variable.comtxt = "shown";
    const std::vector<Case> cases{
        {R"(xwrite (all, i, MARG) CA(i) to file new1 header "CAM" ;)", subset},
        {R"(xwrite I3 to file new1 header "I3" ;)", integer},
        {R"(xdisplay (postsim) x("c2") #shown# ;)", variable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        parseStored({c.statement});
        ASSERT_TRUE(extra::zmsdl.STMTOK) << cap.out();
        extra::ReadWriteResults p;
        p.firstToken = results.firstToken;
        p.text = results.information.view();
        p.postsim = results.postsim == 'y' ? 'y' : 'n';
        p.formLetter = results.formLetter;
        const int unit = newExsFile();
        extra::zmcd3t(7, unit, c.group.igtype, p, tables::rvinc1, tables::rvinc5, tokens, {}, err);
        ASSERT_EQ(err.trimmed(), "") << cap.out();
        auxwrite::RecordList want{auxwrite::tag("3t")};
        for (const auxwrite::Record& r : read_write_testing::recordsOf(c.group)) want.push_back(r);
        EXPECT_EQ(exsRecords(unit), bytesOf(want));
    }
}

}  // namespace

namespace {

// Displays of variables whose numbers take one record more negated than
// plain (100 to 999): the "ar" token of minus the number gives way to the
// "vv" token of the number with the argument tokens moved up, and the
// "3t" group is written from the stream. The model has 1,001 variables
// over COM: x and v2 to v1001, vK being variable K.
TEST_F(WriteStatementTest, DisplaysOfVariablesOfEveryNumberWidth) {
    constexpr int kVariables = 1001;
    std::string more = extra_testing::kWriteAdditions;
    for (int k = 2; k <= kVariables; ++k) more += "variable VCNM=v" + std::to_string(k) + " VSTN=1\n";
    const std::vector<int> numbers{99, 100, 999, 1000, 1001};
    std::string text;
    for (int k : numbers) text += R"(xdisplay (postsim) v)" + std::to_string(k) + R"(("c2") ;)" + "\n";
    load(text, more);
    ASSERT_FALSE(HasFatalFailure());
    tables::ModelTables& m = tables::rvinc1;
    ASSERT_EQ(m.NUMVC, kVariables);
    // The variable tables, which the tables phase gives one entry in a
    // model without simulation, made room for every variable.
    ASSERT_EQ(tables::releaseGroup({{m.vcnind}, {m.vcstnp}, {m.ncp}, {m.vcwkst}, {m.colbf}, {m.ncsmvc}, {m.vcdim},
                                    {m.vcnam}, {m.vcpgch}, {m.vcstat}, {m.smnd}, {m.vctp}, {m.vclb}, {m.vclev},
                                    {m.vclevc}, {m.vcstn}}),
              0);
    tables::allvc(kVariables, err);
    tables::allvcs(kVariables, err);
    ASSERT_EQ(err.trimmed(), "");
    m.vcnam(written::x).assign("x");
    for (int k = 1; k <= kVariables; ++k) {
        if (k > 1) m.vcnam(k).assign("v" + std::to_string(k));
        m.vcnind(k) = 1;
        m.vcstnp(k) = k;
        m.vcstn(k) = added::COM;
    }
    extra::nssbfi = tables::rvinc5.NUMSS;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        const int k = numbers[i];
        SCOPED_TRACE(k);
        parse(static_cast<int>(i) + 1);
        ASSERT_EQ(err.trimmed(), "") << cap.out();
        ASSERT_TRUE(extra::zmsdl.STMTOK) << cap.out();
        EXPECT_EQ(tokenItems(),
                  (std::vector<std::string>{"op:BDISP", "vv:" + std::to_string(k), "el:2", "st:1", "op:EDISP"}));
        EXPECT_EQ(results.lastToken, tokens.last);

        extra::ReadWriteResults p;
        p.firstToken = results.firstToken;
        p.text = results.information.view();
        p.postsim = 'y';
        p.formLetter = results.formLetter;
        const int unit = newExsFile();
        extra::zmcd3t(7, unit, "ds", p, tables::rvinc1, tables::rvinc5, tokens, {}, err);
        ASSERT_EQ(err.trimmed(), "") << cap.out();
        read_write_testing::Action a = read_write_testing::asExtraDisplay({});
        a.igno = 7;
        a.actp = 'c';
        a.obno = -k;
        a.obname = "v" + std::to_string(k);
        a.argset = {added::COM};
        a.ieint = {2};
        a.readno = 0;
        a.every = ' ';
        a.postsim = 'y';
        a.ifhdr = 's';
        auxwrite::RecordList want{auxwrite::tag("3t")};
        for (const auxwrite::Record& r : read_write_testing::recordsOf(a)) want.push_back(r);
        EXPECT_EQ(exsRecords(unit), bytesOf(want));
    }
}

// Run-time sets named when "S@" and the element's name is a set's name
// already: the first numbered name that is free, S@xxxx1, then S@xxxx2.
TEST_F(WriteStatementTest, RunTimeSetsAfterACollision) {
    loadWrites("xset S@LAB (x) ;\n"
               R"(xwrite V12("LAB") to terminal ;)"
               "\nxset S@CAP (y) ;\n"
               R"(xwrite V12("CAP") to terminal ;)"
               "\n"
               R"(xwrite V12("LAB") to terminal ;)"
               "\n");
    ASSERT_FALSE(HasFatalFailure());
    tables::rvinc1.csas(added::V12).assign("a");
    const tables::RunTables& r = tables::rvinc5;
    const std::vector<std::string> named{"S@LAB", "S@xxxx1", "S@CAP", "S@xxxx2", "S@xxxx2"};
    for (int n = 1; n <= 5; ++n) {
        SCOPED_TRACE(n);
        parse(n);
        ASSERT_EQ(err.trimmed(), "") << cap.out();
        ASSERT_TRUE(extra::zmsdl.STMTOK) << cap.out();
        EXPECT_EQ(r.stnm(r.NUMST).trimmed(), named[static_cast<std::size_t>(n - 1)]);
    }
    // The third write finds S@xxxx1 for LAB again.
    const int lab = r.NUMST - 2;
    EXPECT_EQ(tokenItems(), (std::vector<std::string>{"op:BWRIT", "op:rv", "op:in", "rv:" + std::to_string(added::V12),
                                                      "el:1", "st:" + std::to_string(lab), "ln:-1", "op:EWRIT"}));
    EXPECT_EQ(r.stlb(lab).trimmed(), "Set S@xxxx1     for element LAB");
}

}  // namespace
