// The Auxiliary Table file: the stamps and the generation marker, both
// test models read back, the headers skipped and read for counts of 0, the
// conversions, the argument positions, the coefficient of each READ, each
// check of the counts and indexes read on a damaged file, a missing
// header; and what the writer puts on the files.
#include "tables/table_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "headerarray/char_arrays.h"
#include "headerarray/matrices.h"
#include "services/assertions.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"
#include "tests/tables/aux_fixture.h"

namespace {

using aux_testing::AuxiliaryTest;
using aux_testing::textsOf;
using aux_testing::valuesOf;
using test_models::AuxiliaryModel;
using test_models::kStamp;
using test_models::simulationModel;
using test_models::smallDataModel;

// Throws for an unknown header, so that a misspelt name in a test ends it with a message instead
// of a null pointer being used. The reference points into MODEL and changes made through it are
// what is later written to the file.
auxwrite::TableArray& arrayAt(AuxiliaryModel& model, const std::string& header) {
    auxwrite::TableArray* a = auxwrite::findArray(model.tables, header);
    if (a == nullptr) throw std::runtime_error("no array " + header);
    return *a;
}

// Gives A N entries, new ones 0 or "n".
void resize(auxwrite::TableArray& a, std::size_t n) {
    // Character arrays ("1C") keep their entries in strings, the others in values with a row count
    // that must agree. CSTP is filled with "r" because "n" is not among the letters the reader
    // accepts there. N may also be smaller than the present size; 0 empties the array.
    if (a.type == "1C") {
        a.strings.resize(n, a.header == "CSTP" ? "r" : "n");
    } else {
        a.values.resize(n, 0);
        a.rows = static_cast<std::int32_t>(n);
    }
}

// The error text of a failed check with LABEL.
std::string decodedLabel(std::string_view label) {
    // The tests name a failure by its label, such as "E 2 110", and dcdev turns that into the text
    // the reader reports.
    services::FixedString text = services::newErrorText();
    services::dcdev(label, text);
    return std::string(text.trimmed());
}

std::vector<bool> logicalsOf(const tables::NumberArray<tables::Logical4>& a, int n) {
    std::vector<bool> out;
    for (int i = 1; i <= n; ++i) out.push_back(a(i));
    return out;
}

// Fixture for reading a table file back. The calls go in the order prepare, readFirst, readSecond:
// the counts found in the head decide how the tables are allocated and how much the two reads
// take. The results land in the program-wide stores rvinc1, rvinc5 and rvcomp, so a test that
// handles several models closes the units and resets the stores between them.
class ReadTableFile : public AuxiliaryTest {
protected:
    // Writes MODEL, reads its head (ADJUST may change the counts read) and
    // allocates the tables; false when that failed.
    bool prepare(const AuxiliaryModel& model, const std::function<void()>& adjust = {}) {
        write(model);
        // ADJUST is passed on so that it can change the counts before the tables are allocated;
        // changed later, the counts would no longer match the tables.
        return openAndReadHead("pulsar", adjust);
    }
    // Runs zgrxt1 with the counts now in the head, including changes made by ADJUST, and returns
    // the error text. The stamp and nucs receive results; both stay available to the test
    // afterwards.
    std::string readFirst() {
        err.clear();
        cap.clear();
        tables::zgrxt1(axtUnit(), "zg", stamp, program::auxiliaryHead.NUMRIG, program::auxiliaryHead.NUMFL, nucs, err);
        return std::string(err.trimmed());
    }
    // Runs zgrxt2, which reads the variables, equations and complementarities. FLAG5 tells it
    // whether the condensation types (CVTP and BVTP) are on the file; given as false, the two
    // tables stay blank.
    std::string readSecond(bool flag5) {
        err.clear();
        cap.clear();
        tables::zgrxt2(axtUnit(), "zg", program::auxiliaryHead.flag(2), flag5, program::auxiliaryHead.NUMCMV, err);
        return std::string(err.trimmed());
    }

    services::FixedString stamp{40};
    // A value that a count read from the file would replace, so -1 after a read means that the
    // header NUCS was not read.
    int nucs = -1;
};

TEST_F(ReadTableFile, TheDataOnlyModelIsReadBack) {
    ASSERT_TRUE(prepare(smallDataModel())) << err.trimmed();
    setEcho("local");
    ASSERT_EQ(readFirst(), "");
    // The echo setting is switched off while reading and must be back at its former value after
    // success. After a failure it stays off, as the tests of damaged files show.
    EXPECT_EQ(echo(), "local");
    const tables::ModelTables& m = tables::rvinc1;
    const tables::RunTables& r = tables::rvinc5;
    EXPECT_EQ(stamp.trimmed(), kStamp);
    EXPECT_EQ(textsOf(r.igtp, 3), (std::vector<std::string>{"st", "st", "st"}));
    EXPECT_EQ(valuesOf(r.csrig, 3), (std::vector<std::int32_t>{2, 1, 2}));
    EXPECT_EQ(textsOf(m.csnam, 2), (std::vector<std::string>{"MAP", "VAL"}));
    // The argument sets of the coefficients lie one after another in csstn, and csstnp holds where
    // each coefficient begins. MAP has one argument, set 1, at position 1; VAL has two, sets 1 and
    // 3, from position 2 on.
    EXPECT_EQ(valuesOf(m.csstn, 3), (std::vector<std::int32_t>{1, 1, 3}));
    EXPECT_EQ(valuesOf(m.csstnp, 2), (std::vector<std::int32_t>{1, 2}));
    EXPECT_EQ(logicalsOf(m.csow, 2), (std::vector<bool>{false, true}));
    EXPECT_EQ(textsOf(m.cstp, 2), (std::vector<std::string>{"i", "r"}));
    // MAP is a mapping from set 1 to set 3. VAL is none and has 0 in both tables.
    EXPECT_EQ(valuesOf(m.csmpdm, 2), (std::vector<std::int32_t>{1, 0}));
    EXPECT_EQ(valuesOf(m.csmpcd, 2), (std::vector<std::int32_t>{3, 0}));
    EXPECT_EQ(m.NumValueRanges, 1);
    EXPECT_EQ(textsOf(m.csvrst, 1), (std::vector<std::string>{"g"}));
    EXPECT_EQ(nucs, 2);
    EXPECT_EQ(textsOf(r.stnm, 7).back(), "NMRG");
    EXPECT_EQ(valuesOf(r.elad, 7), (std::vector<std::int32_t>{1, 4, 0, 0, 6, 10, 0}));
    EXPECT_EQ(textsOf(r.stelst, 7), (std::vector<std::string>{"f", "f", "u", "u", "f", "f", "u"}));
    EXPECT_EQ(textsOf(r.stistm, 6).back(), "t");
    EXPECT_EQ(valuesOf(r.ssbgsn, 4), (std::vector<std::int32_t>{1, 3, 5, 1}));
    EXPECT_EQ(textsOf(r.ssenhd, 2).back(), "SRNO");
    EXPECT_EQ(logicalsOf(r.flsm, 2), (std::vector<bool>{true, true}));
    EXPECT_EQ(textsOf(r.flstat, 2), (std::vector<std::string>{"n", "n"}));
    EXPECT_EQ(textsOf(r.fllnam, 2), (std::vector<std::string>{"INFILE", "OUTTXT"}));
    EXPECT_EQ(textsOf(r.fludst, 3), (std::vector<std::string>{"y", "n", "n"}));
    EXPECT_EQ(m.rdarg(1, 1), 2);
    // Each READ is tied to its coefficient by number: the first takes header VAL into coefficient
    // 2, the second header MAP into coefficient 1.
    EXPECT_EQ(textsOf(m.rdhd, 2), (std::vector<std::string>{"VAL", "MAP"}));
    EXPECT_EQ(valuesOf(m.rdcsn, 2), (std::vector<std::int32_t>{2, 1}));
    // A negative number is a legal entry for the second file of a TRANSFER, so the check on it
    // cannot simply require a positive one.
    EXPECT_EQ(r.trfln2(1), -1);
    EXPECT_EQ(r.wrfln(1), 2);

    // Without a simulation part only the complementarities (none) are read.
    EXPECT_EQ(readSecond(false), "");
}

TEST_F(ReadTableFile, TheSimulationModelIsReadBackWithAndWithoutCondensationTypes) {
    for (const bool flag5 : {true, false}) {
        SCOPED_TRACE(flag5);
        AuxiliaryModel model = simulationModel();
        // The file has to agree with FLAG5: without the types their two headers are taken off it,
        // and the read must succeed without looking for them.
        if (!flag5) {
            auxwrite::dropArray(model.tables, "CVTP");
            auxwrite::dropArray(model.tables, "BVTP");
        }
        ASSERT_TRUE(prepare(model)) << err.trimmed();
        ASSERT_EQ(readFirst(), "");
        ASSERT_EQ(readSecond(flag5), "");
        const tables::ModelTables& m = tables::rvinc1;
        EXPECT_EQ(textsOf(m.vcnam, 3), (std::vector<std::string>{"p_X", "x_cond", "x_back"}));
        EXPECT_EQ(textsOf(m.vcstat, 3), (std::vector<std::string>{"n", "c", "b"}));
        EXPECT_EQ(valuesOf(m.vcstnp, 3), (std::vector<std::int32_t>{1, 2, 3}));
        EXPECT_EQ(valuesOf(m.csmvc, 1), (std::vector<std::int32_t>{2}));
        EXPECT_EQ(logicalsOf(m.vclev, 3), (std::vector<bool>{true, false, false}));
        EXPECT_EQ(textsOf(m.vclevc, 1), (std::vector<std::string>{"X_L"}));
        // Without the header on the file the entry is expected blank and not filled with some
        // default letter.
        EXPECT_EQ(textsOf(m.cvctp, 1), (std::vector<std::string>{flag5 ? "c" : ""}));
        EXPECT_EQ(textsOf(m.bvctp, 1), (std::vector<std::string>{flag5 ? "c" : ""}));
        EXPECT_EQ(textsOf(m.eqnam, 2), (std::vector<std::string>{"E_X", "E_TOT"}));
        EXPECT_EQ(valuesOf(m.eqstnp, 2), (std::vector<std::int32_t>{1, 2}));
        EXPECT_EQ(tables::rvcomp.cpint(1, 1), 1);
        // substr counts from 0, so this compares characters 4 to 7 of the entry.
        EXPECT_EQ(tables::rvcomp.cpchar(1).view().substr(3, 4), "XLIM");
        // The next turn writes and opens the same file name again, so the unit must be free and
        // the stores must be empty for their tables to be allocated anew.
        testing_support::closeAllUnits();
        store_testing::resetStores();
    }
}

TEST_F(ReadTableFile, AModelWithoutCoefficientsSkipsTheCoefficientHeaders) {
    AuxiliaryModel model = smallDataModel();
    // Looking for any of these headers would end in "HEADER NOT FOUND", so a clean read proves
    // that they are skipped when there are no coefficients.
    for (const char* header : {"CSNM", "CNIN", "CSTN", "CSOW", "CSSM", "CSTP", "CSAS", "CSNU", "CSMD", "CSMC", "CSIU",
                               "CSDI", "CSLB", "CSRP", "TPCR", "CSRT", "NUCS", "CSPI"})
        auxwrite::dropArray(model.tables, header);
    // The head still carries the model's own counts, so they are set to 0 after it has been read.
    // NUMRD goes with them, because a READ needs a coefficient to read into.
    ASSERT_TRUE(prepare(model, [] {
        tables::rvinc1.NUMCS = 0;
        tables::rvinc1.NCSSTN = 0;
        tables::rvinc1.NUMRD = 0;
    })) << err.trimmed();
    EXPECT_EQ(readFirst(), "");
    EXPECT_EQ(nucs, -1);
    // The actions and their coefficient numbers are still read: action 12 remains a READ with one
    // coefficient even though the number of READs was set to 0.
    EXPECT_EQ(tables::rvinc5.igtp(12).view(), "rd");
    EXPECT_EQ(tables::rvinc5.ncsrig(12), 1);
    EXPECT_EQ(tables::rvinc5.csrig(3), 2);
    EXPECT_EQ(tables::rvinc5.igpostsim(1).view(), "n");
}

TEST_F(ReadTableFile, SubsetHeadersAndFlusAreReadForCountsOfZero) {
    // No subsets and no logical files (nor READs, TRANSFERs, WRITEs that
    // would name one); the sets name no file.
    const auto empty = [](AuxiliaryModel& model) {
        for (const char* header : {"SSLS", "SSBS", "SSEF", "SSEH", "SSPS"}) resize(arrayAt(model, header), 0);
        // FLUS holds one entry more than there are logical files: three for the two files of the
        // full model, so one when there are none.
        resize(arrayAt(model, "FLUS"), 1);
        // Entries left at 1 or 2 would name files that no longer exist and be refused by the check
        // on STEF.
        for (std::int32_t& v : arrayAt(model, "STEF").values) v = 0;
    };
    const auto noCounts = [] {
        tables::rvinc5.NUMSS = 0;
        program::auxiliaryHead.NUMFL = 0;
        tables::rvinc1.NUMRD = 0;
        tables::rvinc5.NUMTR = 0;
        tables::rvinc5.NUMWR = 0;
    };
    // The first turn drops nothing and must succeed. The others each take one header away, and the
    // failure that follows shows that the header is looked for even though its count is 0.
    for (const char* dropped : {"", "SSLS", "SSPS", "FLUS"}) {
        SCOPED_TRACE(dropped);
        AuxiliaryModel model = smallDataModel();
        empty(model);
        auxwrite::dropArray(model.tables, dropped);
        ASSERT_TRUE(prepare(model, noCounts)) << err.trimmed();
        EXPECT_EQ(readFirst(), *dropped == '\0' ? "" : "E-HEADER NOT FOUND");
        testing_support::closeAllUnits();
        store_testing::resetStores();
    }
}

TEST_F(ReadTableFile, CsowAcceptsOnlyYAndNWhileFlsmTakesAnythingElseAsFalse) {
    AuxiliaryModel model = smallDataModel();
    // A blank, neither "y" nor "n". The undamaged model gives true for both files, so the false
    // below comes from this entry.
    arrayAt(model, "FLSM").strings[0] = " ";
    ASSERT_TRUE(prepare(model)) << err.trimmed();
    ASSERT_EQ(readFirst(), "");
    EXPECT_EQ(logicalsOf(tables::rvinc5.flsm, 2), (std::vector<bool>{false, true}));
    testing_support::closeAllUnits();
    store_testing::resetStores();

    model = smallDataModel();
    arrayAt(model, "CSOW").strings[1] = " ";
    ASSERT_TRUE(prepare(model)) << err.trimmed();
    // The same blank is an error in CSOW, with advice and a trace, where FLSM just counts it as
    // false.
    EXPECT_EQ(readFirst(), "E-Unexpected CSOW");
    EXPECT_TRUE(advised());
    EXPECT_TRUE(traced("ZGRXT1"));
}

// The one-letter tables that stand for a choice: a letter outside the
// choice (a damaged file) is refused, as the tables would otherwise take
// it for one of the letters.
TEST_F(ReadTableFile, LettersOutsideTheirChoiceAreRefused) {
    for (const char* header : {"IGPS", "CSTP", "CSPI", "STPS", "SSPS"}) {
        SCOPED_TRACE(header);
        AuxiliaryModel model = smallDataModel();
        // The last entry is damaged, so a check that stopped short of the end of the array would
        // miss it.
        arrayAt(model, header).strings.back() = "x";
        ASSERT_TRUE(prepare(model)) << err.trimmed();
        EXPECT_EQ(readFirst(), "E-Unexpected " + std::string(header));
        EXPECT_NE(cap.out().find("are not as expected (header '" + std::string(header) + "')."), std::string::npos)
            << cap.out();
        EXPECT_TRUE(advised());
        testing_support::closeAllUnits();
        store_testing::resetStores();
    }
}

// The three actions have 2, 1 and 3 coefficients, so their numbers begin at entries 1, 3 and 4 of
// CSRI. The first READ therefore takes 5, and the second, which is action 3, takes 8. The later
// numbers 9 and 10 exceed the 8 coefficients and still pass, since only the first number of a READ
// is used and checked.
TEST_F(ReadTableFile, EachReadTakesTheFirstCoefficientOfItsAction) {
    AuxiliaryModel model = smallDataModel();
    arrayAt(model, "IGTP").strings = {"rd", "fm", "rd"};
    arrayAt(model, "IGPS").strings = {"n", "n", "n"};
    arrayAt(model, "NCSR") = auxwrite::integers("NCSR", "counts", 3, 1, {2, 1, 3});
    arrayAt(model, "CSRI") = auxwrite::integers("CSRI", "numbers", 6, 1, {5, 6, 7, 8, 9, 10});
    for (const char* header : {"CSNM", "CNIN", "CSOW", "CSSM", "CSTP", "CSAS", "CSNU", "CSMD", "CSMC", "CSIU", "CSDI",
                               "CSLB", "CSRP", "CSPI"})
        resize(arrayAt(model, header), 8);
    // The counts must fit the enlarged arrays: 3 actions, 2 + 1 + 3 = 6 coefficient numbers and 8
    // coefficients.
    ASSERT_TRUE(prepare(model, [] {
        tables::rvinc5.NUMIG = 3;
        program::auxiliaryHead.NUMRIG = 6;
        tables::rvinc1.NUMCS = 8;
    })) << err.trimmed();
    ASSERT_EQ(readFirst(), "");
    EXPECT_EQ(valuesOf(tables::rvinc1.rdcsn, 2), (std::vector<std::int32_t>{5, 8}));
    // Coefficients 1 and 2 have 1 and 2 arguments, so the third begins at 1 + 1 + 2 = 4.
    EXPECT_EQ(valuesOf(tables::rvinc1.csstnp, 3), (std::vector<std::int32_t>{1, 2, 4}));
}

TEST_F(ReadTableFile, EveryCountSumAndIndexReadIsChecked) {
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    struct Case {
        // True selects the simulation model, whose variable and equation tables are read by the
        // second routine. The index counts from 0 into the values written to the file.
        bool simulation;
        std::string header;
        std::size_t index;
        std::int32_t value;
        std::string label;
        // A second entry changed too (index, value), when SECOND is set.
        bool second = false;
        std::size_t index2 = 0;
        std::int32_t value2 = 0;
    };
    // The labels come mostly in pairs, one for a value below the permitted range and one for a
    // value above it. In the data-only model the upper values lie one beyond the limit: 8 with
    // seven sets, 3 with two files or two coefficients. The sum with kMax matters because
    // 2147483647 + 5 would come out negative in 4 bytes and slip under a simple upper limit.
    const std::vector<Case> cases{
        {false, "NCSR", 0, -1, "E 2 110"},
        {false, "NCSR", 11, 2, "E 2 120"},
        {false, "NCSR", 0, kMax, "E 2 120", true, 1, 5},  // the sum beyond 4 bytes
        {false, "CNIN", 0, -1, "E 2 130"},
        {false, "CNIN", 1, 1, "E 2 140"},
        {false, "CSTN", 2, 0, "E 2 150"},
        {false, "CSTN", 2, 8, "E 2 160"},
        {false, "CSMD", 0, -1, "E 2 170"},
        {false, "CSMD", 0, 8, "E 2 180"},
        {false, "CSMC", 1, -1, "E 2 190"},
        {false, "CSMC", 0, 8, "E 2 200"},
        {false, "STEF", 2, -2, "E 2 210"},
        {false, "STEF", 2, 3, "E 2 220"},
        {false, "SSLS", 0, 0, "E 2 230"},
        {false, "SSLS", 3, 8, "E 2 240"},
        {false, "SSBS", 1, 0, "E 2 250"},
        {false, "SSBS", 1, 8, "E 2 260"},
        {false, "SSEF", 1, -2, "E 2 270"},
        {false, "SSEF", 1, 3, "E 2 280"},
        {false, "RDFN", 1, -2, "E 2 290"},
        {false, "RDFN", 1, 3, "E 2 300"},
        {false, "NCSR", 11, 0, "E 2 320", true, 10, 1},  // a READ without a coefficient
        {false, "CSRI", 0, 0, "E 2 330"},
        {false, "CSRI", 0, 3, "E 2 340"},
        {false, "TRF1", 0, 0, "E 2 350"},
        {false, "TRF1", 0, 3, "E 2 360"},
        {false, "TRF2", 0, -3, "E 2 370"},
        {false, "TRF2", 0, 3, "E 2 380"},
        {false, "WRFN", 0, -2, "E 2 390"},
        {false, "WRFN", 0, 3, "E 2 400"},
        {true, "VNIN", 1, -1, "E 2 510"},
        {true, "VNIN", 1, 2, "E 2 520"},
        {true, "VSTN", 0, 0, "E 2 530"},
        {true, "VSTN", 2, 8, "E 2 540"},
        {true, "ENIN", 1, -1, "E 2 550"},
        {true, "ENIN", 1, 1, "E 2 560"},
        {true, "ESTN", 0, 0, "E 2 570"},
        {true, "ESTN", 0, 8, "E 2 580"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header + " " + c.label);
        AuxiliaryModel model = c.simulation ? simulationModel() : smallDataModel();
        auxwrite::TableArray& a = arrayAt(model, c.header);
        a.values.at(c.index) = c.value;
        if (c.second) a.values.at(c.index2) = c.value2;
        ASSERT_TRUE(prepare(model)) << err.trimmed();
        std::string result = readFirst();
        std::string routine = "ZGRXT1";
        // A simulation case must get through the first read without error, so that the failure is
        // found by ZGRXT2. If the first read already failed, the routine name stays ZGRXT1 and the
        // label does not match.
        if (c.simulation && result.empty()) {
            result = readSecond(true);
            routine = "ZGRXT2";
        }
        EXPECT_TRUE(contentsFailure(decodedLabel(c.label), "pulsar.axt")) << result;
        EXPECT_TRUE(traced(routine));
        // Unlike a successful read, a failed one leaves the echo off.
        EXPECT_EQ(echo(), "off");
        testing_support::closeAllUnits();
        store_testing::resetStores();
    }
}

TEST_F(ReadTableFile, AReadBeyondTheNumberOfReadsIsChecked) {
    AuxiliaryModel model = smallDataModel();
    arrayAt(model, "IGTP").strings[13] = "rd";  // the WRITE's action
    ASSERT_TRUE(prepare(model)) << err.trimmed();
    // The returned text is not needed, as contentsFailure examines the reported failure itself.
    readFirst();
    EXPECT_TRUE(contentsFailure(decodedLabel("E 2 310"), "pulsar.axt"));
    EXPECT_TRUE(traced("ZGRXT1"));
}

// The names of the coefficients and sets hold only the characters of
// names, and a set name begins with a letter.
TEST_F(ReadTableFile, NamesAreChecked) {
    struct Case {
        std::string header, name, error, shown;
    };
    // The G after \xE9 is no hexadecimal digit, so the escape ends there and the name has three
    // characters. Its middle one cannot be shown as it is and appears as "?" in the message.
    // Digits are allowed in a name but not at the start of a set name, which is why 1REG is
    // refused.
    for (const Case& c : std::vector<Case>{{"CSNM", "V\"1", "E-Illegal coefficient name", "V\"1"},
                                           {"STNM", "R\xE9G", "E-Illegal set name", "R?G"},
                                           {"STNM", "1REG", "E-Illegal set name", "1REG"}}) {
        SCOPED_TRACE(c.header + " " + c.shown);
        AuxiliaryModel model = smallDataModel();
        arrayAt(model, c.header).strings.at(0) = c.name;
        ASSERT_TRUE(prepare(model)) << err.trimmed();
        EXPECT_EQ(readFirst(), c.error);
        EXPECT_TRUE(outContains("name '" + c.shown + "' is not allowed:")) << cap.out();
        EXPECT_TRUE(outContains("  are not as expected (header '" + c.header + "').")) << cap.out();
        EXPECT_TRUE(traced("ZGRXT1"));
        testing_support::closeAllUnits();
        store_testing::resetStores();
    }
}

TEST_F(ReadTableFile, AMissingHeaderLeavesTheEchoOff) {
    AuxiliaryModel model = smallDataModel();
    auxwrite::dropArray(model.tables, "STNM");
    ASSERT_TRUE(prepare(model)) << err.trimmed();
    setEcho("on");
    EXPECT_EQ(readFirst(), "E-HEADER NOT FOUND");
    EXPECT_TRUE(traced("ZGRXT1"));
    EXPECT_TRUE(outContains("  are not as expected (header 'STNM')."));
    EXPECT_EQ(echo(), "off");
}

// ---- The model's own files -------------------------------------------------

// The files the build writes beside the program from pulsar.model.
TEST_F(ReadTableFile, PulsarsFilesBesideTheProgramAreRead) {
    // The stem comes from the build as a macro, so this test needs the files generated for pulsar
    // and fails when they are not there.
    ASSERT_TRUE(openAndReadHead(PULSAR_AUXILIARY_STEM)) << err.trimmed();
    const tables::ModelTables& m = tables::rvinc1;
    const tables::RunTables& r = tables::rvinc5;
    EXPECT_EQ(m.NUMCS, 26);
    EXPECT_EQ(r.NUMST, 14);
    EXPECT_EQ(r.NUMSS, 14);
    // A copy of the stamp from the head. This local name hides the fixture's member of the same
    // name, which readFirst below still fills. The copy serves as both the statement file's and
    // the program's stamp, so the call compares it with the one on the table file and checks the
    // generation marker.
    const std::string stamp(program::auxiliaryHead.CreationStamp.view());
    services::FixedString axtStamp(40);
    tables::zgcaxd("zg", stamp, axtStamp, axtUnit(), stamp, err);
    ASSERT_EQ(err.trimmed(), "");
    ASSERT_EQ(readFirst(), "");
    EXPECT_EQ(textsOf(m.cssmch, 26), std::vector<std::string>(26, "n"));
    // The number of arguments of each coefficient. The starting positions in csstn are the running
    // sums of these: coefficient 4 begins at 1 + 1 + 1 + 2 = 5 and has three arguments.
    EXPECT_EQ(valuesOf(m.csnind, 26), (std::vector<std::int32_t>{1, 1, 2, 3, 3, 3, 2, 2, 2, 2, 3, 2, 3,
                                                                 3, 3, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 3}));
    // The argument sets of coefficients 4 and 26.
    const std::int32_t p = m.csstnp(4);
    EXPECT_EQ((std::vector<std::int32_t>{m.csstn(p), m.csstn(p + 1), m.csstn(p + 2)}),
              (std::vector<std::int32_t>{3, 6, 1}));
    EXPECT_EQ(m.csstn(m.csstnp(26)), 12);
    // The set mappings DISA_COMM and MPSP_COMM, integer coefficients.
    EXPECT_EQ(textsOf(m.csnam, 2), (std::vector<std::string>{"DISA_COMM", "MPSP_COMM"}));
    // DISA_COMM maps set 11 (DAGG_COMM) to set 2 (TRAD_COMM), MPSP_COMM maps set 12 (SSECT_COMM)
    // to set 14 (SPLT_COMM). The third coefficient is no mapping.
    EXPECT_EQ(valuesOf(m.csmpdm, 3), (std::vector<std::int32_t>{11, 12, 0}));
    EXPECT_EQ(valuesOf(m.csmpcd, 3), (std::vector<std::int32_t>{2, 14, 0}));
    EXPECT_EQ(textsOf(m.cstp, 3), (std::vector<std::string>{"i", "i", "r"}));
    EXPECT_EQ(textsOf(m.csnam, 26).back(), "TMSK_HAT");
    const std::vector<std::string> names = textsOf(r.stnm, 14);
    // The vector counts from 0, so names[1] is set 2.
    EXPECT_EQ(names[1], "TRAD_COMM");
    EXPECT_EQ(names[10], "DAGG_COMM");
    EXPECT_EQ(names[11], "SSECT_COMM");
    EXPECT_EQ(names[13], "SPLT_COMM");
    EXPECT_EQ(valuesOf(r.ssltsn, 14), (std::vector<std::int32_t>{2, 4, 3, 2, 7, 4, 6, 5, 9, 10, 12, 13, 13, 14}));
}

// ---- Stamps and the generation marker -------------------------------------

TEST_F(ReadTableFile, StampsAndTheGenerationMarkerAreCompared) {
    const std::string other = "11:00:00 02-APR-2008";
    // The stamp on the table file is kStamp throughout; a case varies the stamp of the statement
    // file, that of the program and the marker. The expected lines are those on the terminal, and
    // advice is due only for a marker that is neither "y" nor "n".
    struct Case {
        std::string what;
        std::string caller;
        std::string axsStamp;
        std::string pgStamp;
        std::string marker;
        std::string error;
        std::vector<std::string> lines;
        std::string echoAfter;
        bool advice = false;
    };
    // Caller "rv" compares only the two files with each other: a program stamp that differs and
    // marker "n" both pass. Its messages speak of RVS and RVT where those for "zg" say AXS and
    // AXT. The echo is back at "local" after a stamp mismatch but stays "off" after a refused
    // marker.
    const std::vector<Case> cases{
        {"current", "zg", kStamp, kStamp, "y", "", {}, "local"},
        {"interpreter", "rv", kStamp, other, "n", "", {}, "local"},
        {"files of different times",
         "zg",
         other,
         other,
         "y",
         "E-AX date problem",
         {"  %% Auxiliary files were created at different times.", "  AXS file was created " + other + " while",
          "  AXT was created " + kStamp + "."},
         "local"},
        {"interpreter's files of different times",
         "rv",
         other,
         other,
         "y",
         "E-AX date problem",
         {"  %% Auxiliary files were created at different times.", "  RVS file was created " + other + " while",
          "  RVT was created " + kStamp + "."},
         "local"},
        {"program of another time",
         "zg",
         kStamp,
         other,
         "y",
         "E-PG date problem",
         {"  %% Program and Auxiliary files were created at different times.",
          "  Program was created " + other + " while", "  AXS,AXT files were created " + kStamp + "."},
         "local"},
        {"older generation",
         "zg",
         kStamp,
         kStamp,
         "n",
         "E-Mixed generations of ZEMLO and QOLVENT library",
         {"  %% These Auxiliary files were written by an older generation of ZEMLO",
          "    than the QOLVENT library this program is linked with."},
         "off"},
        {"unknown generation", "zg", kStamp, kStamp, "x", "E-Unexpected CH90CD", {}, "off", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AuxiliaryModel model = smallDataModel();
        arrayAt(model, "90CD").strings[0] = c.marker;
        write(model);
        ASSERT_EQ(open("zg"), "");
        setEcho("local");
        cap.clear();
        services::FixedString axtStamp(40);
        tables::zgcaxd(c.caller, c.axsStamp, axtStamp, axtUnit(), c.pgStamp, err);
        EXPECT_EQ(err.trimmed(), c.error);
        // The stamp read from the table file is handed back even when the comparison fails.
        EXPECT_EQ(axtStamp.trimmed(), kStamp);
        EXPECT_TRUE(testing_support::containsRun(textLines(), c.lines));
        EXPECT_EQ(advised(), c.advice);
        if (!c.error.empty()) {
            EXPECT_TRUE(traced("ZGCAXD"));
        }
        EXPECT_EQ(echo(), c.echoAfter);
        testing_support::closeAllUnits();
    }
}

TEST_F(ReadTableFile, OneStampForTheTableFileAndTheProgramAlwaysAgrees) {
    write(smallDataModel());
    ASSERT_EQ(open("zg"), "");
    services::FixedString stampBoth(40, "anything");
    // The same text serves as the place for the table file's stamp and as the program's stamp.
    // Reading the file overwrites "anything" before the comparison, so the program's stamp then
    // equals the file's and no mismatch can be reported.
    tables::zgcaxd("zg", kStamp, stampBoth, axtUnit(), stampBoth.view(), err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(stampBoth.trimmed(), kStamp);
}

// ---- What the writer puts on the files ------------------------------------

TEST_F(AuxiliaryTest, StatementRecordsArePackedWithTheirLengths) {
    const auxwrite::RecordList records{
        auxwrite::marker("BCBC"),
        auxwrite::dataRecord({auxwrite::integer(7), auxwrite::logical(true), auxwrite::logical(false),
                              auxwrite::text("ab", 4)}),
        auxwrite::tag("ss"),
    };
    services::FixedString e = services::newErrorText();
    auxwrite::writeStatementFile(records, "x.axs", e);
    ASSERT_EQ(e.trimmed(), "");
    const std::vector<std::string> onFile = ha_testing::recordsOf("x.axs");
    using ha_testing::i4;
    // A marker is its four characters alone. Data records and tags begin with four blanks;
    // integers and logicals follow as 4 bytes each, with 1 for true and 0 for false, and text is
    // padded to its given width, so "ab" in width 4 gains two blanks.
    EXPECT_EQ(onFile, (std::vector<std::string>{"BCBC", "    " + i4(7) + i4(1) + i4(0) + "ab  ", "    ss"}));
}

TEST_F(AuxiliaryTest, AModelWithoutCoefficientsOrSetsStillCarriesTpcrEladAndStel) {
    auxwrite::Tables empty;
    empty.stamp = kStamp;
    services::FixedString e = services::newErrorText();
    auxwrite::writeTableFile(auxwrite::tableArrays(empty), "empty.axt", e);
    ASSERT_EQ(e.trimmed(), "");
    const int unit = openUnit("empty.axt", platform::OpenStatus::Old);
    services::FixedString longName(70);
    // Starts at -1 so that the 0 expected below must have come from the file.
    int tpcr = -1;
    headerarray::getimc(unit, "TPCR", std::span<int>(&tpcr, 1), 1, 1, 1, 1, longName, e);
    EXPECT_EQ(e.trimmed(), "");
    EXPECT_EQ(tpcr, 0);
    // ELAD and STEL are read with a count of 0: there are no entries to check, only that the
    // header is present and the read ends without error.
    int none = 0;
    headerarray::getimc(unit, "ELAD", std::span<int>(&none, 1), 1, 1, 0, 1, longName, e);
    EXPECT_EQ(e.trimmed(), "");
    char name[12];
    headerarray::getcvc(unit, "STEL", {name, 12, 1}, 1, 1, 0, 12, longName, e);
    EXPECT_EQ(e.trimmed(), "");
}

}  // namespace
