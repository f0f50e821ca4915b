// The message formatter: templates with %i, %r, %s, %t codes and escapes,
// wrapped into lines for the terminal, a unit or both.
//
// Templates use the system's own escapes as two characters: "\n" ends a line,
// "\b" marks a preferred break, "\x" is empty, "\f" a form feed, "\t" a tab,
// "\\" and "\%" a backslash and a percent sign. C++ callers write them as raw
// strings, R"(\n Some text %i.)".
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "services/fixed_text.h"

namespace services {

// Expands the three template pieces with the given values and writes the
// lines to DEST ("t" terminal, "u" unit or terminal, "b" both, "f" unit).
void qvtog(char dest, int unit, std::string_view fmt1, std::string_view fmt2,
           std::string_view fmt3, std::string_view str1, std::string_view str2,
           std::string_view str3, int int1, int int2, float real1, float real2,
           CharField errtxt);
// Writes the template FMT to the terminal.
void qvto(std::string_view fmt, CharField errtxt);
// Writes the template FMT to the terminal with one string and one integer.
void qvto1(std::string_view fmt, std::string_view str, int int1, CharField errtxt);
// Writes the two-piece template to the terminal with two strings and two integers.
void qvto2(std::string_view fmt1, std::string_view fmt2, std::string_view str1,
           std::string_view str2, int int1, int int2, CharField errtxt);

// TEXT with its "%i" codes, first to last, replaced by the digits of
// VALUES (as many as there are values): a figure beyond the 4-byte range
// of the formatter's integers is shown in full this way, never wrapped.
std::string withFigures(std::string_view text, std::initializer_list<std::int64_t> values);

// The width of the general real field of text files.
inline constexpr std::size_t kRealFieldWidth = 15;

// The "%r" edit of VALUE: general form, 8 significant digits in fixed form,
// exponent form with 8 decimals and a two-digit exponent, no blanks.
std::string formatReal(float value);
// Writes the "%r" edit of VALUE at OUT, which has room for
// kNumberTextRoom characters (services/number_text.h); gives its length.
std::size_t writeRealEdit(char* out, float value);
// The "%r" edit of VALUE as a field of 15 columns (the general real edit
// of text files): the fixed form right-aligned in 11 columns and followed
// by 4 blanks, the exponent form (and NaN, the infinities) right-aligned
// in 15.
std::string formatRealField(float value);
// Writes formatRealField(VALUE) at OUT (room for kNumberTextRoom
// characters); gives its length, kRealFieldWidth.
std::size_t writeRealField(char* out, float value);

}  // namespace services
