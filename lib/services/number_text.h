// Decimal texts of numbers, written into the caller's buffer without
// allocating: the same characters as the C library's printf conversions
// "%.*f", "%.*E" and "%lld" give, digit for digit (the decimal value of the
// number correctly rounded, halves to even), at a fraction of their cost.
//
// Reals of 4 bytes, the values of the library's arrays, take a path of
// integer arithmetic exact for the figures the writers use; what lies
// beyond it (very many figures, the largest magnitudes, values that are
// not finite) goes through std::to_chars, whose precision forms round the
// same way.
#pragma once

#include <cstddef>
#include <cstdint>

namespace services {

// The most figures significantFigures gives.
inline constexpr int kMostFigures = 60;
// The most decimals writeFixed takes.
inline constexpr int kMostDecimals = 60;
// Room enough for any text of these routines: a sign, the 39 integer
// digits of the largest real, the point, kMostDecimals decimals; an
// exponent form of kMostFigures figures fits as well.
inline constexpr std::size_t kNumberTextRoom = 1 + 39 + 1 + kMostDecimals + 8;

// Writes into DIGITS the FIGURES (1 to kMostFigures) first significant
// digits of MAGNITUDE (finite, above 0, no sign), rounded; gives the
// decimal exponent of the first one, so that MAGNITUDE is about
// 0.d1d2... times ten to the exponent plus one. A rounding that carries
// out of the first figure gives 1 followed by zeros and the next exponent.
int significantFigures(float magnitude, int figures, char* digits);

// Writes VALUE with eight significant figures in fixed form, right-
// justified into the WIDTH (11 to 16) characters at OUT, blanks in front,
// and nothing outside them: a minus sign for a negative value, the figures
// with the point among them or after them ("12345.678"), or after "0."
// ("0.12345678"), as the "%r" edit of the formatter writes them; the case
// of values that rounded to eight figures lie from 0.1 to below 10^7.
// False, with nothing written, for any other value.
bool putEightFigureFixed(char* out, int width, float value);
// Writes putEightFigureFixed's text of VALUE in 11 characters at OUT and 4
// blanks after them: the 15 columns of the real field of text files
// (services/formatter.h). False, with nothing written, for the values
// putEightFigureFixed refuses.
bool putEightFigureField(char* out, float value);

// Writes VALUE with DECIMALS (0 to kMostDecimals) figures after the point
// and no point when DECIMALS is 0, a minus sign in front of a negative
// value and of negative zero, as "%.*f" does; NaN and the infinities as
// "nan", "inf" with the sign. Gives the number of characters written.
std::size_t writeFixed(char* out, float value, int decimals);

// Writes writeFixed's text of VALUE with DECIMALS (1 to 8) decimals,
// right-justified, into the WIDTH (8 or more) characters at FIELD, blanks
// in front, and nothing outside them; the case of values below 100 in
// magnitude, made without a copy. False, with FIELD in any state, for
// any other case.
bool putFixedField(char* field, int width, float value, int decimals);

// Writes VALUE as one figure, the point and PRECISION (0 to
// kMostFigures - 1) figures (no point when PRECISION is 0), "E", the sign
// of the exponent and at least two exponent digits, as "%.*E" does; NaN
// and the infinities as "NAN", "INF" with the sign. Gives the number of
// characters written.
std::size_t writeScientific(char* out, float value, int precision);
// The same for an 8-byte real.
std::size_t writeScientific(char* out, double value, int precision);

// Writes "E", the sign of EXPONENT (below 1000 in size) and at least two
// of its digits, as the exponent of "%E" ("E+05", "E-123"), at OUT, which
// has room for 10 characters. Gives the number of characters.
std::size_t writeExponent(char* out, int exponent);

// Writes the decimal digits of VALUE, with a minus sign when it is
// negative (at most 20 characters). Gives the number of characters.
std::size_t writeInteger(char* out, long long value);

// Writes VALUE right-justified into the WIDTH characters at OUT, or WIDTH
// asterisks when it needs more.
void putIntegerField(char* out, int width, long long value);

}  // namespace services
