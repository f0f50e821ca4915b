// The writing half of the read, write and display executor on the
// example's tables: the example's WRITE and DISPLAY groups on pass 1
// against the expected files (and the variants that write a GAMS file and
// a Header Array file), and writes the test puts together: long names,
// subset-mapped and fixed sections, set elements, all sets, set mappings
// and the executor's own failures.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "headerarray/real_write.h"
#include "services/open_files.h"
#include "tests/pulsar/golden.h"
#include "tests/pulsar/har_contents.h"
#include "tests/pulsar/read_write_fixture.h"

namespace {

using namespace read_write_testing;
using pulsar_testing::HarArray;
using pulsar_testing::HarFile;
using services::FixedString;

// TMSK_HAT and TMSK_L over SSECT_COMM x RGN x RGN as the example's
// formulas leave them, first index fastest.
const std::vector<float> kTmskHat{0, 0, 100, 300, 0, -50, 100, -75};
// Laid out like kTmskHat: the first four values belong to the last region R1 and the last four to
// R2. The fifth to eighth, 1, 2, 0.5 and 4, are therefore (D3,R1,R2), (D4,R1,R2), (D3,R2,R2) and
// (D4,R2,R2), the part ADisplayOfAFixedPart shows.
const std::vector<float> kTmskL{0, 0, 0.5f, 0.25f, 1, 2, 0.5f, 4};

// Adds to the base fixture an output file on logical file 2 and a Display file. A test prepares
// the tables, names the output with out(), carries out actions through write() or throughReads(),
// and then reads the files back through linesOf() or arrayAt(), which close the unit first.
class Writes : public ReadWriteExecutor {
protected:
    // The base class gives back only its own three units, so the Display unit is closed and
    // returned to the pool here, before the base clean-up runs.
    void TearDown() override {
        if (display_ > 0) {
            platform::closeUnit(display_);
            FixedString e = services::newErrorText();
            services::qvunit("end", display_, e);
        }
        // The GAMS set lists are global state that outlives the test object. Starting afresh keeps
        // the lists one test has written from changing what a later test in the same process
        // writes.
        statements::gamsSetLists = statements::GamsSetLists{};
        ReadWriteExecutor::TearDown();
    }
    std::string path(const std::string& name) const { return (scratch.path() / name).string(); }
    // POUT (logical file 2) named NAME: an empty text file, or a Header
    // Array file holding one array.
    void out(const std::string& name, bool headerArray = false) {
        // The write finds an existing file in either form. A Header Array file cannot start as
        // empty text, so it is given a one-element array at DUMY, a header the tests do not ask
        // for.
        if (headerArray) {
            realFile(name, "DUMY", {1, 1, 1, 1, 1, 1, 1}, {1});
        } else {
            scratch.writeFile(name, "");
        }
        // Only the name in the tables changes; the write unit is left as it is. A test that moves
        // on to a second file must have closed wrun_ first, or the unit stays on the earlier one.
        tables::rvinc5.afn(2, 1).assign(path(name));
    }
    // The Display file pulsar.dis on a unit of the pool.
    int displayUnit() {
        // The unit is taken and the file created once per test, so that several calls of write()
        // share one open Display file instead of creating it anew.
        if (display_ > 0) return display_;
        services::qvunit("new", display_, err);
        bool opened = false;
        services::opflpn(display_, path("pulsar.dis"), "new", "formatted", opened, err);
        EXPECT_TRUE(opened);
        return display_;
    }
    // One action on pass 1 with the Display unit.
    std::string write(const Action& a, bool progress = true) {
        // The records must be written before the context is made: context() takes records_ as its
        // record unit, and while that is still 0 it falls back to the example's own Statement
        // file.
        recordFile({a});
        statements::ReadWriteContext c = context(1, progress);
        c.displayUnit = displayUnit();
        return execute(c);
    }
    // The lines of the file NAME, its unit closed first.
    std::vector<std::string> linesOf(const std::string& name, int unit) {
        // Closing comes first so that everything written to the unit is in the file when it is
        // read. A later write in the same test has to open the file again.
        platform::closeUnit(unit);
        return testing_support::lines(testing_support::ScratchDir::readFile(path(name)));
    }
    // Gives no value when the header is not in the file, so callers assert has_value() before they
    // look inside. Closing wrun_ again on a second call is harmless; tests read two arrays in a
    // row this way.
    std::optional<HarArray> arrayAt(const std::string& name, const std::string& header) {
        platform::closeUnit(wrun_);
        HarFile file(path(name));
        EXPECT_EQ(file.error(), "");
        return file.read(header);
    }
    // The example's SET, SUBSET and READ groups on pass 1; then the
    // example's TMSK_HAT and TMSK_L; the context stands at the WRITE.
    statements::ReadWriteContext throughReads() {
        EXPECT_EQ(groups(false), "");
        statements::ReadWriteContext c = context(1);
        c.displayUnit = displayUnit();
        // The same context serves every call because it carries the place in the records from one
        // group to the next. After 22 groups the next execute() meets the WRITE, and the one after
        // that the DISPLAY.
        for (int n = 1; n <= 22; ++n) EXPECT_EQ(execute(c), "") << cap.out();
        // The formulas are not carried out here, so their results are put in by hand: coefficient
        // 26 is TMSK_HAT and 25 is TMSK_L. This comes after the reads, so that none of them can
        // replace the values.
        setValues(26, kTmskHat);
        setValues(25, kTmskL);
        // Drops the output of the reads, so that a later shows() can only match what the WRITE or
        // DISPLAY itself reports.
        cap.clear();
        return c;
    }
    // The golden file NAME's lines.
    static std::vector<std::string> golden(const std::string& name) {
        return pulsar_testing::textLines(
            testing_support::ScratchDir::readFile(std::string(PULSAR_GOLDEN_FOLDER) + "/" + name));
    }
    int display_ = 0;
};

// ---- The example

TEST_F(Writes, TheExampleWritesAndDisplaysAsExpected) {
    prepare();
    out("pulsar_out.txt");
    statements::ReadWriteContext c = throughReads();
    ASSERT_EQ(execute(c), "") << cap.out();
    EXPECT_TRUE(c.isWrite);
    EXPECT_EQ(c.writeAction, 87);
    EXPECT_TRUE(shows("Writing 'TMSK_HAT'"));
    // The same context goes on from the WRITE to the DISPLAY, so the order of these two calls is
    // the order of the groups in the records.
    ASSERT_EQ(execute(c), "") << cap.out();
    EXPECT_TRUE(shows("Displaying 'TMSK_L'"));
    // The comma operator closes the unit and then yields the path, so the file is complete before
    // readFile opens it. The Display file below is read the same way.
    const std::vector<std::string> written = pulsar_testing::textLines(
        testing_support::ScratchDir::readFile((platform::closeUnit(wrun_), path("pulsar_out.txt"))));
    EXPECT_EQ(pulsar_testing::compareFromAnchor("pulsar_out.txt", written, golden("pulsar_out.txt")),
              std::vector<std::string>{});
    const std::vector<std::string> shown = pulsar_testing::textLines(
        testing_support::ScratchDir::readFile((platform::closeUnit(display_), path("pulsar.dis"))));
    EXPECT_EQ(pulsar_testing::compareFromAnchor("pulsar.dis", shown, golden("pulsar.dis")),
              std::vector<std::string>{});
}

// Checks that a GAMS write adds to a file that already has text, lists each set once however often
// it is an argument, and leaves out zero values.
TEST_F(Writes, TheGamsVariant) {
    prepare("gams");
    const std::string preamble = "* the preamble";
    scratch.writeFile("pulsar_out.txt", preamble + "\n");
    tables::rvinc5.afn(2, 1).assign(path("pulsar_out.txt"));
    // The file is reopened with room for lines of 200 characters.
    tables::rvinc5.flrls(2) = 0;
    statements::ReadWriteContext c = throughReads();
    ASSERT_EQ(execute(c), "") << cap.out();
    std::vector<std::string> lines = linesOf("pulsar_out.txt", wrun_);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), preamble);
    std::vector<std::string> got;
    for (const std::string& l : lines) {
        // Blank lines are dropped, so the comparison below fixes the order and text of the other
        // lines but not the spacing between them.
        if (!l.empty() && l.find_first_not_of(' ') != std::string::npos) got.push_back(l);
    }
    // RGN is an argument twice but has one set list. Of the eight values in kTmskHat three are
    // zero and give no line; the other five keep their storage order. The third value, 100, is
    // (D3,R2,R1) and comes first, and the eighth, -75, is (D4,R2,R2) and comes last.
    const std::vector<std::string> expected{
        preamble,
        "SET SSECT_COMM /",
        "D3",
        "D4",
        "/;",
        "SET RGN /",
        "R1",
        "R2",
        "/;",
        "PARAMETER TMSK_HAT( SSECT_COMM, RGN, RGN)  /",
        "\"D3\".\"R2\".\"R1\"     1.00000000000E+02",
        "\"D4\".\"R2\".\"R1\"     3.00000000000E+02",
        "\"D4\".\"R1\".\"R2\"    -5.00000000000E+01",
        "\"D3\".\"R2\".\"R2\"     1.00000000000E+02",
        "\"D4\".\"R2\".\"R2\"    -7.50000000000E+01",
        "/;"};
    EXPECT_EQ(got, expected);
    // A second write to the same file gives no set list again; its long
    // header line stays whole.
    platform::closeUnit(wrun_);
    Action again = writeOf(2);
    again.flkind = 'g';
    again.obname = "TMSK_HAT";
    // A name of 70 characters makes a header line of 114. The closing y differs from the x's
    // before it, so losing even the last character would show.
    again.longName = std::string(69, 'x') + "y";
    ASSERT_EQ(write(again), "") << cap.out();
    lines = linesOf("pulsar_out.txt", wrun_);
    // The second write runs with a new context and a reopened file, yet adds no set list: the
    // memory of what has been listed lies in gamsSetLists, not in the context.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "SET RGN /"), 1);
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "PARAMETER TMSK_HAT( SSECT_COMM, RGN, RGN) " + again.longName + " /"),
              lines.end())
        << testing::PrintToString(lines);
    // Both writes count here. Only the start of the line is compared, because the second header
    // carries a different long name.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.rfind("PARAMETER TMSK_HAT", 0) == 0; }),
              2);
}

TEST_F(Writes, TheHeaderArrayVariant) {
    prepare("har-write");
    realFile("pulsar_out.har", "DUMY", {1, 1, 1, 1, 1, 1, 1}, {1});
    tables::rvinc5.afn(2, 1).assign(path("pulsar_out.har"));
    statements::ReadWriteContext c = throughReads();
    ASSERT_EQ(execute(c), "") << cap.out();
    const std::optional<HarArray> a = arrayAt("pulsar_out.har", "THAT");
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->type, "RE");
    EXPECT_EQ(a->coefficient, "TMSK_HAT");
    EXPECT_EQ(a->setNames, (std::vector<std::string>{"SSECT_COMM", "RGN", "RGN"}));
    EXPECT_EQ(a->setElements[0], (std::vector<std::string>{"D3", "D4"}));
    // The expected long name is the coefficient's label, cut to 70 characters and without its
    // trailing blanks. The second substr stops at the end of the first when the label is longer
    // than 70.
    EXPECT_EQ(a->longName, std::string(tables::rvinc1.cslb(26).view().substr(0, 70)).substr(
                               0, std::string(tables::rvinc1.cslb(26).trimmed()).size()));
    // Unlike the GAMS form, the Header Array keeps the zeros, so all eight values come back in
    // storage order.
    EXPECT_EQ(a->reals, kTmskHat);
}

// ---- Header Array writes

TEST_F(Writes, ABlankLongNameIsTakenFromAnEarlierReadOrMadeUp) {
    prepare();
    out("out.har", true);
    setValues(3, {1, 2, 3, 4});
    tables::rvinc1.rdlnm(3).assign("Values of V03");
    Action a = writeOf(2);
    a.flkind = 'h';
    a.header = "OUT3";
    a.obno = 3;
    a.obname = "V03";
    a.argset = {3, 1};
    ASSERT_EQ(write(a), "") << cap.out();
    // No such read: the name, the arguments and the label.
    tables::rvinc1.rdlnm(3).assign("");
    a.actp = 'c';
    // A 0 leaves an argument free and a positive number fixes it at that element: FCT runs over
    // both its elements while RGN stays at R2.
    a.ieint = {0, 2};
    a.header = "OUT4";
    ASSERT_EQ(write(a), "") << cap.out();
    std::optional<HarArray> whole = arrayAt("out.har", "OUT3");
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(whole->longName, "Values of V03");
    EXPECT_EQ(whole->reals, (std::vector<float>{1, 2, 3, 4}));
    EXPECT_EQ(whole->setNames, (std::vector<std::string>{"FCT", "RGN"}));
    std::optional<HarArray> slice = arrayAt("out.har", "OUT4");
    ASSERT_TRUE(slice.has_value());
    EXPECT_EQ(slice->longName, "V03(FCT,\"R2\") Input data V03");
    // With FCT running fastest, the values 1, 2, 3, 4 are two for R1 and then two for R2, so
    // fixing R2 leaves 3 and 4. The fixed argument keeps its place with size 1.
    EXPECT_EQ(slice->reals, (std::vector<float>{3, 4}));
    EXPECT_EQ(slice->dims[0], 2);
    EXPECT_EQ(slice->dims[1], 1);
}

TEST_F(Writes, ASubsetMappedWriteHasTheGatheredSizes) {
    prepare();
    out("out.har", true);
    std::vector<float> v(24);
    // Each value is its own position in the array, counted from 1, so the numbers that come back
    // tell which elements were gathered.
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<float>(i + 1);
    setValues(5, v);
    // V05 over TRAD_COMM, PRD, RGN written over TRAD_COMM in place of PRD.
    Action a = writeOf(2);
    a.flkind = 'h';
    a.header = "V05S";
    a.obno = 5;
    a.obname = "V05";
    a.argset = {2, 6, 1};
    a.actp = 'S';
    // These are the sets the written data run over, while argset holds the coefficient's own. They
    // differ only in the second argument, the one with a nonzero entry in nssmap.
    a.dataSets = {2, 2, 1};
    a.nssmap = {0, 1, 0};
    a.list = {1};
    a.longName = "Part of V05";
    ASSERT_EQ(write(a), "") << cap.out();
    std::optional<HarArray> got = arrayAt("out.har", "V05S");
    ASSERT_TRUE(got.has_value());
    EXPECT_EQ(got->dims, (std::vector<int>{3, 3, 2, 1, 1, 1, 1}));
    EXPECT_EQ(got->setNames, (std::vector<std::string>{"TRAD_COMM", "TRAD_COMM", "RGN"}));
    // V05 is 3 x 4 x 2, so each region holds 12 values in four PRD columns of three. TRAD_COMM
    // takes the first three columns: 1 to 9 for R1 and 13 to 21 for R2. The fourth column, 10 to
    // 12 and 22 to 24, is left out.
    EXPECT_EQ(got->reals, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 14, 15, 16, 17, 18, 19, 20, 21}));
    // The same write as text and to the terminal.
    out("out.txt");
    a.flkind = 't';
    ASSERT_EQ(write(a), "") << cap.out();
    const std::vector<std::string> text = linesOf("out.txt", wrun_);
    // The count line must give the gathered sizes 3 3 2, not the coefficient's own 3 4 2, or the
    // file would announce more values than follow.
    EXPECT_NE(std::find(text.begin(), text.end(), " 3 3 2  real row_order;"), text.end());
}

// ---- Displays

TEST_F(Writes, ADisplayOfAFixedPart) {
    prepare();
    setValues(25, kTmskL);
    Action a = displayOf();
    a.obname = "TMSK_L";
    a.actp = 'c';
    a.ieint = {0, 0, 2};
    a.comtxt = "The second region";
    ASSERT_EQ(write(a), "") << cap.out();
    const std::vector<std::string> lines = linesOf("pulsar.dis", display_);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Display of the TMSK_L(SSECT_COMM,RGN,\"R2\") part of"),
              lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "The second region"), lines.end());
    // In the R2 part of kTmskL, D4 has 2 for R1 and 4 for R2; the last column is their total, 6.
    // The leading 2 is the position of D4 in SSECT_COMM.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "   2 D4              2.000000     4.000000     6.000000"),
              lines.end());
}

// ---- Set elements

TEST_F(Writes, OneSetsElements) {
    prepare();
    Action a = writeOf(2, 's');
    // A set is named by a negative number and a coefficient by a positive one. The case
    // set_elements_of_a_coefficient below leaves the coefficient's number in place and expects the
    // action to be refused.
    a.obno = -12;
    a.obname = "SSECT_COMM";
    a.argset = {};
    // A text file: the comment lines, then the strings.
    out("sets.txt");
    ASSERT_EQ(write(a), "") << cap.out();
    EXPECT_TRUE(shows("Writing elements of set 'SSECT_COMM'"));
    std::vector<std::string> lines = linesOf("sets.txt", wrun_);
    const auto at = std::find(lines.begin(), lines.end(), "! Elements of the set 'SSECT_COMM'");
    ASSERT_NE(at, lines.end());
    // Ensures that at[2] exists and that the last two lines of the file come after the comment
    // lines, so the checks on them cannot run past the end or match the heading.
    ASSERT_GE(lines.end() - at, 5);
    EXPECT_EQ(at[2], "! -------------------------");
    EXPECT_EQ(std::string(services::trimRight(lines[lines.size() - 2])), "D3");
    EXPECT_EQ(std::string(services::trimRight(lines.back())), "D4");
    // A GAMS file: no comment lines.
    platform::closeUnit(wrun_);
    out("sets.gms");
    a.flkind = 'g';
    ASSERT_EQ(write(a), "") << cap.out();
    lines = linesOf("sets.gms", wrun_);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.find('!') != std::string::npos; }),
              0);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "SET SSECT_COMM /"), lines.end());
    // A Header Array file with a blank long name.
    platform::closeUnit(wrun_);
    out("sets.har", true);
    a.flkind = 'h';
    a.header = "SSEC";
    ASSERT_EQ(write(a), "") << cap.out();
    const std::optional<HarArray> names = arrayAt("sets.har", "SSEC");
    ASSERT_TRUE(names.has_value());
    EXPECT_EQ(names->strings, (std::vector<std::string>{"D3", "D4"}));
    EXPECT_EQ(names->longName, "Set SSECT_COMM Split sectors");
}

TEST_F(Writes, AllSetsWithKnownElements) {
    prepare();
    out("sets.har", true);
    Action a = writeOf(2, 'S');
    a.flkind = 'h';
    a.argset = {};
    ASSERT_EQ(write(a), "") << cap.out();
    EXPECT_TRUE(shows("(Writing all sets with known elements.)"));
    platform::closeUnit(wrun_);
    HarFile file(path("sets.har"));
    const std::vector<std::string> headers = file.headers();
    EXPECT_NE(std::find(headers.begin(), headers.end(), "0001"), headers.end());
    EXPECT_NE(std::find(headers.begin(), headers.end(), "MOBL"), headers.end());
    const std::optional<HarArray> rgn = file.read("0001");
    ASSERT_TRUE(rgn.has_value());
    EXPECT_EQ(rgn->strings, (std::vector<std::string>{"R1", "R2"}));
    EXPECT_EQ(rgn->longName.substr(0, 8), "Set RGN ");
    EXPECT_TRUE(rgn->longName.ends_with(" Regions"));
}

// ---- Set mappings

// The write of the mapping DISA_COMM (coefficient 1, DAGG_COMM into
// TRAD_COMM) to POUT in FORM.
Action mappingWrite(char form, char flkind) {
    Action a = writeOf(2, 'i');
    a.igtype = "wm";
    // With 'c' the file receives the names of the elements mapped to, with 'i' their positions in
    // TRAD_COMM. The stored values are positions in both cases.
    a.mapForm = form;
    a.obno = 1;
    a.obname = "DISA_COMM";
    a.argset = {11};
    a.flkind = flkind;
    a.header = "DMAP";
    a.longName = "The mapping";
    return a;
}

TEST_F(Writes, SetMappingsToTextAndHeaderArrayFiles) {
    prepare();
    // Four elements of DAGG_COMM go to the three of TRAD_COMM. The last two share C3, which is why
    // that name is expected twice below.
    setValues(1, {1, 2, 3, 3});
    // Text: what the mapping writer writes, and nothing after it.
    out("map.txt");
    ASSERT_EQ(write(mappingWrite('c', 't')), "") << cap.out();
    std::vector<std::string> lines = linesOf("map.txt", wrun_);
    ASSERT_FALSE(lines.empty());
    // A row_order line would head an ordinary array of values, so its absence shows that the
    // mapping is not followed by its integers.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& l) { return l.find("row_order") != std::string::npos; }),
              0);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& l) { return l.rfind("C3 ", 0) == 0; }),
              2)
        << testing::PrintToString(lines);
    // Header Array: element names, or positions.
    platform::closeUnit(wrun_);
    out("map.har", true);
    ASSERT_EQ(write(mappingWrite('c', 'h')), "") << cap.out();
    Action positions = mappingWrite('i', 'h');
    positions.header = "DPOS";
    ASSERT_EQ(write(positions), "") << cap.out();
    const std::optional<HarArray> names = arrayAt("map.har", "DMAP");
    ASSERT_TRUE(names.has_value());
    EXPECT_EQ(names->strings, (std::vector<std::string>{"C1", "C2", "C3", "C3"}));
    EXPECT_EQ(names->longName, "The mapping");
    const std::optional<HarArray> numbers = arrayAt("map.har", "DPOS");
    ASSERT_TRUE(numbers.has_value());
    EXPECT_EQ(numbers->integers, (std::vector<std::int32_t>{1, 2, 3, 3}));
    // A fixed argument as text: the count line and one name.
    platform::closeUnit(wrun_);
    out("one.txt");
    Action fixed = mappingWrite('c', 't');
    fixed.actp = 'c';
    // Fixes DAGG_COMM at its second element, whose value is 2, so the one name written is C2.
    fixed.ieint = {2};
    ASSERT_EQ(write(fixed), "") << cap.out();
    lines = linesOf("one.txt", wrun_);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "1 strings length 12 ;"), lines.end())
        << testing::PrintToString(lines);
    EXPECT_EQ(lines.back(), "C2");
}

TEST_F(Writes, AMappingValueOutsideItsSetIsAnInternalError) {
    prepare();
    // TRAD_COMM has three elements, so the last value, 4, has no name to be written as. The action
    // must end with the error instead of writing the array.
    setValues(1, {1, 2, 3, 4});
    out("map.har", true);
    EXPECT_EQ(write(mappingWrite('c', 'h')), decoded("E 1 110"));
    EXPECT_TRUE(adviceWritten());
    EXPECT_TRUE(shows("ZGSCRS"));
}

TEST_F(Writes, AnIntegerCoefficientToTheTerminal) {
    prepare();
    setValues(1, {1, 2, 3, 3});
    // File number -1 sends the write to the terminal. recordFile() sets a file's form only for
    // numbers from 1 up, so the tables stay as they are and no out() is needed.
    Action a = writeOf(-1, 'i');
    a.obno = 1;
    a.obname = "DISA_COMM";
    a.argset = {11};
    ASSERT_EQ(write(a), "") << cap.out();
    EXPECT_TRUE(shows("DISA_COMM"));
}

// ---- The executor's own failures

struct OutputError {
    // Becomes the last part of the test's name, so it must be unique in the table and hold only
    // letters, digits and underscores.
    std::string what;
    Action action;
    std::string error;
};

class OutputErrors : public Writes, public ::testing::WithParamInterface<OutputError> {};

TEST_P(OutputErrors, EndTheActionAfterTheAdvice) {
    const OutputError& e = GetParam();
    prepare();
    out("out.txt");
    setValues(1, {1, 2, 3, 3});
    // The written coefficients hold values and the value stores have the
    // room the preparation after pass 0 gives them, so that the action
    // reaches its own checks whatever ran before it in the process.
    setValues(26, kTmskHat);
    setValues(25, kTmskL);
    tables::allrcm("?", static_cast<int>(kTmskHat.size()), err);
    tables::allicm("?", static_cast<int>(kTmskHat.size()), err);
    ASSERT_EQ(err.trimmed(), "");
    // The whole error text is compared, so a case that fails at an earlier check than the one it
    // is meant for does not pass.
    EXPECT_EQ(write(e.action), e.error) << cap.out();
    EXPECT_TRUE(adviceWritten());
    EXPECT_TRUE(shows("ZGSCRS"));
}

// The actions in this table are built when the tests are registered, before any SetUp or prepare()
// has run, so the helpers that make them cannot depend on loaded model tables.
INSTANTIATE_TEST_SUITE_P(
    Table, OutputErrors,
    ::testing::Values(
        OutputError{"values_on_disk", with(writeOf(2), [](Action& a) { a.ondisk = true; }),
                    "E-Expect UPDMOD,ISWR true but RD1ST false"},
        OutputError{"integers_on_disk", with(mappingWrite('i', 't'), [](Action& a) { a.ondisk = true; }),
                    "E-Integers should be in memory"},
        OutputError{"names_of_a_mapped_subset",
                    with(mappingWrite('c', 't'),
                         [](Action& a) {
                             // Element names can be written for the whole mapping or for a fixed
                             // argument, as SetMappingsToTextAndHeaderArrayFiles does; this case
                             // asks for them through a mapped subset, which is refused.
                             a.actp = 'S';
                             a.dataSets = {11};
                             a.nssmap = {0};
                         }),
                    "E-Expect ACTP=c"},
        OutputError{"all_sets_to_text", writeOf(2, 'S'), "E-Problem when CSTP=S"},
        OutputError{"set_elements_displayed", with(displayOf(), [](Action& a) { a.cstp = 's'; }),
                    "E-Unexpected when CSTP=s"},
        OutputError{"set_elements_of_a_coefficient", writeOf(2, 's'), "E-Unexpected when CSTP=s"}),
    [](const ::testing::TestParamInfo<OutputError>& info) { return info.param.what; });

TEST_F(Writes, ASourceOutsideItsStore) {
    prepare();
    out("out.txt");
    program::zgtpri.Scheme = true;
    // Moves the start of TMSK_HAT far beyond the end of the store, so its position must be refused
    // before any value is fetched.
    tables::rvinc1.cswkst(26) = 100000;
    // The steps of write() are spelled out here because the caller has to be set in the context
    // before the action is carried out.
    recordFile({writeOf(2)});
    statements::ReadWriteContext c = context(1);
    c.caller = "rv";
    EXPECT_EQ(execute(c), "E-CSPOS out of range, RCMEM case");
    EXPECT_TRUE(adviceWritten());
    // The scheme is global and TearDown does not restore it. The checks above are EXPECTs, so this
    // line is reached even when one of them fails.
    program::zgtpri = program::CoefficientStoreScheme{};
}

}  // namespace
