// Random numbers: a seed repeats its sequence, draws lie in [0, 1) and
// spread evenly, qvrand stays between its bounds, and qvsrnd re-seeds only
// when asked.
#include "services/random_numbers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/random.h"

using namespace services;

namespace {

// N draws of qvrand(A, B).
std::vector<float> draws(int n, float a = 1.0f, float b = 0.0f) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) out.push_back(qvrand(a, b));
    return out;
}

TEST(RandomNumbers, ASeedRepeatsItsSequence) {
    platform::seedRandom(20080401);
    const std::vector<float> first = draws(1000);
    platform::seedRandom(20080401);
    EXPECT_EQ(draws(1000), first);
    platform::seedRandom(20080402);
    EXPECT_NE(draws(1000), first);
    // Not a repetition of one value either.
    EXPECT_GT(std::count_if(first.begin(), first.end(), [&](float x) { return x != first[0]; }), 990);
}

// A draw of a sequence taken by its number is the one the seeded generator
// gives at that place (its top 24 bits as the uniform draw).
TEST(RandomNumbers, ADrawTakenByItsNumberIsTheSequences) {
    for (const std::uint64_t seed : {std::uint64_t{0}, std::uint64_t{87}, ~std::uint64_t{0}}) {
        platform::seedRandom(seed);
        for (std::uint64_t n = 0; n < 100; ++n)
            ASSERT_EQ(platform::randomUniform(),
                      static_cast<float>(platform::drawOfSequence(seed, n) >> 40) * (1.0f / 16777216.0f))
                << seed << " " << n;
    }
}

TEST(RandomNumbers, DrawsLieInTheUnitIntervalAndSpreadEvenly) {
    platform::seedRandom(7);
    constexpr int kDraws = 200000;
    std::array<int, 10> bins{};
    double sum = 0.0;
    for (const float x : draws(kDraws)) {
        ASSERT_GE(x, 0.0f);
        ASSERT_LT(x, 1.0f);
        // A multiple of 2^-24, so that nothing rounds up to 1.
        ASSERT_EQ(std::ldexp(x, 24), std::floor(std::ldexp(x, 24)));
        ++bins[static_cast<std::size_t>(x * 10.0f)];
        sum += x;
    }
    for (const int count : bins) EXPECT_NEAR(count, kDraws / 10, 800);
    EXPECT_NEAR(sum / kDraws, 0.5, 0.005);
    // The largest and the smallest draws come near both ends.
    platform::seedRandom(7);
    const std::vector<float> all = draws(kDraws);
    EXPECT_LT(*std::min_element(all.begin(), all.end()), 1.0e-4f);
    EXPECT_GT(*std::max_element(all.begin(), all.end()), 1.0f - 1.0e-4f);
}

TEST(RandomNumbers, QvrandStaysBetweenItsBounds) {
    struct Case {
        float a, b;
    } cases[] = {
        {5.0f, -3.0f},
        {-3.0f, 5.0f},
        {0.1f, 0.1f},        // equal bounds give the bound itself
        {1.0e30f, 1.0e30f},
        {3.0e38f, -3.0e38f},  // the products are near the largest real
        {1.0f, 1.0000001f},   // bounds one step apart
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        platform::seedRandom(11);
        const float low = std::min(c.a, c.b), high = std::max(c.a, c.b);
        for (const float x : draws(20000, c.a, c.b)) {
            ASSERT_GE(x, low);
            ASSERT_LE(x, high);
        }
    }
    // The draw X weighs A: X*A + (1-X)*B.
    platform::seedRandom(3);
    const float x = qvrand(1.0f, 0.0f);
    platform::seedRandom(3);
    EXPECT_FLOAT_EQ(qvrand(10.0f, 2.0f), x * 10.0f + (1.0f - x) * 2.0f);
}

TEST(RandomNumbers, QvsrndReseedsFromTheClockOnlyWhenAsked) {
    FixedString err = newErrorText();
    platform::seedRandom(99);
    const std::vector<float> seeded = draws(100);

    platform::seedRandom(99);
    qvsrnd(1, false, err);
    EXPECT_EQ(draws(100), seeded);  // the sequence goes on untouched

    platform::seedRandom(99);
    qvsrnd(1, true, err);
    const std::vector<float> fromClock = draws(100);
    EXPECT_NE(fromClock, seeded);
    // Two seedings straight after each other still differ.
    qvsrnd(1, true, err);
    EXPECT_NE(draws(100), fromClock);
    EXPECT_EQ(err.trimmed(), "");
}

}  // namespace
