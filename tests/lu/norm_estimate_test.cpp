// The 1-norm estimator and the machine constants: the estimate against the
// exact norm, its stops (repeating signs, the iteration limit, the
// alternative vector), N below 1; the constants of both precisions and the
// end of the run on an out-of-range number.
#include "lu/norm_estimate.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <random>
#include <vector>

#include "tests/common/capture.h"
#include "tests/common/lu_factors/dense.h"

namespace {

using solve::BC41A;
using testing_support::Dense;

// The course of one estimate: the products asked for, in order.
struct Estimate {
    float est = -1.0f;
    std::vector<float> v;
    std::vector<std::int32_t> kases;  // KASE after each call
};

// Runs BC41A to its end, answering each request with PRODUCT (KASE 1) or
// TRANSPOSED (KASE 2) applied to X in place.
Estimate runEstimate(int n, const std::function<void(std::vector<float>&)>& product,
                     const std::function<void(std::vector<float>&)>& transposedProduct) {
    Estimate e;
    std::vector<float> x(static_cast<std::size_t>(n));
    e.v.assign(static_cast<std::size_t>(n), 0.0f);
    std::vector<std::int32_t> isgn(static_cast<std::size_t>(n));
    std::int32_t kase = 0;
    for (int calls = 0; calls < 50; ++calls) {
        BC41A(n, kase, x, e.est, e.v, isgn);
        e.kases.push_back(kase);
        if (kase == 1)
            product(x);
        else if (kase == 2)
            transposedProduct(x);
        else
            break;
    }
    return e;
}

// Products with the matrix B in double precision.
std::function<void(std::vector<float>&)> productWith(const Dense& b) {
    return [b](std::vector<float>& x) {
        std::vector<float> y(x.size(), 0.0f);
        for (int i = 1; i <= b.rows(); ++i) {
            double s = 0.0;
            for (int j = 1; j <= b.cols(); ++j) s += b(i, j) * x[j - 1];
            y[i - 1] = static_cast<float>(s);
        }
        x = y;
    };
}

Estimate estimateOf(const Dense& b) {
    return runEstimate(b.rows(), productWith(b), productWith(testing_support::transposed(b)));
}

TEST(NormEstimate, ExactForOneByOneAndDiagonalMatrices) {
    const Estimate one = estimateOf(Dense::fromRows({{-3.0}}));
    EXPECT_FLOAT_EQ(one.est, 3.0f);
    EXPECT_EQ(one.kases, (std::vector<std::int32_t>{1, 0}));  // one product, then the estimate
    EXPECT_FLOAT_EQ(one.v[0], -3.0f);

    const Dense diagonal = Dense::fromRows({{1.0, 0, 0, 0}, {0, -7.5, 0, 0}, {0, 0, 2.0, 0}, {0, 0, 0, -0.25}});
    EXPECT_FLOAT_EQ(estimateOf(diagonal).est, 7.5f);
}

TEST(NormEstimate, NeverAboveTheNormOfRandomMatrices) {
    std::mt19937 gen(41);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    for (int n : {2, 3, 5, 8, 12}) {
        for (int trial = 0; trial < 20; ++trial) {
            Dense b(n, n);
            for (int i = 1; i <= n; ++i)
                for (int j = 1; j <= n; ++j) b(i, j) = value(gen);
            const Estimate e = estimateOf(b);
            const double norm = testing_support::oneNorm(b);
            EXPECT_LE(e.est, norm * (1.0 + 1e-5)) << "n " << n << " trial " << trial;
            EXPECT_GT(e.est, norm / 3.0) << "n " << n << " trial " << trial;
        }
    }
}

TEST(NormEstimate, NBelowOneAsksNothingAndChangesNothing) {
    float est = 12.5f;
    std::int32_t kase = 0;
    std::vector<float> x{7.0f}, v{8.0f};
    std::vector<std::int32_t> isgn{9};
    BC41A(0, kase, x, est, v, isgn);
    EXPECT_EQ(kase, -1);
    EXPECT_EQ(est, 12.5f);
    EXPECT_EQ(x[0], 7.0f);
    EXPECT_EQ(v[0], 8.0f);
    EXPECT_EQ(isgn[0], 9);
}

TEST(NormEstimate, RepeatingSignsStopAfterOneUnitVector) {
    // A matrix of positive entries: every product is positive, so the signs
    // of the first unit vector's product repeat those of the first product.
    const Dense b = Dense::fromRows({{1, 2, 1}, {1, 1, 4}, {2, 1, 1}});
    const Estimate e = estimateOf(b);
    // Equal entries, the transposed signs, one unit vector, the alternative.
    EXPECT_EQ(e.kases, (std::vector<std::int32_t>{1, 2, 1, 1, 0}));
    EXPECT_FLOAT_EQ(e.est, 6.0f);  // the largest column sum
}

TEST(NormEstimate, FiveProductsAtMostBeforeTheAlternativeVector) {
    // Answers that change the signs and move the largest entry every time.
    std::vector<std::vector<float>> answers{{1, 1, 1},  {0, 0, 1}, {-1, 1, 1}, {1, 0, 0}, {1, -1, 1},
                                            {0, 1, 0},  {-1, -1, 1}, {0, 0, 1}, {1, 1, -1}, {1, 0, 0},
                                            {9, 9, 9}};
    std::vector<std::vector<float>> asked;
    std::size_t next = 0;
    const auto answer = [&](std::vector<float>& x) {
        asked.push_back(x);
        x = answers.at(next++);
    };
    const Estimate e = runEstimate(3, answer, answer);
    EXPECT_EQ(e.kases, (std::vector<std::int32_t>{1, 2, 1, 2, 1, 2, 1, 2, 1, 2, 1, 0}));
    // The vector of equal entries, then the unit vectors 3, 1, 2 and 3
    // between the sign vectors; then the alternative vector.
    const std::vector<std::vector<float>> unitVectors{{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (std::size_t k = 0; k < unitVectors.size(); ++k) EXPECT_EQ(asked[2 + 2 * k], unitVectors[k]) << k;
    EXPECT_EQ(asked[10], (std::vector<float>{1.0f, -1.5f, 2.0f}));
    // The alternative's value 2*27/9 beats the sum 3 of the last product.
    EXPECT_FLOAT_EQ(e.est, 6.0f);
    EXPECT_EQ(e.v, (std::vector<float>{9, 9, 9}));
}

TEST(NormEstimate, AStartAfterAnUnfinishedEstimateBeginsAfresh) {
    std::vector<float> x(2), v(2);
    std::vector<std::int32_t> isgn(2);
    float est = 0.0f;
    std::int32_t kase = 0;
    BC41A(2, kase, x, est, v, isgn);
    x = {1.0f, -1.0f};
    BC41A(2, kase, x, est, v, isgn);  // now waiting for a transposed product
    ASSERT_EQ(kase, 2);
    kase = 0;
    BC41A(2, kase, x, est, v, isgn);
    EXPECT_EQ(kase, 1);
    EXPECT_EQ(x, (std::vector<float>{0.5f, 0.5f}));
    const Estimate e = estimateOf(Dense::fromRows({{1, -2}, {3, 4}}));
    EXPECT_FLOAT_EQ(e.est, 6.0f);
}

TEST(MachineConstants, SinglePrecisionTableFromItsDecimalConstants) {
    EXPECT_EQ(solve::BD05A(1), 1.19210E-07f);
    EXPECT_NE(solve::BD05A(1), std::ldexp(1.0f, -23));
    EXPECT_EQ(solve::BD05A(2), 5.96047E-08f);
    EXPECT_EQ(solve::BD05A(3), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(solve::BD05A(4), 1.17550E-38f);
    EXPECT_GT(solve::BD05A(4), std::numeric_limits<float>::min());
    EXPECT_EQ(solve::BD05A(5), 3.40281E+38f);
    EXPECT_LT(solve::BD05A(5), std::numeric_limits<float>::max());
}

TEST(MachineConstants, DoublePrecisionTableFromItsDecimalConstants) {
    EXPECT_EQ(solve::BD05AD(1), 2.22044604925032E-16);
    EXPECT_NE(solve::BD05AD(1), std::numeric_limits<double>::epsilon());
    EXPECT_EQ(solve::BD05AD(2), 1.11022302462517E-16);
    EXPECT_EQ(solve::BD05AD(3), std::numeric_limits<double>::denorm_min());
    EXPECT_EQ(solve::BD05AD(4), 2.22507385850721E-308);
    EXPECT_EQ(solve::BD05AD(5), 1.79769313486231E+308);
    EXPECT_LT(solve::BD05AD(5), std::numeric_limits<double>::max());
}

// In the child, standard output goes to standard error, where the death
// test looks for the line.
void outputToErrorStream() {
    std::fflush(stdout);
    dup2(2, 1);
}

TEST(MachineConstantsDeath, NumberOutOfRangeEndsTheRunWithAnError) {
    testing_support::startRunControl();
    EXPECT_EXIT(
        {
            outputToErrorStream();
            solve::BD05A(6);
        },
        ::testing::ExitedWithCode(1), R"( INUM =  6 OUT OF RANGE IN BD05A\. EXECUTION TERMINATED\.)");
    EXPECT_EXIT(
        {
            outputToErrorStream();
            solve::BD05AD(0);
        },
        ::testing::ExitedWithCode(1), R"( INUM =  0 OUT OF RANGE IN BD05AD\. EXECUTION TERMINATED\.)");
    EXPECT_EXIT(
        {
            outputToErrorStream();
            solve::BD05A(-12);
        },
        ::testing::ExitedWithCode(1), R"(\(The program terminated with an error\.\))");
}

}  // namespace
