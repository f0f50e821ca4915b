// The model descriptions of the Auxiliary-file writer: the reader of the
// format and its syntax errors, the counts derived from the tables, every
// rule of the check (one faulty description each, refused with its line
// and exit status 1, nothing written), and the auxwrite program.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/common/scratch.h"
#include "tests/headerarray/ha_files.h"
#include "tests/models/test_models.h"
#include "tools/auxwrite/builders.h"
#include "tools/auxwrite/description.h"

namespace {

using auxwrite::Breaches;
using auxwrite::Description;
namespace fs = std::filesystem;

// Tests the path of a model description from text to files. The small helpers build a text and
// read it into a Description plus a list of breaches; later tests pass that through derive to the
// record and array lists, or give a whole file to describeAndWrite or the program itself. The
// tests of the check start from the lines of kSound and spoil one at a time, so the line numbers
// expected depend on the order of that list.
Description read(const std::string& text, Breaches& errors) {
    std::istringstream in(text);
    return auxwrite::readDescription(in, errors);
}

// LINES joined, one a line.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& l : lines) text += l + "\n";
    return text;
}

// The fixture supplies the scratch member. The tests write a file through it and then open it by
// its bare name, so they rely on the scratch directory being the current one.
class DescriptionTest : public ha_testing::HeaderArrayTest {};

// ---- The format ---------------------------------------------------------------

TEST_F(DescriptionTest, ValuesQuotesListsCommentsAndDefaults) {
    // The reader reports faults by adding to this list, so a test looks here to learn whether the
    // text was accepted.
    Breaches errors;
    const Description d = read(joined({
                                   "! a comment line",
                                   "",
                                   "stamp \"12:00 ! not a comment\"   ! a comment",
                                   "information pulsar.min",
                                   "flags 17 8",
                                   "gsen 1 2 3 4 5 6 7 8",
                                   "displays 3",
                                   "assertions 4",
                                   "generation n",
                                   "nucs 5",
                                   "coefficient CSNM=\"A B\" CSTN=1,2 CSLB=\"x=1, y=2\"",
                                   "coefficient CSNM=Z CSTN=",
                                   "set STNM=S STEL=a,\"b c\" ELST=f SZUB=2 ELAD=1",
                                   "read RDAG=1,2,3,4,5,6,7",
                                   "complementarity CPCH=\"   X\"",
                               }),
                               errors);
    // The message is built only when the assertion fails, which is when the list has a front
    // element to format.
    ASSERT_TRUE(errors.empty()) << auxwrite::formatBreach("", errors.front());
    // An exclamation mark inside quotes belongs to the value; the one after the closing quote
    // starts a comment.
    EXPECT_EQ(d.head.stamp, "12:00 ! not a comment");
    EXPECT_EQ(d.tables.stamp, d.head.stamp);
    EXPECT_EQ(d.head.informationFile, "pulsar.min");
    // Flags are numbered from 1 in the text and from 0 in the array, so "flags 17 8" sets elements
    // 16 and 7.
    EXPECT_TRUE(d.head.flags[16] && d.head.flags[7]);
    EXPECT_FALSE(d.head.flags[0]);
    // The eight gsen integers fill elements 0 to 7 in order, so the last one, 8, stands in element
    // 7.
    EXPECT_EQ(d.head.sizes[7], 8);
    // The displays line sets the ninth count and the assertions line the thirteenth, which are
    // elements 8 and 12.
    EXPECT_EQ(d.head.counts[8], 3);
    EXPECT_EQ(d.head.counts[12], 4);
    EXPECT_EQ(d.tables.ch90cd, "n");
    EXPECT_EQ(d.tables.nucs, 5);
    EXPECT_EQ(d.tables.csnam, (std::vector<std::string>{"A B", "Z"}));
    // The number of argument sets of each row: two for CSTN=1,2, and none for the empty value of
    // the second row, which is an empty list and not an error.
    EXPECT_EQ(d.tables.csnind, (std::vector<std::int32_t>{2, 0}));
    EXPECT_EQ(d.tables.cslb.front(), "x=1, y=2");
    // The defaults of a coefficient row.
    EXPECT_EQ(d.tables.cstp, (std::vector<std::string>{"r", "r"}));
    EXPECT_EQ(d.tables.csow.front(), "n");
    EXPECT_EQ(d.tables.csmpdm.front(), 0);
    EXPECT_EQ(d.tables.stel, (std::vector<std::string>{"a", "b c"}));
    // Counts the names given in STEL, so the quoted "b c" is one element and the set has two.
    EXPECT_EQ(d.elementCounts, (std::vector<std::int32_t>{2}));
    EXPECT_EQ(d.tables.rdarg.front()[6], 7);
    // The complementarity line gives no CPIN, so its eleven integers default to 0; the last of
    // them is looked at here.
    EXPECT_EQ(d.tables.cpint.front()[10], 0);
    // Leading blanks inside quotes are part of the value and must not be trimmed.
    EXPECT_EQ(d.tables.cpchar.front(), "   X");
    // Blank and comment lines count too: the first coefficient is the eleventh line of the text
    // although it is only the ninth with content.
    EXPECT_EQ(d.lines.coefficients, (std::vector<int>{11, 12}));
    EXPECT_EQ(d.lines.head.at("flags"), 5);
}

TEST_F(DescriptionTest, SyntaxErrorsNameTheirLine) {
    struct Case {
        const char* name;
        std::string line;
        std::string item;
    };
    // The item expected is the offending key where there is one, otherwise the keyword of the
    // line, and "line" when a quote is left open or a key stands where the keyword belongs. The
    // value 2147483648 is one more than a signed 4-byte integer can hold.
    const std::vector<Case> cases = {
        {"unknown keyword", "sets STNM=A", "sets"},
        {"unknown key", "set STNM=A SIZE=3", "SIZE"},
        {"value without a key", "set A", "set"},
        {"key given twice", "set STNM=A STNM=B", "STNM"},
        {"not a number", "set SZUB=three", "SZUB"},
        {"number beyond 4 bytes", "set SZUB=2147483648", "SZUB"},
        {"list for a number", "set SZUB=1,2", "SZUB"},
        {"text too long", "set STNM=ABCDEFGHIJKLM", "STNM"},
        {"letter too long", "coefficient CSTP=re", "CSTP"},
        {"element name too long", "set STEL=a,ABCDEFGHIJKLM", "STEL"},
        {"quote not closed", "set STNM=\"A", "line"},
        {"seven READ integers", "read RDAG=1,2", "RDAG"},
        {"eleven complementarity integers", "complementarity CPIN=1", "CPIN"},
        {"head line twice", "stamp again", "stamp"},
        {"flag beyond 17", "flags 8 18", "flags"},
        {"two values for one", "displays 1 2", "displays"},
        {"eight GSEN integers", "gsen 1 2 3", "gsen"},
        {"stamp too long", "information \"" + std::string(513, 'x') + "\"", "information"},
        {"logical neither y nor n", "setrecord EXPRESSION=t", "EXPRESSION"},
        {"field of unknown type", "record I=1 X=2", "X"},
        {"field without type", "record 5", "record"},
        {"logical field", "record L=1", "L"},
        {"header type", "header NAME=CSRC TYPE=2R", "TYPE"},
        {"header matrix not filled", "header NAME=TSFN TYPE=2I ROWS=2 VALUES=1,2,3", "VALUES"},
        {"header string length", "header NAME=TBFL LENGTH=2 VALUES=abc", "LENGTH"},
        {"keyword given as a key", "a=b", "line"},
    };
    for (const Case& c : cases) {
        // Adds the name of the case to a failure message, since all cases share the same
        // assertions.
        SCOPED_TRACE(c.name);
        Breaches errors;
        // The faulty line is always the third, after a good line and a comment, so the expected
        // number 3 also shows that comments are counted. The stamp in the first line is what makes
        // the "stamp again" case a repetition.
        read(joined({"stamp once", "! line 2", c.line}), errors);
        // Guards the calls of front() below. It ends the whole test, so the cases after one that
        // reports nothing are not run.
        ASSERT_FALSE(errors.empty());
        // Only the first breach is compared; a case may cause further ones.
        EXPECT_EQ(errors.front().line, 3);
        EXPECT_EQ(errors.front().item, c.item);
    }
}

TEST_F(DescriptionTest, TheCountsAreDerivedFromTheTables) {
    const Description d = test_models::modelDescription("simulation.model");
    // NUMCS, NUMVC, NUMEQ, NUMFL, NUMST, NUMSS, NUMRD, NUMWR, count 9,
    // NVCSTN, NEQSTN, NCSSTN, count 13, NUMTR, NUMCP.
    EXPECT_EQ(d.head.counts, (std::array<std::int32_t, 15>{2, 3, 2, 2, 7, 4, 2, 1, 0, 3, 1, 3, 0, 1, 1}));
    // NUMIG, NUMRIG, NUMCMV; the condensed and backsolved variables and
    // their argument entries.
    EXPECT_EQ(d.head.actions, (std::array<std::int32_t, 3>{15, 3, 1}));
    EXPECT_EQ(d.head.condensation, (std::array<std::int32_t, 4>{1, 1, 1, 1}));
    // The model has two files, the fourth count above, and so three letters.
    EXPECT_EQ(d.tables.fludst, (std::vector<std::string>{"y", "n", "n"}));

    // Without "flus", one "n" per file and one more.
    Breaches errors;
    // Neither line says anything of "flus", so the letters compared below are those that derive
    // fills in for two files.
    Description plain = read(joined({"file FLLN=A", "file FLLN=B"}), errors);
    auxwrite::derive(plain);
    EXPECT_EQ(plain.tables.fludst, (std::vector<std::string>{"n", "n", "n"}));
}

TEST_F(DescriptionTest, RecordsAfterTheHeadAndFurtherHeaders) {
    Breaches errors;
    Description d = read(joined({
                             "set STNM=A SZUB=0",
                             "setrecord SETNO=1 NAME=A",
                             "record C2=rd I=-3 L=y",
                             "header NAME=TSFN TYPE=2I ROWS=2 COLUMNS=2 VALUES=1,2,3,4 LONG=\"four values\"",
                             "header NAME=CSRC VALUES=ab,c",
                         }),
                         errors);
    ASSERT_TRUE(errors.empty());
    // The record and array lists are built from the description after derive, the order a new test
    // should keep.
    auxwrite::derive(d);
    const auxwrite::RecordList records = auxwrite::statementRecords(d);
    // The statement records begin with those of the head. Taking their number from headRecords
    // keeps the positions below right if the head changes its length.
    const std::size_t head = auxwrite::headRecords(d.head).size();
    ASSERT_EQ(records.size(), head + 4);
    EXPECT_EQ(auxwrite::recordBytes(records[head]), "BCBC");
    EXPECT_EQ(auxwrite::recordBytes(records[head + 1]), "    st");
    EXPECT_EQ(auxwrite::recordBytes(records[head + 3]),
              auxwrite::recordBytes(auxwrite::dataRecord(
                  {auxwrite::text("rd", 2), auxwrite::integer(-3), auxwrite::logical(true)})));
    const auxwrite::ArrayList arrays = auxwrite::tableArrays(d);
    // Arrays from "header" lines stand at the end in the order given, so the first of the two is
    // next to last.
    const auxwrite::TableArray& matrix = arrays[arrays.size() - 2];
    EXPECT_EQ(matrix.header, "TSFN");
    EXPECT_EQ(matrix.type, "2I");
    EXPECT_EQ(matrix.rows, 2);
    EXPECT_EQ(matrix.columns, 2);
    EXPECT_EQ(matrix.longName, "four values");
    const auxwrite::TableArray& texts = arrays.back();
    EXPECT_EQ(texts.header, "CSRC");
    // The line gives neither TYPE nor LENGTH: the values are taken as strings and the length is
    // that of the longest, "ab". The shorter "c" is kept without padding.
    EXPECT_EQ(texts.length, 2u);
    EXPECT_EQ(texts.strings, (std::vector<std::string>{"ab", "c"}));
}

// ---- The check ---------------------------------------------------------------

// A description that passes the check; each case below breaks one rule.
const std::vector<std::string> kSound = {
    "stamp \"12:00:00 01-APR-2008\"",                    // 1
    "flags 8",                                           // 2
    "capabilities 0 0 0 0 0",                            // 3
    "action IGTP=rd CSRI=1",                             // 4
    "coefficient CSNM=A CSTN=1",                         // 5
    "coefficient CSNM=M CSTN=1 CSTP=i CSMD=1 CSMC=2",    // 6
    "set STNM=F SZUB=2 ELAD=1 ELST=f STEL=a,b",          // 7
    "set STNM=G SZUB=1 ELAD=3 ELST=f STEL=c",            // 8
    "set STNM=U SZUB=3",                                 // 9
    "subset SSLS=2 SSBS=1",                              // 10
    "file FLLN=IN",                                      // 11
    "read RDFN=1",                                       // 12
    "transfer TRF1=1 TRF2=-1",                           // 13
    "write WRFN=-1",                                     // 14
    "variable VCNM=v VSTN=1",                            // 15
    "equation EQNM=e ESTN=3",                            // 16
    "setrecord SETNO=1 SIZE=2",                          // 17
    "nrecord SSNO=1 SMALL=2 BIG=1",                      // 18
    "crecord A=1 B=2 CHAIN=1",                           // 19
};

// The files a description writes with the stem "model".
bool written() { return fs::exists("model.axs") || fs::exists("model.axt"); }

TEST_F(DescriptionTest, ASoundDescriptionIsWritten) {
    scratch.writeFile("sound.model", joined(kSound));
    std::ostringstream err;
    // Success means status 0 and, as the next line checks, no output at all on the error stream.
    EXPECT_EQ(auxwrite::describeAndWrite("sound.model", "model", err), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_TRUE(fs::exists("model.axs") && fs::exists("model.axt"));

    // The files are replaced.
    const auto size = fs::file_size("model.axt");
    std::vector<std::string> more = kSound;
    // One more header makes the text file longer, so a file left over from the first run would
    // fail the size comparison below.
    more.push_back("header NAME=TBFL VALUES=extra");
    scratch.writeFile("sound.model", joined(more));
    EXPECT_EQ(auxwrite::describeAndWrite("sound.model", "model", err), 0);
    EXPECT_GT(fs::file_size("model.axt"), size);
}

// Runs the full path from file to report once for each faulty variant of kSound. A case replaces
// one line, adds lines at the end, or both, and states where the fault must be reported.
TEST_F(DescriptionTest, EveryBreachIsRefusedWithItsLine) {
    struct Case {
        const char* name;
        // The line replaced (0: none) and its new text; lines added at the end.
        int line;
        std::string text;
        std::vector<std::string> added;
        // The line and item reported.
        int reported;
        std::string item;
    };
    const std::vector<Case> cases = {
        // Set numbers.
        {"argument set 0", 5, "coefficient CSNM=A CSTN=0", {}, 5, "coefficient 1 CSTN"},
        {"argument set beyond the sets", 5, "coefficient CSNM=A CSTN=1,4", {}, 5, "coefficient 1 CSTN"},
        {"variable's argument set", 15, "variable VCNM=v VSTN=4", {}, 15, "variable 1 VSTN"},
        {"equation's argument set", 16, "equation EQNM=e ESTN=0", {}, 16, "equation 1 ESTN"},
        {"small set 0", 10, "subset SSLS=0 SSBS=1", {}, 10, "subset 1 SSLS"},
        {"big set beyond the sets", 10, "subset SSLS=2 SSBS=4", {}, 10, "subset 1 SSBS"},
        {"mapping domain below 0", 6, "coefficient CSNM=M CSTN=1 CSTP=i CSMD=-1", {}, 6, "coefficient 2 CSMD"},
        {"mapping codomain beyond the sets", 6, "coefficient CSNM=M CSTN=1 CSTP=i CSMC=4", {}, 6,
         "coefficient 2 CSMC"},
        // File numbers.
        {"set's file below the terminal", 9, "set STNM=U STEF=-2", {}, 9, "set 3 STEF"},
        {"set's file beyond the files", 9, "set STNM=U STEF=2", {}, 9, "set 3 STEF"},
        {"subset's file", 10, "subset SSLS=2 SSBS=1 SSEF=2", {}, 10, "subset 1 SSEF"},
        {"READ's file", 12, "read RDFN=2", {}, 12, "read 1 RDFN"},
        {"WRITE's file", 14, "write WRFN=-2", {}, 14, "write 1 WRFN"},
        {"TRANSFER from the terminal", 13, "transfer TRF1=-1 TRF2=1", {}, 13, "transfer 1 TRF1"},
        {"TRANSFER to a file beyond the files", 13, "transfer TRF1=1 TRF2=2", {}, 13, "transfer 1 TRF2"},
        {"TRANSFER to another file's update", 13, "transfer TRF1=1 TRF2=-2", {}, 13, "transfer 1 TRF2"},
        {"FLUS not one more than the files", 0, "", {"flus y"}, 20, "flus"},
        // Actions.
        {"more rd actions than READs", 0, "", {"action IGTP=rd CSRI=2"}, 20, "action 2 IGTP"},
        {"rd action without coefficient", 4, "action IGTP=rd", {}, 4, "action 1 CSRI"},
        {"rd action's coefficient beyond them", 4, "action IGTP=rd CSRI=3,1", {}, 4, "action 1 CSRI"},
        {"rd action's coefficient 0", 4, "action IGTP=rd CSRI=0", {}, 4, "action 1 CSRI"},
        // Letters.
        {"CSOW", 5, "coefficient CSNM=A CSTN=1 CSOW=\" \"", {}, 5, "coefficient 1 CSOW"},
        {"CSTP", 5, "coefficient CSNM=A CSTN=1 CSTP=d", {}, 5, "coefficient 1 CSTP"},
        {"FLSM", 11, "file FLLN=IN FLSM=t", {}, 11, "file 1 FLSM"},
        // Elements.
        {"first fixed set not at 1", 7, "set STNM=F SZUB=2 ELAD=2 ELST=f STEL=a,b", {}, 7, "set 1 ELAD"},
        {"fixed sets not consecutive", 8, "set STNM=G SZUB=1 ELAD=4 ELST=f STEL=c", {}, 8, "set 2 ELAD"},
        {"fixed set's SZUB below 0", 8, "set STNM=G SZUB=-1 ELAD=3 ELST=f", {}, 8, "set 2 SZUB"},
        {"fewer element names than SZUB", 7, "set STNM=F SZUB=2 ELAD=1 ELST=f STEL=a", {}, 7, "set 1 STEL"},
        {"more element names than SZUB", 8, "set STNM=G SZUB=1 ELAD=3 ELST=f STEL=c,d", {}, 8, "set 2 STEL"},
        {"ELAD of a set not fixed", 9, "set STNM=U SZUB=3 ELAD=4", {}, 9, "set 3 ELAD"},
        {"element names of a set not fixed", 9, "set STNM=U SZUB=1 STEL=x", {}, 9, "set 3 STEL"},
        // Records.
        {"SET record's number", 17, "setrecord SETNO=2 SIZE=2", {}, 17, "SET record 1"},
        {"SET record's size", 17, "setrecord SETNO=1 SIZE=3", {}, 17, "SET record 1"},
        {"more SET records than sets", 0, "",
         {"setrecord SETNO=2 SIZE=1", "setrecord SETNO=3 SIZE=3", "setrecord SETNO=4"}, 22, "SET record 4"},
        {"N-record's number", 18, "nrecord SSNO=2 SMALL=2 BIG=1", {}, 18, "subset record 1"},
        {"N-record's small set", 18, "nrecord SSNO=1 SMALL=0 BIG=1", {}, 18, "subset record 1"},
        {"I-record's number", 18, "irecord SSNO=0 SMALL=2 BIG=1", {}, 18, "subset record 1"},
        {"I-record's big set", 18, "irecord SSNO=1 SMALL=2 BIG=4", {}, 18, "subset record 1"},
        {"C-record's sets", 19, "crecord A=0 B=2 CHAIN=1", {}, 19, "subset record 2"},
        {"C-record's chain too long", 19, "crecord A=1 B=2 CHAIN=1,1", {}, 19, "subset record 2"},
        {"C-record's chain not a subset", 19, "crecord A=1 B=2 CHAIN=2", {}, 19, "subset record 2"},
        // Flags.
        {"flag 7", 2, "flags 7 8", {}, 2, "flags"},
        {"flag 2 without 4", 2, "flags 2 14", {}, 2, "flags"},
        {"flag 2 without 14", 2, "flags 2 4", {}, 2, "flags"},
        {"flag 9 with 2", 2, "flags 2 4 9 14", {}, 2, "flags"},
        {"flag 13 with 2", 2, "flags 2 4 13 14", {}, 2, "flags"},
        {"capability 1 without flag 4", 3, "capabilities 1 0 0 0 0", {}, 3, "capabilities"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that the faults of earlier cases do not add up.
        std::vector<std::string> lines = kSound;
        // Line numbers start at 1 and the vector at 0. Replacing a line in place leaves the
        // numbers of all others as they were; 0 leaves every line of kSound unchanged.
        if (c.line > 0) lines[static_cast<std::size_t>(c.line - 1)] = c.text;
        lines.insert(lines.end(), c.added.begin(), c.added.end());
        scratch.writeFile("faulty.model", joined(lines));
        std::ostringstream err;
        EXPECT_EQ(auxwrite::describeAndWrite("faulty.model", "model", err), 1);
        const std::string expected = "faulty.model:" + std::to_string(c.reported) + ": " + c.item + ": ";
        // Only the file name, line and item are compared. The wording after them may change
        // without touching this table, and the full text is shown when the comparison fails.
        EXPECT_EQ(err.str().substr(0, expected.size()), expected) << err.str();
        // Nothing in this loop removes output files, so if one case wrongly writes them, the cases
        // after it fail here as well.
        EXPECT_FALSE(written());
    }
}

// ---- The program -----------------------------------------------------------------

// Runs the auxwrite program with ARGS, its standard error into the file
// "stderr.txt"; answers the exit status.
int runProgram(const std::string& args) {
    // The shell sends the errors to a file that each run replaces, so a test must read it before
    // the next run. The answer of std::system is a wait status and has to be unpacked; -1 stands
    // for an abnormal end and matches no status expected below.
    const int status = std::system((std::string(AUXWRITE_EXE) + " " + args + " 2>stderr.txt").c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(DescriptionTest, TheProgramWritesTheFilesOrReportsWithExitStatus1) {
    scratch.writeFile("sound.model", joined(kSound));
    EXPECT_EQ(runProgram("sound.model model"), 0);
    EXPECT_EQ(testing_support::ScratchDir::readFile("stderr.txt"), "");
    EXPECT_TRUE(fs::exists("model.axs") && fs::exists("model.axt"));
    // The files of the good run must go, or written() further down would find them and blame the
    // faulty runs.
    fs::remove("model.axs");
    fs::remove("model.axt");

    std::vector<std::string> faulty = kSound;
    faulty[4] = "coefficient CSNM=A CSTN=9";
    faulty[8] = "set STNM=U SZUB=three";
    scratch.writeFile("faulty.model", joined(faulty));
    EXPECT_EQ(runProgram("faulty.model model"), 1);
    EXPECT_EQ(testing_support::ScratchDir::readFile("stderr.txt"),
              "faulty.model:9: SZUB: \"three\" is not a 4-byte integer\n");
    faulty[8] = kSound[8];
    scratch.writeFile("faulty.model", joined(faulty));
    EXPECT_EQ(runProgram("faulty.model model"), 1);
    EXPECT_EQ(testing_support::ScratchDir::readFile("stderr.txt"),
              "faulty.model:5: coefficient 1 CSTN: argument set 9 is not within 1 to 3\n");
    EXPECT_FALSE(written());

    // A file that cannot be read has no line to name, so the message goes from the file name
    // straight to the item.
    EXPECT_EQ(runProgram("missing.model model"), 1);
    EXPECT_EQ(testing_support::ScratchDir::readFile("stderr.txt"), "missing.model: file: cannot be read\n");
    // A missing argument is answered with 2, which sets a wrong call apart from a refused
    // description.
    EXPECT_EQ(runProgram("sound.model"), 2);
}

}  // namespace
