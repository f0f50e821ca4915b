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
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        if (l.empty() || l.starts_with("      character number ") || l.find("%% ") != std::string::npos) continue;
        if (l.find("xwrite") != std::string::npos || l.find("xdisplay") != std::string::npos) continue;
        if (l.find_first_not_of(" ?") == std::string::npos) continue;
        out.push_back(l);
    }
    return out;
}

struct WriteCase {
    std::string statement;
    // The explanations written, in order; none for an accepted statement.
    std::vector<std::string> messages;
    // The token stream (when not empty).
    std::vector<std::string> tokens;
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
         {R"( This coefficient "CP)", R"(" is a Postsim one, so is  only allowed in Postsim statements.)"}},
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
        if (write) EXPECT_EQ(results.objectKind, c.objectKind);
        if (!c.tokens.empty()) EXPECT_EQ(tokenItems(), c.tokens);
        EXPECT_EQ(results.firstToken, 1);
        EXPECT_EQ(results.lastToken, tokens.last);
    }
    err.clear();
}

}  // namespace
