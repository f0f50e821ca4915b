// The reports that the model's generated expression code asks for: the
// message and error text of an arithmetic error (division by zero, a
// power or function outside its domain), and the counts of divisions by
// zero that were replaced by a default value.
//
// The context code names the kind of code that asks: "fm" a formula, "eq"
// a submatrix, "bs" a backsolve, "ud" an update, blank none.
#pragma once

#include <cstdint>
#include <string_view>

#include "services/fixed_text.h"

namespace statements {

// zgier: writes the message of the arithmetic-error code IER (with the line
// naming the context, except for code 1, the disk write) and sets the
// error text of that code; an unknown context ("E-Unexpected IGTYPE") or
// code ("E-Unexpected IER") is an internal error.
void zgier(std::string_view igtype, int ier, services::CharField errtxt);

// zmedz: reports the ZEROS divisions of zero by zero (replaced by
// ZERODEFAULT) and the NONZEROS divisions of a nonzero by zero (replaced by
// NONZERODEFAULT, shown for formulas only) in the context IGTYPE; nothing
// for a count of 0. The error text changes only when a write fails.
void zmedz(std::int32_t zeros, float zeroDefault, std::int32_t nonzeros, float nonzeroDefault,
           std::string_view igtype, services::CharField errtxt);

}  // namespace statements
