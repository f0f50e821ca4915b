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
// The same as a number: N := the FIGURES (1 to 18) first significant
// digits of MAGNITUDE, rounded, as an integer of FIGURES digits; gives the
// decimal exponent as significantFigures does.
int significantDigits(float magnitude, int figures, std::uint64_t& n);

// Writes at OUT, right-justified in WIDTH (11 to 16) characters with
// blanks in front, eight significant figures in fixed form: a minus sign
// when NEGATIVE, then the eight digits of N (10^7 to 10^8 - 1) with the
// point after the first WHOLE (0 to 8) of them, and "0." in front of them
// when WHOLE is 0. Nothing outside the WIDTH characters is written.
void putEightFigures(char* out, int width, bool negative, std::uint32_t n, int whole);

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
