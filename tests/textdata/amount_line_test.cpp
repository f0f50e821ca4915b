// The "how much data" line: lines accepted and refused with their
// messages and help block, recovery and batch mode, long lines; the line
// written in front of an array with its comment lines, and read back and
// checked against the array's size; the data-type test.
#include "textdata/amount_line.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "services/run_control.h"
#include "tests/common/scratch.h"
#include "tests/headerarray/ha_files.h"

namespace {

using services::FixedString;
using Lines = std::vector<std::string>;

// What txhmdf gave.
struct Got {
    std::array<int, 7> sizes{};
    // Starts at -1 so that a call which leaves the count alone shows up: even when no word is
    // read, the tests expect txhmdf to set it to 0.
    int nsizes = -1;
    std::string type, order, header, longName, coefficient;
    bool nothing = false, accepted = false, headerGiven = false, longGiven = false, coefficientGiven = false;
    std::string err;
    // One entry for each argument of the coefficient, holding the 1-based number of its set,
    // negative when the argument is a quoted element of that set, and 0 when unused. With sets COM
    // and REG, ("north":REG, COM) gives -2, 1, 0, 0, 0, 0, 0.
    std::array<int, 7> argumentSets{};
    // Seven fields of 12 characters, 84 in all, kept with their blanks so that the tests can see
    // which field a name landed in.
    std::string argumentNames;
};

// Runs txhmdf on small files and gathers its many output arguments into a Got. The captured output
// and err belong to the fixture and describe the latest call only, so a test has to look at
// shown() before it reads again.
class AmountLine : public ha_testing::HeaderArrayTest {
protected:
    // Reads the first line of a file holding TEXT; TYPE stated unless blank.
    Got read(const std::string& text, char type = ' ', bool argumentTest = false,
             const std::vector<std::string>& setNames = {}) {
        scratch.writeFile("data.txt", text);
        // The first read obtains a unit number and later reads open the rewritten file on that
        // same number. This works only because each read closes the unit before it returns.
        if (unit_ == 0) {
            unit_ = openText("data.txt", platform::OpenStatus::Old);
        } else {
            EXPECT_EQ(platform::openFile(unit_, "data.txt", platform::FileKind::Formatted, platform::OpenStatus::Old),
                      0);
        }
        const Got g = readFrom(unit_, type, argumentTest, setNames);
        closeFile(unit_);
        return g;
    }
    // 0 means that no unit has been obtained yet. It cannot stand for a file here, since txhmdf
    // refuses unit 0 and txphmd takes it as the terminal.
    int unit_ = 0;
    Got readFrom(int unit, char type = ' ', bool argumentTest = false, const std::vector<std::string>& setNames = {}) {
        // Both are emptied before the call, so text or an error left by an earlier case cannot
        // satisfy or spoil the expectations on this one.
        cap.clear();
        err.clear();
        Got g;
        // The widths are part of what is tested: a coefficient name is cut to 12 characters, while
        // a header over 4 or a long name over 70 is refused. The type starts as the stated letter,
        // or blank when none is stated.
        FixedString t(1, std::string(1, type)), order(3), header(4), longName(70), coefficient(12), names(84);
        std::string list;
        for (std::string n : setNames) {
            // The set names are handed over as one run of characters without separators, so each
            // must fill exactly 12. COM takes characters 0 to 11 and REG 12 to 23; an unpadded
            // name would shift all those after it.
            n.resize(12, ' ');
            list += n;
        }
        // A blank type doubles as "not stated" and turns the flag before it off. Without set names
        // the array view still gets a valid pointer, to a single blank, with a count of 0.
        textdata::txhmdf(unit, g.sizes, g.nsizes, type != ' ', t, order, g.nothing, g.accepted, g.headerGiven, header,
                         g.longGiven, longName, argumentTest, g.coefficientGiven,
                         services::CharArrayView{list.empty() ? " " : list.data(), 12, setNames.size()},
                         static_cast<int>(setNames.size()), static_cast<int>(setNames.size()), coefficient,
                         g.argumentSets, names, err);
        // Type and order are taken at full width, while header, long name and coefficient lose
        // their trailing blanks. The copies are needed because the fixed strings end with this
        // function.
        g.type = std::string(t.view());
        g.order = std::string(order.view());
        g.header = std::string(header.trimmed());
        g.longName = std::string(longName.trimmed());
        g.coefficient = std::string(coefficient.trimmed());
        g.err = std::string(err.trimmed());
        g.argumentNames = std::string(names.view());
        return g;
    }
    std::vector<int> sizesOf(const Got& g) const { return std::vector<int>(g.sizes.begin(), g.sizes.end()); }
    // The terminal's lines, each without the terminal's leading blank and
    // trailing blanks; blank lines left out.
    Lines shown() const {
        Lines out;
        // Only the first character goes, so a message's own indent stays in the expected text. The
        // call needs a line of at least one character, which leaving out blank lines provides.
        for (const std::string& l : textLines()) out.push_back(l.substr(1));
        return out;
    }
};

TEST_F(AmountLine, LinesAccepted) {
    // The comment line and the empty line come before the first word and are skipped without any
    // output. Reading starts at the third line.
    Got g = read("! a comment line\n\n 3 4 real row_order header \"ABCD\" longname \"Some values\" ;\n");
    EXPECT_EQ(g.err, "");
    EXPECT_TRUE(g.accepted);
    EXPECT_FALSE(g.nothing);
    EXPECT_EQ(g.nsizes, 2);
    EXPECT_EQ(sizesOf(g), (std::vector<int>{3, 4, 1, 1, 1, 1, 1}));
    EXPECT_EQ(g.type, "r");
    EXPECT_EQ(g.order, "row");
    EXPECT_TRUE(g.headerGiven);
    EXPECT_EQ(g.header, "ABCD");
    EXPECT_TRUE(g.longGiven);
    EXPECT_EQ(g.longName, "Some values");
    EXPECT_EQ(cap.out(), "");

    struct Case {
        std::string text;
        std::vector<int> sizes;
        int nsizes;
        std::string type, order;
    };
    // What is not stated is filled in: real for the type and row for the order, as in "1 2 3 4 5 6
    // 7 ;". For strings the length becomes the second size, so "5 strings length 12 ;" gives sizes
    // 5 and 12 and a count of 2. Upper and lower case are alike, commas part words as blanks do,
    // and the semicolon may stand on a later line. In "2 real ! 5 integer" the part after the
    // exclamation mark is ignored, so the count stays 1. A size of 0 is accepted.
    const std::vector<Case> cases{
        {"12 integer ;", {12}, 1, "i", "row"},
        {"5 strings length 12 ;", {5, 12}, 2, "c", "row"},
        {"2 3 4 spreadsheet ;", {2, 3, 4}, 3, "r", "sso"},
        {"3 4 real\n;\n", {3, 4}, 2, "r", "row"},
        {"3,4,real,row_order;", {3, 4}, 2, "r", "row"},
        {"3 4 REAL Col_Order ; junk after", {3, 4}, 2, "r", "col"},
        {"1 2 3 4 5 6 7 ;", {1, 2, 3, 4, 5, 6, 7}, 7, "r", "row"},
        {"0 real ;", {0}, 1, "r", "row"},
        {"4 String LENGTH 8;", {4, 8}, 2, "c", "row"},
        {"2 real ! 5 integer\n;", {2}, 1, "r", "row"},
        {"2 coefficient COEFFICIENT_LONGER ;", {2}, 1, "r", "row"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        g = read(c.text);
        EXPECT_EQ(g.err, "");
        EXPECT_TRUE(g.accepted);
        std::vector<int> want = c.sizes;
        // The sizes not given are expected to be 1, not 0, so {3, 4} becomes 3, 4, 1, 1, 1, 1, 1.
        want.resize(7, 1);
        EXPECT_EQ(sizesOf(g), want);
        EXPECT_EQ(g.nsizes, c.nsizes);
        EXPECT_EQ(g.type, c.type);
        EXPECT_EQ(g.order, c.order);
        EXPECT_EQ(cap.out(), "");
    }
    // g still holds the result of the last case in the table, so that case has to stay last. Its
    // 18-character name COEFFICIENT_LONGER is cut to the first 12.
    EXPECT_EQ(g.coefficient, "COEFFICIENT_");
    EXPECT_TRUE(g.coefficientGiven);

    // A long name holding " ; " keeps it; a line of exactly 500 characters.
    g = read("2 longname \"a ; b\" ;");
    EXPECT_EQ(g.longName, "a ; b");
    // 6 characters, 493 blanks and the semicolon make 500, the longest line that is accepted; the
    // semicolon sits in the last column that counts.
    const std::string five = "7 real" + std::string(493, ' ') + ";";
    ASSERT_EQ(five.size(), 500u);
    g = read(five + "\n");
    EXPECT_TRUE(g.accepted);
    EXPECT_EQ(g.sizes[0], 7);
}

TEST_F(AmountLine, TwoLinesInTurnOnOneFile) {
    // The file is opened here and not through read(), which would close it after one line and lose
    // the position that the second and third calls go on from.
    scratch.writeFile("data.txt", "2 real ; 1.0 2.0\n3 integer ;\n");
    const int unit = openText("data.txt", platform::OpenStatus::Old);
    Got g = readFrom(unit);
    EXPECT_EQ(g.sizes[0], 2);
    g = readFrom(unit);  // the rest of the first line is not read
    EXPECT_EQ(g.sizes[0], 3);
    EXPECT_EQ(g.type, "i");
    // Nothing is left on the file now. This is reported by the nothing flag while accepted stays
    // true, so a caller that tests accepted alone would take it for a line that was read.
    g = readFrom(unit);
    EXPECT_TRUE(g.nothing);
    EXPECT_TRUE(g.accepted);
    EXPECT_EQ(g.err, "");
    EXPECT_EQ(cap.out(), "");
}

TEST_F(AmountLine, EndOfFileBeforeAnyWord) {
    const Got g = read("! only comments\n\n   \n");
    EXPECT_TRUE(g.nothing);
    EXPECT_TRUE(g.accepted);
    // Comments, empty lines and lines of blanks do not count as words, so the end of the file is
    // met with no size found and no complaint is made.
    EXPECT_EQ(g.nsizes, 0);
    EXPECT_EQ(g.err, "");
    EXPECT_EQ(cap.out(), "");
}

// Every refusal of the line: the help block's parts chosen by the type
// letter known then, the message, and the line.
TEST_F(AmountLine, LinesRefused) {
    const Lines realPart{" For real or integer data, the expected format is",
                         "   <sizes>  <type>  <order>  <header>  <longname> ;",
                         "  where <sizes> is a list of 1 to 7 positive integers,",
                         "        <type> is either 'real' or 'integer', and",
                         "        <order> is either 'row_order', 'col_order' or 'spreadsheet'."};
    const Lines charPart{" For character string data, the expected format is",
                         "   <n1>  strings length <n2>  <header> <longname> ;",
                         "       where <n1> and <n2> are positive integers specifying respectively",
                         "     the number of strings and the length of each string."};
    // These lines close the help block whichever of the two parts came before, and the message
    // follows straight after them.
    const Lines always{"  <header> and <longname> are optional.",
                       " They take the form HEADER \"....\" and LONGNAME \".....\" respectively.",
                       " In all cases a semicolon ';' is required at the end.",
                       " Detailed syntax and examples are in QVD-4, Chapter 6.",
                       "  When reading \"amount of data\" information from a text file,"};
    struct Case {
        std::string text;
        std::string message;
        // Which parts of the help are expected. Both are shown while no type is known; once a type
        // has been read or stated, only the part for that type is shown.
        bool realHelp, charHelp;
        // The type letter given to the call. It chooses the help even when the line names no type:
        // "2 oranges ;" shows both parts when nothing is stated, but only the character part with
        // 'c'.
        char stated = ' ';
    };
    // Messages are compared letter for letter. Several cases sit just past a limit: 8 sizes
    // against 7, a header of 5 characters against 4, a long name of 71 against 70. 2147483648 is
    // one more than a 32-bit signed integer can hold, so it is treated as an unexpected word and
    // not as a size. For "2 integer strings ;" the type known at the refusal is still integer,
    // hence the help for real and integer data.
    const std::vector<Case> cases{
        {"3 4 real 5 ;", "found an integer after one of order, type etc was specified", true, false},
        {"1 2 3 4 5 6 7 8 ;", "found more than 7 sizes", true, true},
        {"1 2 3 integer ;", "more than 2 sizes were specified for integer data", true, false},
        {"2 3 strings length 4 ;", "more than one size was given before the word 'strings'", false, true},
        {"strings length 8 ;", "no sizes were specified", false, true},
        {"REAL Row_Order ;", "no sizes were specified", true, false},
        {"2 header \"ABCDE\" ;", "found header name with more than 4 characters", true, true},
        {"2 header \"\" ;", "did not expect two adjacent \"", true, true},
        {"2 header ABCD ;", "was expecting \"", true, true},
        {"2 header \"AB ;", "was expecting closing \"", true, true},
        {"2 longname \"" + std::string(71, 'n') + "\" ;", "found a long name with more than 70 characters", true,
         true},
        {"2 real integer ;", "type was specified twice", true, false},
        {"2 row_order col_order ;", "order found specified twice", true, true},
        {"2 integer strings ;", "Type already specified in character case", true, false},
        {"2 strings size 4 ;", "expecting 'length'", false, true},
        {"2 strings length x ;", "expecting integer to indicate length of each string", false, true},
        {"2 real coefficient ;", "no coefficient name was specified", true, false},
        {"2 oranges ;", "encoutered unexpected word 'oranges'", true, true},
        {"2 " + std::string(120, 'w') + " ;", "encoutered unexpected word '" + std::string(100, 'w') + "'", true,
         true},
        {"2 coefficient C word ;", "encoutered unexpected word 'word'", true, true},
        {"2147483648 real ;", "encoutered unexpected word '2147483648'", true, true},
        {"2 3 4 integer ;", "more than 2 sizes were specified for integer data", true, false, 'i'},
        {"2 oranges ;", "encoutered unexpected word 'oranges'", false, true, 'c'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Got g = read(c.text + "\n", c.stated);
        EXPECT_EQ(g.err, "");  // recovery mode
        EXPECT_FALSE(g.accepted);
        EXPECT_FALSE(g.nothing);
        // A refused line does not hand back what was read before the error: the type becomes "x"
        // unless the caller stated one, and the order becomes "xxx".
        EXPECT_EQ(g.type, c.stated == ' ' ? "x" : std::string(1, c.stated));
        EXPECT_EQ(g.order, "xxx");
        Lines want;
        if (c.realHelp) want.insert(want.end(), realPart.begin(), realPart.end());
        if (c.charHelp) want.insert(want.end(), charPart.begin(), charPart.end());
        want.insert(want.end(), always.begin(), always.end());
        // For short lines the whole output is compared, so an extra line would fail. For longer
        // ones only the help block and the first 60 characters of the message are looked for,
        // which leaves the layout of the long message and line open. Of the word of w's, 32 fall
        // within those 60.
        if (c.text.size() < 70) {
            want.push_back("  " + c.message + ".");
            want.push_back("Line: " + c.text);
            EXPECT_EQ(shown(), want) << cap.out();
        } else {
            EXPECT_TRUE(testing_support::containsRun(shown(), want)) << cap.out();
            EXPECT_TRUE(outContains(c.message.substr(0, 60))) << cap.out();
        }
    }
}

// The refusals without the help block: the data type the caller expects,
// the end of the file within the line, the coefficient's argument list.
TEST_F(AmountLine, RefusedWithoutTheHelpBlock) {
    struct Case {
        std::string text;
        char stated;
        Lines lines;
    };
    // "12 ;" names no type and so counts as real, which is why it fails when integers are
    // expected. When the file ends too early, the line shown is the last one that held words, "3 4
    // real", and not the comment after it.
    const std::vector<Case> cases{
        {"12 ;", 'i', {"Expected integer data but found real data on the file.", "Line: 12 ;"}},
        {"12 real ;", 'c', {"Expected character data but found real data on the file.", "Line: 12 real ;"}},
        {"2 strings length 4 ;", 'r',
         {"Expected real data but found character data on the file.", "Line: 2 strings length 4 ;"}},
        {"3 4 real\n! no end\n", ' ',
         {"  End of file reached unexpectedly while reading data from a text file.", "Line: 3 4 real"}},
        {"2 coefficient C (a,b ;", ' ', {" Expecting closing )", "Line: 2 coefficient C (a,b ;"}},
        {"2 coefficient C () ;", ' ', {" Did not expect adjacent brackets ()", "Line: 2 coefficient C () ;"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Got g = read(c.text + "\n", c.stated);
        EXPECT_FALSE(g.accepted);
        EXPECT_EQ(g.err, "");
        Lines got;
        // outLines() may hold blank lines, so those at both ends are dropped next; a blank line
        // between two messages would still make the comparison fail. Each line needs its leading
        // character, or substr would throw.
        for (const std::string& l : outLines()) got.push_back(std::string(services::trimRight(l.substr(1))));
        while (!got.empty() && got.front().empty()) got.erase(got.begin());
        while (!got.empty() && got.back().empty()) got.pop_back();
        EXPECT_EQ(got, c.lines) << cap.out();
    }
}

TEST_F(AmountLine, TheCoefficientsArgumentList) {
    // Not tested: the list is only shown.
    Got g = read("2 3 coefficient C (COM,REG) ;");
    EXPECT_TRUE(g.accepted);
    EXPECT_TRUE(g.coefficientGiven);
    EXPECT_EQ(g.coefficient, "C");
    EXPECT_EQ(shown(), (Lines{" Coefficient = C (COM,REG)."}));
    // Tested without set names: the coefficient is dropped.
    g = read("2 3 coefficient C (COM,REG) ;", ' ', true);
    EXPECT_TRUE(g.accepted);
    EXPECT_FALSE(g.coefficientGiven);
    EXPECT_EQ(shown(), (Lines{" Coefficient = C (COM,REG).", " No sets defined for coefficients."}));
    // Tested with set names: the sets' numbers, and the elements named with
    // their sets.
    g = read("2 3 coefficient C (REG,com) ;", ' ', true, {"COM", "REG"});
    EXPECT_TRUE(g.accepted);
    EXPECT_TRUE(g.coefficientGiven);
    EXPECT_EQ(g.err, "");
    EXPECT_EQ(g.argumentSets, (std::array<int, 7>{2, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(g.argumentNames, std::string(84, ' '));
    // The quoted element makes its set number negative and its name goes into the first
    // 12-character field: 5 letters and 79 blanks make the 84.
    g = read("2 3 coefficient C (\"north\":REG, COM) ;", ' ', true, {"COM", "REG"});
    EXPECT_TRUE(g.accepted);
    EXPECT_EQ(g.argumentSets, (std::array<int, 7>{-2, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(g.argumentNames, "north" + std::string(79, ' '));
    EXPECT_EQ(shown(), (Lines{" Coefficient = C (\"north\":REG, COM)."}));
    // A list in error refuses the line after the list's own report.
    struct Case {
        std::string list;
        Lines lines;
    };
    // The question mark stands under the place where the list went wrong: in "(COM REG)" five
    // blanks put it under the R, where a comma was due, and in the second list eight blanks put it
    // under the closing bracket.
    const std::vector<Case> cases{
        {"(COM REG)", {"(COM REG)", "     ?", "Expected ',' or ')'.", " Error in syntax for coefficient information"}},
        {"(\"north\")", {"(\"north\")", "        ?", "Expected ':' and setname.",
                         " Error in syntax for coefficient information"}},
        {"(NOSUCH REG)", {"(NOSUCH REG)", " ?", "Unknown set name 'NOSUCH'.",
                          " Error in set names for coefficient information"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        const std::string line = "2 3 coefficient C " + c.list + " ;";
        g = read(line + "\n", ' ', true, {"COM", "REG"});
        EXPECT_FALSE(g.accepted);
        EXPECT_EQ(g.err, "");
        // The coefficient is shown before its list is checked, so this line is expected first even
        // for a list in error; the list's report follows and the line from the file ends the
        // output.
        Lines wanted{" Coefficient = C " + c.list + "."};
        wanted.insert(wanted.end(), c.lines.begin(), c.lines.end());
        wanted.push_back("Line: " + line);
        EXPECT_EQ(shown(), wanted) << cap.out();
    }
}

TEST_F(AmountLine, LongLines) {
    // Text reaching column 501, and text far beyond column 512 after blanks.
    const std::vector<std::string> longLines{"2 real" + std::string(494, ' ') + ";",
                                             "2 real" + std::string(520, ' ') + "; " + std::string(70, 'x')};
    for (const std::string& line : longLines) {
        SCOPED_TRACE(line.size());
        const Got g = read(line + "\n");
        EXPECT_FALSE(g.accepted);
        EXPECT_TRUE(outContains("Unable to read the file since the")) << cap.out();
        EXPECT_TRUE(outContains("above line from the file has more than 500 characters.")) << cap.out();
        EXPECT_TRUE(outContains("Please modify the file to break this line into shorter lines.")) << cap.out();
        // The length is reported by its own message, so the help on the format must not appear
        // with it.
        EXPECT_FALSE(outContains("the expected format is"));
    }
    // A comment past column 500 does not count.
    const Got g = read("2 real ;" + std::string(600, ' ') + "! " + std::string(50, 'c') + "\n");
    EXPECT_TRUE(g.accepted);
}

TEST_F(AmountLine, BatchModeAndTheUnit) {
    // Recovery is switched off, so the same bad word that leaves err blank in the refusal tests
    // now has to set it.
    services::qvsrec(false);
    Got g = read("2 oranges ;\n");
    EXPECT_EQ(g.err, "E-Unexpected input in non-recovery mode");
    EXPECT_TRUE(traced("TXHMDF"));
    // A mistake in the user's text is traced but brings no advice; that is expected only for
    // internal errors, such as the unit refused below.
    EXPECT_FALSE(advised());

    // The flags do not show this failure: nothing and accepted both come back true with a count of
    // 0, exactly as at the end of a file. Only err tells the two apart.
    g = readFrom(0);
    EXPECT_EQ(g.err, "E-Unexpected ACTUN");
    EXPECT_TRUE(advised());
    EXPECT_EQ(g.nsizes, 0);
    EXPECT_TRUE(g.nothing);
    EXPECT_TRUE(g.accepted);
}

// The data-type test.
TEST_F(AmountLine, DataTypes) {
    bool same = false;
    textdata::qvcdt('r', 'r', same, err);
    EXPECT_TRUE(same);
    EXPECT_EQ(cap.out(), "");
    // Two valid but different types are an ordinary mismatch: same goes false and a message is
    // shown, but err stays blank.
    textdata::qvcdt('i', 'c', same, err);
    EXPECT_FALSE(same);
    EXPECT_TRUE(hasLine(" Expected integer data but found character data on the file.")) << cap.out();
    EXPECT_EQ(err.trimmed(), "");
    // Letters outside the known types are internal errors with a separate code for each argument.
    // The test is case-sensitive, so 'R' is refused although 'r' is valid.
    for (const auto& [expected, found, text] : std::vector<std::tuple<char, char, std::string>>{
             {'x', 'r', "E-Unexpected EXTP"}, {'r', 'R', "E-Unexpected NEWTP"}}) {
        err.clear();
        cap.clear();
        textdata::qvcdt(expected, found, same, err);
        EXPECT_EQ(err.trimmed(), text);
        EXPECT_TRUE(advised());
        EXPECT_TRUE(traced("QVCDT"));
    }
}

}  // namespace

namespace {

// One call of txphmd.
struct Call {
    // The tables name these fields in designated initializers, which must follow the order of
    // declaration, so moving a field here can stop them compiling. The defaults write a single
    // real number.
    std::string action = "w";
    std::string type = "r";
    // An initializer has to give all seven sizes: those left out of the braces would become 0,
    // which counts as a size of its own, and not 1.
    std::array<int, 7> sizes{1, 1, 1, 1, 1, 1, 1};
    std::string order = "row";
    bool unitDimension = false, solutionLayout = false, keepAll = false, sizeKnown = true, headerLine = false;
    bool elementNames = true;
    // In the expected files this appears only in the spreadsheet forms, as in "2:3:4:5:"; the
    // other orders put blanks between the sizes.
    char separator = ',';
};

// What txphmd gave.
struct Done {
    bool reading = false, writing = false, terminal = false, exact = false, accepted = false;
    // positions gives, for each size that is kept, its 1-based place in the original seven, and 0
    // after the last one.
    std::array<int, 7> compressed{}, positions{};
    int ncompressed = 0;
    std::string order, err;
};

// Adds txphmd to the reading fixture. It is tested in both directions, writing the line in front
// of an array and reading one back to compare it with the array's sizes.
class AmountLineWriter : public AmountLine {
protected:
    Done call(const Call& c, int unit) {
        Done d;
        // The order goes both ways: it enters as the caller's choice and, on reading, comes back
        // as what the file says, so "row" turns into "col" for a col_order line.
        FixedString order(3, c.order);
        // err is passed on as it stands, so callers that check it after an earlier failure have to
        // clear it first. The long name's trailing blanks are there to be dropped: the header case
        // expects "A long name" with the quote right after it.
        textdata::txphmd(c.action, unit, c.type, c.sizeKnown, c.keepAll, order, c.separator, c.solutionLayout,
                         c.unitDimension, c.sizes, d.reading, d.writing, d.terminal, d.compressed, d.ncompressed,
                         d.positions, c.elementNames, d.exact, d.accepted, c.headerLine, "HEAD", "A long name   ", err);
        d.order = std::string(order.view());
        d.err = std::string(err.trimmed());
        return d;
    }
    // The file written by C.
    std::string written(const Call& c) {
        const int unit = openText("out.txt");
        err.clear();
        const Done d = call(c, unit);
        EXPECT_EQ(d.err, "");
        EXPECT_TRUE(d.writing);
        // The unit is closed before the file is read back, so that all the text written is in it.
        closeFile(unit);
        return testing_support::ScratchDir::readFile("out.txt");
    }
};

TEST_F(AmountLineWriter, Writing) {
    struct Case {
        std::string name;
        Call call;
        std::string file;
    };
    // Each case gives the whole file. Sizes of 1 are dropped, so {2, 1, 3} is written as "2 3",
    // unless keepAll asks for "2 1 3"; when all are 1, a single 1 remains. More than two sizes in
    // a spreadsheet order are described as matrices: {2, 3, 4, 5} makes 4 x 5 = 20 of size 2x3. In
    // the row and column comments here, reals with element names have at most 4 entries per line,
    // and integers, or reals without names, 5.
    const std::vector<Case> cases{
        {"3 by 4 real", {.sizes = {3, 4, 1, 1, 1, 1, 1}},
         " \n ! (Entries are written one \"row\" at a time - maximum of 4 per line.)\n \n 3 4  real row_order;\n"},
        {"5 integers", {.type = "i", .sizes = {5, 1, 1, 1, 1, 1, 1}}, " \n 5  integer ;\n"},
        {"2 by 3 spreadsheet", {.sizes = {2, 3, 1, 1, 1, 1, 1}, .order = "sso"}, " \n 2,3, real spreadsheet;\n"},
        {"1 by 5 unit dimension", {.sizes = {1, 5, 1, 1, 1, 1, 1}, .unitDimension = true},
         " \n ! Showing this as an array of size 5\n \n 5  real ;\n"},
        {"column order, integers", {.type = "i", .sizes = {2, 1, 3, 1, 1, 1, 1}, .order = "col"},
         " \n ! (Entries are written one \"column\" at a time - maximum of 5 per line.)\n \n 2 3  integer col_order;\n"},
        {"row, solution layout", {.sizes = {2, 3, 1, 1, 1, 1, 1}, .solutionLayout = true},
         " \n ! Solutions in columns (max of 4/line) - each row is a different component\n \n 2 3  real row_order;\n"},
        {"col, solution layout", {.sizes = {2, 3, 1, 1, 1, 1, 1}, .order = "col", .solutionLayout = true},
         " \n ! Solutions in rows, each column is a different component (max of 4/line),\n \n 2 3  real col_order;\n"},
        {"sso, solution layout", {.sizes = {2, 3, 1, 1, 1, 1, 1}, .order = "sso", .solutionLayout = true},
         " \n ! Solutions in columns - each row is a different component\n \n 2,3, real spreadsheet;\n"},
        {"spreadsheet matrices", {.sizes = {2, 3, 4, 5, 1, 1, 1}, .order = "sso", .separator = ':'},
         " \n ! (The next array is shown as 20 matrices - each of size 2x3.)\n \n 2:3:4:5: real spreadsheet;\n"},
        {"sse matrices, no line", {.sizes = {2, 3, 4, 1, 1, 1, 1}, .order = "sse", .elementNames = false},
         " \n ! (The next array is shown as 4 matrices - each of size 2x3.)\n"},
        {"kept dimensions", {.sizes = {2, 1, 3, 1, 1, 1, 1}, .keepAll = true, .elementNames = false},
         " \n ! (Entries are written one \"row\" at a time - maximum of 5 per line.)\n \n 2 1 3  real row_order;\n"},
        {"header line", {.type = "c", .sizes = {4, 1, 1, 1, 1, 1, 1}, .headerLine = true},
         " \n 4   header \"HEAD\" longname\n \"A long name\" ;\n"},
        {"a single number", {}, " \n 1  real ;\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(written(c.call), c.file);
    }
}

TEST_F(AmountLineWriter, CompressedSizes) {
    const int unit = openText("out.txt");
    // Only sizes of 1 are dropped, and the 0 stays: 4, 0 and 3 remain, from places 2, 4 and 5.
    Done d = call({.sizes = {1, 4, 1, 0, 3, 1, 1}}, unit);
    EXPECT_EQ(d.ncompressed, 3);
    EXPECT_EQ(d.compressed, (std::array<int, 7>{4, 0, 3, 1, 1, 1, 1}));
    EXPECT_EQ(d.positions, (std::array<int, 7>{2, 4, 5, 0, 0, 0, 0}));
    // With keepAll the ones before and between the larger sizes stay, but the two at the end still
    // do not count, which gives 5 and not 7.
    d = call({.sizes = {1, 4, 1, 0, 3, 1, 1}, .keepAll = true}, unit);
    EXPECT_EQ(d.ncompressed, 5);
    EXPECT_EQ(d.compressed, (std::array<int, 7>{1, 4, 1, 0, 3, 1, 1}));
}

TEST_F(AmountLineWriter, Reading) {
    struct Case {
        std::string name;
        std::string file;
        Call call;
        bool accepted, exact;
        std::string order;
        std::vector<std::string> lines;
    };
    // accepted and exact are separate answers. "3 1 4" matches 3x4 once the 1 is dropped, so it is
    // accepted but not exact, while "3 5" is neither. An empty file is refused here, although
    // txhmdf itself accepts it as holding nothing. A wrong type leaves the order as "xxx".
    const std::vector<Case> cases{
        {"exact", "3 4 real col_order ;", {.action = "r", .sizes = {3, 4, 1, 1, 1, 1, 1}}, true, true, "col", {}},
        {"sizes of 1 dropped", "3 1 4 real ;", {.action = "r", .sizes = {3, 4, 1, 1, 1, 1, 1}}, true, false, "row",
         {}},
        {"another size", "3 5 real ;", {.action = "r", .sizes = {3, 4, 1, 1, 1, 1, 1}}, false, false, "row", {}},
        {"nothing on the file", "! nothing\n", {.action = "r", .sizes = {3, 1, 1, 1, 1, 1, 1}}, false, false, "row",
         {"  There is no \"how much data\" information on the file."}},
        {"another type", "3 integer ;", {.action = "r", .sizes = {3, 1, 1, 1, 1, 1, 1}}, false, false, "xxx",
         {" Expected real data but found integer data on the file."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scratch.writeFile("in.txt", c.file);
        const int unit = openText("in.txt", platform::OpenStatus::Old);
        cap.clear();
        err.clear();
        const Done d = call(c.call, unit);
        // A size or type that does not match is reported through accepted only; err stays blank.
        EXPECT_EQ(d.err, "");
        EXPECT_TRUE(d.reading);
        EXPECT_FALSE(d.terminal);
        EXPECT_EQ(d.accepted, c.accepted);
        EXPECT_EQ(d.exact, c.exact);
        EXPECT_EQ(d.order, c.order);
        // A case without lines leaves the output unchecked; it does not claim that nothing was
        // shown.
        if (!c.lines.empty()) {
            EXPECT_TRUE(testing_support::containsRun(textLines(), c.lines)) << cap.out();
        }
        closeFile(unit);
    }
    // The size is not compared when it is not known.
    scratch.writeFile("in.txt", "3 5 real ;");
    const int unit = openText("in.txt", platform::OpenStatus::Old);
    const Done d = call({.action = "r", .sizes = {3, 4, 1, 1, 1, 1, 1}, .sizeKnown = false}, unit);
    EXPECT_TRUE(d.accepted);

    // From the terminal: only the size is announced.
    cap.clear();
    // Unit 0 is the terminal. No line is read, so the array is accepted as it is, and its sizes
    // are shown without the 1, as 3x4.
    const Done t = call({.action = "r", .sizes = {3, 1, 4, 1, 1, 1, 1}}, 0);
    EXPECT_TRUE(t.terminal);
    EXPECT_TRUE(t.accepted);
    EXPECT_EQ(textLines(), (Lines{"  Expecting input of an array of size 3x4"}));
}

TEST_F(AmountLineWriter, InternalErrors) {
    struct Case {
        Call call;
        int unit;
        std::string error;
    };
    // An unknown size is an internal error when writing and also when reading from the terminal,
    // where nothing else could supply it; reading from a file allows it. The "sho" case has to
    // stay last, because the check after the loop looks at the output it leaves behind.
    const std::vector<Case> cases{
        {{.action = "x"}, 0, "E-Unexpected ACTTP"},
        {{.type = "d"}, 0, "E-Unexpected RQDTP"},
        {{.sizeKnown = false}, 0, "E-Unexpected KNOWSZ"},
        {{.action = "r", .sizeKnown = false}, 0, "E-Unexpected KNOWSZ"},
        {{.sizes = {2, 3, 1, 1, 1, 1, 1}, .order = "sho"}, 0, "E-Unexpected DFTOPT"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        cap.clear();
        err.clear();
        EXPECT_EQ(call(c.call, c.unit).err, c.error);
        EXPECT_TRUE(advised());
        EXPECT_TRUE(traced("TXPHMD"));
    }
    // "sho" has its own layout comment before the refusal.
    EXPECT_TRUE(hasLine("  ! (A maximum of 4 entries are written per line.)")) << cap.out();
}

}  // namespace
