// The functions of the model language: the divisor guards, the cumulative
// standard normal distribution and the normal density, with the
// floating-point flags they leave.
#include "statements/model_functions.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>

#include "services/arithmetic.h"

namespace {

using statements::id01;
using statements::id0v;
using statements::zgfcmn;
using statements::zgfnor;

const float kNaN = std::numeric_limits<float>::quiet_NaN();

TEST(ModelFunctions, DivisorGuards) {
    const struct {
        float x, one, seven;
    } cases[] = {{0.0f, 1.0f, 7.0f}, {-0.0f, 1.0f, 7.0f}, {2.5f, 2.5f, 2.5f}, {3.0f, 3.0f, 3.0f},
                 {-1e-30f, -1e-30f, -1e-30f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(id01(c.x), c.one);
        EXPECT_EQ(id0v(c.x, 7.0f), c.seven);
    }
    // A value that is not a number counts as zero, quietly.
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(id01(kNaN), 1.0f);
    EXPECT_EQ(id0v(kNaN, 7.0f), 7.0f);
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
}

TEST(ModelFunctions, CumulativeNormal) {
    EXPECT_NEAR(zgfcmn(0.0f), 0.5f, 1e-7f);
    EXPECT_NEAR(zgfcmn(1.0f), 0.8413447f, 2e-7f);
    EXPECT_NEAR(zgfcmn(-1.0f), 0.1586553f, 2e-7f);
    EXPECT_NEAR(zgfcmn(1.959964f), 0.975f, 2e-7f);
    for (const float x : {0.1f, 0.5f, 1.0f, 2.0f, 3.5f, 6.0f}) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(zgfcmn(-x), 1.0f - zgfcmn(x), 1.2e-7f);
        // Increasing (told apart in the lower tail, where single
        // precision still can).
        EXPECT_LT(zgfcmn(-x - 0.05f), zgfcmn(-x));
    }
}

TEST(ModelFunctions, CumulativeNormalFarOut) {
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_EQ(zgfcmn(40.0f), 1.0f);
    EXPECT_EQ(zgfcmn(-40.0f), 0.0f);
    EXPECT_EQ(zgfcmn(std::numeric_limits<float>::infinity()), 1.0f);
    EXPECT_EQ(zgfcmn(-std::numeric_limits<float>::infinity()), 0.0f);
    // The exponential's underflow is no arithmetic problem.
    bool found = true;
    services::FixedString text(78);
    services::qvaprb(1, found, text);
    EXPECT_FALSE(found);
}

TEST(ModelFunctions, NotANumberRaisesNoFlag) {
    std::feclearexcept(FE_ALL_EXCEPT);
    EXPECT_TRUE(std::isnan(zgfcmn(kNaN)));
    EXPECT_TRUE(std::isnan(zgfnor(kNaN)));
    EXPECT_EQ(std::fetestexcept(FE_ALL_EXCEPT), 0);
}

TEST(ModelFunctions, NormalDensity) {
    EXPECT_EQ(zgfnor(0.0f), 0.39894228f);
    EXPECT_NEAR(zgfnor(1.0f), 0.24197072f, 1e-7f);
    for (const float x : {0.3f, 1.0f, 2.5f, 10.0f}) EXPECT_EQ(zgfnor(-x), zgfnor(x)) << x;
    EXPECT_EQ(zgfnor(100.0f), 0.0f);
}

}  // namespace
