// The set executor on SET records written by the Auxiliary-file writer:
// the sources of the elements, intertemporal names, names at a header with
// the naming rules, placement and the layout check, and the record checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "run_records/shared_records.h"
#include "statements/model_interface.h"
#include "statements/set_executor.h"
#include "stores/model_tables.h"
#include "tests/common/loop_signal.h"
#include "tests/common/test_model.h"
#include "tests/tables/set_fixture.h"

namespace {

using auxwrite::RecordList;
using auxwrite::SetRecord;
using Names = std::vector<std::string>;
using set_testing::checked;
using set_testing::decoded;

// The executor works on global tables, so a test lays out its sets with known() and pending(),
// sends one SET record through run() or runOn(), and then reads the result back from the same
// tables, from err and from the captured output. A test that goes through several cases calls
// restart() between them, because one fixture object and one set of globals serve the whole test.
class SetExecutor : public set_testing::SetTest {
protected:
    void SetUp() override {
        SetTest::SetUp();
        // These values are set after the base set-up has run, so they stand over whatever it
        // leaves. restart() repeats the same ones.
        program::zgtpei = {0, true, true};
        program::zgtpsi = {0, true};
        tables::rvinc1.NUMCS = 0;
        testing_support::setTestModel({});
        rdun_ = poolUnit();
    }
    void TearDown() override {
        // The program state is global and outlives the fixture, so it is put back to its defaults
        // for the tests that follow.
        program::zgtpei = {};
        program::zgtpsi = {};
        SetTest::TearDown();
    }
    // Empties the set tables, the element table and the subset maps for
    // the next case of a table.
    void restart() {
        fresh();
        tables::RunTables& r = tables::rvinc5;
        for (int s = 1; s <= 10; ++s) {
            r.ssz(s) = 0;
            r.szub(s) = 0;
            r.elad(s) = 0;
            r.stist(s) = 0;
            r.stelst(s).fill(' ');
            r.sttp(s).fill(' ');
            r.stnm(s).fill(' ');
        }
        // With no sets in use, the next known() or pending() raises the count again from zero.
        r.NUMST = 0;
        r.NUMSS = 0;
        for (char& c : tables::rvinc3.stel.chars()) c = ' ';
        tables::rvinc6.ssmp.fill(0);
        // Element positions count from 1, so the sets of the next case are laid out from the start
        // of the element table again.
        next_ = 1;
        lfnord_ = 0;
        program::zgtpei = {0, true, true};
        program::zgtpsi = {0, true};
        // Replacing the whole structure also drops the coefficient arrays that a case has
        // allocated, so RankedSets can allocate them afresh on its second round.
        tables::rvinc1 = tables::ModelTables{};
        testing_support::setTestModel({});
    }
    // Defines the sets (by set()), all with known elements; the element
    // table is used up to their names.
    void known(int number, const std::string& name, const Names& elements, char type = 'n') {
        set(number, name, elements);
        tables::rvinc5.stelst(number).assign("k");
        tables::rvinc5.sttp(number).assign(std::string(1, type));
        // next_ is the first free position, so the last one in use lies just before it. The
        // executor has to see this count to tell how far the element table is filled.
        program::zgtpei.TPSTEL = next_ - 1;
    }
    // A set still to be formed: size -1, maximum SZUB, known elements.
    void pending(int number, const std::string& name, int szub, char type = 'n') {
        tables::RunTables& r = tables::rvinc5;
        r.stnm(number).assign(name);
        // Size -1 marks a set not formed yet. Tests of refused or skipped records look for this
        // same value afterwards to show that nothing was formed.
        r.ssz(number) = -1;
        r.szub(number) = szub;
        r.elad(number) = 0;
        r.stelst(number).assign("k");
        r.sttp(number).assign(std::string(1, type));
        // The larger number is kept, so that defining a set below one already present does not cut
        // the later set off.
        r.NUMST = std::max(r.NUMST, number);
    }
    // Runs zgst for set SETNO over RECORDS (caller "zg": a tag is put
    // before the SET record).
    void run(const SetRecord& record, const std::string& caller = "zg", bool sertab = true) {
        RecordList records;
        if (caller == "zg") records.push_back(auxwrite::tag("st"));
        records.push_back(auxwrite::setRecord(record));
        // The set number is taken from the record itself, so run() cannot give the executor a
        // number that differs from the record's. A test that needs that calls runOn(), which takes
        // the two apart.
        runOn(statementFile(records), record.number, caller, sertab);
    }
    void runOn(int unit, int setno, const std::string& caller = "zg", bool sertab = true) {
        tables::RunTables& r = tables::rvinc5;
        tables::ModelTables& m = tables::rvinc1;
        // The number goes into a member because the executor may change it: called with 0, it puts
        // there the number it finds in the record, and the test reads it back from setno_.
        setno_ = setno;
        // The table arrays are handed over directly and not as copies, so sizes, addresses and
        // names that the executor changes are visible in the global tables after the call.
        statements::zgst(caller, unit, setno_, r.MMNST, r.NUMST, r.ssz, r.szub, r.stist, r.elad, r.stnm, r.stelst,
                         r.sttp, r.MMNFL, r.afn, r.afs, lfnord_, 1, rdun_, false, m.MMNCS, m.cswkst, m.cspostsim,
                         m.MMNVC, m.vcwkst, tables::rvinc6.DSSMP, tables::rvinc6.ssmp, r.MMNSS, r.ssmpst, sertab,
                         err);
    }
    // The names of set S.
    static Names names(int s) {
        Names out;
        const tables::RunTables& r = tables::rvinc5;
        // A set's names lie one after another from its address ELAD: with address 3 and size 2
        // they are at positions 3 and 4. For size -1 or 0 the loop does not start and the list is
        // empty.
        for (int i = 0; i < r.ssz(s); ++i) out.emplace_back(tables::rvinc3.stel(r.elad(s) + i).trimmed());
        return out;
    }
    // A SET record of set NUMBER formed from sets 1 and 2, named as the
    // tables name the set ("NEW" when they do not yet).
    static SetRecord expression(int number, char elst, char setcnd, int szub) {
        // The executor refuses a record whose name differs from the one in the tables, so the name
        // is looked up here. For a set that already has its own name there, the set must therefore
        // be defined before this is called.
        const std::string_view name = tables::rvinc5.stnm(number).trimmed();
        return {.number = number, .name = name.empty() ? "NEW" : std::string(name), .size = szub, .sizeStatus = 'e',
                .elementStatus = elst,
                .condition = setcnd, .firstCompared = 1, .secondCompared = 2};
    }

    int rdun_ = 0;
    int lfnord_ = 0;
    int setno_ = 0;
    // Counts the header files written, so that several cases in one test get files of different
    // names.
    int dataFiles_ = 0;
};

TEST_F(SetExecutor, SetExpressions) {
    struct Case {
        std::string name;
        char elst, setcnd;
        Names first, second;
        Names formed;
        // Goes into the record's start coefficient. With a union, -112 there asks for operands
        // that share no element; 0 is an ordinary expression.
        std::int32_t code = 0;
    };
    // Names are compared without regard to case and keep the spelling of the first set. In the
    // first case "b" matches "B" and is dropped, so only "d" is added and the size is 4. The
    // complement keeps the order of the first set: d, a, b, c without B and d leaves a, c.
    for (const Case& c : std::vector<Case>{
             {"union keeps the first spelling", 'U', 'u', {"a", "B", "c"}, {"b", "d"}, {"a", "B", "c", "d"}},
             {"complement in the first order", 'C', 'c', {"d", "a", "b", "c"}, {"B", "d"}, {"a", "c"}},
             {"intersection", 'I', 'i', {"a", "b", "c"}, {"c", "A"}, {"a", "c"}},
             {"equality", '=', '=', {"x", "y"}, {"z"}, {"x", "y"}},
             {"disjoint union", 'U', 'u', {"a"}, {"b"}, {"a", "b"}, -112}}) {
        SCOPED_TRACE(c.name);
        restart();
        known(1, "ONE", c.first);
        known(2, "TWO", c.second);
        pending(3, "NEW", 10);
        SetRecord record = expression(3, c.elst, c.setcnd, 10);
        record.startCoefficient = c.code;
        run(record);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(names(3), c.formed);
        // The maximum is brought down from the declared 10 to the size formed, 4 for the first
        // case.
        EXPECT_EQ(tables::rvinc5.szub(3), static_cast<std::int32_t>(c.formed.size()));
        EXPECT_TRUE(outContains("Set 'NEW'"));
        EXPECT_TRUE(outContains("  [Set has size " + std::to_string(c.formed.size()) + ".]"));
    }
}

TEST_F(SetExecutor, ADisjointUnionWithASharedElementFails) {
    known(1, "ONE", {"a", "b"});
    // The shared elements stand here in the order B, a, while the first set has them as a, b. The
    // message names "B", so the search goes through the second set and reports its first match in
    // that set's spelling.
    known(2, "TWO", {"c", "B", "a"});
    pending(3, "NEW", 10);
    SetRecord record = expression(3, 'U', 'u', 10);
    record.startCoefficient = -112;
    run(record);
    EXPECT_EQ(err.trimmed(), "E-Sets not disjoint");
    EXPECT_TRUE(outContains("Union is not disjoint since element \"B\""));
    EXPECT_TRUE(outContains("is in both of the sets whose union is being formed."));
    // Overlapping sets are a fault in the user's data, so the internal-error advice must not
    // appear.
    EXPECT_FALSE(advised());
    EXPECT_TRUE(traced("ZGST"));
}

TEST_F(SetExecutor, EqualityConvertsIntertemporalNames) {
    for (bool brackets : {true, false}) {
        restart();
        // Type 'i' makes the source intertemporal while set 2 keeps the default 'n', and this
        // difference brings about the conversion. The bracketed names lose their brackets, p[1]
        // becoming p1; names without brackets stay as they are, but the message is still written.
        known(1, "P", brackets ? Names{"p[1]", "p[2]"} : Names{"p1", "p2"}, 'i');
        pending(2, "Q", 5);
        run(expression(2, '=', '=', 5));
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(names(2), (Names{"p1", "p2"}));
        EXPECT_TRUE(outContains("  [Converting intertemporal set to non-intertemporal]"));
    }
}

TEST_F(SetExecutor, Products) {
    known(1, "S", {"a", "b"});
    known(2, "T", {"x", "y"});
    // The maximum of 4 is exactly the 2 times 2 pairs of the product.
    pending(3, "P", 4);
    run(expression(3, 'p', 'p', 4));
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(names(3).size(), 4u);

    restart();
    // These names are chosen to collide when joined by an underscore: a_b with c and a with b_c
    // both give a_b_c. Four distinct names cannot be made that way, and the product is refused.
    known(1, "S", {"a_b", "a"});
    known(2, "T", {"c", "b_c"});
    pending(3, "P", 4);
    run(expression(3, 'p', 'p', 4));
    EXPECT_EQ(err.trimmed(), "E-Product not set up");
    EXPECT_TRUE(outContains(" Unable to allocate names for elements of Set product."));
    EXPECT_FALSE(advised());
}

TEST_F(SetExecutor, ASetDefinedByACondition) {
    known(1, "ALL", {"e1", "e2", "e3", "e4", "e5", "e6"});
    pending(2, "SOME", 6);
    tables::rvinc5.NUMSS = 1;
    // The subset map begins at position 3 of the store and not at 1, so a map read or written
    // without its start would show up.
    tables::rvinc5.ssmpst(1) = 3;
    const std::vector<std::int32_t> marks{0, 1, 0, 0, 1, 0};
    // One mark for each element of set 1, at positions 3 to 8; a 1 selects the element.
    for (int i = 0; i < 6; ++i) tables::rvinc6.ssmp(3 + i) = marks[static_cast<std::size_t>(i)];
    // For a condition the first compared number is the set selected from and the second is the
    // number of the subset whose map holds the marks.
    SetRecord record{.number = 2, .name = "SOME", .size = 6, .sizeStatus = 'e', .elementStatus = 'F',
                     .firstCompared = 1, .secondCompared = 1, .expression = true};
    run(record);
    ASSERT_EQ(err.trimmed(), "");
    // The marks are replaced in place by the positions of the chosen elements in set 1, packed to
    // the front with zeros after them: marks at 2 and 5 give 2, 5, 0, 0, 0, 0.
    EXPECT_EQ(map(3, 6), (std::vector<std::int32_t>{2, 5, 0, 0, 0, 0}));
    EXPECT_EQ(names(2), (Names{"e2", "e5"}));
    EXPECT_EQ(program::zgtpsi.NSSMP, 2);
}

TEST_F(SetExecutor, RankedSets) {
    for (const std::string order : {"d", "u"}) {
        restart();
        known(1, "BASE", {"a", "b", "c"});
        pending(2, "RANKED", 3);
        // Coefficient 1, real, over set 1.
        tables::ModelTables& m = tables::rvinc1;
        // The smallest description of one coefficient is built by hand: one argument, whose entry
        // in the list of argument sets is number 1 and names set 1.
        m.NUMCS = 1;
        ASSERT_EQ(m.csnind.allocate(tables::Extents{1}), 0);
        ASSERT_EQ(m.csstnp.allocate(tables::Extents{1}), 0);
        ASSERT_EQ(m.csstn.allocate(tables::Extents{1}), 0);
        m.csnind(1) = 1;
        m.csstnp(1) = 1;
        m.csstn(1) = 1;
        testing_support::setTestModel({{false, {1}}});
        // This comes before the values are copied in, since they go straight into the model's
        // storage for coefficient 1.
        statements::ssal1c(1, 10, tables::rvinc5.ssz, err);
        const std::vector<float> values{2.0f, 3.0f, 1.0f};
        std::copy(values.begin(), values.end(), testing_support::testModel().reals(1).begin());
        // A ranked set uses the record's fields in its own way: start is the number of the ranking
        // coefficient, end is 1 for a coefficient and -1 for a variable, and the stem gives the
        // direction.
        SetRecord record{.number = 2, .name = "RANKED", .size = 3, .elementStatus = 'R', .start = 1, .end = 1,
                         .stem = order, .condition = 'r'};
        run(record);
        ASSERT_EQ(err.trimmed(), "");
        // With a, b, c valued 2, 3, 1, "d" puts the largest first, b, a, c, and "u" the smallest
        // first, c, a, b.
        EXPECT_EQ(names(2), order == "d" ? (Names{"b", "a", "c"}) : (Names{"c", "a", "b"}));
    }
}

TEST_F(SetExecutor, IntertemporalNames) {
    struct Case {
        std::string stem;
        int start, end;
        Names formed;
        std::string error;
    };
    // A start one above the end, 5 to 4, is an empty set and no error. In the last case "abcdef"
    // and the seven digits of 1000000 already make 13 characters, one more than an element name
    // holds.
    for (const Case& c : std::vector<Case>{{"t", 0, 9, {"t[0]", "t[1]", "t[2]", "t[3]", "t[4]", "t[5]", "t[6]",
                                                         "t[7]", "t[8]", "t[9]"}, ""},
                                           {"t", 5, 4, {}, ""},
                                           {"abcdef", 1, 1000000, {}, "E-ISTEM too long"}}) {
        SCOPED_TRACE(c.stem + " " + std::to_string(c.end));
        restart();
        known(1, "OTHER", {"x"});
        pending(2, "TIME", 1000000, 'i');
        SetRecord record{.number = 2, .name = "TIME", .size = 1000000, .type = 'i', .sizeStatus = 'c',
                         .elementStatus = 'i', .start = c.start, .end = c.end, .stem = c.stem};
        tables::allel("d", 100, err);
        // The name is written again after the element table is given its new size, so the case
        // does not depend on the old contents surviving.
        tables::rvinc3.stel(1).assign("x");
        run(record);
        EXPECT_EQ(err.trimmed(), c.error);
        if (c.error.empty()) {
            EXPECT_EQ(names(2), c.formed);
            EXPECT_EQ(tables::rvinc5.elad(2), 2);
            // The first time value is kept with the set, and this holds for the empty set too.
            EXPECT_EQ(tables::rvinc5.stist(2), c.start);
            EXPECT_TRUE(outContains("  [Set has size " + std::to_string(c.formed.size()) + ".]"));
        } else {
            EXPECT_TRUE(advised());
        }
    }
    // Between 10 and 99 the numbers keep two digits and the form is 'p'; an end of 100 brings a
    // third digit and gives ' '. A start of 1 with an end of 10 gives 'b', although the digit
    // count changes there as well.
    EXPECT_EQ(statements::intertemporalForm(1, 10), 'b');
    EXPECT_EQ(statements::intertemporalForm(10, 10), 'p');
    EXPECT_EQ(statements::intertemporalForm(10, 99), 'p');
    EXPECT_EQ(statements::intertemporalForm(10, 100), ' ');
}

TEST_F(SetExecutor, PlacementMovesLaterSetsUp) {
    known(1, "A", {"a1", "a2"});
    pending(2, "B", 2);
    known(3, "C", {"c1"});
    // Set 3 sits right after set 1; set 2 is placed between them.
    tables::rvinc5.elad(3) = 3;
    tables::rvinc3.stel(3).assign("c1");
    // Replaces the count left by known(), so that it agrees with the layout made by hand, in which
    // set 3 holds the last used position.
    program::zgtpei.TPSTEL = 3;
    tables::rvinc5.szub(3) = 1;
    SetRecord record = expression(2, 'U', 'u', 2);
    // Both operands are set 1, as the default second operand would be set 2, the very set being
    // formed. The union of a set with itself is the set, here a1, a2.
    record.firstCompared = 1;
    record.secondCompared = 1;
    run(record);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(tables::rvinc5.elad(2), 3);
    // Two names are inserted at position 3, so the set that was there moves up by 2 to position 5,
    // its address and its name together.
    EXPECT_EQ(tables::rvinc5.elad(3), 5);
    EXPECT_EQ(names(2), (Names{"a1", "a2"}));
    EXPECT_EQ(names(3), (Names{"c1"}));
}

TEST_F(SetExecutor, TheLayoutCheck) {
    known(1, "A", {"a1", "a2"});
    known(2, "B", {"b1"});
    // Set 1 fills positions 1 and 2, so set 2 belongs at 3; the 4 leaves a gap. The record for set
    // 3 is in order, which shows that the sets before it are checked as well.
    tables::rvinc5.elad(2) = 4;
    pending(3, "C", 2);
    run(expression(3, '=', '=', 2));
    EXPECT_EQ(err.trimmed(), "E-ELAD,SSZ,STELST not consistent");
    EXPECT_TRUE(outContains("For set number 2, ELAD is 4 but it should be 3"));
    EXPECT_TRUE(advised());
}

TEST_F(SetExecutor, NamesAtAHeader) {
    struct Case {
        std::string name;
        Names stored;
        int length;
        // True applies the strict naming rules. With false, a leading digit, a blank inside and a
        // hyphen are accepted, but a name of blanks alone is still refused.
        bool sertab;
        std::string error;
        std::vector<std::string> lines;
    };
    for (const Case& c : std::vector<Case>{
             {"eight characters", {"agr", "Mfg_1", "s@v"}, 8, true, "", {}},
             {"digit first", {"1agr"}, 12, true, "E-Illegal element name (ZEMLO style)",
              {R"( Element number 1 "1agr" does not begin with a letter.)", "  This is normally not allowed."}},
             {"inner blank", {"a b"}, 12, true, "E-Illegal element name (ZEMLO style)",
              {R"( Element number 1 "a b" has a space in its name.)"}},
             {"hyphen", {"a-b"}, 12, true, "E-Illegal element name (ZEMLO style)",
              {R"( Element number 1 "a-b" contains character "-".)"}},
             {"flexible", {"1a", "a b", "a-b"}, 12, false, "", {}},
             {"blank", {"a", " "}, 12, false, "E-One name blank", {"  Element name number 2 is all blanks."}},
             {"duplicates", {"Agr", "AGR"}, 12, true, "E-Duplicate names",
              {"  Element numbers 1 and 2 are the same 'Agr' (ignoring case).", "  This is not allowed."}}}) {
        SCOPED_TRACE(c.name);
        restart();
        known(1, "OTHER", {"x"});
        pending(2, "READ", 5);
        dataFile("names" + std::to_string(++dataFiles_) + ".har", {}, {{"NAMS", c.length, c.stored}});
        SetRecord record{.number = 2, .name = "READ", .size = 5, .sizeStatus = 'e', .elementStatus = 'r', .file = 1,
                         .header = "NAMS"};
        run(record, "zg", c.sertab);
        EXPECT_EQ(err.trimmed(), c.error);
        for (const std::string& line : c.lines) EXPECT_TRUE(outContains(line)) << line;
        if (c.error.empty()) {
            Names trimmed;
            for (const std::string& s : c.stored) trimmed.push_back(s);
            EXPECT_EQ(names(2), trimmed);
            for (int i = 0; i < tables::rvinc5.ssz(2); ++i) {
                // Stored names fill the full 12 characters of an element even when the header
                // holds strings of 8. Set 2 starts at position 2, after the single name of set 1.
                EXPECT_EQ(tables::rvinc3.stel(2 + i).view().size(), 12u);
            }
        } else {
            EXPECT_FALSE(advised());
        }
    }
}

// Forming a set of many elements acts on a signal in each loop that counts
// or makes its names: a case stops at the NTH loop check point it reaches
// (the name index of an operand has its own), with the new set's size
// known or not yet (-1), and the names placed before the check point.
TEST_F(SetExecutor, ManyElementsStopAtASignal) {
    // Loops reach a check point at every 4096th element, so 5000 lets a loop over the elements
    // pass just one. It comes before that element's name is placed, which leaves 4095 names.
    constexpr int kElements = 5000;
    Names many;
    for (int k = 1; k <= kElements; ++k) many.push_back("e" + std::to_string(k));
    // "e1" is among the many names and "zz" is not, so an intersection has 1 element, a complement
    // 4999 and a union 5001.
    const Names one{"e1"}, other{"zz"};
    // Set 3 formed by the expression from sets 1 and 2.
    const auto expressionOf = [&](char elst, char setcnd, const Names& first, const Names& second) {
        // The operands are captured by copy, because the function runs later, after the references
        // passed to expressionOf have gone out of use.
        return std::function<void()>([=, this] {
            known(1, "ONE", first);
            known(2, "TWO", second);
            pending(3, "NEW", 2 * kElements);
            run(expression(3, elst, setcnd, 2 * kElements));
        });
    };
    // Set 2 made of names of its own, after set 1 of one name.
    const auto intertemporal = [&] {
        known(1, "OTHER", {"x"});
        pending(2, "TIME", kElements, 'i');
        run({.number = 2, .name = "TIME", .size = kElements, .type = 'i', .sizeStatus = 'c', .elementStatus = 'i',
             .start = 1, .end = kElements, .stem = "t"});
    };
    const auto atAHeader = [&] {
        known(1, "OTHER", {"x"});
        pending(2, "READ", kElements);
        dataFile("names" + std::to_string(++dataFiles_) + ".har", {}, {{"NAMS", 12, many}});
        run({.number = 2, .name = "READ", .size = kElements, .sizeStatus = 'e', .elementStatus = 'r', .file = 1,
             .header = "NAMS"});
    };
    const auto selected = [&] {
        known(1, "ALL", many);
        pending(2, "SOME", kElements);
        // The subset map store is enlarged before the marks are written, as one mark is needed for
        // each of the 5000 elements.
        tables::allssm("d", kElements + 10, err);
        tables::rvinc5.NUMSS = 1;
        tables::rvinc5.ssmpst(1) = 1;
        for (int k = 1; k <= kElements; ++k) tables::rvinc6.ssmp(k) = 1;
        run({.number = 2, .name = "SOME", .size = kElements, .sizeStatus = 'e', .elementStatus = 'F',
             .firstCompared = 1, .secondCompared = 1, .expression = true});
    };
    struct Case {
        std::string name;
        std::function<void()> form;
        int nth;
        std::int32_t size;
        int placed;
        // The expressions form set 3 from two operands; the other cases form set 2 after a single
        // set and say so.
        int formed = 3;
    };
    // A count before the check point depends on the operation. The complement has passed 4095
    // names but left out "e1", giving 4094; the union with the large second set has one name of
    // the first and 4095 of the second, giving 4096. Names at a header are all in place before the
    // first check point, so 5000 are found.
    const std::vector<Case> cases{
        {"union, the names of the first", expressionOf('U', 'u', many, other), 3, kElements + 1, 4095},
        {"union's size", expressionOf('U', 'u', other, many), 1, -1, 0},
        {"union, the names of the second", expressionOf('U', 'u', other, many), 2, kElements + 1, 4096},
        {"intersection's size", expressionOf('I', 'i', many, one), 1, -1, 0},
        {"intersection", expressionOf('I', 'i', many, one), 2, 1, 1},
        {"complement", expressionOf('C', 'c', many, one), 1, kElements - 1, 4094},
        {"equality", expressionOf('=', '=', many, one), 1, kElements, 4095},
        {"intertemporal names", intertemporal, 1, kElements, 4095, 2},
        // The names read, their rules checked, then the duplicate check.
        {"names at a header", atAHeader, 1, kElements, kElements, 2},
        {"names at a header, duplicates", atAHeader, 2, kElements, kElements, 2},
        {"selection", selected, 1, kElements, 4095, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        // The room must be there before the case writes its names. An expression needs up to 5001
        // positions for its operands and 10000 for the declared maximum, which fits in 20000.
        tables::allel("d", 4 * kElements, err);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_TRUE(testing_support::stoppedInLoop(c.form, c.nth));
        const tables::RunTables& r = tables::rvinc5;
        EXPECT_EQ(r.ssz(c.formed), c.size);
        // The new set's place follows the sets before it.
        int place = 1;
        // A set of size -1 has no names in the table, so it counts as 0 and does not pull the
        // place back.
        for (int s = 1; s < c.formed; ++s) place += std::max(r.ssz(s), 0);
        int placed = 0;
        // One position more than kElements is looked at, because the largest union has 5001 names.
        for (int k = 0; k <= kElements; ++k) placed += tables::rvinc3.stel(place + k).trimmed().empty() ? 0 : 1;
        EXPECT_EQ(placed, c.placed);
    }
}

TEST_F(SetExecutor, TheNumberOfNamesIsCheckedBeforeTheyAreRead) {
    for (bool declared : {true, false}) {
        SCOPED_TRACE(declared);
        restart();
        known(1, "OTHER", {"x"});
        pending(2, "READ", 2);
        known(3, "NEXT", {"n1", "n2"});
        // The two cases differ in this switch and in the size status: 'e' treats 2 as a maximum
        // ("at most 2"), 'f' as the exact number.
        program::zgtpei.AllStores = !declared;
        dataFile("names" + std::to_string(++dataFiles_) + ".har", {}, {{"NAMS", 12, {"a", "b", "c"}}});
        SetRecord record{.number = 2, .name = "READ", .size = 2, .sizeStatus = declared ? 'e' : 'f',
                         .elementStatus = 'r', .file = 1, .header = "NAMS"};
        run(record);
        if (declared) {
            EXPECT_EQ(err.trimmed(), "E-Too many names");
            EXPECT_TRUE(outContains("At header 'NAMS' expected at most 2"));
        } else {
            EXPECT_EQ(err.trimmed(), "E-Unexpected number of names");
            EXPECT_TRUE(outContains("At header 'NAMS' expected 2"));
        }
        // The header has three names and set 2 has room for two. Had they been read before the
        // count was checked, the third could have run into the names of set 3.
        EXPECT_EQ(names(3), (Names{"n1", "n2"}));
    }
}

TEST_F(SetExecutor, RecordProblems) {
    struct Case {
        std::string name;
        SetRecord record;
        std::string caller;
        std::string error;
        bool advice;
    };
    // A record that agrees with the tables. Several cases below change one field of it, so the
    // error can be traced to that field.
    const SetRecord fixed{.number = 2, .name = "NEW", .size = 3};
    SetRecord wrongMax = fixed;
    wrongMax.size = 4;
    SetRecord wrongNumber = fixed;
    wrongNumber.number = 3;
    // The tables do not name set 2 yet at this point, so expression() falls back on "NEW", the
    // name that pending() gives the set in the loop below.
    SetRecord badFirst = expression(2, 'U', 'u', 3);
    badFirst.firstCompared = 0;
    SetRecord bigFirst = expression(2, 'U', 'u', 3);
    bigFirst.firstCompared = 11;
    SetRecord badSecond = expression(2, 'C', 'c', 3);
    badSecond.secondCompared = -1;
    SetRecord bigSecond = expression(2, 'I', 'i', 3);
    bigSecond.secondCompared = 9;
    // The second compared number is a subset here, and the tables of this test have one subset: 0
    // is too low and 2 too high, while 1 is in range but its map has no place, its start being 0.
    SetRecord condition{.number = 2, .name = "NEW", .size = 3, .elementStatus = 'F', .firstCompared = 1,
                        .secondCompared = 0, .expression = true};
    SetRecord subsetTooBig = condition;
    subsetTooBig.secondCompared = 2;
    SetRecord noPlace = condition;
    noPlace.secondCompared = 1;
    SetRecord conditionAfterExpression = noPlace;
    conditionAfterExpression.condition = 'c';
    SetRecord rankedSet{.number = 2, .name = "NEW", .size = 3, .elementStatus = 'R', .start = 0, .end = 1,
                        .stem = "d", .condition = 'r'};
    SetRecord rankedBySomething = rankedSet;
    // Number 1 gets past the check that refused 0, but the test defines no coefficient and so it
    // is still out of range.
    rankedBySomething.start = 1;
    SetRecord rankedByVariable = rankedBySomething;
    rankedByVariable.end = -1;
    SetRecord sizeCoefficient{.number = 2, .name = "NEW", .size = 3, .sizeStatus = 'c', .sizeCoefficient = 1};
    SetRecord badType{.number = 2, .name = "NEW", .size = 3, .type = 'x'};
    const auto withName = [&fixed](const std::string& name) {
        SetRecord r = fixed;
        // The illegal name also differs from the "NEW" in the tables. The expected error is the
        // one for illegal names, so that rule is applied before the comparison with the tables.
        r.name = name;
        return r;
    };
    for (const Case& c : std::vector<Case>{
             {"SZUB0", wrongMax, "zg", "E-SZUB0 problem", true},
             {"N1", wrongNumber, "zg", "E-Unexpected N1", true},
             {"N1 rv", wrongNumber, "rv", "E-Unexpected N1", true},
             {"first operand low", badFirst, "zg", checked("E 3 110"), true},
             {"first operand high", bigFirst, "zg", checked("E 3 120"), true},
             {"second operand low", badSecond, "zg", checked("E 3 130"), true},
             {"second operand high", bigSecond, "zg", checked("E 3 140"), true},
             {"subset low", condition, "zg", checked("E 3 150"), true},
             {"subset high", subsetTooBig, "zg", checked("E 3 160"), true},
             {"subset without place", noPlace, "zg", checked("E 3 170"), true},
             {"selection of a condition after a set expression", conditionAfterExpression, "zg",
              checked("E 3 170"), true},
             {"ranked set", rankedSet, "zg", checked("E 3 190"), true},
             {"ranking coefficient", rankedBySomething, "zg", checked("E 3 210"), true},
             {"ranking variable", rankedByVariable, "zg", checked("E 3 230"), true},
             {"size coefficient", sizeCoefficient, "zg", checked("E 3 240"), true},
             {"type", badType, "zg", "E-Unexpected TYPE, SZST and/or ELST", true},
             {"name", withName("N\xE9W"), "zg", "E-Illegal set name", false},
             {"name rv", withName("N\"W"), "rv", "E-Illegal set name", false}}) {
        SCOPED_TRACE(c.name);
        restart();
        known(1, "ONE", {"a", "b", "c"});
        pending(2, "NEW", 3);
        tables::rvinc5.NUMSS = 1;
        tables::rvinc5.ssmpst(1) = 0;
        run(c.record, c.caller);
        EXPECT_TRUE(endedWith(c.error));
        EXPECT_EQ(advised(), c.advice);
        EXPECT_TRUE(traced("ZGST"));
    }
}

// The model's own SET record names its set as the tables do.
TEST_F(SetExecutor, TheRecordNamesItsSetAsTheTablesDo) {
    known(1, "ONE", {"a", "b", "c"});
    pending(2, "NEW", 3);
    run({.number = 2, .name = "OTHER", .size = 3});
    EXPECT_EQ(err.trimmed().substr(0, 2), "E-");
    EXPECT_TRUE(hasLine("  %% Set 2 is \"NEW\" in the tables,")) << cap.out();
    EXPECT_TRUE(hasLine("   but its SET record names \"OTHER\".")) << cap.out();
    EXPECT_TRUE(outContains("/" + lastStatementFile() + "'"));
    // Put down to the files once.
    EXPECT_EQ(cap.out().find("%% The contents of the file"), cap.out().rfind("%% The contents of the file"));
    // The set is still unformed, so the mismatch was found before anything was written for it.
    EXPECT_EQ(tables::rvinc5.ssz(2), -1);
}

TEST_F(SetExecutor, TheSelectionMustLieWithinTheSubsetMapStore) {
    known(1, "ONE", {"a", "b", "c"});
    pending(2, "NEW", 3);
    tables::rvinc5.NUMSS = 1;
    // The start is positive and so counts as a place, but a map for the three elements of set 1
    // would take positions 39 to 41. The end of the map has to be checked along with its start.
    tables::rvinc5.ssmpst(1) = 39;
    run({.number = 2, .name = "NEW", .size = 3, .elementStatus = 'F', .firstCompared = 1, .secondCompared = 1,
         .expression = true});
    EXPECT_TRUE(contentsFailure(decoded("E 3 180"), lastStatementFile()));
}

// The statement group does not know the set number: the executor takes it
// from the record it reads ahead.
TEST_F(SetExecutor, TheSetNumberComesFromTheRecord) {
    for (const std::string caller : {"zg", "rv"}) {
        SCOPED_TRACE(caller);
        restart();
        known(1, "ONE", {"a", "b"});
        pending(2, "NEW", 2);
        RecordList records;
        if (caller == "zg") records.push_back(auxwrite::tag("st"));
        records.push_back(auxwrite::setRecord(expression(2, '=', '=', 2)));
        // The 0 stands for a set number the caller does not know.
        runOn(statementFile(records), 0, caller);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(setno_, 2);
        EXPECT_EQ(names(2), (Names{"a", "b"}));
    }
}

TEST_F(SetExecutor, TheTagMustBeST) {
    known(1, "ONE", {"a"});
    pending(2, "NEW", 3);
    runOn(statementFile({auxwrite::tag("ss"), auxwrite::setRecord({.number = 2, .name = "NEW", .size = 3})}), 2);
    EXPECT_EQ(err.trimmed(), "E-Expected ST");
    EXPECT_TRUE(advised());
}

TEST_F(SetExecutor, ASetNotDueIsPassedOver) {
    program::zgprei.PreliminaryPass = false;
    known(1, "ONE", {"a"});
    pending(2, "NEW", 3);
    const SetRecord record{.number = 2, .name = "NEW", .size = 3};
    // A marker is put after the SET record so that the test can see where reading stopped.
    const int unit = statementFile({auxwrite::tag("st"), auxwrite::setRecord(record), auxwrite::marker("BCBC")});
    runOn(unit, 2);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(tables::rvinc5.ssz(2), -1);
    EXPECT_EQ(cap.out(), "");
    // Reading the marker next proves that the tag and the SET record were both consumed. If a
    // skipped set left one of them behind, the next statement would start at the wrong record.
    EXPECT_EQ(ha_testing::nextRecord(unit, 4), "BCBC");
}

TEST_F(SetExecutor, TheSizeAgainstTheMaximum) {
    program::zgtpei.AllStores = false;
    known(1, "ONE", {"a", "b"});
    known(2, "TWO", {"c", "d"});
    pending(3, "NEW", 3);
    // The operands share no name, so the union has 2 plus 2 elements, one more than the maximum of
    // 3.
    run(expression(3, 'U', 'u', 3));
    EXPECT_EQ(err.trimmed(), "E-Unexpected set size");
    EXPECT_TRUE(outContains(" Specified size 4 exceeds maximum size 3."));
}

}  // namespace
