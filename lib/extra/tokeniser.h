// The tokeniser of the extra statements: the parsers read a statement of
// the Command file's store one token at a time from the one reading
// position RDCPOS (zmsdi), which they may save once and go back to.
#pragma once

#include <cstdint>
#include <string_view>

#include "extra/extra_statements.h"
#include "services/error_return.h"
#include "services/fixed_text.h"

namespace extra {

// The width of a token's text.
inline constexpr std::size_t kTokenTextLength = 80;

// One token. KIND: "n" name, "d" integer, "r" real, "o" operator or
// separator (operator words in upper case), "q" text between double
// quotes, "i" information text between "#", "$" the word $POS, "f" end of
// the statement, "e" a lexical error (already reported, unless the
// statement's context is quiet). POSITION: where in cmch the token began
// (the opening quote; the end position for "f"). LENGTH: the significant
// characters of TEXT (1 for "f" and "e", whose text is blank).
struct Token {
    char kind = ' ';
    std::int32_t position = 0;
    services::FixedString text{kTokenTextLength};
    int length = 1;
    // The significant characters of the text.
    std::string_view word() const { return text.view().substr(0, static_cast<std::size_t>(length)); }
};

// Reads the next token of the statement from RDCPOS on, and leaves RDCPOS
// at the token's last character. A lexical error is reported here (kind
// "e"), unless the statement's context is quiet; the error text is set only
// when the reporting fails.
void zmsnt2(const StatementContext& statement, Token& token, services::CharField errtxt);
// The next character of the statement: RDCPOS moves on to it, or, at the
// end position, END is set, CHARACTER is a blank and RDCPOS stays.
void zmsgnc(const StatementContext& statement, bool& end, char& character, services::CharField errtxt);
// Saves RDCPOS (one saved position; a second save overwrites it).
void zmssrp();
// Goes back to the saved position; without one it is an internal error.
void zmsrrp(services::CharField errtxt);

// Walks the states of one statement's parser from state 1 until STEP
// answers 0: STEP(state, token, readNext) handles TOKEN in STATE and
// answers the next state, clearing READNEXT to have the same token handled
// again there. A token of kind "f" (the end of the statement) sets
// ENDOFTEXT before its state handles it; an error text from the tokeniser
// ends the walk with the trace line of TRACE.
template <class Step>
void walkStatementStates(const StatementContext& statement, bool& endOfText, std::string_view trace,
                         services::CharField errtxt, Step&& step) {
    Token token;
    int state = 1;
    bool readNext = true;
    while (state != 0) {
        if (readNext) {
            zmsnt2(statement, token, errtxt);
            if (services::failedWithTrace(errtxt, trace)) return;
            if (token.kind == 'f') endOfText = true;
        }
        readNext = true;
        state = step(state, token, readNext);
    }
}

}  // namespace extra
