// Reals that stress decimal conversions, for the tests that set a number
// writer beside the C library's printf: the edges of the real type, ties in
// the last digit, powers of ten and their neighbours; and random reals
// drawn from every part of the type.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace float_cases {

// VALUE and its neighbours up to STEPS representable reals away on each
// side, appended to OUT.
inline void withNeighbours(std::vector<float>& out, float value, int steps) {
    out.push_back(value);
    float up = value, down = value;
    for (int k = 0; k < steps; ++k) {
        up = std::nextafter(up, std::numeric_limits<float>::infinity());
        down = std::nextafter(down, -std::numeric_limits<float>::infinity());
        out.push_back(up);
        out.push_back(down);
    }
}

// The hard cases, each with its negative.
inline std::vector<float> hardCases() {
    // The edges: zeros, subnormals, the normal range, NaN and the infinities.
    std::vector<float> v{0.0f,
                         std::bit_cast<float>(0x00000001u),
                         std::bit_cast<float>(0x007FFFFFu),
                         std::bit_cast<float>(0x00800000u),
                         std::numeric_limits<float>::max(),
                         std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity()};
    // Powers of ten from the smallest to the largest real, with neighbours,
    // and the numbers just below them that round up to them.
    for (int k = -45; k <= 38; ++k) {
        const auto ten = static_cast<float>(std::pow(10.0, k));
        withNeighbours(v, ten, 3);
        for (int figures = 1; figures <= 12; ++figures) {
            const double below = std::pow(10.0, k) * (1.0 - 0.5 * std::pow(10.0, -figures));
            withNeighbours(v, static_cast<float>(below), 1);
        }
    }
    // Ties: binary fractions that end in a 5 at every decimal place they
    // reach, and halves of integers.
    for (int k = 1; k <= 30; ++k) {
        for (int odd = 1; odd <= 41; odd += 2) v.push_back(std::ldexp(static_cast<float>(odd), -k));
    }
    for (int n = 0; n <= 200; ++n) v.push_back(static_cast<float>(n) + 0.5f);
    // Integers at the edges of 8 and 9 figures and of exact reals.
    for (const float n : {9.0f, 99.0f, 12345678.0f, 99999999.0f, 123456789.0f, 999999999.0f, 16777216.0f,
                          4294967296.0f, 1.0e10f, 33554432.0f})
        withNeighbours(v, n, 2);
    // Decimal fractions that binary reals hold only nearly.
    for (const float x : {0.1f, 0.2f, 0.3f, 0.7f, 1.1f, 2.675f, 1.005f, 0.015f, 0.045f, 123.456f, 9.9999995e-2f,
                          0.099999994f, 99999995.0f, 999999.94f, 5.0e-5f, 1.0e-5f, 3.14159265f})
        withNeighbours(v, x, 2);
    const std::size_t positives = v.size();
    for (std::size_t i = 0; i < positives; ++i) v.push_back(-v[i]);
    return v;
}

// Random reals: any bit pattern (a quarter), decimal fractions of up to 7
// figures at every scale, binary fractions (exact ties), and neighbours
// of powers of ten.
class RandomReals {
public:
    explicit RandomReals(std::uint64_t seed) : engine_(seed) {}

    float next() {
        const std::uint64_t r = engine_();
        const auto sign = (r & 1) != 0 ? -1.0f : 1.0f;
        switch ((r >> 1) % 4) {
        case 0:
            return std::bit_cast<float>(static_cast<std::uint32_t>(r >> 32));
        case 1: {
            const auto digits = static_cast<double>((r >> 8) % 10'000'000);
            const int scale = static_cast<int>((r >> 40) % 30) - 15;
            return sign * static_cast<float>(digits * std::pow(10.0, scale));
        }
        case 2: {
            const auto whole = static_cast<float>((r >> 8) % 2'000'001);
            return sign * std::ldexp(whole, -static_cast<int>((r >> 40) % 40));
        }
        default: {
            const int k = static_cast<int>((r >> 8) % 84) - 45;
            float x = static_cast<float>(std::pow(10.0, k));
            const int steps = static_cast<int>((r >> 24) % 7) - 3;
            for (int s = 0; s < std::abs(steps); ++s)
                x = std::nextafter(x, steps > 0 ? std::numeric_limits<float>::infinity() : 0.0f);
            return sign * x;
        }
        }
    }

    std::uint64_t raw() { return engine_(); }

private:
    std::mt19937_64 engine_;
};

// The number of random reals each format is tried with.
inline constexpr int kRandomCount = 10'000'000;

}  // namespace float_cases
