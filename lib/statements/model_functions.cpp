// The functions of the model language. The normal distribution is the
// rational approximation of the complementary error function with its
// single-precision constants, evaluated in double precision and rounded to
// single precision on return. Every comparison is quiet, so an argument
// that is not a number raises no floating-point flag.
#include "statements/model_functions.h"

#include <cmath>

namespace statements {

namespace {

// A constant as the single-precision number nearest to its decimal.
constexpr double single(float value) { return static_cast<double>(value); }

bool zeroOrNotANumber(float x) { return std::isnan(x) || x == 0.0f; }

}  // namespace

float id01(float x) { return zeroOrNotANumber(x) ? 1.0f : x; }

float id0v(float x, float v) { return zeroOrNotANumber(x) ? v : x; }

float zgfcmn(float x) {
    const double z = std::fabs(static_cast<double>(x)) * single(0.70710678f);
    const double t = 1.0 / (1.0 + single(0.5f) * z);
    double p = single(0.17087277f);
    p = single(-0.82215223f) + t * p;
    p = single(1.48851587f) + t * p;
    p = single(-1.13520398f) + t * p;
    p = single(0.27886807f) + t * p;
    p = single(-0.18628806f) + t * p;
    p = single(0.09678418f) + t * p;
    p = single(0.37409196f) + t * p;
    p = single(1.00002368f) + t * p;
    const double r = t * std::exp(-z * z - single(1.26551223f) + t * p);
    const double half = single(0.5f) * r;
    return static_cast<float>(std::isless(x, 0.0f) ? half : 1.0 - half);
}

float zgfnor(float x) {
    const double d = static_cast<double>(x);
    const auto e = static_cast<float>(std::exp(-single(0.5f) * d * d));
    return static_cast<float>(single(0.39894228f) * static_cast<double>(e));
}

}  // namespace statements
