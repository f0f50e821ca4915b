// pulsar's Auxiliary files, as the build writes them beside the program,
// read back with the program's readers: the head's counts, the stamps, the
// model's tables through both table readers (the action list, the
// coefficients, sets, subsets, files, READs and the WRITE), "CSRC" and
// "NUCS", the 17 names of the fixed sets through the element file; and
// every record after "BCBC", read one by one with the record layer, against
// the list of the records the statement groups consume, built here from
// the model's statements.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>

#include "headerarray/char_arrays.h"
#include "platform/io_status.h"
#include "run_records/shared_records.h"
#include "services/basic_settings.h"
#include "stores/model_tables.h"
#include "tables/set_elements.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"
#include "tables/table_file.h"
#include "tests/common/pulsar_run.h"
#include "tests/tables/aux_fixture.h"
#include "tools/auxwrite/builders.h"

namespace {

using aux_testing::textsOf;
using aux_testing::valuesOf;
using auxwrite::Field;
using auxwrite::Record;
using Strings = std::vector<std::string>;
using Ints = std::vector<std::int32_t>;

// Only the folder is taken from the program's path, so the stem is right whatever the program's
// own file name. It carries no extension.
const std::string kStem = (std::filesystem::path(testing_support::pulsarProgram()).parent_path() / "pulsar").string();

// ---- The model's statements ------------------------------------------------

struct Set {
    std::string name;
    // Compared with the table's upper bounds (SZUB) and written into the set record. For a union
    // it is the sum of its operands' sizes: PRD joins sets 2 and 4, 3 + 1 = 4.
    std::int32_t size;
    char kind;  // "f" fixed, "U" union, "r" read, "C" complement
    // Operands of a union or complement, as set numbers counted from 1. They stay 0 for the kinds
    // that have none.
    std::int32_t first = 0, second = 0;
};
// A set's number is its position here counted from 1, and kSubsets, kArguments and the operands
// all refer to sets by it. Moving or inserting an entry therefore changes the meaning of every
// number after it.
const std::vector<Set> kSets{
    {"RGN", 2, 'f'},      {"TRAD_COMM", 3, 'f'},  {"FCT", 2, 'f'},       {"INVG", 1, 'f'},
    {"MRG", 1, 'f'},      {"PRD", 4, 'U', 2, 4},  {"USE_C", 5, 'U', 3, 2}, {"ALL_C", 6, 'U', 7, 4},
    {"MOB", 2, 'r'},      {"STK", 1, 'C', 3, 9},  {"DAGG_COMM", 4, 'f'}, {"SSECT_COMM", 2, 'f'},
    {"TOPS", 1, 'f'},     {"SPLT_COMM", 1, 'f'}};

// Subset k: small set, big set.
const std::vector<std::pair<std::int32_t, std::int32_t>> kSubsets{
    {2, 6}, {4, 6}, {3, 7}, {2, 7}, {7, 8}, {4, 8}, {6, 8}, {5, 8}, {9, 3}, {10, 3}, {12, 11}, {13, 12}, {13, 11}, {14, 2}};

// The SET and SUBSET statements in the order of the first statement group.
const Strings kStatements{"st1",  "st2", "st3",  "st4", "st5",  "st6",  "ss1",  "ss2",  "st7", "ss3",
                          "ss4",  "st8", "ss5",  "ss6", "ss7",  "ss8",  "st9",  "ss9",  "st10", "ss10",
                          "st11", "st12", "ss11", "st13", "ss12", "ss13", "st14", "ss14"};

// The argument sets of coefficients 1 to 26.
const std::vector<Ints> kArguments{{11},      {12},      {3, 1},    {3, 6, 1}, {2, 6, 1},  {2, 6, 1},  {2, 1},
                                   {2, 1},    {2, 1},    {2, 1},    {2, 1, 1}, {9, 1},     {3, 6, 1},  {2, 6, 1},
                                   {2, 6, 1}, {2, 1},    {2, 1},    {2, 1},    {2, 1},     {2, 1, 1},  {2, 1, 1},
                                   {2, 1, 1}, {12, 1, 1}, {12, 1, 1}, {12, 1, 1}, {12, 1, 1}};

// Pads to two places, so 7 gives "07" and 22 gives "22". The READ headers put "V0" in front, which
// makes "V007" out of coefficient 7.
std::string twoDigits(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }

// Lists 2 + 20 + 4 = 26 names in coefficient order, so coefficient c is at index c - 1, in step
// with kArguments.
Strings coefficientNames() {
    Strings names{"DISA_COMM", "MPSP_COMM"};
    for (int n = 3; n <= 22; ++n) names.push_back("V" + twoDigits(n));
    names.insert(names.end(), {"TMSK_DEN", "TMSK_NUM", "TMSK_L", "TMSK_HAT"});
    return names;
}

// NUMBER counts from 1. Fields not set here keep the defaults of SetRecord, which is what a fixed
// set relies on beyond its name, size and status.
Record setRecordOf(std::int32_t number) {
    const Set& s = kSets[static_cast<std::size_t>(number - 1)];
    auxwrite::SetRecord r;
    r.number = number;
    r.name = s.name;
    r.size = s.size;
    r.elementStatus = s.kind;
    if (s.kind == 'U' || s.kind == 'C') {
        // A set expression: its operands twice, its code in ISCN and IECN.
        r.start = r.firstCompared = s.first;
        r.end = r.secondCompared = s.second;
        // The same two codes are expected again in the Table file's STISCN and STIECN, so a change
        // here must be matched in the table test below.
        r.startCoefficient = r.endCoefficient = s.kind == 'U' ? -110 : -100;
        r.condition = s.kind == 'U' ? 'u' : 'c';
    }
    // MOB is the one set of this kind. Its file number 1 is the logical file PDATA, and the table
    // test expects the same file and header for set 9.
    if (s.kind == 'r') {
        r.sizeStatus = 'e';
        r.file = 1;
        r.header = "MOBL";
    }
    return auxwrite::setRecord(r);
}

// Numbers and names both come from kSets, so they cannot disagree. Subset 12 is the pair {13, 12},
// which gives "TOPS" and "SSECT_COMM".
Record subsetRecordOf(std::int32_t number) {
    const auto [small, big] = kSubsets[static_cast<std::size_t>(number - 1)];
    auxwrite::NRecord r;
    r.subset = number;
    r.smallSet = small;
    r.bigSet = big;
    r.subsetName = kSets[static_cast<std::size_t>(small - 1)].name;
    r.supersetName = kSets[static_cast<std::size_t>(big - 1)].name;
    return auxwrite::nRecord(r);
}

// IGNO is the action's number, its place counted from 1 in the list of 88 actions that the table
// test checks.
Record codeRecord(const std::string& code, std::int32_t igno) {
    return auxwrite::dataRecord({auxwrite::text(code, 2), auxwrite::integer(igno)});
}

// The argument record of a READ, WRITE or DISPLAY of coefficient OBNO.
struct Arguments {
    std::int32_t obno;
    // Logical file number: 1 is PDATA, 2 is POUT, and 0 is used for the DISPLAY, which names no
    // data file.
    std::int32_t file;
    std::string kind, header, name, prelim, order;
    // Number of the READ in the Table file, 0 for the WRITE and the DISPLAY.
    std::int32_t readno;
};
// The record's length varies, because the argument sets stand between the count and the fixed
// fields. With 4 leading blanks, 1 byte for "s" and two 4-byte integers, the file number begins at
// byte 13 + 4 * NARG: byte 21 for a coefficient with two arguments.
Record argumentRecord(const Arguments& a) {
    using auxwrite::integer, auxwrite::logical, auxwrite::text;
    const Ints& sets = kArguments[static_cast<std::size_t>(a.obno - 1)];
    Record r{text("s", 1), integer(a.obno), integer(static_cast<std::int32_t>(sets.size()))};
    for (std::int32_t s : sets) r.push_back(integer(s));
    // The order and the text widths matter as much as the values, since the test compares whole
    // records byte by byte.
    const Record rest{integer(a.file), integer(0),     text(a.kind, 1),   text(a.header, 4), text("", 4),
                      integer(0),      text("r", 1),   logical(false),    text(a.name, 15),  logical(false),
                      text(a.prelim, 1), text(a.order, 3), text("", 1),   integer(a.readno), text("n", 1),
                      text("", 80),    text("", 1),    logical(false),    text("n", 1)};
    r.insert(r.end(), rest.begin(), rest.end());
    return auxwrite::dataRecord(r);
}

// The records after the head, from "BCBC" on.
auxwrite::RecordList expectedRecords() {
    // The list comes to 112 records: this marker, 28 statements of 2, 22 READs of 2, 3 for the
    // WRITE, 2 for the DISPLAY and 2 range tests of 3.
    auxwrite::RecordList out{auxwrite::marker("BCBC")};
    for (const std::string& s : kStatements) {
        // The digits follow the two-letter tag, so "ss12" gives 12 and the tag "ss".
        const std::int32_t number = std::stoi(s.substr(2));
        out.push_back(auxwrite::tag(s.substr(0, 2)));
        // The second letter tells "st" from "ss"; the number then indexes kSets or kSubsets.
        out.push_back(s[1] == 't' ? setRecordOf(number) : subsetRecordOf(number));
    }
    const Strings names = coefficientNames();
    // READs 1 to 20 (coefficients 3 to 22) at actions 31 to 50, READs 21
    // and 22 (coefficients 23 and 24) at actions 52 and 53.
    for (std::int32_t c = 3; c <= 24; ++c) {
        const std::string header = c <= 22 ? "V0" + twoDigits(c) : c == 23 ? "TMDN" : "TMNM";
        // Coefficient 3 gives action 31 and 22 gives 50. The offset grows by one from 23 on,
        // because action 51 is a "zd" that has no records here.
        out.push_back(codeRecord("rd", c <= 22 ? 28 + c : 29 + c));
        // The last value is c itself, as the tables number the READs by coefficient: the two
        // mappings hold numbers 1 and 2, so the first record written here is that of number 3.
        out.push_back(argumentRecord({c, 1, "h", header, names[static_cast<std::size_t>(c - 1)], "y", "row", c}));
    }
    out.push_back(codeRecord("wr", 87));
    out.push_back(argumentRecord({26, 2, "t", "", "TMSK_HAT", "n", "row", 0}));
    // The WRITE has a third record without fields; the DISPLAY after it has none.
    out.push_back(auxwrite::dataRecord({}));
    out.push_back(codeRecord("ds", 88));
    out.push_back(argumentRecord({25, 0, "", "", "TMSK_L", "n", "", 0}));
    // The first pair is spelled out to give the list its element type, which the second then
    // takes. These two coefficients are also the only ones flagged "y" in the "CSRC" array.
    for (const auto& [c, name] : {std::pair<std::int32_t, std::string>{23, "TMSK_DEN"}, {24, "TMSK_NUM"}}) {
        using auxwrite::integer, auxwrite::logical, auxwrite::text;
        out.push_back(auxwrite::tag("cv"));
        out.push_back(auxwrite::dataRecord({text("s", 1), text("GE", 2), text("0", 20), integer(c), integer(3)}));
        // The sets 12, 1 and 1 are the arguments that kArguments gives for coefficients 23 and 24,
        // matching the 3 at the end of the record before.
        out.push_back(auxwrite::dataRecord({integer(12), integer(1), integer(1), text(name, 12), logical(false)}));
    }
    return out;
}

// ---- The tests --------------------------------------------------------------

class PulsarFiles : public aux_testing::AuxiliaryTest {
protected:
    // The head must be read before any test body runs, since the bodies use its counts and the
    // file position it leaves. A fatal failure here makes the test framework skip the body.
    void SetUp() override {
        AuxiliaryTest::SetUp();
        ASSERT_TRUE(openAndReadHead(kStem)) << err.trimmed();
    }
    // Reads the Table file's tables; answers the error text.
    std::string readTables() {
        // Copied out of the shared head, so the view handed to the calls below does not depend on
        // that head staying unchanged.
        const std::string stamp(program::auxiliaryHead.CreationStamp.view());
        services::FixedString axtStamp(40);
        tables::zgcaxd("zg", stamp, axtStamp, axtUnit(), stamp, err);
        // Each step runs only if the one before it succeeded, so the text answered is that of the
        // first failure; an empty text means all three passed.
        if (services::isError(err)) return std::string(err.trimmed());
        tables::zgrxt1(axtUnit(), "zg", axtStamp, program::auxiliaryHead.NUMRIG, program::auxiliaryHead.NUMFL, nucs,
                       err);
        if (services::isError(err)) return std::string(err.trimmed());
        const program::AuxiliaryHead& h = program::auxiliaryHead;
        tables::zgrxt2(axtUnit(), "zg", h.flag(2), h.flag(5), h.NUMCMV, err);
        return std::string(err.trimmed());
    }
    // Starts at a value no count can have, so the 26 expected later must have come from the file.
    int nucs = -1;
};

TEST_F(PulsarFiles, TheHeadHoldsTheModelsCounts) {
    const tables::ModelTables& m = tables::rvinc1;
    const tables::RunTables& r = tables::rvinc5;
    const program::AuxiliaryHead& h = program::auxiliaryHead;
    EXPECT_EQ((Ints{m.CondensedCount, h.CondensedArguments, m.NUMBVC, h.BacksolvedArguments}), (Ints{0, 0, 0, 0}));
    // 88 actions hold 31 coefficient references between them: 24 from the READs and mappings, 7
    // from the last four actions that have references.
    EXPECT_EQ((Ints{r.NUMIG, h.NUMRIG, h.NUMCMV}), (Ints{88, 31, 0}));
    EXPECT_EQ(tables::rvmxi, (std::array<std::int32_t, 8>{}));
    // Flags count from 1, and every one is checked, so a flag set by mistake fails as well as one
    // missing.
    for (int f = 1; f <= program::kProgramFlags; ++f) EXPECT_EQ(h.flag(f), f == 1 || f == 8 || f == 17) << f;
    // The 64 is the total length of the lists in kArguments, and must change with them.
    EXPECT_EQ((Ints{m.NUMCS, m.NUMVC, m.NUMEQ, h.NUMFL, r.NUMST, r.NUMSS, m.NUMRD, r.NUMWR, h.Count9, m.NVCSTN,
                    m.NEQSTN, m.NCSSTN, h.Assertions, r.NUMTR, tables::rvcomp.NUMCP}),
              (Ints{26, 0, 0, 2, 14, 14, 24, 1, 1, 0, 0, 64, 0, 0, 0}));
    EXPECT_EQ(h.Capabilities, (std::array<std::int32_t, 5>{0, 1, 1, 0, 0}));
    EXPECT_EQ(h.InformationFile.trimmed(), "pulsar.min");
    // The full width is 40 with its padding; the next check makes sure that it is not all blank.
    EXPECT_EQ(h.CreationStamp.view().size(), 40u);
    EXPECT_FALSE(h.CreationStamp.trimmed().empty());
}

TEST_F(PulsarFiles, TheTablesAreTheModels) {
    // Fills the shared tables that all the checks below look at, hence a stop here if it fails.
    ASSERT_EQ(readTables(), "");
    const tables::ModelTables& m = tables::rvinc1;
    const tables::RunTables& r = tables::rvinc5;
    EXPECT_EQ(nucs, 26);
    // The action list.
    Strings codes;
    // The list is built up in action order: 28 statements, 22 + 3 + 30 entries, then actions 84 to
    // 88, which makes 88.
    for (const std::string& s : kStatements) codes.push_back(s.substr(0, 2));
    codes.insert(codes.end(), 22, "rd");  // 29 to 50: the mappings, READs 1 to 20
    codes.insert(codes.end(), {"zd", "rd", "rd"});
    codes.insert(codes.end(), 30, "zd");  // 54 to 83: fillers
    codes.insert(codes.end(), {"fm", "zd", "fm", "wr", "ds"});
    EXPECT_EQ(textsOf(r.igtp, 88), codes);
    // COUNTS says how many references each action has, and REFERENCES holds them end to end in
    // action order, so the two must agree: 24 + 3 + 2 + 1 + 1 = 31.
    Ints counts(88, 0), references;
    for (int a = 29; a <= 53; ++a)
        if (a != 51) counts[static_cast<std::size_t>(a - 1)] = 1;
    for (std::int32_t c = 1; c <= 24; ++c) references.push_back(c);
    // Index 83 is action 84, the first formula, whose references are 25, 23 and 24. Action 86 has
    // 26 and 25, the WRITE 26 and the DISPLAY 25.
    counts[83] = 3;
    counts[85] = 2;
    counts[86] = counts[87] = 1;
    references.insert(references.end(), {25, 23, 24, 26, 25, 26, 25});
    EXPECT_EQ(valuesOf(r.ncsrig, 88), counts);
    EXPECT_EQ(valuesOf(r.csrig, 31), references);
    EXPECT_EQ(textsOf(r.igpostsim, 88), Strings(88, "n"));
    // The coefficients.
    EXPECT_EQ(textsOf(m.csnam, 26), coefficientNames());
    Ints argumentCounts, argumentSets;
    for (const Ints& a : kArguments) {
        argumentCounts.push_back(static_cast<std::int32_t>(a.size()));
        // The sets lie end to end without padding, so the counts are needed to tell where a
        // coefficient's sets begin.
        argumentSets.insert(argumentSets.end(), a.begin(), a.end());
    }
    EXPECT_EQ(valuesOf(m.csnind, 26), argumentCounts);
    EXPECT_EQ(valuesOf(m.csstn, 64), argumentSets);
    Strings types(26, "r");
    // The first two coefficients are the mappings, which hold integers.
    types[0] = types[1] = "i";
    EXPECT_EQ(textsOf(m.cstp, 26), types);
    EXPECT_EQ(textsOf(m.cssmch, 26), Strings(26, "n"));
    EXPECT_EQ(textsOf(m.csas, 26), Strings(26, "a"));
    EXPECT_EQ(textsOf(m.csnud, 26), Strings(26, "n"));
    EXPECT_EQ(textsOf(m.cspostsim, 26), Strings(26, "n"));
    Ints domains(26, 0), codomains(26, 0);
    // DISA_COMM maps set 11 into set 2, and MPSP_COMM set 12 into set 14. Zero marks a coefficient
    // that is no mapping.
    domains[0] = 11, codomains[0] = 2, domains[1] = 12, codomains[1] = 14;
    EXPECT_EQ(valuesOf(m.csmpdm, 26), domains);
    EXPECT_EQ(valuesOf(m.csmpcd, 26), codomains);
    EXPECT_FALSE(m.cslb(26).trimmed().empty());
    // The sets and subsets.
    Strings names, statuses;
    Ints bounds, starts, ends, files;
    for (const Set& s : kSets) {
        names.push_back(s.name);
        bounds.push_back(s.size);
        statuses.push_back(std::string(1, s.kind));
        const std::int32_t code = s.kind == 'U' ? -110 : s.kind == 'C' ? -100 : 0;
        starts.push_back(code);
        ends.push_back(code);
        files.push_back(s.kind == 'r' ? 1 : 0);
    }
    EXPECT_EQ(textsOf(r.stnm, 14), names);
    EXPECT_EQ(valuesOf(r.szub, 14), bounds);
    EXPECT_EQ(textsOf(r.stelst, 14), statuses);
    // First position of each fixed set's names in one shared list, 0 for the other kinds. RGN
    // takes 1 and 2, so TRAD_COMM starts at 3 and FCT at 6; the last, SPLT_COMM, takes 17.
    EXPECT_EQ(valuesOf(r.elad, 14), (Ints{1, 3, 6, 8, 9, 0, 0, 0, 0, 0, 10, 14, 16, 17}));
    EXPECT_EQ(valuesOf(r.stiscn, 14), starts);
    EXPECT_EQ(valuesOf(r.stiecn, 14), ends);
    EXPECT_EQ(valuesOf(r.stelfn, 14), files);
    EXPECT_EQ(r.stelhd(9).trimmed(), "MOBL");
    EXPECT_EQ(textsOf(r.sttp, 14), Strings(14, "n"));
    Ints small, big;
    for (const auto& [s, b] : kSubsets) small.push_back(s), big.push_back(b);
    EXPECT_EQ(valuesOf(r.ssltsn, 14), small);
    EXPECT_EQ(valuesOf(r.ssbgsn, 14), big);
    EXPECT_EQ(valuesOf(r.ssenfn, 14), Ints(14, 0));
    EXPECT_EQ(textsOf(r.sspostsim, 14), Strings(14, "n"));
    // The logical files.
    EXPECT_EQ(textsOf(r.fllnam, 2), (Strings{"PDATA", "POUT"}));
    EXPECT_EQ(textsOf(r.fltyp, 2), (Strings{"old", "new"}));
    EXPECT_EQ(textsOf(r.flfm, 2), (Strings{"h", "t"}));
    EXPECT_TRUE(r.flsm(1) && r.flsm(2));
    EXPECT_EQ(textsOf(r.flstat, 2), (Strings{"n", "n"}));
    EXPECT_EQ(textsOf(r.flanam, 2), (Strings{"", ""}));
    EXPECT_EQ(textsOf(r.fludst, 3), (Strings{"n", "n", "n"}));
    // The READs and the WRITE.
    Strings headers{"DAGG", "MPSP"};
    // The two headers before these belong to the mappings, so entry k is again the header for
    // coefficient k.
    for (int n = 3; n <= 22; ++n) headers.push_back("V0" + twoDigits(n));
    headers.insert(headers.end(), {"TMDN", "TMNM"});
    EXPECT_EQ(textsOf(m.rdhd, 24), headers);
    EXPECT_EQ(valuesOf(m.rdfln, 24), Ints(24, 1));
    EXPECT_EQ(textsOf(m.rdinit, 24), Strings(24, "y"));
    for (int k = 1; k <= 24; ++k) {
        Ints row;
        for (int j = 1; j <= 7; ++j) row.push_back(m.rdarg(k, j));
        Ints want = kArguments[static_cast<std::size_t>(k - 1)];
        // Unused argument places hold 0: coefficient 3 with sets {3, 1} is expected as 3, 1, 0, 0,
        // 0, 0, 0. WANT is a copy, so kArguments keeps its lengths.
        want.resize(7, 0);
        EXPECT_EQ(row, want) << "READ " << k;
        EXPECT_EQ(m.rdcsn(k), k);
    }
    EXPECT_EQ(r.wrfln(1), 2);
    EXPECT_EQ(r.wrhd(1).trimmed(), "");
    EXPECT_EQ(r.wrvltp(1).trimmed(), "c");
    // The coefficients whose values are range-tested.
    std::string flags(26, ' ');
    services::FixedString longName(70);
    headerarray::getcvc(axtUnit(), "CSRC", {flags.data(), 1, 26}, 26, 1, 26, 1, longName, err);
    ASSERT_EQ(err.trimmed(), "");
    // The two "y" are coefficients 23 and 24, the ones with "cv" records in the Statement file.
    EXPECT_EQ(flags, std::string(22, 'n') + "yy" + "nn");
}

TEST_F(PulsarFiles, TheFixedSetsNamesPassThroughTheElementFile) {
    ASSERT_EQ(readTables(), "");
    program::setRecordStartValues();
    // The element file checked for below, pulsar.el2, shares this name's stem.
    services::qvbas1.CmfName.assign("pulsar.cmf");
    tables::RunTables& r = tables::rvinc5;
    int el2 = 0;
    // Writes the names of the fixed sets to the element file, leaving its unit in EL2 for the call
    // that reads them back.
    tables::zgrfe(axtUnit(), r.MMNST, r.NUMST, r.stelst, r.elad, r.szub, el2, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(program::zgtpei.TPSTEL, 17);
    EXPECT_TRUE(std::filesystem::exists("pulsar.el2"));
    // Needs the unit from the call before. It brings the names into STEL, and the file is gone
    // afterwards.
    tables::zgtem(r.MMNST, r.NUMST, r.stelst, r.elad, r.szub, el2, err);
    ASSERT_EQ(err.trimmed(), "");
    // The order follows the start positions in ELAD: R1 and R2 for RGN, C1 to C3 for TRAD_COMM. A
    // name is repeated for each set that has it, as C3 is at 5, 9 and 17.
    EXPECT_EQ(textsOf(tables::rvinc3.stel, 17),
              (Strings{"R1", "R2", "C1", "C2", "C3", "LAB", "CAP", "INV", "C3", "D1", "D2", "D3", "D4", "D3", "D4",
                       "D4", "C3"}));
    EXPECT_FALSE(std::filesystem::exists("pulsar.el2"));
    // No set waits for a statement to supply its elements ("u"): every set
    // is known once the options are combined.
    tables::zgmels(r.MMNST, r.NUMST, r.stelst, err);
    EXPECT_EQ(textsOf(r.stelst, 14), Strings(14, "k"));
    program::setRecordStartValues();
}

TEST_F(PulsarFiles, TheRecordsAfterTheHeadAreThoseTheStatementGroupsRead) {
    const auxwrite::RecordList expected = expectedRecords();
    // The unit already stands just past the head, where SetUp left it, so index 0 is the "BCBC"
    // marker.
    const int unit = axsUnit();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE("record " + std::to_string(i) + " after the head");
        const std::string want = auxwrite::recordBytes(expected[i]);
        // The record holds WANT's bytes, and no more.
        std::string got(want.size(), '\0');
        // This read proves only that the record has at least as many bytes as expected, since a
        // shorter one would give an error status.
        ASSERT_EQ(platform::readRecord(unit, got), 0);
        EXPECT_EQ(got, want);
        // Steps back over the record just read, so that the next read meets the same one again.
        ASSERT_EQ(platform::backspaceUnit(unit), 0);
        std::string longer(want.size() + 1, '\0');
        // Asking for one byte more must fail, which fixes the length exactly. The failed read
        // still moves past the record, so the next round starts at the following one.
        ASSERT_EQ(platform::readRecord(unit, longer), platform::kStatusRecordTooShort);
    }
    std::string none(4, ' ');
    // Nothing may follow the last expected record: a further one would give success or a too-short
    // status instead of the end of the file.
    EXPECT_EQ(platform::readRecord(unit, none), platform::kStatusEndOfFile);
}

}  // namespace
