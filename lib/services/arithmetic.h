// Arithmetic problems: the floating-point exception flags (overflow,
// division by zero, invalid operation) read and cleared at chosen points of
// a run and reported, as errors that end the run or as counted warnings.
//
// The mode (problems are errors) and the count of problems found are kept
// in qvbas1 (services/basic_settings.h).
#pragma once

#include <string_view>

#include "services/fixed_text.h"

namespace services {

// The flag bits as the reports number them.
inline constexpr int kFlagInvalid = 1;
inline constexpr int kFlagDenormal = 2;
inline constexpr int kFlagDivideByZero = 4;
inline constexpr int kFlagOverflow = 8;
inline constexpr int kFlagUnderflow = 16;

// Explanations are written for this many problems in warning mode.
inline constexpr int kExplainedProblems = 20;

// The exception flags raised since they were last cleared, as the bit set
// above; ACTION 1 also clears them.
int readExceptionFlags(int action);

// Reads the exception flags (ACTION 1: and clears them); FOUND tells whether
// an overflow, a division by zero or an invalid operation occurred, and TEXT
// names them (" arithmetic overflow, division by zero, invalid operation").
// Never fails.
void qvaprb(int action, bool& found, CharField text);

// Reports the problems found since the last report, in the run's mode: WHAT
// says when they occurred, WHERE adds a location (blank for none).
void qvaprw(std::string_view what, std::string_view where, CharField errtxt);

// As qvaprw with the mode given: ASERROR true makes a problem an error
// (FOUND true, "E-Arithmetic problem - ..."), false a warning ("W-...").
void qvapw2(std::string_view what, std::string_view where, bool aserror, bool& found,
            CharField errtxt);

}  // namespace services
