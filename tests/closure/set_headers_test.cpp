// The model, set, subset and element headers of Solution-type files,
// written in both write types and read back record by record, with the
// Header Array readers and with rmodel and rdste2; post-simulation sets
// left out; the refusals and the internal errors.
#include "closure/set_headers.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "solution_headers/element_headers.h"
#include "solution_headers/model_identification.h"
#include "platform/memory.h"
#include "tests/closure/solution_files.h"

namespace {

using solution_testing::Block;
using solution_testing::decodedLabel;
using solution_testing::TextTable;

// The set tables of the tests: A (2 known elements), U (5, elements not
// known), P (3 known, a post-simulation set) and B (4 known); subsets P
// within B (post-simulation) and A within B.
struct SetTables {
    // The tables with one entry per set (names, sizes, labels, types, status, stpostsim, elad) run
    // in parallel, and a test that adds a set must extend all of them.
    std::vector<std::string> names{"ALPHA", "UNKNOWN", "POST", "BETA"};
    std::vector<int> sizes{2, 5, 3, 4};
    std::vector<std::string> labels{"the a set", "the u set", "the p set", "the b set"};
    std::string types = "nnin";
    std::string status = "kukk";
    std::string stpostsim = "nnyn";
    // The size given for the table of post-simulation marks. It has to cover all sets: 3 for these
    // four sets is refused.
    int dimps = 4;
    std::vector<std::string> elements{"a1", "a2", "p1", "p2", "p3", "b1", "b2", "b3", "b4"};
    std::size_t elementLength = 12;
    // Place of each set's first name in elements, counted from 1. ALPHA has 1 and 2, POST 3 to 5
    // and BETA 6 to 9; UNKNOWN has no names there and holds 0.
    std::vector<int> elad{1, 0, 3, 6};
    // Set numbers count from 1: set 3 lies within set 4, and set 1 within set 4. starts gives the
    // place in maps where each subset's mapping begins.
    std::vector<int> small{3, 1}, big{4, 4}, offsets{0, 0}, starts{1, 4};
    // The first three values map POST's elements to places in BETA, and the last two, from place
    // 4, map ALPHA's two elements to places 2 and 4.
    std::vector<int> maps{1, 2, 3, 2, 4};
    std::string sspostsim = "yn";
    // The number of sets comes from names alone, so names must have the right length even in a
    // test that writes only element headers.
    int nset() const { return static_cast<int>(names.size()); }
    int nss() const { return static_cast<int>(small.size()); }
};

// Turns a SetTables into the arguments of each writer and reads the element headers back into
// members that the tests inspect. knowps says that the post-simulation marks are known, ignoreps
// that marked sets and subsets are to be left out; nothing is left out unless both are true.
class SetHeaders : public solution_testing::SolutionFileTest {
protected:
    void sets(int unit, const std::string& style, const SetTables& t, bool knowps, bool ignoreps) {
        const TextTable names(t.names, 12), labels(t.labels, 80), post = TextTable::letters(t.stpostsim);
        closure::wrsts(unit, style, t.nset(), t.nset(), names.view(), t.sizes, labels.view(), knowps, ignoreps,
                       t.dimps, post.view(), err);
    }
    void subsets(int unit, const std::string& style, const SetTables& t, bool knowps, bool ignoreps) {
        const TextTable types = TextTable::letters(t.types), post = TextTable::letters(t.stpostsim),
                        subpost = TextTable::letters(t.sspostsim);
        closure::wrssmp(unit, style, t.nss(), t.small, t.big, t.offsets, t.starts, static_cast<int>(t.maps.size()),
                        t.maps, t.nset(), t.nset(), types.view(), t.sizes, knowps, ignoreps, t.dimps, post.view(),
                        subpost.view(), err);
    }
    void elements(int unit, const std::string& style, const SetTables& t, bool knowps, bool ignoreps,
                  bool writeElad = true) {
        const TextTable status = TextTable::letters(t.status), stel(t.elements, t.elementLength),
                        post = TextTable::letters(t.stpostsim);
        closure::wrstel(unit, style, t.nset(), t.nset(), t.sizes, status.view(), stel.view(), knowps, ignoreps,
                        t.dimps, post.view(), writeElad, t.elad, err);
    }
    // The model identification and all set headers, in the order of the
    // simulation set-up.
    void all(int unit, const std::string& style, const SetTables& t, bool knowps, bool ignoreps,
             bool writeElad = true) {
        closure::wmodel(unit, style, "MODEL1  ", 7, "the identifier", err);
        // A failed ASSERT leaves only this helper and not the test that called it, so the steps
        // after it are skipped here while the test itself goes on.
        ASSERT_EQ(err.trimmed(), "");
        sets(unit, style, t, knowps, ignoreps);
        ASSERT_EQ(err.trimmed(), "") << cap.out();
        subsets(unit, style, t, knowps, ignoreps);
        ASSERT_EQ(err.trimmed(), "") << cap.out();
        elements(unit, style, t, knowps, ignoreps, writeElad);
        ASSERT_EQ(err.trimmed(), "") << cap.out();
    }

    // Reads the element headers back with rdste2 (write type from the file).
    void readElements(int unit, const SetTables& t) {
        // The writers leave the file at its end, so reading has to start again from the beginning.
        rewind(unit);
        // The tables have room for 6 sets and 20 names, more than the tests write, so entries
        // behind the last set keep their filler.
        const int mmnst = 6;
        ssz = t.sizes;
        ssz.resize(mmnst, 0);
        // -7 is no possible address, which makes an entry that the reader did not set easy to see.
        elad.assign(mmnst, -7);
        stelst.assign(mmnst, '?');
        // The names lie one after another in a single string, 12 characters each, with room for
        // 20.
        stel.assign(12u * 20, '?');
        closure::rdste2(unit, false, "  ", mmnst, "MMNST", t.nset(), ssz, elad, eladFound, found,
                        {stelst.data(), 1, stelst.size()}, 20, "MMEL", {stel.data(), 12, 20}, nelt, err);
    }
    // k counts from 1 as the addresses in elad do: name 3 starts at character 24 of stel. Trailing
    // blanks are removed.
    std::string stelName(int k) const { return std::string(services::trimRight(stel.substr((k - 1) * 12u, 12))); }

    std::vector<int> ssz, elad;
    std::string stelst, stel;
    bool eladFound = false, found = false;
    int nelt = 0;
};

TEST_F(SetHeaders, HaFileHoldsTheHeadersInOrderWithTheirLongNames) {
    const SetTables t;
    const int unit = newFile("s.sl4", "ha");
    all(unit, "ha", t, false, false);

    // Read back by the readers of the model and element headers.
    rewind(unit);
    services::FixedString model(8), ident(60);
    int version = 0;
    closure::rmodel(unit, false, "  ", model, version, ident, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(model.trimmed(), "MODEL1");
    EXPECT_EQ(version, 7);
    EXPECT_EQ(ident.trimmed(), "the identifier");
    readElements(unit, t);
    ASSERT_EQ(err.trimmed(), "") << cap.out();
    EXPECT_TRUE(found);
    EXPECT_TRUE(eladFound);
    // 2 names for ALPHA, 3 for POST and 4 for BETA; the 5 elements of UNKNOWN are not counted.
    EXPECT_EQ(nelt, 9);
    EXPECT_EQ(stelst.substr(0, 4), "kukk");
    // Only the first four entries belong to sets; the other two still hold the filler from
    // readElements.
    EXPECT_EQ(std::vector<int>(elad.begin(), elad.begin() + 4), t.elad);
    closeFile(unit);

    const std::vector<std::pair<std::string, std::string>> expected{
        {"XXWT", ""},
        {"MODL", "Model name, version number and model identifier"},
        {"STNM", "STNAM(NUMST) - names of the sets"},
        {"SSZ", "SSZ(NUMST) - sizes of the sets"},
        {"STLB", "STLB(NUMST) - labelling information for the sets"},
        {"STTP", "STTP(NUMST) - set types (n=nonintertemporal, i=intertemporal)"},
        {"SSLS", "SSLTSN(NUMSS) - Subsets. Small set numbers"},
        {"SSBS", "SSBGSN(NUMSS) - Subsets. Big set numbers"},
        {"SSIO", "SSIOS(NUMSS) - Subsets. Offsets when sets are intertemporal"},
        {"SSMS", "SSMPST(NUMSS) - Start position in SSMP of subset mappings"},
        {"SSMP", "SSMP(NSSMP) - Values of subset mappings - starts at header SSMS"},
        {"ELST", "STELST(NUMST) - whether sets have known elements (k means known)"},
        {"STEL", "STEL array"},
        {"ELAD", "ELAD array"}};
    std::vector<std::string> headers;
    for (const auto& e : expected) headers.push_back(e.first);
    // The order of the headers is checked as well as their presence. This is an ASSERT because the
    // lookups below need each header to exist.
    ASSERT_EQ(harHeaders("s.sl4"), headers);
    // The loop starts at 1 because the long name of XXWT is not compared; the empty text in the
    // table is only a filler.
    for (std::size_t k = 1; k < expected.size(); ++k)
        EXPECT_EQ(harArray("s.sl4", expected[k].first).longName, expected[k].second);

    const auto modl = harArray("s.sl4", "MODL");
    // The model name, the version number written as text and the identifier form three strings of
    // 60 characters.
    EXPECT_EQ(modl.dims, (std::vector<int>{3, 60}));
    EXPECT_EQ(modl.strings, (std::vector<std::string>{"MODEL1", "7", "the identifier"}));
    EXPECT_EQ(harArray("s.sl4", "STNM").strings, t.names);
    EXPECT_EQ(harArray("s.sl4", "STNM").dims, (std::vector<int>{4, 12}));
    EXPECT_EQ(harArray("s.sl4", "SSZ ").integers, t.sizes);
    EXPECT_EQ(harArray("s.sl4", "STLB").dims, (std::vector<int>{4, 80}));
    EXPECT_EQ(harArray("s.sl4", "STTP").strings, (std::vector<std::string>{"n", "n", "i", "n"}));
    EXPECT_EQ(harArray("s.sl4", "SSLS").integers, t.small);
    EXPECT_EQ(harArray("s.sl4", "SSBS").integers, t.big);
    EXPECT_EQ(harArray("s.sl4", "SSMS").integers, t.starts);
    EXPECT_EQ(harArray("s.sl4", "SSMP").integers, t.maps);
    EXPECT_EQ(harArray("s.sl4", "STEL").strings, t.elements);
}

TEST_F(SetHeaders, BlockedFileHoldsHeaderNameRecordsAndBlocks) {
    const SetTables t;
    const int unit = newFile("s.sl4", "4b");
    all(unit, "4b", t, false, false);

    rewind(unit);
    // 14 is the exact length of "the identifier", so the text can be compared below without
    // trimming.
    services::FixedString model(8), ident(14);
    int version = 0;
    closure::rmodel(unit, false, "  ", model, version, ident, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(model.view(), "MODEL1  ");
    EXPECT_EQ(version, 7);
    EXPECT_EQ(ident.view(), "the identifier");
    readElements(unit, t);
    ASSERT_EQ(err.trimmed(), "") << cap.out();
    EXPECT_TRUE(found);
    EXPECT_EQ(nelt, 9);
    EXPECT_EQ(stelName(1) + stelName(3) + stelName(9), "a1p1b4");
    closeFile(unit);

    // In this write type the sizes are under STSZ, and the four subset tables share the one header
    // SSI1. The digits of an Eddd record are the set number, so there is no E002 for UNKNOWN,
    // whose elements are not known.
    EXPECT_EQ(heads("s.sl4"), (std::vector<std::string>{"XXWT", "MODL", "STNM", "STSZ", "STLB", "STTP", "SSI1",
                                                        "SSMP", "ELST", "E001", "E003", "E004", "STEL", "ELAD"}));
    const std::vector<std::string> r = records("s.sl4");
    std::size_t at = after(r, "MODL");
    // Four blanks come first, then the model name filled to 8 characters, the version as a 4-byte
    // integer and the identifier in its own length.
    EXPECT_EQ(r[at], "    MODEL1  " + ha_testing::i4(7) + "the identifier");
    at = after(r, "STNM");
    EXPECT_EQ(blockAt(r, at, 12).texts, t.names);
    at = after(r, "STSZ");
    EXPECT_EQ(blockAt(r, at).integers, t.sizes);
    at = after(r, "STLB");
    EXPECT_EQ(blockAt(r, at, 80).texts, t.labels);
    at = after(r, "STTP");
    EXPECT_EQ(blockAt(r, at, 1).texts, (std::vector<std::string>{"n", "n", "i", "n"}));
    at = after(r, "SSI1");
    // blockAt moves at past the block it reads, so these four reads must stay in the order in
    // which the tables were written: small sets, big sets, offsets, starts.
    EXPECT_EQ(blockAt(r, at).integers, t.small);
    EXPECT_EQ(blockAt(r, at).integers, t.big);
    EXPECT_EQ(blockAt(r, at).integers, t.offsets);
    EXPECT_EQ(blockAt(r, at).integers, t.starts);
    at = after(r, "SSMP");
    EXPECT_EQ(blockAt(r, at).integers, t.maps);
    at = after(r, "ELST");
    EXPECT_EQ(blockAt(r, at, 1).texts, (std::vector<std::string>{"k", "u", "k", "k"}));
    at = after(r, "E003");
    EXPECT_EQ(blockAt(r, at, 12).texts, (std::vector<std::string>{"p1", "p2", "p3"}));
    at = after(r, "E004");
    EXPECT_EQ(blockAt(r, at, 12).texts, (std::vector<std::string>{"b1", "b2", "b3", "b4"}));
    // STEL and ELAD are Header Array headers here too.
    EXPECT_EQ(r[after(r, "STEL")].substr(4, 6), "1CFULL");
    EXPECT_EQ(r[after(r, "ELAD")].substr(4, 6), "2IFULL");
}

// In "4b" a set with known elements and none of them keeps its "Eddd"
// record, with an empty block; the names read back are those of the
// others.
TEST_F(SetHeaders, AKnownEmptySetKeepsItsElementRecord) {
    SetTables t;
    t.names.push_back("EMPTY");
    t.sizes.push_back(0);
    t.labels.push_back("the empty set");
    t.types += "n";
    t.status += "k";
    t.stpostsim += "n";
    t.dimps = 5;
    // The nine names fill places 1 to 9, so the empty set begins at 10, one past the last. No name
    // is read from there because its size is 0.
    t.elad.push_back(10);
    const int unit = newFile("e.sl4", "4b");
    all(unit, "4b", t, false, false);
    readElements(unit, t);
    ASSERT_EQ(err.trimmed(), "") << cap.out();
    EXPECT_TRUE(found);
    EXPECT_EQ(nelt, 9);
    EXPECT_EQ(stelst.substr(0, 5), "kukkk");
    closeFile(unit);
    EXPECT_EQ(heads("e.sl4"), (std::vector<std::string>{"XXWT", "MODL", "STNM", "STSZ", "STLB", "STTP", "SSI1", "SSMP",
                                                        "ELST", "E001", "E003", "E004", "E005", "STEL", "ELAD"}));
    const std::vector<std::string> r = records("e.sl4");
    std::size_t at = after(r, "E005");
    EXPECT_TRUE(blockAt(r, at, 12).texts.empty());
}

TEST_F(SetHeaders, PostSimulationSetsAndSubsetsLeftOut) {
    struct Case {
        const char* what;
        std::string stpostsim, sspostsim;
        bool knowps, ignoreps;
        std::vector<std::string> names;
        std::vector<int> small, big, starts, maps;
        std::vector<std::string> elements;
        std::vector<int> elad;
    };
    const std::vector<std::string> allNames{"ALPHA", "UNKNOWN", "POST", "BETA"};
    const std::vector<std::string> allElements{"a1", "a2", "p1", "p2", "p3", "b1", "b2", "b3", "b4"};
    const Case cases[] = {
        // POST and its subset are left out; BETA becomes set 3, the kept
        // subset's map starts the new map store, and ELAD counts only the
        // kept sets with known elements.
        {"set and subset left out", "nnyn", "yn", true, true, {"ALPHA", "UNKNOWN", "BETA"}, {1}, {3}, {1}, {2, 4},
         {"a1", "a2", "b1", "b2", "b3", "b4"}, {1, 3, 3}},
        // Only the subset is a post-simulation one: every set stays.
        {"subset left out", "nnnn", "yn", true, true, allNames, {1}, {4}, {1}, {2, 4}, allElements, {1, 0, 3, 6}},
        // The marks are not known, or the sets are not to be left out.
        {"marks not known", "nnyn", "yn", false, true, allNames, {3, 1}, {4, 4}, {1, 4}, {1, 2, 3, 2, 4},
         allElements, {1, 0, 3, 6}},
        {"sets not ignored", "nnyn", "yn", true, false, allNames, {3, 1}, {4, 4}, {1, 4}, {1, 2, 3, 2, 4},
         allElements, {1, 0, 3, 6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetTables t;
        t.stpostsim = c.stpostsim;
        t.sspostsim = c.sspostsim;
        // The index of the case makes a separate file for each one. The subtraction works only
        // while c is a reference into the array; a copy would have an unrelated address.
        const std::string file = std::string("p") + std::to_string(&c - cases) + ".sl4";
        const int unit = newFile(file, "ha");
        all(unit, "ha", t, c.knowps, c.ignoreps);
        closeFile(unit);
        EXPECT_EQ(harArray(file, "STNM").strings, c.names);
        EXPECT_EQ(harArray(file, "SSZ ").integers.size(), c.names.size());
        EXPECT_EQ(harArray(file, "STLB").strings.size(), c.names.size());
        EXPECT_EQ(harArray(file, "STTP").strings.size(), c.names.size());
        EXPECT_EQ(harArray(file, "ELST").strings.size(), c.names.size());
        EXPECT_EQ(harArray(file, "SSLS").integers, c.small);
        EXPECT_EQ(harArray(file, "SSBS").integers, c.big);
        EXPECT_EQ(harArray(file, "SSIO").integers.size(), c.small.size());
        // When POST's subset goes, its 3 map values go too, so ALPHA's mapping moves from place 4
        // to place 1 of the shortened store and its start has to change with it.
        EXPECT_EQ(harArray(file, "SSMS").integers, c.starts);
        EXPECT_EQ(harArray(file, "SSMP").integers, c.maps);
        EXPECT_EQ(harArray(file, "STEL").strings, c.elements);
        // With POST left out the addresses are built anew: ALPHA takes 1 and 2, UNKNOWN takes
        // nothing but gets 3, the next free place, and BETA starts at 3 as well. Where no set is
        // left out, the table is written as given, with 0 for UNKNOWN.
        EXPECT_EQ(harArray(file, "ELAD").integers, c.elad);
    }

    // In "4b" every set with known elements keeps its "Eddd" record.
    SetTables t;
    const int unit = newFile("p.sl4", "4b");
    all(unit, "4b", t, true, true);
    closeFile(unit);
    // The element records keep the numbers of the full set table, so BETA is still E004 although
    // STSZ below holds only three sizes.
    EXPECT_EQ(heads("p.sl4"), (std::vector<std::string>{"XXWT", "MODL", "STNM", "STSZ", "STLB", "STTP", "SSI1",
                                                        "SSMP", "ELST", "E001", "E003", "E004", "STEL", "ELAD"}));
    const std::vector<std::string> r = records("p.sl4");
    std::size_t at = after(r, "STSZ");
    EXPECT_EQ(blockAt(r, at).integers, (std::vector<int>{2, 5, 4}));
    at = after(r, "SSMP");
    EXPECT_EQ(blockAt(r, at).integers, (std::vector<int>{2, 4}));
}

TEST_F(SetHeaders, RdsteBuildsTheAddressesOfAFileWithoutElad) {
    // The set with unknown elements takes no room: BETA's names follow
    // POST's.
    const SetTables t;
    const int unit = newFile("s.sl4", "ha");
    all(unit, "ha", t, false, false, false);
    readElements(unit, t);
    ASSERT_EQ(err.trimmed(), "") << cap.out();
    EXPECT_TRUE(found);
    EXPECT_FALSE(eladFound);
    // Without ELAD the reader works the addresses out from the sizes and the status letters: 1 for
    // ALPHA, 1 + 2 = 3 for POST and 3 + 3 = 6 for BETA. A set with unknown elements gets 0 here.
    EXPECT_EQ(std::vector<int>(elad.begin(), elad.begin() + 4), (std::vector<int>{1, 0, 3, 6}));
    EXPECT_EQ(stelName(6), "b1");
}

TEST_F(SetHeaders, AnotherWriteTypeIsRefusedExceptByWmodel) {
    const SetTables t;
    const int unit = newFile("x.sl4", "ha", false);
    // wmodel gives no error for a write type it does not know and writes nothing, which the empty
    // file shows afterwards. A caller cannot learn from err that the model header is missing.
    closure::wmodel(unit, "xx", "M", 1, "id", err);
    EXPECT_EQ(err.trimmed(), "");
    closeFile(unit);
    EXPECT_TRUE(records("x.sl4").empty());

    struct Case {
        const char* trace;
        std::function<void()> call;
    };
    // The file is closed by now, so the calls have no open unit to write to; the error expected is
    // the one for the write type.
    const Case cases[] = {{"WRSTS", [&] { sets(unit, "xx", t, false, false); }},
                          {"WRSSMP", [&] { subsets(unit, "xx", t, false, false); }},
                          {"WRSTEL", [&] { elements(unit, "xx", t, false, false); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.trace);
        cap.clear();
        err.clear();
        c.call();
        EXPECT_EQ(err.trimmed(), "E-Unexpected WriteType:xx");
        EXPECT_TRUE(advised());
        EXPECT_TRUE(traced(c.trace));
    }
}

TEST_F(SetHeaders, SetNumbersFrom1000CannotNameAnElementRecord) {
    SetTables t;
    t.names.assign(1000, "S");
    t.labels.assign(1000, "");
    t.sizes.assign(1000, 0);
    t.sizes[999] = 1;
    // Sets 1 to 999 have unknown elements and need no record, so the first Eddd name asked for is
    // that of set 1000, which does not fit three digits.
    t.status = std::string(999, 'u') + "k";
    t.stpostsim.assign(1000, 'n');
    t.dimps = 1000;
    t.elements = {"e1"};
    t.elad.assign(1000, 0);
    // The single name e1 belongs to the last set, so its address is 1 and the other sets take no
    // room.
    t.elad[999] = 1;
    const int unit = newFile("many.sl4", "4b");
    elements(unit, "4b", t, false, false);
    EXPECT_EQ(err.trimmed(), "E - too many sets");
    EXPECT_TRUE(hasLine(" Unable to write header Eddd for set 1000"));
    EXPECT_TRUE(advised());
    EXPECT_TRUE(traced("WRSTEL"));

    // In "ha" nothing is named after the set number.
    err.clear();
    const int ha = newFile("many_ha.sl4", "ha");
    elements(ha, "ha", t, false, false);
    EXPECT_EQ(err.trimmed(), "");
}

TEST_F(SetHeaders, InconsistentTablesAreInternalErrors) {
    struct Case {
        const char* what;
        const char* trace;
        std::function<void(SetTables&)> change;
        std::string error;
    };
    // Each change breaks one thing in tables that are otherwise good. With starts {1, 5}, ALPHA's
    // two values would need places 5 and 6 of a store of 5; with elad 7, BETA's four names would
    // reach place 10 of 9.
    const Case cases[] = {
        {"set letter", "WRSTS", [](SetTables& t) { t.stpostsim = "nnxn"; }, "E-Unexpected STPostsim value:x"},
        {"set letter", "WRSSMP", [](SetTables& t) { t.stpostsim = "nnxn"; }, "E-Unexpected STPostsim value:x"},
        {"set letter", "WRSTEL", [](SetTables& t) { t.stpostsim = "nnxn"; }, "E-Unexpected STPostsim value:x"},
        {"marks table too small", "WRSTS", [](SetTables& t) { t.dimps = 3; }, "E-DimSTPostsim error"},
        {"marks table too small", "WRSTEL", [](SetTables& t) { t.dimps = 3; }, "E-DimSTPostsim error"},
        {"subset letter", "WRSSMP", [](SetTables& t) { t.sspostsim = "yq"; }, "E-Unexpected SSPostsim value:q"},
        // An ordinary subset of a post-simulation set cannot be numbered.
        {"kept subset of a left-out set", "WRSSMP", [](SetTables& t) { t.big = {4, 3}; },
         "E-NumOrdSubsets2 problem"},
        {"subset map beyond the store", "WRSSMP", [](SetTables& t) { t.starts = {1, 5}; },
         decodedLabel("E 2 240")},
        {"negative size of a kept set", "WRSTEL", [](SetTables& t) { t.sizes[3] = -1; },
         "E-STSZ should not be negative here"},
        {"names beyond the element table", "WRSTEL", [](SetTables& t) { t.elad[3] = 7; }, decodedLabel("E 3 320")},
        {"element names not of 12 characters", "WRSTEL", [](SetTables& t) { t.elementLength = 10; },
         "E-Unexpected size of STEL(1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + " " + c.trace);
        // A fresh copy for each case keeps one change from reaching the next.
        SetTables t;
        c.change(t);
        cap.clear();
        err.clear();
        const int unit = newFile("bad.sl4", "ha");
        const std::string trace = c.trace;
        // Only the writer under test is called, so the error and the trace line come from it. Both
        // flags are true so that the post-simulation marks are used; with either one false, sets
        // and subsets are not left out.
        if (trace == "WRSTS") sets(unit, "ha", t, true, true);
        if (trace == "WRSSMP") subsets(unit, "ha", t, true, true);
        if (trace == "WRSTEL") elements(unit, "ha", t, true, true);
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_TRUE(advised());
        EXPECT_TRUE(traced(c.trace));
        closeFile(unit);
    }
}

TEST_F(SetHeaders, AFailedAllocationOfATemporaryCopyIsReported) {
    struct Case {
        const char* trace;
        int request;
    };
    // The number says which allocation of the call is refused: WRSTS is tried with its first,
    // WRSSMP and WRSTEL with their first and second, so a failure after one successful allocation
    // is covered too.
    for (const Case c : {Case{"WRSTS", 1}, Case{"WRSSMP", 1}, Case{"WRSSMP", 2}, Case{"WRSTEL", 1},
                         Case{"WRSTEL", 2}}) {
        SCOPED_TRACE(testing::Message() << c.trace << " request " << c.request);
        const SetTables t;
        cap.clear();
        err.clear();
        const int unit = newFile("mem.sl4", "ha");
        {
            // The inner block ends the override before the checks and closeFile run, and the file
            // is opened ahead of it, so only the writer's own requests are refused.
            const platform::AllocationOverride refuse({.failRequest = c.request});
            const std::string trace = c.trace;
            if (trace == "WRSTS") sets(unit, "ha", t, true, true);
            if (trace == "WRSSMP") subsets(unit, "ha", t, true, true);
            if (trace == "WRSTEL") elements(unit, "ha", t, true, true);
        }
        EXPECT_EQ(err.trimmed(), "E-Insufficient memory");
        EXPECT_TRUE(traced(c.trace));
        closeFile(unit);
    }
}

}  // namespace
