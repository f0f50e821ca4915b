// How the extra-statement routines report: the errors found in a
// statement (reported, and parsing goes on), the explanations that follow
// them, and the internal errors that end the run.
#pragma once

#include <string_view>

#include "extra/extra_statements.h"
#include "services/fixed_text.h"

namespace extra {

// Reports a syntax error of the statement at POSITION in cmch, then marks
// the statement and the phase as failed (STMTOK, ALLOK false).
void zmsse2(const StatementContext& statement, int position, services::CharField errtxt);
// Reports a semantic error the same way; only while semantic checks are on
// (SEMCHK).
void zmsme2(const StatementContext& statement, int position, services::CharField errtxt);

// Writes an explanation of an error to the terminal (and LOG file) and to
// the INF file: the template pieces FMT1 and FMT2 with the text TEXT and
// the integer NUMBER.
void explainToBoth(std::string_view fmt1, std::string_view fmt2, std::string_view text, int number,
                   services::CharField errtxt);

// Ends a routine that found an internal error: the internal-error advice to
// the terminal and to the INF file, the error text TEXT, and the trace line
// of TRACE with that text.
void failInternally(services::CharField errtxt, std::string_view text, std::string_view trace);

}  // namespace extra
