// The set and subset records: the SET record read ahead and the file put
// back; subsets by element names, by element numbers from a data file and
// with nothing to check; intertemporal subsets; complements; the pass
// decision; the tag, caller and record-number checks; records cut short
// and missing; the numbering of non-post-simulation sets.
#include "tables/set_records.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "stores/work_arrays.h"
#include "tests/common/loop_signal.h"
#include "tests/tables/set_fixture.h"

namespace {

using auxwrite::RecordList;
using set_testing::checked;
using set_testing::decoded;
using set_testing::SetTest;
using tables::rvinc5;

// Drives the readers of set and subset records through small Statement files. A test fills the run
// tables, writes a file of tags and records, and calls a reader through a helper below, which
// starts afresh and returns the trimmed error text, empty on success. The test then looks at what
// the reader left: element maps in ssmp, beginning at the place ssmpst gives for the subset, or an
// offset in ssios for an intertemporal subset. Output, trace lines, advice and the place where the
// file stands are checked too. The tables must be filled before the call, since the readers check
// the record against them.
class SubsetRecords : public SetTest {
protected:
    // Reads one subset record from the unit, so calls on the same unit take successive subsets
    // from one file. The map lands in ssmp from ssmpst(ssno) on, so a test must set that place
    // first; a place of zero or below is refused.
    std::string niss(int unit, int ssno, const std::string& caller = "zg", bool fstpas = true) {
        fresh();
        const tables::RunTables& r = rvinc5;
        // The unit for the data file is taken once and kept for the whole test. Together with
        // lfnord it lets a later record that names the same data file go on with the file already
        // open.
        if (rdun == 0) rdun = poolUnit();
        tables::zgniss(caller, unit, ssno, tables::rvinc6.DSSMP, tables::rvinc6.ssmp, r.MMNST, r.stnm, r.ssz, r.szub,
                       r.elad, tables::rvinc3.MMEL, tables::rvinc3.stel, r.MMNFL, r.afn, r.afs, lfnord, 1, rdun,
                       fstpas, r.MMNSS, r.ssmpst, err);
        return std::string(err.trimmed());
    }
    // The result is one number, not a map: ssios(ssno) receives the offset of the small set within
    // the big one. That is why the starts in stist are handed over here and no map room is.
    std::string iss(int unit, int ssno, const std::string& caller = "zg") {
        fresh();
        const tables::RunTables& r = rvinc5;
        tables::zgiss(caller, unit, ssno, r.MMNSS, r.ssios, r.MMNST, r.ssz, r.stist, r.elad, tables::rvinc3.MMEL,
                      tables::rvinc3.stel, true, err);
        return std::string(err.trimmed());
    }
    // Here setno is the set that the complement forms, while ssno is the subset whose map is
    // written at ssmpst(ssno). The size recorded for setno must agree with the number of elements
    // left over, or the call is refused.
    std::string ssc(int unit, int ssno, int setno, const std::string& caller = "zg", bool fstpas = true) {
        fresh();
        const tables::RunTables& r = rvinc5;
        tables::zgssc(caller, unit, fstpas, r.MMNSS, ssno, r.ssmpst, setno, 0, 0, r.MMNST, r.ssz,
                      tables::rvinc6.DSSMP, "DSSMP", tables::rvinc6.ssmp, err);
        return std::string(err.trimmed());
    }
    // A Statement file of one subset group: the tag and RECORD.
    int group(const auxwrite::Record& record) { return statementFile({auxwrite::tag("ss"), record}); }

    // Zero until a data file has been opened. zgniss changes it, and since it lives as long as the
    // fixture, the next niss call sees which file is open on rdun.
    int lfnord = 0;
    int rdun = 0;
};

// ---- The SET record ---------------------------------------------------------

TEST_F(SubsetRecords, TheSetRecordIsReadAheadAndPutBack) {
    // The numbers all differ, so a value taken from the wrong field shows up: the size is 4, but
    // the size coefficient expected back in szcn is 7.
    const auxwrite::Record set = auxwrite::setRecord({.number = 3, .name = "REG", .size = 4, .sizeCoefficient = 7,
                                                      .startCoefficient = 8, .endCoefficient = -2});
    struct Case {
        std::string caller;
        RecordList records;
        std::string next;
    };
    // The caller decides how the group is read and where the file is left. With "zg" a tag comes
    // first and the file goes back to before the tag; with "rv" there is no tag and it goes back
    // to the SET record, whose number 3 and name are read again. With "xx" the record is used up
    // and the marker after it comes next.
    for (const Case& c : std::vector<Case>{{"zg", {auxwrite::tag("st"), set}, "    st"},
                                           {"rv", {set}, std::string("    ") + ha_testing::i4(3) + "RE"},
                                           {"xx", {set, auxwrite::marker("BCBC")}, "BCBC"}}) {
        SCOPED_TRACE(c.caller);
        fresh();
        const int unit = statementFile(c.records);
        int setno = 0, szcn = 0, iscn = 0, iecn = 0;
        tables::zgrsti(c.caller, unit, setno, szcn, iscn, iecn, err);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(setno, 3);
        EXPECT_EQ(szcn, 7);
        EXPECT_EQ(iscn, 8);
        EXPECT_EQ(iecn, -2);
        EXPECT_EQ(ha_testing::nextRecord(unit, c.next.size()), c.next);
    }
    // A subset tag where a set tag is due is refused with advice, even though a sound SET record
    // follows it.
    const int unit = statementFile({auxwrite::tag("ss"), set});
    int setno = 0, szcn = 0, iscn = 0, iecn = 0;
    tables::zgrsti("zg", unit, setno, szcn, iscn, iecn, err);
    EXPECT_EQ(err.trimmed(), "E-Expected ST");
    EXPECT_TRUE(advised());
    EXPECT_TRUE(traced("ZGRSTI"));
}

// ---- Subsets by element names -------------------------------------------------

TEST_F(SubsetRecords, ElementsAreMatchedIgnoringCase) {
    set(1, "COM", {"agr", "man", "ser"});
    set(2, "MAR", {"MAN", "Agr"});
    set(3, "REG", {"USA", "ROW"});
    set(4, "US", {"usa"});
    // The two maps are given separate places in ssmp, 3 and 20, so that a map written from the
    // wrong start is seen. The last check of the test looks at places 1 and 2, which must stay
    // zero.
    rvinc5.ssmpst(1) = 3;
    rvinc5.ssmpst(2) = 20;
    const int unit = statementFile({auxwrite::tag("ss"),
                                    auxwrite::nRecord({.subset = 1, .smallSet = 2, .bigSet = 1, .kind = 'e',
                                                       .subsetName = "MAR", .supersetName = "COM"}),
                                    auxwrite::tag("ss"),
                                    auxwrite::nRecord({.subset = 2, .smallSet = 4, .bigSet = 3, .kind = 'e',
                                                       .subsetName = "US", .supersetName = "REG"})});
    EXPECT_EQ(niss(unit, 1), "");
    EXPECT_TRUE(hasLine(" 'MAR' as a subset of 'COM'"));
    // A map holds, for each element of the small set in its own order, its number in the big set.
    // MAN is second in COM and Agr first, so the map is 2, 1 and not in rising order.
    EXPECT_EQ(map(3, 2), (std::vector<std::int32_t>{2, 1}));
    EXPECT_EQ(niss(unit, 2), "");
    EXPECT_EQ(map(20, 1), (std::vector<std::int32_t>{1}));
    EXPECT_EQ(map(1, 2), (std::vector<std::int32_t>{0, 0}));
}

// The cases fix when the extra note is written: when the set's name is S@ followed by the missing
// element, in either case of letters, as with s@Q and q. A set that merely has an element called
// S@xyz gets no note, nor does a set named S@ alone. In the first case both xyz and abc are
// missing, and the message names xyz, the first of them.
TEST_F(SubsetRecords, AMissingElementStopsTheCheck) {
    struct Case {
        std::string name;
        std::vector<std::string> elements;
        std::string missing;
        bool note;
    };
    for (const Case& c : std::vector<Case>{{"SUB", {"usa", "xyz", "abc"}, "xyz", false},
                                           {"S@xyz", {"xyz"}, "xyz", true},
                                           {"s@Q", {"q"}, "q", true},
                                           {"ONE", {"S@xyz"}, "S@xyz", false},
                                           {"S@", {"xyz"}, "xyz", false}}) {
        SCOPED_TRACE(c.name);
        next_ = 1;
        set(1, "REG", {"USA", "ROW"});
        set(2, c.name, c.elements);
        rvinc5.ssmpst(1) = 1;
        const int unit = group(auxwrite::nRecord({.subset = 1, .smallSet = 2, .bigSet = 1, .kind = 'e',
                                                  .subsetName = c.name, .supersetName = "REG"}));
        EXPECT_EQ(niss(unit, 1), "E-Subset declaration not satisfied");
        // An unsatisfied subset declaration ends with an error and its explanation but without the
        // advice text, unlike the mismatches of caller, tag or subset number tested further down.
        EXPECT_FALSE(advised());
        EXPECT_TRUE(traced("ZGSSEL"));
        EXPECT_TRUE(traced("ZGNISS"));
        const std::vector<std::string> lines{"  Must stop because set '" + c.name + "' is not",
                                             "   a subset of the set 'REG'. This is because",
                                             "    element '" + c.missing + "' of set '" + c.name + "' is not",
                                             "     an element of set 'REG'."};
        EXPECT_TRUE(testing_support::containsRun(textLines(), lines)) << cap.out();
        const std::vector<std::string> note{"  Please note that the set '" + c.name + "' is probably a set",
                                            "   introduced by ZEMLO to handle the quoted element",
                                            "   \"" + c.missing + "\" in a statement in your ZEMLO Input file.",
                                            "   [See section 4.2.4 of QVD-2.]"};
        EXPECT_EQ(testing_support::containsRun(textLines(), note), c.note) << cap.out();
    }
}

TEST_F(SubsetRecords, TheMapMustFitItsRoom) {
    set(1, "REG", {"USA", "ROW", "EU"});
    set(2, "SUB", {"eu", "usa"});
    // zgniss gives the room up to DSSMP; called directly, a smaller one.
    std::vector<std::int32_t> room(1, 0);
    const tables::RunTables& r = rvinc5;
    // The third argument is the room for the map, here 1 for a subset of two elements. The call is
    // refused before anything is written: room[0] is still zero, although eu does occur in REG.
    tables::zgssel(2, 1, 1, room, tables::rvinc3.MMEL, tables::rvinc3.stel, r.MMNST, r.stnm, r.ssz, r.elad, err);
    EXPECT_EQ(err.trimmed(), "E-DIMMAP is too small");
    EXPECT_FALSE(advised());
    EXPECT_TRUE(traced("ZGSSEL"));
    EXPECT_EQ(room[0], 0);
}

// A subset of many elements acts on a signal while its elements are looked
// up: at its 4,096th element the map holds the elements before it only.
TEST_F(SubsetRecords, ManyElementsStopAtASignal) {
    // The count has to exceed 4,096, or the loop would end before the element at which the signal
    // is acted on. The element store is enlarged first to hold the 5,001 elements of both sets.
    constexpr int kElements = 5000;
    tables::allel("d", kElements + 10, err);
    set(1, "ONE", {"a"});
    set(2, "MANY", std::vector<std::string>(kElements, "A"));
    std::vector<std::int32_t> room(kElements, 0);
    const tables::RunTables& r = rvinc5;
    EXPECT_TRUE(testing_support::stoppedInLoop([&] {
        tables::zgssel(2, 1, kElements, room, tables::rvinc3.MMEL, tables::rvinc3.stel, r.MMNST, r.stnm, r.ssz,
                       r.elad, err);
    }));
    // Index 4094 is the 4,095th element, matched to element 1 because A equals a when case is
    // ignored. Index 4095 is the 4,096th and is still zero, so the signal is acted on before that
    // element's number is stored.
    EXPECT_EQ(room[4094], 1);
    EXPECT_EQ(room[4095], 0);
}

// ---- Subsets by element numbers -------------------------------------------------

TEST_F(SubsetRecords, ElementNumbersAreReadFromTheDataFile) {
    set(1, "REG", {"a", "b", "c", "d"});
    set(2, "SRG", {"x", "y", "z"});
    // The room from ssmpst(1) to DSSMP (40) is 4.
    rvinc5.ssmpst(1) = 37;
    // Each entry gives a header, the rows, the columns and the values. A vector may lie either
    // way, as OKAY is 1 by 3 and INCR 3 by 1. LONG has 4 values, which fit the room of 4 and are
    // then refused for their count, while HUGE has 5 and does not fit, so it fails earlier with
    // the memory error. DUPL has its equal values side by side, DUP2 has them apart.
    dataFile("data.har", {{"OKAY", 1, 3, {3, 1, 2}},
                          {"INCR", 3, 1, {1, 2, 4}},
                          {"DUPL", 1, 3, {1, 3, 3}},
                          {"DUP2", 1, 3, {2, 1, 2}},
                          {"ZERO", 3, 1, {0, 1, 2}},
                          {"HIGH", 3, 1, {1, 2, 5}},
                          {"MTRX", 2, 2, {1, 2, 3, 4}},
                          {"SHRT", 1, 2, {1, 2}},
                          {"LONG", 4, 1, {1, 2, 3, 4}},
                          {"HUGE", 5, 1, {1, 2, 3, 4, 1}}});
    struct Case {
        std::string header;
        std::string error;
        std::vector<std::string> lines;
        std::vector<std::int32_t> map;
    };
    const std::vector<Case> cases{
        {"OKAY", "", {}, {3, 1, 2}},
        {"INCR", "", {}, {1, 2, 4}},
        {"DUPL", "E-Values not distinct",
         {"   At header 'DUPL' expected numbers to be distinct,but", "    found two equal to 3."}, {}},
        {"DUP2", "E-Values not distinct", {"    found two equal to 2."}, {}},
        {"ZERO", "E-Value out of range",
         {"   At header 'ZERO' expected numbers between one and 4", "     but one is equal to 0."}, {}},
        {"HIGH", "E-Value out of range", {"     but one is equal to 5."}, {}},
        {"MTRX", "E-Matrix found when vector expected",
         {"   At header 'MTRX' expected vector of 3 integers but", "    found a matrix of size 2 by 2."}, {}},
        {"SHRT", "E-Size mismatch", {"   At header 'SHRT' expected 3 integers but found 2."}, {}},
        {"LONG", "E-Size mismatch", {"   At header 'LONG' expected 3 integers but found 4."}, {}},
        {"HUGE", "E-INSUFFICIENT MEMORY TO READ DATA", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        // The cases share the map places from 37 on, so they are cleared here. Otherwise numbers
        // left by an earlier header could pass for the result of this one.
        tables::rvinc6.ssmp.fill(0);
        const int unit = group(auxwrite::nRecord({.subset = 1, .smallSet = 2, .bigSet = 1, .kind = 'n', .file = 1,
                                                  .header = c.header, .subsetName = "SRG", .supersetName = "REG"}));
        EXPECT_EQ(niss(unit, 1), c.error);
        EXPECT_FALSE(advised());
        EXPECT_EQ(traced("ZGSSEN"), !c.error.empty());
        EXPECT_TRUE(testing_support::containsRun(textLines(), c.lines)) << cap.out();
        if (c.error.empty()) {
            EXPECT_EQ(map(37, 3), c.map);
        }
    }
    // The data file was opened for the first record and kept open.
    EXPECT_EQ(lfnord, 1);
    EXPECT_EQ(rvinc5.afs(1, 1)[0], 'r');
    EXPECT_EQ(platform::unitFileName(rdun), (scratch.path() / "data.har").string());
}

// ---- The checks of a subset record ------------------------------------------------

TEST_F(SubsetRecords, RefusedNRecords) {
    using auxwrite::NRecord;
    // A record that would be accepted with the tables the loop sets up. Each refused case departs
    // from it, or from its tag, caller or tables, in one respect, so the error can be traced to
    // that one change.
    const NRecord good{.subset = 1, .smallSet = 2, .bigSet = 1, .kind = 'e', .subsetName = "SUB",
                       .supersetName = "REG"};
    const auto with = [&good](const std::function<void(NRecord&)>& change) {
        NRecord r = good;
        change(r);
        return auxwrite::nRecord(r);
    };
    struct Case {
        std::string name;
        RecordList records;
        std::string caller;
        std::function<void()> setup;
        std::string error;
        bool advice;
    };
    // The numbers in the table follow from the sizes, REG with three elements and SUB with two. A
    // map start of 40 would need places 40 and 41, one more than DSSMP allows. Elements of REG
    // starting at 59 and elements of SUB starting at 60 would both run to 61. The lower and upper
    // bounds of the set numbers have codes of their own, so 0 and 11 are tried for either set.
    const std::vector<Case> cases{
        {"caller", {auxwrite::tag("ss"), auxwrite::nRecord(good)}, "xx", {}, "E-Unexpected CALLER", true},
        {"tag", {auxwrite::tag("st"), auxwrite::nRecord(good)}, "zg", {}, "E-Expected SS", true},
        {"number", {auxwrite::tag("ss"), with([](NRecord& r) { r.subset = 2; })}, "zg", {}, "E-Unexpected N1", true},
        {"small 0", {auxwrite::tag("ss"), with([](NRecord& r) { r.smallSet = 0; })}, "zg", {}, checked("E 3 110"),
         false},
        {"small 11", {auxwrite::tag("ss"), with([](NRecord& r) { r.smallSet = 11; })}, "zg", {}, checked("E 3 120"),
         false},
        {"big 0", {auxwrite::tag("ss"), with([](NRecord& r) { r.bigSet = 0; })}, "zg", {}, checked("E 3 130"), false},
        {"big 11", {auxwrite::tag("ss"), with([](NRecord& r) { r.bigSet = 11; })}, "zg", {}, checked("E 3 140"),
         false},
        // Set 2 not formed yet: its map would be made of nothing.
        {"small not formed", {auxwrite::tag("ss"), auxwrite::nRecord(good)}, "zg", [] { rvinc5.ssz(2) = -1; },
         "E-Subset of a set not formed yet", false},
        {"subset name", {auxwrite::tag("ss"), with([](NRecord& r) { r.subsetName = "S\"B"; })}, "zg", {},
         "E-Illegal set name", false},
        {"room", {auxwrite::tag("ss"), auxwrite::nRecord(good)}, "zg", [] { rvinc5.ssmpst(1) = 40; },
         "E-Parameter value problem", true},
        {"no place", {auxwrite::tag("ss"), auxwrite::nRecord(good)}, "zg", [] { rvinc5.ssmpst(1) = 0; },
         "E-Expect SSMPST(SSNO) > 0", true},
        {"no place, -9653", {auxwrite::tag("ss"), auxwrite::nRecord(good)}, "zg", [] { rvinc5.ssmpst(1) = -9653; },
         "E-Expect SSMPST(SSNO) > 0", true},
        {"kind", {auxwrite::tag("ss"), with([](NRecord& r) { r.kind = 'x'; })}, "zg", {}, "E-Unexpected SSTP", true},
        {"letter", {auxwrite::tag("ss"), with([](NRecord& r) { r.postSimulation = 'x'; })}, "zg", {},
         "E-Unexpected STPOSTSIM: x", true},
        {"big at 0", {auxwrite::tag("ss"), auxwrite::nRecord(good)}, "zg", [] { rvinc5.elad(1) = 0; },
         decoded("E 1 110"), false},
        {"big beyond", {auxwrite::tag("ss"), auxwrite::nRecord(good)}, "zg", [] { rvinc5.elad(1) = 59; },
         decoded("E 1 120"), false},
        {"small beyond", {auxwrite::tag("ss"), auxwrite::nRecord(good)}, "zg", [] { rvinc5.elad(2) = 60; },
         decoded("E 1 140"), false},
        {"cut short", {auxwrite::tag("ss"), auxwrite::dataRecord({auxwrite::integer(1)})}, "zg", {}, "E--READ ERROR",
         false},
        {"no record", {auxwrite::tag("ss")}, "zg", {}, "E--END OF FILE DURING READ", false},
        {"no tag", {}, "zg", {}, "E--END OF FILE DURING READ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        next_ = 1;
        set(1, "REG", {"USA", "ROW", "EU"});
        set(2, "SUB", {"eu", "usa"});
        // The sets and the place of the map are laid down again for each case, before its setup
        // runs, because a setup spoils one of these values and the next case must not inherit it.
        rvinc5.ssmpst(1) = 1;
        if (c.setup) c.setup();
        const int unit = statementFile(c.records);
        niss(unit, 1, c.caller);
        EXPECT_TRUE(endedWith(c.error));
        EXPECT_EQ(advised(), c.advice);
        EXPECT_TRUE(traced("ZGNISS"));
        // Whatever the reason for the refusal, the map is left untouched. Accepted, the record
        // would have given 3, 1 for eu and usa.
        EXPECT_EQ(map(1, 2), (std::vector<std::int32_t>{0, 0}));
    }
    // The cases that run out of records stand last in the table, so their end of file message is
    // what the output holds here. Cases added after them would change what this looks at.
    const std::vector<std::string> lines{"   **STOP since end of file reached during"};
    EXPECT_TRUE(testing_support::containsRun(textLines(), lines)) << cap.out();
}

// The record names its two sets by number and by name: a number within
// range but of another set is found by its name.
TEST_F(SubsetRecords, TheRecordNamesItsSetsAsTheTablesDo) {
    set(1, "REG", {"USA", "ROW", "EU"});
    set(2, "SUB", {"eu", "usa"});
    set(3, "TWO", {"usa", "row"});
    rvinc5.ssmpst(1) = 1;
    // Number 3 is a valid set number, and both elements of TWO are in REG, so without the
    // comparison of names the map 1, 2 would be formed for the wrong set and no error given.
    const int unit = group(auxwrite::nRecord({.subset = 1, .smallSet = 3, .bigSet = 1, .kind = 'e',
                                              .subsetName = "SUB", .supersetName = "REG"}));
    niss(unit, 1);
    EXPECT_EQ(err.trimmed().substr(0, 2), "E-");
    EXPECT_TRUE(hasLine("  %% Subset 1 names \"SUB\" and \"REG\" as its sets,")) << cap.out();
    EXPECT_TRUE(hasLine("   but the tables name them \"TWO\" and \"REG\".")) << cap.out();
    EXPECT_TRUE(outContains("/" + lastStatementFile() + "'"));
    // Put down to the files once.
    EXPECT_EQ(cap.out().find("%% The contents of the file"), cap.out().rfind("%% The contents of the file"));
    EXPECT_FALSE(advised());
    EXPECT_EQ(map(1, 2), (std::vector<std::int32_t>{0, 0}));
}

// The rows together give the rule. In pass 2 a record is processed when its letter is y. Otherwise
// the letter must be n, and the pass must be right: the preliminary pass when a scheme is in
// force, the first pass when none is. So the fifth row, with no scheme, is not processed although
// the preliminary flag is set, because fstpas is false.
TEST_F(SubsetRecords, ThePassDecision) {
    struct Case {
        bool scheme, preliminary, fstpas, pass2;
        char letter;
        bool processed;
    };
    for (const Case& c : std::vector<Case>{{true, true, false, false, 'n', true},
                                           {true, true, true, false, 'y', false},
                                           {true, false, true, false, 'n', false},
                                           {false, false, true, false, 'n', true},
                                           {false, true, false, false, 'n', false},
                                           {true, false, false, true, 'y', true},
                                           {false, false, false, true, 'n', false}}) {
        SCOPED_TRACE(std::string(1, c.letter) + (c.scheme ? " scheme" : "") + (c.preliminary ? " pass 0" : "") +
                     (c.fstpas ? " first" : "") + (c.pass2 ? " pass 2" : ""));
        next_ = 1;
        set(1, "REG", {"USA", "ROW"});
        set(2, "SUB", {"row"});
        rvinc5.ssmpst(1) = 1;
        tables::rvinc6.ssmp.fill(0);
        program::zgprei.SchemeInForce = c.scheme;
        program::zgprei.PreliminaryPass = c.preliminary;
        program::zgpostsim1.Pass2 = c.pass2;
        const int unit = statementFile({auxwrite::tag("ss"),
                                        auxwrite::nRecord({.subset = 1, .smallSet = 2, .bigSet = 1, .kind = 'e',
                                                           .subsetName = "SUB", .supersetName = "REG",
                                                           .postSimulation = c.letter}),
                                        auxwrite::marker("NEXT")});
        EXPECT_EQ(niss(unit, 1, "zg", c.fstpas), "");
        EXPECT_EQ(hasLine(" 'SUB' as a subset of 'REG'"), c.processed);
        // The subset's one element, row, is second in REG, so a processed record leaves 2 in the
        // map and a skipped one leaves the zero put there by the fill above.
        EXPECT_EQ(map(1, 1), (std::vector<std::int32_t>{c.processed ? 2 : 0}));
        // Read and left: the file stands after the record either way.
        EXPECT_EQ(ha_testing::nextHead(unit), "NEXT");
    }
}

// ---- Intertemporal subsets ----------------------------------------------------------

TEST_F(SubsetRecords, IntertemporalSubsets) {
    // The offset is the number of elements of ALL that come before the first one of FWD. With
    // status i it is the difference of the starts, so 1 less 0 gives 1, and three elements from
    // there end exactly at the last of the four. With f or = it comes from looking up the first
    // element by name: T1 is second in ALL, giving 1, and t3 is fourth, giving 3.
    struct Case {
        std::string name;
        char status;
        int smallStart, smallSize;
        // Left empty for the cases with status i. The elements are then all called t, which is not
        // in ALL, so an offset can come from the starts alone and not from a match of names.
        std::vector<std::string> smallElements;
        // The two refusals for not being a subset still store the offset they worked out, -1 and
        // 2. The failed lookup and the unknown status leave ssios as it was.
        int expect;
        std::string error;
        std::string line;
        bool advice;
    };
    const std::vector<Case> cases{
        {"offset", 'i', 1, 3, {}, 1, "", "", false},
        {"starts before", 'i', -1, 2, {}, -1, "E-Not a subset", "  The first element of 'FWD' is not in 'ALL'.",
         false},
        {"ends after", 'i', 2, 3, {}, 2, "E-Not a subset", "  The last element of 'FWD' is not in 'ALL'.", false},
        {"by name", 'f', 0, 2, {"T1", "t2"}, 1, "", "", false},
        {"by name, =", '=', 0, 1, {"t3"}, 3, "", "", false},
        {"not found", 'f', 0, 1, {"t9"}, -9653, "E-Element not found", "", true},
        {"status", 'x', 0, 1, {"t1"}, -9653, "E-Unexpected ELST:x", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        next_ = 1;
        set(1, "ALL", {"t0", "t1", "t2", "t3"});
        set(2, "FWD", c.smallElements.empty() ? std::vector<std::string>(static_cast<std::size_t>(c.smallSize), "t")
                                              : c.smallElements);
        rvinc5.stist(1) = 0;
        rvinc5.stist(2) = c.smallStart;
        // A value that none of the offsets equals, so that the check below can tell an offset left
        // alone from one that was stored.
        rvinc5.ssios(1) = -9653;
        const int unit = group(auxwrite::iRecord({.subset = 1, .smallSet = 2, .bigSet = 1, .elementStatus = c.status,
                                                  .subsetName = "FWD", .supersetName = "ALL"}));
        EXPECT_EQ(iss(unit, 1), c.error);
        // Expected for the refused cases as well, so the line naming the two sets is written
        // before the subset is checked.
        EXPECT_TRUE(hasLine(" 'FWD' as a subset of 'ALL'"));
        EXPECT_EQ(rvinc5.ssios(1), c.expect);
        EXPECT_EQ(advised(), c.advice);
        if (!c.line.empty()) {
            EXPECT_TRUE(hasLine(c.line)) << cap.out();
        }
        EXPECT_EQ(traced("ZGISS"), !c.error.empty());
    }
}

// Works as the test of the N records does, with one departure per case from an acceptable record.
// The number of the subset is again compared with the one asked for, but the error text differs
// from that of zgniss.
TEST_F(SubsetRecords, RefusedIRecords) {
    using auxwrite::IRecord;
    const IRecord good{.subset = 1, .smallSet = 2, .bigSet = 1, .elementStatus = 'f', .subsetName = "FWD",
                       .supersetName = "ALL"};
    const auto with = [&good](const std::function<void(IRecord&)>& change) {
        IRecord r = good;
        change(r);
        return auxwrite::iRecord(r);
    };
    struct Case {
        std::string name;
        RecordList records;
        std::string caller;
        std::string error;
        bool advice;
    };
    const std::vector<Case> cases{
        {"caller", {auxwrite::tag("ss"), auxwrite::iRecord(good)}, "zgx", "E-Unexpected CALLER", true},
        {"tag", {auxwrite::tag("st"), auxwrite::iRecord(good)}, "zg", "E-Expected SS", true},
        {"number", {auxwrite::tag("ss"), with([](IRecord& r) { r.subset = 3; })}, "zg", "E-N1 unexpected value", true},
        {"small 0", {auxwrite::tag("ss"), with([](IRecord& r) { r.smallSet = 0; })}, "zg", checked("E 3 110"), false},
        {"small 11", {auxwrite::tag("ss"), with([](IRecord& r) { r.smallSet = 11; })}, "zg", checked("E 3 120"),
         false},
        {"big 0", {auxwrite::tag("ss"), with([](IRecord& r) { r.bigSet = 0; })}, "zg", checked("E 3 130"), false},
        {"big 11", {auxwrite::tag("ss"), with([](IRecord& r) { r.bigSet = 11; })}, "zg", checked("E 3 140"), false},
        {"small without place",
         {auxwrite::tag("ss"), with([](IRecord& r) {
              // Number and name are changed together, so that the record agrees with the tables
              // and the refusal comes from set 3 itself, which has no elements.
              r.smallSet = 3;
              r.subsetName = "NONE";
          })},
         "zg",
         decoded("E 3 150"), false},
        {"cut short", {auxwrite::tag("ss"), auxwrite::dataRecord({auxwrite::integer(1)})}, "zg", "E--READ ERROR",
         false},
        {"rv without a record", {}, "rv", "E--END OF FILE DURING READ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        next_ = 1;
        set(1, "ALL", {"t0", "t1", "t2", "t3"});
        set(2, "FWD", {"t1"});
        set(3, "NONE", {});
        const int unit = statementFile(c.records);
        iss(unit, 1, c.caller);
        EXPECT_TRUE(endedWith(c.error));
        EXPECT_EQ(advised(), c.advice);
        EXPECT_TRUE(traced("ZGISS"));
    }
}

// ---- Complements -------------------------------------------------------------------

class Complements : public SubsetRecords {
protected:
    // The base SetUp has to run first, since the sets and maps below are put into the tables it
    // prepares. B's map, 2 and 4, stands in places 1 and 2 of ssmp, and the map of C is to go to
    // places 10 to 12.
    void SetUp() override {
        SubsetRecords::SetUp();
        // A = {a..e}; B = {b, d} its subset 1; C, the complement, is the
        // set 3 and the subset 2.
        set(1, "A", {"a", "b", "c", "d", "e"});
        set(2, "B", {"b", "d"});
        set(3, "C", {"a", "c", "e"});
        rvinc5.ssmpst(1) = 1;
        tables::rvinc6.ssmp(1) = 2;
        tables::rvinc6.ssmp(2) = 4;
        rvinc5.ssmpst(2) = 10;
    }
    // The chain lists the subset numbers whose maps lead from the set taken away up to the set
    // complemented, the first link starting at B. The default of one link, subset 1, goes from B
    // straight to A.
    auxwrite::Record complement(std::vector<std::int32_t> chain = {1}, std::int32_t a = 1, std::int32_t b = 2) {
        return auxwrite::cRecord({.complemented = a, .takenAway = b, .chain = std::move(chain), .subsetName = "C",
                                  .supersetName = "A"});
    }
};

TEST_F(Complements, TheElementsOfANotInB) {
    const int unit = group(complement());
    EXPECT_EQ(ssc(unit, 2, 3), "");
    EXPECT_TRUE(hasLine(" 'C' as a subset of 'A'"));
    // B's map marks elements 2 and 4 of A as taken. The unmarked ones, 1, 3 and 5, are written in
    // rising order, and the work array that held the marks is given back.
    EXPECT_EQ(map(10, 3), (std::vector<std::int32_t>{1, 3, 5}));
    EXPECT_FALSE(tables::qviwk.iwork.allocated());
}

TEST_F(Complements, AChainOfTwoSubsetMaps) {
    // E = {b, c, d} is subset 3 of A; B is subset 4 of E = {E's 1, 3}.
    set(4, "E", {"b", "c", "d"});
    rvinc5.ssmpst(3) = 20;
    tables::rvinc6.ssmp(20) = 2;
    tables::rvinc6.ssmp(21) = 3;
    tables::rvinc6.ssmp(22) = 4;
    rvinc5.ssmpst(4) = 25;
    tables::rvinc6.ssmp(25) = 1;
    tables::rvinc6.ssmp(26) = 3;
    // The maps are applied from B outwards. Subset 4 takes b and d to elements 1 and 3 of E, and
    // subset 3 takes those to 2 and 4 of A, which leaves 1, 3 and 5. Stopping after the first link
    // would take away a and c, and using the whole of E would take away c as well.
    const int unit = group(complement({4, 3}));
    EXPECT_EQ(ssc(unit, 2, 3), "");
    EXPECT_EQ(map(10, 3), (std::vector<std::int32_t>{1, 3, 5}));
}

// The complement of a subset of many elements acts on a signal while the
// subset's elements are marked: nothing of its map is written yet.
TEST_F(Complements, ManyElementsStopAtASignal) {
    constexpr int kElements = 5000;
    // The room for maps must be enlarged before the places are set: B's map fills 1 to 5,000 and
    // C's would fill 5,001 to 10,000. Changing the sizes is enough for the sets themselves, as the
    // complement is formed from sizes and maps, not from element names.
    tables::allssm("d", 3 * kElements, err);
    ASSERT_EQ(err.trimmed(), "");
    // B, the even elements of A; C, the odd ones.
    rvinc5.ssz(1) = 2 * kElements;
    rvinc5.ssz(2) = kElements;
    rvinc5.ssz(3) = kElements;
    rvinc5.ssmpst(1) = 1;
    for (int k = 1; k <= kElements; ++k) tables::rvinc6.ssmp(k) = 2 * k;
    rvinc5.ssmpst(2) = kElements + 1;
    const int unit = group(complement());
    EXPECT_TRUE(testing_support::stoppedInLoop([&] { ssc(unit, 2, 3); }));
    EXPECT_EQ(map(kElements + 1, 2), (std::vector<std::int32_t>{0, 0}));
    // The work array must be given back on the way out of a stopped call too, or a later call
    // would find it still allocated.
    EXPECT_FALSE(tables::qviwk.iwork.allocated());
}

TEST_F(Complements, ARecordNotProcessedIsLeft) {
    // Clearing this one flag is enough to have the record passed over, even though ssc says it is
    // the first pass. The record must still be read, so that the file stands at the marker, but
    // nothing is printed, mapped or allocated.
    program::zgprei.PreliminaryPass = false;
    const int unit = statementFile({auxwrite::tag("ss"), complement(), auxwrite::marker("NEXT")});
    EXPECT_EQ(ssc(unit, 2, 3), "");
    EXPECT_EQ(cap.out(), "");
    EXPECT_EQ(map(10, 3), (std::vector<std::int32_t>{0, 0, 0}));
    EXPECT_FALSE(tables::qviwk.iwork.allocated());
    EXPECT_EQ(ha_testing::nextHead(unit), "NEXT");
}

TEST_F(Complements, RefusedCRecords) {
    // A record whose chain length is LINKS, holding no chain.
    const auto chainOf = [](std::int32_t links) {
        // The record ends right after the chain length. Lengths of -1 and 2147483647 are refused
        // by range checks, while 3 passes them and then fails in the read because no links follow.
        return auxwrite::dataRecord({auxwrite::integer(1), auxwrite::integer(2), auxwrite::integer(links)});
    };
    struct Case {
        std::string name;
        RecordList records;
        std::string caller;
        std::function<void()> setup;
        std::string error;
        bool advice;
    };
    // The places are worked out from the sizes. B's two elements from place 40 would reach 41, and
    // C's three from 39 would reach 41 too, both past the 40 there are. In the case named count, C
    // is said to have 2 elements, but taking 2 from the 5 of A leaves 3.
    const std::vector<Case> cases{
        {"caller", {auxwrite::tag("ss"), complement()}, "r", {}, "E-Unexpected CALLER", true},
        {"tag", {auxwrite::tag("st"), complement()}, "zg", {}, "E-Expected SS", true},
        {"chain of -1", {auxwrite::tag("ss"), chainOf(-1)}, "zg", {}, checked("E 3 110"), false},
        {"chain of 2147483647", {auxwrite::tag("ss"), chainOf(std::numeric_limits<std::int32_t>::max())}, "zg", {},
         checked("E 3 120"), false},
        {"chain longer than its record", {auxwrite::tag("ss"), chainOf(3)}, "zg", {}, "E--READ ERROR", false},
        {"A 0", {auxwrite::tag("ss"), complement({1}, 0)}, "zg", {}, checked("E 3 130"), false},
        {"A 11", {auxwrite::tag("ss"), complement({1}, 11)}, "zg", {}, checked("E 3 140"), false},
        {"B 0", {auxwrite::tag("ss"), complement({1}, 1, 0)}, "zg", {}, checked("E 3 150"), false},
        {"B 11", {auxwrite::tag("ss"), complement({1}, 1, 11)}, "zg", {}, checked("E 3 160"), false},
        {"link 0", {auxwrite::tag("ss"), complement({0})}, "zg", {}, checked("E 3 170"), false},
        {"link 7", {auxwrite::tag("ss"), complement({7})}, "zg", {}, checked("E 3 180"), false},
        {"place below", {auxwrite::tag("ss"), complement()}, "zg", [] { rvinc5.ssmpst(1) = -9653; },
         checked("E 3 190"), false},
        {"place beyond", {auxwrite::tag("ss"), complement()}, "zg", [] { rvinc5.ssmpst(1) = 40; },
         checked("E 3 200"), false},
        {"room", {auxwrite::tag("ss"), complement()}, "zg", [] { rvinc5.ssmpst(2) = 39; },
         "E-Parameter value problem", true},
        {"count", {auxwrite::tag("ss"), complement()}, "zg", [] { rvinc5.ssz(3) = 2; }, checked("E 1 100"), false},
        {"no record", {auxwrite::tag("ss")}, "zg", {}, "E--END OF FILE DURING READ", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.setup) c.setup();
        const int unit = statementFile(c.records);
        // Taken before the call, because the size recorded for the work array would change with an
        // allocation. Checking that the array is free afterwards could not show that none had been
        // made in between.
        const std::int32_t recorded = tables::qviwk.size;
        ssc(unit, 2, 3, c.caller);
        EXPECT_TRUE(endedWith(c.error));
        EXPECT_EQ(advised(), c.advice);
        EXPECT_TRUE(traced("ZGSSC"));
        EXPECT_FALSE(tables::qviwk.iwork.allocated());
        EXPECT_EQ(map(10, 3), (std::vector<std::int32_t>{0, 0, 0}));
        // A chain length out of range is refused before anything is
        // allocated.
        if (c.name.starts_with("chain of")) {
            EXPECT_EQ(tables::qviwk.size, recorded);
        }
        // SetUp runs once for the whole test, not once per case, so the values a setup may have
        // changed are put back here. A new case that changes something else must have it restored
        // as well.
        rvinc5.ssmpst(1) = 1;
        rvinc5.ssmpst(2) = 10;
        rvinc5.ssz(3) = 3;
    }
}

// ---- Numbering -------------------------------------------------------------------------

TEST(NumberingSets, PostSimulationSetsGetZero) {
    // This test stands outside the fixture, so it has to start the run control, capture the
    // console and make the error text for itself.
    testing_support::startRunControl();
    platform::console::Capture cap;
    services::FixedString err = services::newErrorText();
    // Filled with -1, a value the numbering does not give out, so an entry that was not written
    // can be told from the zero of a post-simulation set.
    std::array<std::int32_t, 4> numbers{-1, -1, -1, -1};
    tables::zgords(0, 3, services::CharArrayView{"nyn", 1, 3}, numbers, err);
    EXPECT_EQ(err.trimmed(), "");
    // The letters n, y, n give 1, 0, 2: a set marked y gets zero and uses up no number, so the
    // next n goes on with 2. The fourth entry lies beyond the count of 3 and keeps its -1.
    EXPECT_EQ(numbers, (std::array<std::int32_t, 4>{1, 0, 2, -1}));
    tables::zgords(0, 4, services::CharArrayView{"nnxy", 1, 4}, numbers, err);
    // The third letter is neither y nor n. It is refused by name and with advice, and the valid
    // letter after it does not alter that.
    EXPECT_EQ(err.trimmed(), "E-Unexpected STPOSTSIM: x");
    EXPECT_TRUE(testing_support::adviceWritten(cap.out()));
    EXPECT_NE(cap.out().find(testing_support::traceLine("ZGORDS")), std::string::npos);
}

}  // namespace
