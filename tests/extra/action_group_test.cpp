// The "3t" group of a read, write or display written from token streams
// laid out by hand: each path of the walk and of the argument checks,
// compared with the typed groups of the read, write and display executor's
// tests; then the walk's and the checks' errors.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "extra/action_writers.h"
#include "extra/parser_state.h"
#include "tests/extra/action_writer_fixture.h"
#include "tests/pulsar/read_write_records.h"
#include "tools/auxwrite/builders.h"

namespace {

using extra_testing::ActionWriterTest;
using read_write_testing::Action;
namespace added = extra_testing::added;

// The action number handed to zmcd3t. cmWrite() puts the same value in igno, so the two sides of
// each comparison carry the same number.
constexpr int kGroupAction = 40;
// The model's logical files: INFILE (1), an old Header Array file, and
// OUTTXT (2), a new text file.
constexpr int kHeaderArrayFile = 1, kTextFile = 2;
// A one-element set inside COM, added by the tests that need it, and its
// subset declaration.
constexpr int kOneElementSet = 17, kOneElementSubset = 6;

// Holds the steps shared by the tests below. groupOf() runs zmcd3t over a token stream and reads
// back the records it wrote, while expected() builds the bytes of the same group from a typed
// Action. Tests start from cmWrite() and change the fields in which their case differs, so a new
// default there shifts the expectation of nearly every case.
class ActionGroupTest : public ActionWriterTest {
protected:
    // Further objects of the test's model.
    virtual std::string moreModel() const { return ""; }
    // The model is loaded here and not in a constructor, so that the call of moreModel() reaches
    // the override of a derived fixture.
    void SetUp() override {
        ActionWriterTest::SetUp();
        load("", moreModel());
        // zmcd3t's surroundings keep their own count of subset declarations in nssbfi. It is set
        // after load(), when NUMSS has its value for this model, and has to be set again by code
        // that adds a declaration later.
        extra::nssbfi = tables::rvinc5.NUMSS;
    }
    // The group of CODE from the stream ITEMS (see stream()).
    std::vector<std::string> groupOf(const std::string& code, const std::vector<std::string>& items,
                                     const extra::ReadWriteResults& results = defaultResults(),
                                     const extra::ReadWriteSwitches& switches = {}) {
        // The tokens must be laid out before the call, since zmcd3t takes them from the fixture's
        // token tables. The error text is not cleared here: a caller that runs several failing
        // streams clears err between them.
        stream(items);
        const int unit = newExsFile();
        extra::zmcd3t(kGroupAction, unit, code, results, tables::rvinc1, tables::rvinc5, tokens, switches, err);
        // The records are read back from the same unit even when zmcd3t failed, which lets a test
        // check that a refused action wrote nothing.
        return exsRecords(unit);
    }
    // These values pair with cmWrite(): text with comtxt, postsim with postsim, and formLetter
    // with ifhdr. Change one side and the other must follow. The read letter and number are left
    // to the tests of reads.
    static extra::ReadWriteResults defaultResults() {
        extra::ReadWriteResults p;
        p.text = "info";
        p.postsim = 'n';
        p.formLetter = 'a';
        return p;
    }
    // The typed group of A after its "3t" record.
    static std::vector<std::string> expected(const Action& a) {
        // The tag record comes first, so the records of the typed group start at index 1 of the
        // result. ASetMappingByElementNames relies on this when it replaces one record by its
        // index.
        auxwrite::RecordList records{auxwrite::tag("3t")};
        for (const auxwrite::Record& r : read_write_testing::recordsOf(a)) records.push_back(r);
        return bytesOf(records);
    }
    // A write of coefficient CM (3, over COM) to the terminal.
    static Action cmWrite() {
        // The file number -1 matches the token "ln -1", and kind 't' serves the terminal and text
        // files alike. The cases for a Header Array file go through onHeaderArrayFile(), and
        // displays set file 0 with a blank kind.
        Action a;
        a.igtype = "wr";
        a.igno = kGroupAction;
        a.actp = 's';
        a.obno = added::CM;
        a.argset = {added::COM};
        a.flno = a.nwflno = -1;
        a.flkind = 't';
        a.header = a.headr2 = "";
        a.cstp = 'r';
        a.obname = "CM";
        a.prelim = 'y';
        a.rdtxor = "???";
        a.txsep = ' ';
        a.readno = 0;
        a.every = ' ';
        a.comtxt = "info";
        a.postsim = 'n';
        a.ifhdr = 'a';
        a.longName = " ";
        return a;
    }
    // A on the Header Array file with HEADER.
    static Action onHeaderArrayFile(Action a, const std::string& header) {
        // A is taken by value, so the caller's action stays as it was. The header goes into both
        // header fields, and the two text-format fields come from the file's entry in the run
        // tables instead of the terminal's values in cmWrite().
        a.flno = a.nwflno = kHeaderArrayFile;
        a.flkind = 'h';
        a.header = a.headr2 = header;
        a.rdtxor = std::string(tables::rvinc5.fltoo(kHeaderArrayFile).view());
        a.txsep = tables::rvinc5.flspsp(kHeaderArrayFile)[0];
        return a;
    }
    // The one-element set ONE (element c2 of COM) declared inside COM.
    void addOneElementSet() {
        // The set is written straight into the run tables, so the checks come first: the model
        // must hold exactly 16 sets, and both tables must have room. A failed ASSERT leaves just
        // this helper, not the test that called it. With the nested sets of MappingReadTest loaded
        // the first check would fail.
        tables::RunTables& r = tables::rvinc5;
        ASSERT_EQ(r.NUMST, kOneElementSet - 1);
        ASSERT_GE(r.MMNST, kOneElementSet);
        ASSERT_GE(r.MMNSS, kOneElementSubset);
        r.NUMST = kOneElementSet;
        r.stnm(kOneElementSet).assign("ONE");
        r.sttp(kOneElementSet).assign("n");
        r.stelst(kOneElementSet).assign("f");
        r.szub(kOneElementSet) = 1;
        // The set has no element names of its own. Its start is one past that of COM, so its
        // single element is the second name of COM's list.
        r.elad(kOneElementSet) = r.elad(added::COM) + 1;
        r.NUMSS = kOneElementSubset;
        // Declaration 6 names the small set first and the large one second. The walk needs this
        // link to accept set 17 where COM is the declared argument set.
        r.ssltsn(kOneElementSubset) = kOneElementSet;
        r.ssbgsn(kOneElementSubset) = added::COM;
        // The copy made in SetUp() dates from before this declaration, so it is brought up to
        // date.
        extra::nssbfi = r.NUMSS;
    }
};

// Writes, displays and reads whose records are those of the executor's
// typed groups.
TEST_F(ActionGroupTest, GroupsOfHandMadeStreams) {
    // ITEMS is the token stream and GROUP builds the action it should produce. CODE is the group's
    // type and also decides in the loop whether the read results are filled in.
    struct Case {
        std::string name;
        std::string code;
        std::vector<std::string> items;
        std::function<Action()> group;
    };
    // The stream gives this name followed by "MM", 72 characters in all, and the expected action
    // holds the first 70, so the case shows where a long name is cut.
    const std::string longest(70, 'L');
    const std::vector<Case> cases{
        {"whole coefficient to a Header Array file", "wr",
         {"op:BWRIT", "op:rv", "op:in", "ar 2", "ln 1", "hd:ABCD", "lg:Values by region", "op:EWRIT"},
         [] {
             // Coefficient 2 has two arguments, hence two argument sets, and differs from CM in
             // being marked as held on disk.
             Action a = onHeaderArrayFile(cmWrite(), "ABCD");
             a.obno = 2;
             a.argset = {added::COM, added::REG};
             a.obname = "VAL";
             a.ondisk = true;
             a.longName = "Values by region";
             return a;
         }},
        {"a header of two characters, a long name of 70 and more", "wr",
         {"op:BWRIT", "op:rv", "op:in", "ar 3", "ln 1", "hd:AB", "lg:" + longest + "MM", "op:EWRIT"},
         [longest] {
             Action a = onHeaderArrayFile(cmWrite(), "AB");
             a.longName = longest;
             return a;
         }},
        {"to the terminal", "wr", {"op:BWRIT", "op:rv", "op:in", "ar 3", "ln -1", "op:EWRIT"}, [] { return cmWrite(); }},
        {"to a text file", "wr", {"op:BWRIT", "op:rv", "op:in", "ar 3", "ln 2", "op:EWRIT"},
         [] {
             // The token "ln 2" changes the file numbers and the text-format fields. No header
             // token follows, so both header fields stay empty as for the terminal.
             Action a = cmWrite();
             a.flno = a.nwflno = kTextFile;
             a.rdtxor = std::string(tables::rvinc5.fltoo(kTextFile).view());
             a.txsep = tables::rvinc5.flspsp(kTextFile)[0];
             return a;
         }},
        {"display of a whole coefficient", "ds", {"op:BDISP", "ar 3", "op:EDISP"},
         [] {
             // A display has no "ln" token: its file numbers are 0, its file kind is blank, and
             // the long-name length is 1.
             Action a = cmWrite();
             a.igtype = "ds";
             a.flno = a.nwflno = 0;
             a.flkind = ' ';
             a.lnlen = 1;
             return a;
         }},
        {"quantified over the declared set", "wr",
         {"op:BWRIT", "op:ALL", "in 1", "st 1", "op:rv", "op:in", "rv 3", "in 1", "op:EALL", "ln -1", "op:EWRIT"},
         [] {
             // Index 1 runs over set 1, which is CM's own argument set, so no subset map is
             // needed. The argument is then recorded as 0, meaning an index and not a fixed
             // element; the next case has "el 2" and records 2.
             Action a = cmWrite();
             a.actp = 'c';
             a.ieint = {0};
             return a;
         }},
        {"an element of the declared set", "wr",
         {"op:BWRIT", "op:rv", "op:in", "rv 3", "el 2", "st 1", "ln -1", "op:EWRIT"},
         [] {
             Action a = cmWrite();
             a.actp = 'c';
             a.ieint = {2};
             return a;
         }},
        {"quantified over a subset", "wr",
         {"op:BWRIT", "op:ALL", "in 1", "st 2", "op:rv", "op:in", "rv 3", "in 1", "op:EALL", "ln -1", "op:EWRIT"},
         [] {
             // Set 2 is smaller than the declared set, so the action becomes type 'S' and carries
             // the way up: one subset map, found in declaration 1.
             Action a = cmWrite();
             a.actp = 'S';
             a.ieint = {0};
             a.dataSets = {added::MARG};
             a.nssmap = {1};
             a.list = {1};
             return a;
         }},
        {"quantified over an intertemporal subset", "ds",
         {"op:BDISP", "op:ALL", "in 4", "st 6", "rv 12", "in 4", "op:EALL", "op:EDISP"},
         [] {
             // For an intertemporal subset the map count is negative: -1 with declaration 3, where
             // an ordinary subset gives 1. Displays also leave out the two operators that follow
             // "op:BWRIT" in a write.
             Action a = cmWrite();
             a.igtype = "ds";
             a.flno = a.nwflno = 0;
             a.flkind = ' ';
             a.lnlen = 1;
             a.obno = added::VA;
             a.obname = "VA";
             a.argset = {added::ALLT};
             a.actp = 'S';
             a.ieint = {0};
             a.dataSets = {6};
             a.nssmap = {-1};
             a.list = {3};
             return a;
         }},
        {"a set", "wr", {"op:BWRIT", "op:st", "op:in", "ar -2", "ln 1", "hd:SETW", "lg:", "op:EWRIT"},
         [] {
             // A negative object number stands for a set, so "ar -2" is set 2. A set has no
             // argument sets, and the empty "lg:" token leaves the long name blank.
             Action a = onHeaderArrayFile(cmWrite(), "SETW");
             a.obno = -added::MARG;
             a.argset = {};
             a.cstp = 's';
             a.obname = "MARG";
             a.every = 'n';
             return a;
         }},
        {"all sets", "wr", {"op:BWRIT", "ar -1", "ln 1", "hd:xXaS", "lg:", "op:EWRIT"},
         [] {
             // The number -1 selects all sets and not set 1, which is why the object name is empty
             // and the type letter is a capital 'S'. The mixed case of the header must come
             // through unchanged.
             Action a = onHeaderArrayFile(cmWrite(), "xXaS");
             a.obno = -1;
             a.argset = {};
             a.cstp = 'S';
             a.obname = "";
             a.every = 'n';
             return a;
         }},
        {"a read", "rd", {"op:BREAD", "ar 3", "ln 1", "hd:CMRD", "op:EREAD"},
         [] {
             // The letter 'q' and the number 7 come from the read results set in the loop below,
             // not from the stream.
             Action a = onHeaderArrayFile(cmWrite(), "CMRD");
             a.igtype = "rd";
             a.prelim = 'q';
             a.readno = 7;
             return a;
         }},
        {"a read of a text file", "rd", {"op:BREAD", "ar 3", "ln 2", "op:EREAD"},
         [] {
             // A read of a text file keeps the file number in flno but has 0 in nwflno. The second
             // header field holds the file number right-justified in four characters, so file 2
             // gives three blanks and a 2.
             Action a = cmWrite();
             a.igtype = "rd";
             a.flno = kTextFile;
             a.nwflno = 0;
             a.headr2 = "   2";
             a.rdtxor = std::string(tables::rvinc5.fltoo(kTextFile).view());
             a.txsep = tables::rvinc5.flspsp(kTextFile)[0];
             a.prelim = 'q';
             a.readno = 7;
             return a;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        extra::ReadWriteResults p = defaultResults();
        // Writes and displays keep the defaults, since their expected actions hold prelim 'y' and
        // readno 0 from cmWrite().
        if (c.code == "rd") {
            p.readLetter = 'q';
            p.readNumber = 7;
        }
        EXPECT_EQ(groupOf(c.code, c.items, p), expected(c.group()));
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(terminalLines(), std::vector<std::string>{});
    }
}

// A read of updated values writes the long name "Updated value"; a read
// whose letter is "f" takes a long name from the stream but writes none.
TEST_F(ActionGroupTest, ReadsOfUpdatedValuesAndWithALongName) {
    // The letter 'y' is also the prelim value of cmWrite(), so the expected action needs a new
    // read number but no new letter.
    extra::ReadWriteResults p = defaultResults();
    p.readLetter = 'y';
    p.readNumber = 3;
    Action a = onHeaderArrayFile(cmWrite(), "CMRD");
    a.igtype = "rd";
    a.readno = 3;
    a.updmod = true;
    // The length of "Updated value", which is 13 characters. The stream has no "lg:" token; the
    // text comes from the update mode set by the switches.
    a.lnlen = 13;
    // The typed group stops short of the long name in a read, so its record is appended by hand.
    // WANT is built before A is altered for the second half of the test.
    std::vector<std::string> want = expected(a);
    want.push_back(auxwrite::recordBytes(auxwrite::dataRecord({auxwrite::text("Updated value", 13)})));
    EXPECT_EQ(groupOf("rd", {"op:BREAD", "ar 3", "ln 1", "hd:CMRD", "op:EREAD"}, p, {true, true, true}), want);
    EXPECT_EQ(err.trimmed(), "");

    // Here the switches are back at their defaults and the stream supplies "Long". Its length 4 is
    // still recorded in the group although no record with the text follows.
    p.readLetter = 'f';
    a.updmod = false;
    a.prelim = 'f';
    a.lnlen = 4;
    EXPECT_EQ(groupOf("rd", {"op:BREAD", "ar 3", "ln 1", "hd:CMRD", "lg:Long", "op:EREAD"}, p), expected(a));
    EXPECT_EQ(err.trimmed(), "");
}

// A set mapping written by element names: IGTYPE "wm" with its MAP record.
TEST_F(ActionGroupTest, ASetMappingByElementNames) {
    // The operator "op:el" in place of "op:in" asks for element names, and with coefficient 1, a
    // set mapping, the group's type changes from "wr" to "wm".
    const std::vector<std::string> records =
        groupOf("wr", {"op:BWRIT", "op:rv", "op:el", "ar 1", "ln 1", "hd:MAPH", "lg:Mapping", "op:EWRIT"});
    ASSERT_EQ(err.trimmed(), "");
    Action a = onHeaderArrayFile(cmWrite(), "MAPH");
    a.igtype = "wm";
    a.obno = 1;
    a.obname = "MAP";
    a.cstp = 'i';
    a.longName = "Mapping";
    // Index 0 is the "3t" record, so index 2 is the second record of the typed group. It is
    // replaced because it must name the mapping's domain COM and its range REG, followed by 7, the
    // length of "Mapping".
    std::vector<std::string> want = expected(a);
    // The MAP record with its LN.
    want[2] = auxwrite::recordBytes(auxwrite::dataRecord({auxwrite::text("c", 1), auxwrite::integer(1),
                                                          auxwrite::text("MAP", 12), auxwrite::integer(added::COM),
                                                          auxwrite::integer(added::REG), auxwrite::integer(7)}));
    EXPECT_EQ(records, want);
}

// An element given through a one-element set inside the declared set
// becomes an index over that set.
TEST_F(ActionGroupTest, AnElementThroughAOneElementSet) {
    // The set must exist before the stream is walked, since the stream refers to it by number 17.
    addOneElementSet();
    Action a = cmWrite();
    a.actp = 'S';
    a.ieint = {0};
    a.dataSets = {kOneElementSet};
    a.nssmap = {1};
    a.list = {kOneElementSubset};
    // Element 1 of ONE is not turned into element 2 of COM. The argument is recorded as 0 with set
    // 17 and declaration 6, unlike "el 2" of set 1, which gives type 'c' and the element number
    // itself.
    EXPECT_EQ(groupOf("wr", {"op:BWRIT", "op:rv", "op:in", "rv 3", "el 1", "st 17", "ln -1", "op:EWRIT"}),
              expected(a));
    EXPECT_EQ(err.trimmed(), "");
}

// The walk's and the checks' errors: each ends the routine with the trace
// line for ZMCD3T, all but five after the internal-error advice.
TEST_F(ActionGroupTest, Errors) {
    // The last three members have defaults, so a case states them just where it needs them. EDIT
    // changes the model tables right before the run, not when the list of cases is built.
    struct Case {
        std::string code;
        std::vector<std::string> items;
        std::string error;
        bool advice = true;
        extra::ReadWriteSwitches switches{};
        std::function<void()> edit = [] {};
    };
    const std::vector<std::string> endWrite{"ln -1", "op:EWRIT"};
    // Wraps the middle tokens in a write to the terminal, so that a case shows the tokens that
    // matter for its error. Cases whose fault lies in the file, header or end tokens spell out the
    // whole stream.
    auto write = [&](std::vector<std::string> middle) {
        std::vector<std::string> items{"op:BWRIT"};
        items.insert(items.end(), middle.begin(), middle.end());
        items.insert(items.end(), endWrite.begin(), endWrite.end());
        return items;
    };
    tables::ModelTables& m = tables::rvinc1;
    // Several cases stop at a limit or at the state of the walk: reusing index 1 while it is
    // active, opening eight nested "op:ALL" groups, or using index 5 without opening it. Others
    // pass the walk and fail in the argument checks, such as "st 3" where set 3 is not a subset of
    // the declared set.
    const std::vector<Case> cases{
        {"xx", {"op:BWRIT"}, "E-Unexpected type"},
        {"wr", {"op:BWRIT"}, "E-Expected read in update mode", true, {true, true, true}},
        {"wr", {"op:BDISP", "ar 3", "op:EDISP"}, "E-Expected begin operators"},
        {"ds", {"op:BDISP", "ln 1", "op:EDISP"}, "E-Expected AR, CS or ALL", false},
        {"wr", write({"op:xx", "op:in", "ar 3"}), "E-Unexpected TKOP for type of write: xx"},
        {"wr", write({"op:rv", "op:zz", "ar 3"}), "E-Unexpected TKOP for WRMAPC: zz"},
        {"wr", write({"op:ALL", "in 1", "st 1", "rv 3", "in 1", "op:EALL"}),
         "E-Expect WRTYPEREC and WRMPACREC true for complicated write"},
        {"wr", write({"op:ALL", "in 1", "st 1", "op:ALL", "in 1", "st 1", "op:rv", "op:in", "rv 3", "in 1",
                      "op:EALL", "op:EALL"}),
         "E-Index is already active", false},
        {"wr",
         write({"op:ALL", "in 1", "st 1", "op:ALL", "in 2", "st 1", "op:ALL", "in 3", "st 1", "op:ALL", "in 4",
                "st 1", "op:ALL", "in 5", "st 1", "op:ALL", "in 6", "st 1", "op:ALL", "in 7", "st 1", "op:ALL", "in 8",
                "st 1"}),
         "E-TPINSK too large"},
        {"wr", write({"op:rv", "op:in", "rv 0"}), "E-Expect CSNO > 0"},
        {"wr", {"op:BWRIT", "op:rv", "op:in", "ar 3", "hd:ABCD", "op:EWRIT"}, "E-Expecting a logical file name"},
        {"wr", {"op:BWRIT", "op:rv", "op:in", "ar 3", "ln 1", "lg:x", "op:EWRIT"}, "E-Expecting a header"},
        {"wr", {"op:BWRIT", "op:rv", "op:in", "ar 3", "ln 1", "hd:ABCD", "op:EWRIT"}, "E-Expecting long name"},
        {"wr", {"op:BWRIT", "op:rv", "op:in", "ar 3", "ln -1", "op:EDISP"}, "E-Expected end operator"},
        {"rd", {"op:BREAD", "ar -3", "ln 1", "hd:ABCD", "op:EREAD"}, "E-Unexpected CSNO"},
        {"wr", write({"op:rv", "op:in", "rv 3", "in 5"}), "E-Index not active"},
        {"wr", write({"op:rv", "op:in", "rv 3", "i* 1"}), "E-Unexpected value of INEL(I)S"},
        {"wr", write({"op:ALL", "in 1", "st 3", "op:rv", "op:in", "rv 3", "in 1", "op:EALL"}), "E-Expect subset"},
        {"wr", write({"op:rv", "op:in", "rv 3", "el 2", "st 2"}), "E - ZMSCEN check failed"},
        {"wr", write({"op:rv", "op:in", "rv 3", "el 1", "st 13"}), "E - ZMSCEN check - not a subset"},
        {"wr", write({"ar 3"}), "E-Expect WRTYPEREC,WRMAPCREC for write"},
        {"wr", write({"op:rv", "op:el", "ar 3"}), "E-WRMAP problem"},
        {"ds", {"op:BDISP", "ar 3", "op:EDISP"}, "E-Cannot handle more than 7 arguments", true, {},
         [&m] { m.csnind(added::CM) = 8; }},
        {"rd", {"op:BREAD", "ar 2", "ln 1", "hd:ABCD", "op:EREAD"}, "E-Reads of int coeff of at most 2 dim only",
         true, {}, [&m] {
             // Coefficient 2 is made an integer one with three arguments, one more than a read of
             // an integer coefficient may have. The stream alone could not reach this check.
             m.csnind(2) = 3;
             m.cstp(2).assign("i");
         }},
        {"wr",
         write({"op:ALL", "in 1", "st 1", "op:ALL", "in 2", "st 3", "op:ALL", "in 3", "st 1", "op:rv", "op:in", "rv 2",
                "in 1", "in 2", "in 3", "op:EALL", "op:EALL", "op:EALL"}),
         "E-Only simple write of int coeff of dim 3 plus allowed", true, {}, [&m] {
             // The same change as for the read, but now with three quantified arguments, because a
             // simple write of such a coefficient is allowed.
             m.csnind(2) = 3;
             m.cstp(2).assign("i");
         }},
        {"rd",
         {"op:BREAD", "op:ALL", "in 1", "st 1", "op:ALL", "in 2", "st 3", "rv 2", "in 1", "in 2", "op:EALL", "op:EALL",
          "ln 1", "hd:ABCD", "op:EREAD"},
         "E-Routine should not be called"},
    };
    // The edits change shared tables, so the original values are kept and put back at the start of
    // each round. The type is copied into a string because a view would show the edited text. The
    // last case has no edit, so the tables end as they began.
    const std::int32_t csnind3 = m.csnind(added::CM), csnind2 = m.csnind(2);
    const std::string cstp2(m.cstp(2).view());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        m.csnind(added::CM) = csnind3;
        m.csnind(2) = csnind2;
        m.cstp(2).assign(cstp2);
        c.edit();
        groupOf(c.code, c.items, defaultResults(), c.switches);
        const std::vector<std::string> lines = terminalLines();
        EXPECT_EQ(err.trimmed(), c.error);
        // Compared for equality, so a case fails both when the advice is absent and when it
        // appears without being expected.
        EXPECT_EQ(adviceAmong(lines), c.advice) << testing::PrintToString(lines);
        EXPECT_TRUE(testing_support::containsRun(lines, {"  (ERROR RETURN FROM ROUTINE: ZMCD3T)"}))
            << testing::PrintToString(lines);
        // This message does not say which token was met, so the routine prints the token's type as
        // well: "ln" from the stream "op:BDISP", "ln 1".
        if (c.error == "E-Expected AR, CS or ALL") {
            EXPECT_TRUE(testing_support::containsRun(lines, {R"(TKTP="ln")"})) << testing::PrintToString(lines);
        }
        // Without this the next case would start with the error of this one.
        err.clear();
    }
}

// Seven sets nested one inside the other below COM, N1 the largest, and
// TMAP, a set mapping from the intertemporal ALLT to REG.
const std::string kNestedSubsetsModel = R"(
set STNM=N1 SZUB=3 ELST=r STLB="Inside COM"
set STNM=N2 SZUB=3 ELST=r STLB="Inside N1"
set STNM=N3 SZUB=3 ELST=r STLB="Inside N2"
set STNM=N4 SZUB=3 ELST=r STLB="Inside N3"
set STNM=N5 SZUB=3 ELST=r STLB="Inside N4"
set STNM=N6 SZUB=3 ELST=r STLB="Inside N5"
set STNM=N7 SZUB=3 ELST=r STLB="Inside N6"
subset SSLS=17 SSBS=1
subset SSLS=18 SSBS=17
subset SSLS=19 SSBS=18
subset SSLS=20 SSBS=19
subset SSLS=21 SSBS=20
subset SSLS=22 SSBS=21
subset SSLS=23 SSBS=22
coefficient CSNM=TMAP CSTN=5 CSTP=i CSMD=5 CSMC=3 CSLB="Mapping of times to regions"
)";
// These are positions in the tables, so they depend on the order of the lines above. The base
// model has 16 sets, which makes N1 set 17 and N7 set 23. Adding a set or coefficient ahead of
// these shifts the numbers, and the "SSLS" and "SSBS" values with them.
constexpr int kN1 = 17, kN6 = 22, kN7 = 23, kMap = 1, kTimeMap = 13, kFwdt = 6;

// Reads of a set mapping by element names, written as an "me" group.
class MappingReadTest : public ActionGroupTest {
protected:
    // The base SetUp() picks this text up when it loads the model, before it copies the number of
    // subset declarations.
    std::string moreModel() const override { return kNestedSubsetsModel; }
    // The flag mappingByElements selects the "me" group. With the other values alone the same
    // stream gives a "3t" group, as the end of RecordsLaidOutByHand shows.
    static extra::ReadWriteResults byElements() {
        extra::ReadWriteResults p = defaultResults();
        p.readLetter = 'q';
        p.readNumber = 4;
        p.mappingByElements = true;
        return p;
    }
    // The subset declaration whose small set is SMALL.
    static int declarationOf(int small) {
        // Declarations count from 1, and the first match is taken. If there is none, the test is
        // marked as failed but goes on with 0, which is no declaration.
        for (int k = 1; k <= tables::rvinc5.NUMSS; ++k)
            if (tables::rvinc5.ssltsn(k) == small) return k;
        ADD_FAILURE() << "no declaration of set " << small;
        return 0;
    }
    // The chain of declarations from set SMALL up DEPTH subset maps.
    static std::vector<std::int32_t> chainFrom(int small, int depth) {
        // Each step looks up the declaration of the current set and moves to its large set. From
        // N6 with depth 6 it goes through N6, N5, N4, N3, N2 and N1 and ends at COM. DEPTH must
        // not exceed the number of declarations up to the top, and depth 0 gives an empty chain.
        std::vector<std::int32_t> chain;
        for (int set = small; static_cast<int>(chain.size()) < depth;) {
            chain.push_back(declarationOf(set));
            set = tables::rvinc5.ssbgsn(chain.back());
        }
        return chain;
    }
};

// A read of a whole mapping, of one element, over a subset by one map or
// six (the most), over an intertemporal subset, and from a text file:
// each the code record "me" and its record laid out field by field.
TEST_F(MappingReadTest, RecordsLaidOutByHand) {
    // CHAIN holds the subset declarations from the small set upwards, MAP one number for the
    // argument: 0 for an index or a whole read, otherwise the element. FORM is blank for a whole
    // mapping, 'e' for an element, 'n' for a subset and 'i' for an intertemporal one.
    struct Case {
        std::string name;
        std::vector<std::string> items;
        std::int32_t coefficient, domain, file;
        std::string header;
        std::vector<std::int32_t> chain, map;
        char form;
        std::string mapName, subsetName;
    };
    const std::vector<std::string> fromHeader{"ln 1", "hd:MAPR", "op:EREAD"};
    // MIDDLE is a copy, so it can be extended in place. The end is passed in because a read from a
    // text file has no "hd:" token.
    auto read = [&](std::vector<std::string> middle, const std::vector<std::string>& end) {
        middle.insert(middle.begin(), "op:BREAD");
        middle.insert(middle.end(), end.begin(), end.end());
        return middle;
    };
    // Quantifies the mapping over one set: over(22, 1) gives "op:ALL", "in 1", "st 22", "rv 1",
    // "in 1", "op:EALL".
    auto over = [](int set, int coefficient) {
        return std::vector<std::string>{"op:ALL", "in 1", "st " + std::to_string(set),
                                        "rv " + std::to_string(coefficient), "in 1", "op:EALL"};
    };
    const std::vector<Case> cases{
        {"whole", read({"ar 1"}, fromHeader), kMap, added::COM, kHeaderArrayFile, "MAPR", {}, {0}, ' ', "MAP", ""},
        {"one element", read({"rv 1", "el 2", "st 1"}, fromHeader), kMap, added::COM, kHeaderArrayFile, "MAPR", {},
         {2}, 'e', "MAP", ""},
        {"over MARG", read(over(added::MARG, kMap), fromHeader), kMap, added::COM, kHeaderArrayFile, "MAPR",
         chainFrom(added::MARG, 1), {0}, 'n', "MAP", "MARG"},
        {"six maps below", read(over(kN6, kMap), fromHeader), kMap, added::COM, kHeaderArrayFile, "MAPR",
         chainFrom(kN6, 6), {0}, 'n', "MAP", "N6"},
        {"intertemporal", read(over(kFwdt, kTimeMap), fromHeader), kTimeMap, added::ALLT, kHeaderArrayFile, "MAPR",
         chainFrom(kFwdt, 1), {0}, 'i', "TMAP", "FWDT"},
        {"text file", read({"ar 1"}, {"ln 2", "op:EREAD"}), kMap, added::COM, kTextFile, "", {}, {0}, ' ', "MAP", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order of the fields is the layout of the record: mapping, domain, range REG, file
        // and a header of four characters, which is blank for a text file.
        auxwrite::Record fields{auxwrite::integer(c.coefficient), auxwrite::integer(c.domain),
                                auxwrite::integer(added::REG), auxwrite::integer(c.file), auxwrite::text(c.header, 4)};
        // The chain has six fixed places, and unused ones hold 0. For MARG one declaration is
        // followed by five zeros; for N6 all six are filled, which is why a seventh map cannot be
        // stored.
        for (std::size_t k = 0; k < 6; ++k) fields.push_back(auxwrite::integer(k < c.chain.size() ? c.chain[k] : 0));
        for (const std::int32_t m : c.map) fields.push_back(auxwrite::integer(m));
        // The number of maps used follows the argument, so a reader can tell how many of the six
        // places count. The subset name stays blank for a whole mapping or a single element.
        for (const auxwrite::Field& f :
             {auxwrite::integer(static_cast<std::int32_t>(c.chain.size())), auxwrite::text(std::string(1, c.form), 1),
              auxwrite::text(c.mapName, 12), auxwrite::text(c.subsetName, 12)})
            fields.push_back(f);
        EXPECT_EQ(groupOf("rd", c.items, byElements()), bytesOf({auxwrite::tag("me"), auxwrite::dataRecord(fields)}));
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(terminalLines(), std::vector<std::string>{});
    }
    // Read otherwise, the mapping is an integer coefficient like any other.
    EXPECT_EQ(groupOf("rd", read({"ar 1"}, fromHeader)).front(), auxwrite::recordBytes(auxwrite::tag("3t")));
    EXPECT_EQ(err.trimmed(), "");
}

// A mapping read over a set seven subset maps below its domain is refused
// without the internal-error advice, and nothing is written.
TEST_F(MappingReadTest, TooManySubsetMaps) {
    // The stream differs from the accepted case of N6 in its set alone, so the refusal comes from
    // the depth of seven and not from the form of the read.
    const std::vector<std::string> records =
        groupOf("rd", {"op:BREAD", "op:ALL", "in 1", "st " + std::to_string(kN7), "rv 1", "in 1", "op:EALL", "ln 1",
                       "hd:MAPR", "op:EREAD"},
                byElements());
    const std::vector<std::string> lines = terminalLines();
    EXPECT_EQ(err.trimmed(), "E-Too many set mappings");
    // Not even the "me" record may be present, so the depth has to be checked before the first
    // record is written.
    EXPECT_EQ(records, std::vector<std::string>{});
    EXPECT_FALSE(adviceAmong(lines)) << testing::PrintToString(lines);
    // The lines must stand together in this order, with the explanation ahead of the trace line
    // and the error text. The 7 in the message is counted by the routine, while 6 is the limit.
    EXPECT_TRUE(testing_support::containsRun(
        lines, {"", " At present subset nesting level when reading a mapping", "",
                "  BY_ELEMENTS is at most 6. Read of values of MAP for",
                "   argument values in the set N7 requires 7 subset maps.", "",
                "  Cannot read this - suggest adding subset statements", "to reduce number of subset maps.", "",
                "  (ERROR RETURN FROM ROUTINE: ZMCD3T)", "  (E-Too many set mappings)"}))
        << testing::PrintToString(lines);
    // N7 lies seven maps below COM.
    EXPECT_EQ(tables::rvinc5.ssbgsn(chainFrom(kN7, 7).back()), added::COM);
    // The seventh declaration is that of N1, directly below COM. This confirms that the nested
    // sets in the model really give a chain of seven, so the test cannot pass on a shorter one.
    EXPECT_EQ(chainFrom(kN7, 7).back(), declarationOf(kN1));
}

}  // namespace
