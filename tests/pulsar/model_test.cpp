// The model pulsar's coefficient arrays through the model interface:
// allocation with the current set sizes and the initial value, allocation
// of the non-post-simulation coefficients, freeing, the copies to and from
// work arrays with their length checks, and the hooks.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "command/option_records.h"
#include "platform/memory.h"
#include "services/fixed_text.h"
#include "statements/model_interface.h"
#include "stores/store_array.h"
#include "tests/common/capture.h"

namespace {

using testing_support::CapturedRunTest;

// Every test starts with fourteen sets of size 2 and no coefficient allocated. The arrays belong
// to the model and not to the fixture object, so they are freed both before and after each test.
// The helpers read them back through ssctri, the model's own copy call, and leave its error text
// in err for the test to look at.
class PulsarModel : public CapturedRunTest {
protected:
    void SetUp() override {
        CapturedRunTest::SetUp();
        ASSERT_EQ(ssz.allocate(tables::Extents{14}), 0);
        for (int s = 1; s <= 14; ++s) ssz(s) = 2;
        // Comes after the base class's set-up and clears whatever an earlier test in the same
        // process left allocated.
        freeAll();
    }
    void TearDown() override {
        freeAll();
        // The initial value is global too: without this reset, the value one test sets would fill
        // the arrays of the next.
        command::zgincf = command::CoefficientInitialisation{};
    }
    void freeAll() {
        // Uses an error text of its own, as err may still hold an error that the test expected.
        services::FixedString e = services::newErrorText();
        statements::ssdaac(e);
        ASSERT_EQ(e.trimmed(), "");
    }
    // Copies coefficient CSNO out into a real or integer work array of N values.
    std::vector<float> realsOut(int csno, std::size_t n) {
        // Filled with -1, so that an element the copy did not reach can be told from a copied one.
        // The integer array is there only because the call takes both kinds.
        std::vector<float> r(n, -1.0f);
        std::vector<std::int32_t> i(1, 0);
        statements::ssctri(14, ssz, csno, static_cast<std::int64_t>(r.size()), r, 1, i, err);
        return r;
    }
    std::vector<std::int32_t> integersOut(int csno, std::size_t n) {
        std::vector<float> r(1, 0.0f);
        std::vector<std::int32_t> i(n, -1);
        statements::ssctri(14, ssz, csno, 1, r, static_cast<std::int64_t>(i.size()), i, err);
        return i;
    }

    // Set sizes by set number, counted from 1. A test changes them before ssal1c, which takes the
    // extents of the new array from them.
    tables::NumberArray<std::int32_t> ssz;
};

TEST_F(PulsarModel, AnEmptySetGivesAnArrayWithoutValues) {
    // With set 3 empty, coefficient 3 has 0 x 2 = 0 values, so a stated length of 0 and empty work
    // arrays must pass the length checks in both directions.
    ssz(3) = 0;
    statements::ssal1c(3, 14, ssz, err);
    std::vector<float> r;
    std::vector<std::int32_t> i;
    statements::ssctri(14, ssz, 3, 0, r, 0, i, err);
    statements::ssritc(14, ssz, 3, 0, r, 0, i, err);
    statements::ssdaac(err);
    EXPECT_EQ(err.trimmed(), "");
}

TEST_F(PulsarModel, TheInitialValueIsTruncatedForIntegerCoefficients) {
    struct Case {
        float value;
        std::int32_t integer;
    };
    // Zero start values are there already in the zeroed arrays, except -0
    // for a real coefficient.
    for (const Case& c : std::vector<Case>{{2.7f, 2}, {-2.7f, -2}, {3.0e10f, std::numeric_limits<std::int32_t>::max()},
                                           {-3.0e10f, std::numeric_limits<std::int32_t>::min()},
                                           {std::numeric_limits<float>::quiet_NaN(), 0}, {0.0f, 0}, {-0.0f, 0},
                                           {0.5f, 0}}) {
        SCOPED_TRACE(c.value);
        // The initial value is taken when an array is allocated, so the arrays of the previous
        // case have to go first.
        freeAll();
        command::zgincf = {true, c.value};
        for (int n : {1, 2, 3}) statements::ssal1c(n, 14, ssz, err);
        ASSERT_EQ(err.trimmed(), "");
        // Coefficients 1 and 2 are integer: 2.7 becomes 2 and -2.7 becomes -2, towards zero, while
        // 3.0e10 is held at the largest 32-bit value and NaN gives 0.
        for (int n : {1, 2}) EXPECT_EQ(integersOut(n, 2), std::vector<std::int32_t>(2, c.integer));
        const std::vector<float> real = realsOut(3, 4);
        for (float v : real) {
            // NaN is unequal to itself, so EXPECT_EQ could not pass for it; v != v is the test for
            // it.
            if (c.value != c.value) {
                EXPECT_NE(v, v);
            } else {
                EXPECT_EQ(v, c.value);
                // -0 and 0 compare equal; only the sign bit shows that the -0 was really stored.
                EXPECT_EQ(std::signbit(v), std::signbit(c.value));
            }
        }
    }
}

// The model hands the library a coefficient's own array with its extents.
TEST_F(PulsarModel, TheArrayOfACoefficientAsTheModelHoldsIt) {
    // Sizes that differ from each other, with set 1 left at 2, make a wrong order of the extents
    // visible: coefficient 4 must come out as 3 x 5 x 2.
    ssz(3) = 3;
    ssz(6) = 5;
    ssz(11) = 4;
    statements::CoefficientArray a;
    EXPECT_FALSE(statements::coefficientArray(4, a));  // not allocated
    for (int n : {1, 4}) statements::ssal1c(n, 14, ssz, err);
    ASSERT_EQ(err.trimmed(), "");
    ASSERT_TRUE(statements::coefficientArray(4, a));
    EXPECT_FALSE(a.integer);
    EXPECT_EQ(a.extents, (std::array<std::int64_t, 7>{3, 5, 2, 1, 1, 1, 1}));
    ASSERT_EQ(a.reals.size(), 30u);
    EXPECT_TRUE(a.integers.empty());
    // The offset is 0 + 2 * 3 + 1 * 15 = 21. Written here and read back through ssctri, the value
    // shows that a.reals is the model's storage and not a copy.
    a.reals[21] = 7.5f;  // element (1, 3, 2), first index fastest
    EXPECT_EQ(realsOut(4, 30)[21], 7.5f);
    // The same record is used again, so the empty reals below also show that nothing of
    // coefficient 4 stays in it.
    ASSERT_TRUE(statements::coefficientArray(1, a));
    EXPECT_TRUE(a.integer);
    EXPECT_EQ(a.extents, (std::array<std::int64_t, 7>{4, 1, 1, 1, 1, 1, 1}));
    EXPECT_EQ(a.integers.size(), 4u);
    EXPECT_TRUE(a.reals.empty());
    // The numbers just outside the valid range 1 to 26.
    EXPECT_FALSE(statements::coefficientArray(0, a));
    EXPECT_FALSE(statements::coefficientArray(27, a));
}

TEST_F(PulsarModel, PostSimulationCoefficientsAreNotAllocated) {
    tables::TextArray<1> letters;
    ASSERT_EQ(letters.allocate(tables::Extents{26}), 0);
    // One letter for each coefficient; "y" marks number 5 as post-simulation.
    for (int n = 1; n <= 26; ++n) letters(n).assign(n == 5 ? "y" : "n");
    statements::ssalac(26, letters, 14, ssz, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(realsOut(4, 8).size(), 8u);
    EXPECT_EQ(err.trimmed(), "");
    // Coefficient 5 would have 2 x 2 x 2 = 8 values, so the length is right and the error can only
    // come from the missing array.
    realsOut(5, 8);
    EXPECT_EQ(err.trimmed(), decoded("E 1 920"));
}

TEST_F(PulsarModel, FreeingTwiceSucceeds) {
    statements::ssal1c(7, 14, ssz, err);
    statements::ssdaac(err);
    statements::ssdaac(err);
    EXPECT_EQ(err.trimmed(), "");
    realsOut(7, 4);
    EXPECT_EQ(err.trimmed(), decoded("E 1 920"));
}

TEST_F(PulsarModel, CopiesOutAndBackInTheCoefficientsOrder) {
    ssz(3) = 3;
    ssz(6) = 5;
    ssz(1) = 2;
    statements::ssal1c(4, 14, ssz, err);
    std::vector<float> in(30);
    // The values 1 to 30 are all different, so an element that lands in the wrong place shows.
    for (std::size_t p = 0; p < in.size(); ++p) in[p] = static_cast<float>(p + 1);
    std::vector<std::int32_t> none;
    statements::ssritc(14, ssz, 4, 30, in, 0, none, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(realsOut(4, 30), in);
    // A longer work array keeps its values after the coefficient's.
    std::vector<float> longer = realsOut(4, 32);
    EXPECT_EQ(longer[29], 30.0f);
    EXPECT_EQ(longer[30], -1.0f);
    EXPECT_EQ(err.trimmed(), "");
}

TEST_F(PulsarModel, CopiesCheckTheLengthsAndTheNumber) {
    // With all sets of size 2, coefficient 8 has 4 values; the cases below are measured against
    // that.
    statements::ssal1c(8, 14, ssz, err);
    struct Case {
        std::string name;
        int csno;
        // LENGTH is what the caller states and HELD what the work array really has. Each is made
        // one short in turn, as each has to be checked.
        std::int64_t length;
        std::size_t held;
        std::string error;
        bool advice;
    };
    for (const Case& c : std::vector<Case>{{"number 0", 0, 4, 4, "E-Unexpected CSNO", false},
                                           {"number 27", 27, 4, 4, "E-Unexpected CSNO", false},
                                           {"length one short", 8, 3, 4, decoded("E 1 910"), true},
                                           {"array one short", 8, 4, 3, decoded("E 1 910"), true},
                                           {"unallocated", 9, 4, 4, decoded("E 1 920"), true}}) {
        for (bool out : {true, false}) {
            SCOPED_TRACE(c.name + (out ? " out" : " in"));
            err.clear();
            // Without this, the trace line or advice of the previous case could satisfy the checks
            // of this one.
            cap.clear();
            std::vector<float> work(c.held, 5.0f);
            std::vector<std::int32_t> none;
            if (out) {
                statements::ssctri(14, ssz, c.csno, c.length, work, 0, none, err);
            } else {
                statements::ssritc(14, ssz, c.csno, c.length, work, 0, none, err);
            }
            EXPECT_EQ(err.trimmed(), c.error);
            EXPECT_EQ(adviceWritten(), c.advice);
            EXPECT_TRUE(printed(testing_support::traceLine(out ? "SSCTRI" : "SSRITC")));
            // A refused copy must leave the work array as it was, not partly filled.
            EXPECT_EQ(work, std::vector<float>(c.held, 5.0f));
        }
    }
}

TEST_F(PulsarModel, AFailedAllocationIsReported) {
    {
        // The refusal lasts for this block only, so the checks after it can allocate memory again.
        platform::AllocationOverride refuse({.failRequest = 1});
        statements::ssal1c(3, 14, ssz, err);
    }
    EXPECT_EQ(err.trimmed(), "E-Insufficient memory");
    EXPECT_TRUE(printed(testing_support::traceLine("SSAL1C")));
    // Too many values for one array.
    err.clear();
    // 50000 x 50000 x 1 is 2,500,000,000 values, more than a signed 32-bit count holds. No request
    // is refused here: the sizes alone must lead to the error.
    ssz(2) = 50000;
    ssz(6) = 50000;
    ssz(1) = 1;
    statements::ssal1c(5, 14, ssz, err);
    EXPECT_EQ(err.trimmed(), "E-Insufficient memory");
}

TEST_F(PulsarModel, TheHooksChangeNothing) {
    // Every argument a hook could write to gets a recognisable value beforehand, the error text
    // included, and is compared after the calls.
    err.assign("W-kept");
    std::vector<float> store{1.5f, 2.5f};
    statements::ssdauc(err);
    statements::ssctu(14, ssz, 3, 2, store, err);
    services::FixedString text(128, "residual");
    int length = -3;
    statements::qveqn1(1, text, length, err);
    std::string letters = "yn";
    statements::ssvfts("F", 2, services::CharArrayView{letters.data(), 1, 2}, 2, store, err);
    EXPECT_EQ(err.trimmed(), "W-kept");
    EXPECT_EQ(text.trimmed(), "residual");
    EXPECT_EQ(length, -3);
    EXPECT_EQ(letters, "yn");
    EXPECT_EQ(store, (std::vector<float>{1.5f, 2.5f}));
    // The hooks do not write a trace line either.
    EXPECT_EQ(cap.out(), "");
}

}  // namespace
