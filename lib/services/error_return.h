// The error-return convention: trace lines and the internal-error advice.
//
// Every routine that can fail takes the error text (a CharField) last. It is
// untouched on success, holds a "W-" text to pass on a warning, and begins
// with "E" on failure. A routine whose callee failed writes its trace line
// with peret and returns; one that found the failure itself sets the text
// and writes peretm. Trace names are upper case in a field of at least six
// characters ("QVTO  ").
#pragma once

#include <string_view>

#include "services/fixed_text.h"

namespace services {

// Writes the trace line "(ERROR RETURN FROM ROUTINE: NAME)" to the terminal.
void peret(std::string_view name);
// Writes a blank line, the trace line for NAME and ERRTXT in parentheses.
void peretm(std::string_view name, std::string_view errtxt);
// Writes the internal-error advice to UNIT (the terminal when UNIT is 0).
void qvpger(int unit);
// Refuses a call of a routine that must not run in this program.
void qvncal(std::string_view name, CharField errtxt);

// True when ERR reports a failure (its first character is "E").
inline bool isError(std::string_view err) { return !err.empty() && err[0] == 'E'; }

// When ERR reports a failure, writes the trace line for NAME and answers true:
// the caller then returns at once.
inline bool failedWithTrace(std::string_view err, std::string_view name) {
    if (!isError(err)) return false;
    peret(name);
    return true;
}

// When ERR reports a failure that is an internal error (a failed check, or
// a callee's failure the caller cannot have caused), writes the
// internal-error advice and the trace line for NAME with ERR, and answers
// true: the caller then returns at once.
inline bool failedWithAdvice(std::string_view err, std::string_view name) {
    if (!isError(err)) return false;
    qvpger(0);
    peretm(name, err);
    return true;
}

// Sets ERR to TEXT after the internal-error advice when ADVICE is true, then
// writes peretm for NAME: the end of a routine that found a failure itself.
void failHere(CharField err, std::string_view text, std::string_view name, bool advice);

}  // namespace services
