// The functions that generated formula code calls by name: guards of
// divisors and the standard normal distribution. Pure functions of their
// single-precision arguments, with no error text.
#pragma once

namespace statements {

// X when X is not zero, else 1.0 (a value that is not a number counts as zero).
float id01(float x);
// X when X is not zero, else V (a value that is not a number counts as zero).
float id0v(float x, float v);
// The probability that a standard normal variable is at most X.
float zgfcmn(float x);
// The standard normal density at X.
float zgfnor(float x);

}  // namespace statements
