// The plain lines that the LU solves write on the units of their control
// arrays: error messages and diagnostics. A unit is a unit of the pool with
// a file connected; a unit of 0 or less takes nothing. Integers are
// right-aligned in 10 columns, reals in exponent form in 12, logicals as
// "T" or "F" in 2; lists of values follow their title on the same line when
// it fits in 8 columns and go on in lines of at most 80 columns, each
// further line indented by 8 blanks.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace solve::unit_lines {

// The number of list entries shown at a print level: the first 10 at level
// 3 (and below), all of them at level 4 and above.
int shownCount(int count, int level);

// VALUE right-aligned in WIDTH columns, asterisks when it does not fit.
std::string intField(std::int64_t value, int width = 10);
// VALUE in exponent form with 4 decimals, right-aligned in 12 columns.
std::string realField(float value);
// VALUE as " T" or " F".
std::string logicalField(bool value);

// Writes LINE on UNIT when UNIT is positive.
void writeLine(int unit, std::string_view line);
// Writes TITLE and the VALUES after it, as lines of at most 80 columns.
void writeInts(int unit, std::string_view title, std::span<const std::int32_t> values);
void writeReals(int unit, std::string_view title, std::span<const float> values);
// Writes TITLE and then the pairs of row index and value (ROWS, VALUES
// side by side), as many pairs a line as fit.
void writePairs(int unit, std::string_view title, std::span<const std::int32_t> rows,
                std::span<const float> values);

}  // namespace solve::unit_lines
