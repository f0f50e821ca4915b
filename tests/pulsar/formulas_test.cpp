// The model pulsar's formula routines: the zero-divide defaults and their
// counts, values that are not numbers, the single precision steps of
// TMSK_HAT, the pass plan, empty sets, and the floating-point flags
// checked before and after.
#include "pulsar/model/formulas.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "pulsar/model/pulsar_c1.h"
#include "services/basic_settings.h"
#include "statements/model_interface.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"
#include "tests/common/capture.h"

namespace {

using Values = std::vector<float>;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

// Raises the overflow flag; the volatile operands keep the product from
// being folded away.
void raiseOverflow() {
    volatile float big = 3.0e38f;
    volatile float product = big * big;
    (void)product;
}

// The sets of the formulas: set 12 of SIZE elements, set 1 of one.
class Formulas : public testing_support::CapturedRunTest {
protected:
    void SetUp() override {
        CapturedRunTest::SetUp();
        tables::allst("p", 14, err);
        tables::allss("p", 14, err);
        tables::allel("p", 1, err);
        ASSERT_EQ(err.trimmed(), "");
        services::qvbas1.ArithmeticProblemsFatal = false;
        std::feclearexcept(FE_ALL_EXCEPT);
    }
    void TearDown() override {
        services::FixedString e = services::newErrorText();
        statements::ssdaac(e);
        tables::rvinc5 = tables::RunTables{};
        tables::rvinc3 = tables::ElementNames{};
        std::feclearexcept(FE_ALL_EXCEPT);
    }
    // Allocates coefficients 23 to 26 over set 12 of SIZE elements and set 1
    // of ONE.
    void sizes(int size, int one = 1) {
        tables::RunTables& r = tables::rvinc5;
        for (int s = 1; s <= 14; ++s) r.ssz(s) = 1;
        r.ssz(12) = size;
        r.ssz(1) = one;
        services::FixedString e = services::newErrorText();
        statements::ssdaac(e);
        for (int c = 23; c <= 26; ++c) statements::ssal1c(c, 14, r.ssz, e);
        ASSERT_EQ(e.trimmed(), "");
    }
    static const tables::NumberArray<float, 3>& array(int csno) { return pulsar::pulsar_c1().realArray(csno); }
    static void put(int csno, const Values& values) {
        std::copy(values.begin(), values.end(), array(csno).begin());
    }
    static Values values(int csno) { return Values(array(csno).begin(), array(csno).end()); }

    void tmskL(char plan = 'y') {
        const tables::RunTables& r = tables::rvinc5;
        const tables::ElementNames& e = tables::rvinc3;
        pulsar::s00001(r.MMNST, r.stelst, echord, r.MMNST, r.ssz, r.szub, r.elad, r.stist, r.stnm, e.MMEL, e.stel,
                       r.ssmpst, plan, array(23), array(24), array(25), zeroByZero, nonzeroByZero, err);
    }
    void tmskHat(char plan = 'y') {
        const tables::RunTables& r = tables::rvinc5;
        const tables::ElementNames& e = tables::rvinc3;
        pulsar::s00002(r.MMNST, r.stelst, echord, r.MMNST, r.ssz, r.szub, r.elad, r.stist, r.stnm, e.MMEL, e.stel,
                       r.ssmpst, plan, array(25), array(26), zeroByZero, nonzeroByZero, err);
    }
    bool mentions(const std::string& text) const { return cap.out().find(text) != std::string::npos; }

    bool echord = true;
    float zeroByZero = 0.0f;
    float nonzeroByZero = 0.0f;
};

// Each division by zero takes its default and is counted; a denominator
// -0.0 is zero; a denominator that is not a number gives a quotient that is
// not a number and no count; no flag is raised by any of them.
TEST_F(Formulas, ZeroDivideDefaultsAndCounts) {
    struct Element {
        float den, num, result;
    };
    zeroByZero = 7.0f;
    nonzeroByZero = 9.0f;
    const std::vector<Element> elements = {
        {0.0f, 0.0f, 7.0f}, {0.0f, 5.0f, 9.0f}, {-0.0f, 3.0f, 9.0f}, {kNaN, 2.0f, kNaN},
        {2.0f, 1.0f, 0.5f}, {0.0f, kNaN, 9.0f}, {-4.0f, 1.0f, -0.25f},
    };
    sizes(static_cast<int>(elements.size()));
    for (std::size_t n = 0; n < elements.size(); ++n) {
        array(23)[n] = elements[n].den;
        array(24)[n] = elements[n].num;
    }
    tmskL();
    EXPECT_EQ(err.trimmed(), "");
    for (std::size_t n = 0; n < elements.size(); ++n) {
        SCOPED_TRACE(n);
        const float got = array(25)[n];
        if (std::isnan(elements[n].result)) {
            EXPECT_TRUE(std::isnan(got));
        } else {
            EXPECT_EQ(got, elements[n].result);
        }
    }
    EXPECT_TRUE(mentions("(Number of ZERO DIVIDED BY ZERO operations was 1.)")) << cap.out();
    EXPECT_TRUE(mentions("< Number of NONZERO DIVIDED BY ZERO operations was 3. >")) << cap.out();
    EXPECT_FALSE(mentions("arithmetic problem")) << cap.out();

    // Without the echo the counts are not reported.
    cap.clear();
    echord = false;
    tmskL();
    EXPECT_EQ(cap.out(), "");
    EXPECT_EQ(err.trimmed(), "");
}

// TMSK_HAT = 100 * ((1 - T) / T) in single precision steps: T 0 gives 100
// times the nonzero default, T 1 gives 0.
TEST_F(Formulas, TmskHatInSinglePrecision) {
    nonzeroByZero = 0.5f;
    const Values t = {0.0f, 1.0f, 0.25f, 0.1f, 0.3f, 0.7f, 3.0f, -0.6f};
    sizes(static_cast<int>(t.size()));
    put(25, t);
    tmskHat();
    EXPECT_EQ(err.trimmed(), "");
    Values expected;
    for (float v : t) {
        volatile float x = 1.0f - v;
        volatile float q = v != 0.0f ? x / v : nonzeroByZero;
        volatile float product = 100.0f * q;
        expected.push_back(static_cast<float>(product));
    }
    EXPECT_EQ(values(26), expected);
    EXPECT_EQ(values(26)[0], 50.0f);
    EXPECT_EQ(values(26)[1], 0.0f);
    EXPECT_EQ(values(26)[2], 300.0f);
    EXPECT_TRUE(mentions("< Number of NONZERO DIVIDED BY ZERO operations was 1. >")) << cap.out();
    EXPECT_FALSE(mentions("ZERO DIVIDED BY ZERO operations was 1.)")) << cap.out();
}

// The plan letter "n": nothing computed, but the flags are still checked
// before; a flag raised before the formula is reported with the "before"
// text.
TEST_F(Formulas, PlanNoAndFlagsBefore) {
    sizes(2);
    put(23, {1.0f, 2.0f});
    put(24, {3.0f, 4.0f});
    put(25, {-1.0f, -1.0f});
    raiseOverflow();
    tmskL('n');
    EXPECT_EQ(err.trimmed(), "W-Arithmetic problem -  arithmetic overflow");
    EXPECT_TRUE(mentions(R"(before calculating formula for coefficient "TMSK_L")")) << cap.out();
    EXPECT_EQ(values(25), (Values{-1.0f, -1.0f}));
    // Computed with the plan letter "y"; the flags were cleared.
    cap.clear();
    err.clear();
    tmskL('y');
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(values(25), (Values{3.0f, 2.0f}));
}

// Sets of size 0: the loops do nothing and no count is reported; the flag
// checks still run.
TEST_F(Formulas, EmptySets) {
    for (const auto& [size, one] : {std::pair{0, 1}, std::pair{3, 0}}) {
        sizes(size, one);
        cap.clear();
        err.clear();
        zeroByZero = 1.0f;
        raiseOverflow();
        tmskHat();
        EXPECT_FALSE(mentions("DIVIDED BY ZERO")) << cap.out();
        EXPECT_TRUE(mentions(R"(before calculating formula for coefficient "TMSK_HAT")")) << cap.out();
        EXPECT_EQ(err.trimmed(), "W-Arithmetic problem -  arithmetic overflow");
    }
}

// An overflow in 100 * q is reported with the "after" text, as a warning,
// or as an error when arithmetic problems are errors; the values stay.
TEST_F(Formulas, OverflowAfter) {
    for (const bool fatal : {false, true}) {
        SCOPED_TRACE(fatal);
        sizes(2);
        put(25, {1.0e-37f, 0.5f});
        cap.clear();
        err.clear();
        services::qvbas1.ArithmeticProblemsFatal = fatal;
        tmskHat();
        EXPECT_EQ(err.trimmed(), std::string(fatal ? "E" : "W") + "-Arithmetic problem -  arithmetic overflow");
        EXPECT_TRUE(mentions(R"(while calculating formula for coefficient "TMSK_HAT")")) << cap.out();
        EXPECT_FALSE(mentions("before calculating")) << cap.out();
        EXPECT_EQ(mentions(testing_support::traceLine("S00002")), fatal) << cap.out();
        EXPECT_TRUE(std::isinf(values(26)[0]));
        EXPECT_EQ(values(26)[1], 100.0f);
    }
}

// Arrays whose extents are not the sizes of their sets are refused before
// the loops use them.
TEST_F(Formulas, ArraysMustHaveTheSizesOfTheirSets) {
    sizes(2);
    tables::rvinc5.ssz(12) = 3;
    tmskL();
    EXPECT_EQ(err.trimmed(), decoded("E 1 120"));
    EXPECT_TRUE(adviceWritten());
    EXPECT_TRUE(mentions(testing_support::traceLine("S00001"))) << cap.out();
}

}  // namespace
