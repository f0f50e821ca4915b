// The read, write and display executor writing an integer coefficient of
// three arguments: whole, as real numbers through the coefficient-value
// writer (text, terminal, Header Array); in GAMS form as integers; and
// refused when only part of it is written. A variable's values written on
// post-simulation pass 3, taken from the simulation results.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "run_records/auxiliary_head.h"
#include "statements/read_write_executor.h"
#include "tests/pulsar/read_write_records.h"
#include "tests/statements/writer_fixture.h"

namespace {

using read_write_testing::Action;
using services::FixedString;
using writer_testing::Lines;

class IntegerWrites : public writer_testing::WriterTest {
protected:
    void SetUp() override {
        WriterTest::SetUp();
        // ICOEF over SSECT_COMM x RGN x RGN, the integers 1 to 8.
        model({{"ICOEF", {1, 2, 2}, 'i', {1, 2, 3, 4, 5, 6, 7, 8}, "Integer coefficient"}});
        oneAction("wr");
        program::auxiliaryHead.NUMFL = 2;
        program::zgprei.PreliminaryPass = false;
        ASSERT_EQ(err.trimmed(), "");
    }
    void TearDown() override {
        program::auxiliaryHead = program::AuxiliaryHead{};
        statements::gamsSetLists = statements::GamsSetLists{};
        WriterTest::TearDown();
    }
    // The write of ICOEF to logical file FLNO (-1 the terminal) of kind
    // FLKIND.
    static Action writeOf(int flno, char flkind) {
        Action a;
        a.igtype = "wr";
        a.igno = 1;
        a.obno = 1;
        a.obname = "ICOEF";
        a.argset = {1, 2, 2};
        a.flno = flno;
        a.flkind = flkind;
        a.header = "ICOF";
        a.cstp = 'i';
        a.longName = "Integers as reals";
        return a;
    }
    // Logical file 2 named NAME, created empty (a Header Array file when
    // HEADERARRAY).
    void out(const std::string& name, bool headerArray) {
        if (headerArray) {
            const int unit = newFile(name);
            FixedString e = services::newErrorText();
            headerarray::putiv(unit, "DUMY", std::vector<int>{1}, 1, 1, 1, 1, "Nothing", e);
            EXPECT_EQ(e.trimmed(), "");
            platform::closeUnit(unit);
        } else {
            platform::closeUnit(newFile(name, true));
        }
        tables::rvinc5.afn(2, 1).assign(name);
    }
    // A carried out on pass 1 with the write unit WRITEUNIT; the error text.
    // Logical file 2 is of the form A takes it as.
    std::string execute(const Action& a, int writeUnit) {
        if (a.flno == 2) tables::rvinc5.flfm(2)[0] = a.flkind;
        statements::ReadWriteContext c;
        c.recordUnit = statementFile(read_write_testing::recordsOf(a));
        c.writeUnit = writeUnit;
        c.files = 2;
        c.pass = 1;
        c.passes = 1;
        c.firstPass = true;
        c.progress = true;
        err.clear();
        statements::zgscrs(c, err);
        return std::string(err.trimmed());
    }
    bool shows(const std::string& text) const { return cap.out().find(text) != std::string::npos; }
    static const std::string& note() {
        static const std::string text = " !  [Writing values of this integer coefficient as real numbers.]";
        return text;
    }
};

TEST_F(IntegerWrites, AWholeCoefficientGoesOutAsRealNumbers) {
    // A text file.
    out("ints.txt", false);
    int unit = poolUnit();
    ASSERT_EQ(execute(writeOf(2, 't'), unit), "") << cap.out();
    EXPECT_TRUE(shows(note())) << cap.out();
    const Lines text = textOf(unit, "ints.txt");
    EXPECT_NE(std::find(text.begin(), text.end(), " 2 2 2  real row_order;"), text.end())
        << testing::PrintToString(text);
    EXPECT_NE(std::find_if(text.begin(), text.end(),
                           [](const std::string& l) { return l.find("7.0000000") != std::string::npos; }),
              text.end());
    // A Header Array file: a real array equal to the integers.
    out("ints.har", true);
    unit = poolUnit();
    ASSERT_EQ(execute(writeOf(2, 'h'), unit), "") << cap.out();
    const auto a = arrayAt(unit, "ints.har", "ICOF");
    ASSERT_TRUE(a.has_value());
    EXPECT_EQ(a->type, "RE");
    EXPECT_EQ(a->reals, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(a->longName, "Integers as reals");
    // The terminal.
    cap.clear();
    ASSERT_EQ(execute(writeOf(-1, 't'), poolUnit()), "") << cap.out();
    EXPECT_TRUE(shows("real row_order"));
}

TEST_F(IntegerWrites, OnlyTheWholeCoefficient) {
    out("ints.txt", false);
    Action a = writeOf(2, 't');
    a.actp = 'c';
    a.ieint = {0, 0, 2};
    EXPECT_EQ(execute(a, poolUnit()), "E-Only simple write of int coeff of dim 3 plus allowed");
    EXPECT_TRUE(internalFailure("E-Only simple write of int coeff of dim 3 plus allowed", "ZGSCRS"));
}

TEST_F(IntegerWrites, InGamsFormAsIntegers) {
    out("ints.gms", false);
    const int unit = poolUnit();
    ASSERT_EQ(execute(writeOf(2, 'g'), unit), "") << cap.out();
    EXPECT_FALSE(shows(note()));
    const Lines text = textOf(unit, "ints.gms");
    EXPECT_NE(std::find(text.begin(), text.end(), "PARAMETER ICOEF( SSECT_COMM, RGN, RGN) Integers as reals /"),
              text.end())
        << testing::PrintToString(text);
    EXPECT_NE(std::find(text.begin(), text.end(), "\"D4\".\"R2\".\"R2\"     8.00000000000E+00"), text.end());
}

// A variable written to the terminal on post-simulation pass 3: its values
// are the simulation results from its position vcwkst on.
class VariableWrites : public writer_testing::WriterTest {
protected:
    void SetUp() override {
        WriterTest::SetUp();
        model({});
        oneAction("wr");
        // p_X(RGN) at position 3 of the results 10, 20, ... 60.
        tables::allsmr(6, err);
        ASSERT_EQ(err.trimmed(), "");
        variable(3);
        for (int i = 1; i <= 6; ++i) tables::simres0.simres(i) = 10.0f * static_cast<float>(i);
        program::zgprei.PreliminaryPass = false;
        program::zgpostsim1.Phase = program::zgpostsim1.Pass3 = true;
    }
    void TearDown() override {
        tables::simres0 = {};
        WriterTest::TearDown();
    }
};

TEST_F(VariableWrites, TheValuesBeginAtTheVariablesPosition) {
    Action a;
    a.igtype = "wr";
    a.igno = 1;
    a.obno = 1;
    a.obname = "p_X";
    a.argset = {2};
    a.flno = -1;
    a.flkind = 't';
    a.header = "";
    a.isvar = true;
    a.prelim = 'n';
    statements::ReadWriteContext c;
    c.recordUnit = statementFile(read_write_testing::recordsOf(a));
    c.pass = 3;
    c.passes = 3;
    err.clear();
    statements::zgscrs(c, err);
    ASSERT_EQ(err.trimmed(), "") << cap.out();
    const Lines shown = testing_support::lines(cap.out());
    const auto values = std::find_if(shown.begin(), shown.end(), [](const std::string& l) {
        return l.find("30.000000") != std::string::npos;
    });
    ASSERT_NE(values, shown.end()) << cap.out();
    EXPECT_NE(values->find("40.000000"), std::string::npos) << *values;
    EXPECT_EQ(cap.out().find("50.000000"), std::string::npos) << cap.out();
}

}  // namespace
