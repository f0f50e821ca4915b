// The set writers and the GAMS array writer: one set to each form of file,
// all sets with their headers and clashes, and GAMS statements with their
// set lists, zero values, scalars, long lines and errors.
#include "statements/set_writers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "statements/coefficient_writers.h"
#include "tests/common/float_cases.h"
#include "tests/statements/writer_fixture.h"

namespace {

using writer_testing::Lines;

// TMSK_HAT(SSECT_COMM,RGN,RGN) of the example, first index fastest.
const std::vector<float> kTmskHatValues{0.0f, 0.0f, 100.0f, 300.0f, 0.0f, -50.0f, 100.0f, -75.0f};

// The lines of TEXT from the first that begins with FIRST.
Lines from(const Lines& all, const std::string& first) {
    for (std::size_t i = 0; i < all.size(); ++i)
        if (all[i].rfind(first, 0) == 0) return Lines(all.begin() + static_cast<long>(i), all.end());
    // With no match the result is empty, so a comparison with expected lines fails instead of
    // reading past the end.
    return {};
}
// The lines of ALL that are not blank.
Lines filled(const Lines& all) {
    // Trailing blanks are cut as well, so expected lines are written without padding. Leading
    // blanks stay and must match.
    Lines out;
    for (const std::string& l : all)
        if (services::trimmedLength(l) > 0) out.push_back(std::string(services::trimRight(l)));
    return out;
}
// Lines are compared whole, so the padding of a file's lines has to be cut by filled() before they
// are counted.
std::size_t countOf(const Lines& all, const std::string& line) {
    return static_cast<std::size_t>(std::count(all.begin(), all.end(), line));
}

// setdn lives as long as one test, so several calls of write() within a test share the record of
// which set lists are already out.
class Gams : public writer_testing::WriterTest {
protected:
    // Writes ARRAY to UNIT with the set lists and argument sets shown.
    void write(int unit, const statements::GamsArray& array, const std::string& text = "The text") {
        // MMNST goes in twice, the second time beside setdn. TheErrors shows that a second value
        // one lower is refused.
        statements::zgwrig(unit, array, statements::runSetTables(), tables::rvinc5.MMNST, false, true,
                           tables::rvinc5.MMNST, setdn, true, text, err);
    }
    // NAME is a literal: the array keeps a view of it.
    static statements::GamsArray reals(std::string_view name, std::vector<int> sets, const std::vector<float>& v) {
        statements::GamsArray a;
        a.dattp = 'r';
        a.narg = static_cast<int>(sets.size());
        // The extents come from the current sizes in the run's tables, so a test that defines a
        // set of its own must do so before it calls this. An empty SETS leaves narg at 0, which
        // makes a scalar.
        for (std::size_t k = 0; k < sets.size(); ++k) {
            a.argset[k] = sets[k];
            a.dimr[k] = tables::rvinc5.ssz(sets[k]);
        }
        a.rvals = v;
        a.name = name;
        return a;
    }
    void SetUp() override {
        WriterTest::SetUp();
        // One letter for each set number up to MMNST. 'n' means the set's list is still to be
        // written, and the writer turns it into 'w' once it is.
        setdn.assign(std::string(static_cast<std::size_t>(tables::rvinc5.MMNST), 'n'));
    }
    services::FixedString setdn{10};
};

// With the first index fastest, the element at offset i + 2j + 4k belongs to i, j, k. The value
// 300 at offset 3 is i=1, j=1, k=0, so "D4"."R2"."R1", and -50 at offset 5 is "D4"."R1"."R2". The
// zeros at offsets 0, 1 and 4 get no line.
TEST_F(Gams, TheExampleArrayWithItsSetLists) {
    const int unit = newFile("hat.gms", true, 200);
    write(unit, reals("TMSK_HAT", {1, 2, 2}, kTmskHatValues), "Changes in the shares");
    ASSERT_EQ(err.trimmed(), "");
    // Sets 1 and 2 are arguments and now count as written; set 3 is not used and keeps its 'n'.
    EXPECT_EQ(setdn.view().substr(0, 3), "wwn");
    const Lines all = filled(textOf(unit, "hat.gms"));
    EXPECT_EQ(from(all, "PARAMETER"),
              (Lines{"PARAMETER TMSK_HAT( SSECT_COMM, RGN, RGN) Changes in the shares /",
                     R"("D3"."R2"."R1"     1.00000000000E+02)", R"("D4"."R2"."R1"     3.00000000000E+02)",
                     R"("D4"."R1"."R2"    -5.00000000000E+01)", R"("D3"."R2"."R2"     1.00000000000E+02)",
                     R"("D4"."R2"."R2"    -7.50000000000E+01)", "/;"}));
    // Each set's list once, before the statement.
    EXPECT_EQ(countOf(all, "SET SSECT_COMM /"), 1u) << testing::PrintToString(all);
    // RGN is the second and the third argument, yet its list may appear only once.
    EXPECT_EQ(countOf(all, "SET RGN /"), 1u);
}

// The first call marks set 2 in setdn, and the second finds the mark and writes its statement
// alone. Both go to the same unit, so the one list serves both statements.
TEST_F(Gams, TwoArraysOverOneSetWriteItsListOnce) {
    const int unit = newFile("two.gms", true, 200);
    const std::vector<float> a{1.0f, 2.0f};
    write(unit, reals("FIRST", {2}, a));
    write(unit, reals("SECOND", {2}, a));
    ASSERT_EQ(err.trimmed(), "");
    const Lines all = filled(textOf(unit, "two.gms"));
    EXPECT_EQ(countOf(all, "SET RGN /"), 1u) << testing::PrintToString(all);
    EXPECT_EQ(countOf(all, "PARAMETER FIRST( RGN) The text /"), 1u);
    EXPECT_EQ(countOf(all, "PARAMETER SECOND( RGN) The text /"), 1u);
}

// An array of zeros still gets one line, for its last element, so its statement is not left
// without data. Names are cut to 10 characters: ABCDEFGHIJKL becomes ABCDEFGHIJ. Integers take the
// same E form as reals, so the 7 at offset 1 is "D4"."R1" with 7.00000000000E+00.
TEST_F(Gams, ZerosScalarsAndNames) {
    const std::vector<float> zeros(4, 0.0f);
    const std::vector<float> scalar{-2.5f};
    const std::vector<std::int32_t> ints{0, 7, 0, 0};
    statements::GamsArray integer = reals("COUNTS", {1, 2}, {});
    integer.dattp = 'i';
    // reals() fills only dimr, so an integer array needs the extents copied to dimi.
    integer.dimi = integer.dimr;
    integer.ivals = ints;
    const struct {
        std::string what;
        statements::GamsArray array;
        Lines lines;
    } cases[] = {
        {"all zero", reals("NOTHING", {1, 2}, zeros),
         {"PARAMETER NOTHING( SSECT_COMM, RGN) The text /", R"("D4"."R2"     0.00000000000E+00)", "/;"}},
        {"scalar", reals("ONE", {}, scalar), {"SCALAR ONE The text /", "   -2.50000000000E+00", "/;"}},
        {"long name", reals("ABCDEFGHIJKL", {}, scalar), {"SCALAR ABCDEFGHIJ The text /", "   -2.50000000000E+00", "/;"}},
        {"integers", integer, {"PARAMETER COUNTS( SSECT_COMM, RGN) The text /", R"("D4"."R1"     7.00000000000E+00)", "/;"}},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case has a file of its own but setdn carries over, so the lists of sets 1 and 2 go
        // only to the first file that needs them. The check starts at the statement and does not
        // depend on this.
        const std::string name = "z" + std::to_string(++n) + ".gms";
        const int unit = newFile(name, true, 200);
        write(unit, c.array);
        ASSERT_EQ(err.trimmed(), "");
        const Lines all = filled(textOf(unit, name));
        // Six characters are enough to find the statement: the search is for PARAME or SCALAR.
        EXPECT_EQ(from(all, c.lines[0].substr(0, 6)), c.lines);
    }
}

// A line of seven arguments with names of 12 characters stays one line.
TEST_F(Gams, ALineOfSevenArguments) {
    set(3, "LONG", {"ABCDEFGHIJKL"});
    // The set must have its elements specified before the write, or ZGWRIG refuses it as it does
    // set 5 in TheErrors.
    known(3, "Long names");
    const int unit = newFile("seven.gms", true, 200);
    write(unit, reals("SEVEN", {3, 3, 3, 3, 3, 3, 3}, {4.0f}));
    ASSERT_EQ(err.trimmed(), "");
    // Each quoted name takes 14 characters, so seven with six dots make 104. Two blanks and the 20
    // columns of the value bring the line to 126.
    std::string line;
    for (int k = 0; k < 7; ++k) line += (k > 0 ? "." : "") + std::string(R"("ABCDEFGHIJKL")");
    line += "     4.00000000000E+00";
    const Lines all = filled(textOf(unit, "seven.gms"));
    EXPECT_EQ(countOf(all, line), 1u) << testing::PrintToString(all);
}

// Each case spoils one input and leaves the others valid, so that only the check it names can
// fail. Set 0 lies below the first set number, and set 5 has no elements specified.
TEST_F(Gams, TheErrors) {
    statements::GamsArray a = reals("X", {2}, {1.0f, 2.0f});
    const textdata::SetTables sets = statements::runSetTables();
    const int mmnst = tables::rvinc5.MMNST;
    const struct {
        std::string error;
        char dattp;
        int mmnst2;
        char letter;
        int set;
    } cases[] = {
        {"E-Unexpected DATTP", 'c', mmnst, 'n', 2},
        {"E-MMNST2 problem", 'r', mmnst - 1, 'n', 2},
        {"E-SETDN problem", 'r', mmnst, 'x', 2},
        {"E-SETNO problem", 'r', mmnst, 'n', 0},
        {"E-The elements of one of the sets have not been specified", 'r', mmnst, 'n', 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        // Starts each case afresh, so the error and output of the case before cannot satisfy its
        // checks.
        fresh();
        a.dattp = c.dattp;
        a.argset[0] = c.set;
        setdn.assign(std::string(static_cast<std::size_t>(mmnst), c.letter));
        statements::zgwrig(0, a, sets, mmnst, false, true, c.mmnst2, setdn, true, "", err);
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_TRUE(internalFailure(c.error, "ZGWRIG")) << cap.out();
    }
}

// Twelve digits are one before the point and eleven after. A positive value takes 17 characters
// and gets three blanks in front; a minus sign uses up one of them.
TEST(GamsValue, TwelveDigitsInTwentyColumns) {
    EXPECT_EQ(statements::gamsValue(100.0), "   1.00000000000E+02");
    EXPECT_EQ(statements::gamsValue(-0.125), "  -1.25000000000E-01");
    EXPECT_EQ(statements::gamsValue(0.0), "   0.00000000000E+00");
}

// The value field as it was made with printf.
std::string printfGamsValue(double value) {
    // The longest finite double in this form, with a sign and a three-digit exponent, has 19
    // characters, so the field is 20 wide and the buffer has room to spare.
    char field[40];
    std::snprintf(field, sizeof field, "%20.11E", value);
    return field;
}

TEST(GamsValue, AsItsPrintfFormOnHardAndRandomValues) {
    for (const float v : float_cases::hardCases()) ASSERT_EQ(statements::gamsValue(v), printfGamsValue(v)) << v;
    // The values of integer arrays, and reals of 8 bytes.
    for (const double v : {2147483647.0, -2147483648.0, 123456789012.0, 0.1, 1e-300, 1e300, -5e-324})
        ASSERT_EQ(statements::gamsValue(v), printfGamsValue(v)) << v;
    float_cases::RandomReals random(79);
    // Differences are counted, not asserted one by one, so a faulty conversion gives one message
    // with the first bad value.
    int differ = 0;
    double first = 0;
    for (int i = 0; i < float_cases::kRandomCount; ++i) {
        // About one draw in eight becomes a whole number, as integer arrays hold. The low three
        // bits make the choice and the high 32 give the value, so the choice does not restrict the
        // value.
        const std::uint64_t pick = random.raw();
        const double v = pick % 8 == 0 ? static_cast<double>(static_cast<std::int32_t>(pick >> 32)) : random.next();
        char field[statements::kGamsValueWidth];
        statements::putGamsValue(field, v);
        // The view takes its length from the array, which has no room for a terminator. The
        // counter moves only on a mismatch, so first keeps the earliest one.
        if (std::string_view(field, sizeof field) != printfGamsValue(v) && differ++ == 0) first = v;
    }
    EXPECT_EQ(differ, 0) << "first: " << first;
}

class OneSet : public writer_testing::WriterTest {};

TEST_F(OneSet, ToEachFormOfFile) {
    set(3, "COM", {"food", "manufactures", "services"});
    known(3, "Commodities");
    // Taken after set 3 is defined and made known, so that the tables passed on describe it.
    const textdata::SetTables sets = statements::runSetTables();
    // A Header Array file.
    int unit = newFile("set.har");
    statements::zgwse('h', unit, 3, sets, "CCCC", "Set COM Commodities", err);
    ASSERT_EQ(err.trimmed(), "");
    const auto a = arrayAt(unit, "set.har", "CCCC");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->strings, (Lines{"food", "manufactures", "services"}));
    EXPECT_EQ(a->longName, "Set COM Commodities");
    // A text data file: no header, no long name.
    unit = newFile("set.txt", true);
    statements::zgwse('t', unit, 3, sets, "CCCC", "Set COM Commodities", err);
    ASSERT_EQ(err.trimmed(), "");
    // The count and the string length stand on the line before the elements; "manufactures" fills
    // all 12 columns.
    EXPECT_EQ(filled(textOf(unit, "set.txt")), (Lines{" 3 strings length 12 ;", "food", "manufactures", "services"}));
    // A GAMS file: the set's list.
    unit = newFile("set.gms", true, 200);
    statements::zgwse('g', unit, 3, sets, "CCCC", "", err);
    ASSERT_EQ(err.trimmed(), "");
    const Lines gams = filled(textOf(unit, "set.gms"));
    EXPECT_EQ(countOf(gams, "SET COM /"), 1u) << testing::PrintToString(gams);
}

// The first call has a valid form but a set whose elements are not known; the second has a valid
// set but an unknown form. Each therefore reaches its own check.
TEST_F(OneSet, TheErrors) {
    tables::rvinc5.stelst(2).assign("n");
    const textdata::SetTables sets = statements::runSetTables();
    statements::zgwse('h', 0, 2, sets, "CCCC", "", err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected STELST n");
    EXPECT_TRUE(internalFailure("E-Unexpected STELST n", "ZGWSE"));
    fresh();
    statements::zgwse('x', 0, 1, sets, "CCCC", "", err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected FLFORM");
    EXPECT_TRUE(internalFailure("E-Unexpected FLFORM", "ZGWSE"));
}

class AllSets : public writer_testing::WriterTest {
protected:
    // zgwase on the run's tables to the Header Array file NAME; answers
    // its headers with the long name of each.
    Lines write(const std::string& name, bool fstpas, bool pspass3, int numst) {
        const tables::RunTables& r = tables::rvinc5;
        const int unit = newFile(name);
        statements::zgwase('h', unit, fstpas, pspass3, numst, statements::runSetTables(), r.stlb.view(),
                           r.stelhd.view(), r.stpostsim.view(), err);
        // EXPECT is used because ASSERT returns without a value and cannot stand in a function
        // that answers one.
        EXPECT_EQ(err.trimmed(), "");
        return headersOf(unit, name);
    }
};

// Neither set keeps its header when the two differ only in case. Each falls back to its set number
// plus the number of sets: 1 + 2 gives 0003 and 2 + 2 gives 0004.
TEST_F(AllSets, ElementHeadersThatDifferOnlyInCaseClash) {
    tables::rvinc5.stelhd(1).assign("ab01");
    tables::rvinc5.stelhd(2).assign("AB01");
    EXPECT_EQ(write("case.har", true, false, 2), (Lines{"0003", "0004"}));
    EXPECT_TRUE(shown(" (Writing all sets with known elements.)")) << cap.out();
    EXPECT_TRUE(shown(" (Set 'SSECT_COMM')"));
    // Reading 0003 back shows that it holds set 1, which the list of headers alone cannot tell.
    pulsar_testing::HarFile file("case.har");
    const auto a = file.read("0003");
    EXPECT_EQ(a->strings, (Lines{"D3", "D4"}));
    EXPECT_EQ(a->longName, "Set SSECT_COMM   Sectors");
}

// Set 1 owns 0007, so set 7 cannot use its own number and moves to 7 + 7, header 0014. Set 4 has
// no known elements and is left out of both files. Set 5 is a post-simulation set, absent from the
// first pass and the only one in the third.
TEST_F(AllSets, NumberHeadersOwnedElementHeadersAndPostSimulationSets) {
    for (int s = 3; s <= 7; ++s) {
        set(s, "S" + std::to_string(s), {"e" + std::to_string(s)});
        known(s, "Set number " + std::to_string(s));
    }
    tables::rvinc5.stelhd(1).assign("0007");
    tables::rvinc5.stelhd(2).assign("RGNS");
    tables::rvinc5.stelst(4).assign("n");
    tables::rvinc5.stpostsim(5).assign("y");
    EXPECT_EQ(write("first.har", true, false, 7), (Lines{"0007", "RGNS", "0003", "0006", "0014"}));
    EXPECT_EQ(write("third.har", false, true, 7), (Lines{"0005"}));
}

// The first call has a valid form but neither pass chosen. The second chooses a pass but asks for
// a text file, which ZGWSE writes for one set and ZGWASE refuses for all.
TEST_F(AllSets, TheErrors) {
    const tables::RunTables& r = tables::rvinc5;
    statements::zgwase('h', 0, false, false, 2, statements::runSetTables(), r.stlb.view(), r.stelhd.view(),
                       r.stpostsim.view(), err);
    EXPECT_EQ(err.trimmed(), "E-Expect FSTPAS or PostsimPass3 to be true here");
    EXPECT_TRUE(internalFailure("E-Expect FSTPAS or PostsimPass3 to be true here", "ZGWASE"));
    fresh();
    statements::zgwase('t', 0, true, false, 2, statements::runSetTables(), r.stlb.view(), r.stelhd.view(),
                       r.stpostsim.view(), err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected FLFORM");
    EXPECT_TRUE(internalFailure("E-Unexpected FLFORM", "ZGWASE"));
}

}  // namespace
