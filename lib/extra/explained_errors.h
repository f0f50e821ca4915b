// The errors of the statement parsers together with their explanations:
// the error report at the reading position first, then the explanation
// to the terminal (and LOG file) and to the INF file.
#pragma once

#include <string_view>

#include "extra/extra_statements.h"
#include "services/fixed_text.h"

namespace extra {

// A syntax error at RDCPOS explained by FMT with TEXT and NUMBER. False
// after a failure, with the trace line of TRACE written.
bool explainedSyntaxError(const StatementContext& statement, std::string_view fmt, std::string_view text, int number,
                          std::string_view trace, services::CharField errtxt);
// The same for a semantic error.
bool explainedSemanticError(const StatementContext& statement, std::string_view fmt, std::string_view text,
                            int number, std::string_view trace, services::CharField errtxt);
// A semantic error explained by the pieces FMT1 and FMT2 (a line too long
// for the output breaks between them) with up to three texts, taken by
// their "%s" and "%t" codes in order, and NUMBER for an "%i" code.
bool explainedSemanticError(const StatementContext& statement, std::string_view fmt1, std::string_view fmt2,
                            std::string_view text1, std::string_view text2, std::string_view text3, int number,
                            std::string_view trace, services::CharField errtxt);
// A token of kind TOKENKIND that does not fit: a syntax error explained by
// FMT with TEXT, except that an error token, which the tokeniser has
// reported, gets the explanation only.
bool refusedToken(char tokenKind, const StatementContext& statement, std::string_view fmt, std::string_view text,
                  std::string_view trace, services::CharField errtxt);
// The same with the syntax error marked at POSITION, the token's first
// character, rather than at RDCPOS, its last.
bool refusedToken(char tokenKind, int position, const StatementContext& statement, std::string_view fmt,
                  std::string_view text, std::string_view trace, services::CharField errtxt);
// A syntax error at POSITION explained by FMT with TEXT.
bool explainedSyntaxErrorAt(const StatementContext& statement, int position, std::string_view fmt,
                            std::string_view text, std::string_view trace, services::CharField errtxt);

}  // namespace extra
