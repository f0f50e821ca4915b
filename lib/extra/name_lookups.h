// The small lookups the parsers of the extra statements share: a set by
// name (with the Postsim rule), a coefficient or variable by name, the
// check that a token is an expected keyword, and the look-ahead for the
// opening of an ALL quantifier.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "extra/extra_statements.h"
#include "extra/tokeniser.h"
#include "services/fixed_text.h"
#include "stores/store_array.h"

namespace extra {

// The set number of the first of sets 1 to NUMST of STNM named NAME
// (letter case and trailing blanks ignored), 0 when there is none. While a
// SetNameIndex of STNM lives, the lookup goes through it, and costs the
// same however many sets the table holds.
int findSetName(std::string_view name, int NUMST, const tables::TextArray<12>& stnm);

// An index of the set names of STNM beside the set table, for as long as
// it lives (the extra-statement phase, during which sets are only added
// and a set's name never changes): each lookup indexes the sets entered
// since the last one, then finds the name at once.
class SetNameIndex {
public:
    explicit SetNameIndex(const tables::TextArray<12>& stnm);
    ~SetNameIndex();
    SetNameIndex(const SetNameIndex&) = delete;
    SetNameIndex& operator=(const SetNameIndex&) = delete;
};

// The number of set names the set lookups have compared or indexed since
// the program started: a counting hook for tests, which compare it before
// and after a number of lookups.
std::int64_t setNamesExamined();

// Looks up the first NAMELENGTH characters of NAME among sets 1 to NUMST
// of STNM (MMNST rows), letter case and trailing blanks ignored: SETNUMBER
// is the set's number, or 0 after the semantic error " Unknown set.".
// With STORE, STOREARRAY(INDEX) (1-based) receives the number, or -1. A
// Postsim set found while CURRENTPOSTSIM is "n" is a semantic error too
// (its number is still given).
void zmsmst(std::string_view name, int nameLength, int MMNST, int NUMST, const tables::TextArray<12>& stnm,
            bool store, int index, std::span<std::int32_t> storeArray, char currentPostsim,
            const StatementContext& statement, int& setNumber, services::CharField errtxt);

// Looks up NAME (its first NAMELENGTH characters) among the coefficients
// (CSNAM, NUMCS in use of MMNCS), then the variables (VCNAM): KIND "c"
// with the coefficient's number and Postsim letter, "v" with the
// variable's number (letter blank), or blank with number 0 and FOUND
// false.
void zmsmcv(std::string_view name, int nameLength, int MMNCS, int NUMCS, const tables::TextArray<12>& csnam,
            int MMNVC, int NUMVC, const tables::TextArray<15>& vcnam, bool& found, char& kind, int& number,
            char& postsim, services::CharField errtxt);

// Checks that the token of kind TOKENKIND and text TOKENTEXT is the name
// KEYWORD (letter case ignored, the whole word): MISMATCH false; otherwise
// MISMATCH true after a syntax error and " Expecting 'KEYWORD'." (the
// message also to UNIT).
void zmsxw(std::string_view tokenText, char tokenKind, const StatementContext& statement, std::string_view keyword,
           int unit, bool& mismatch, services::CharField errtxt);

// Whether TOKEN is the keyword WORD, checked by zmsxw (its report to the
// INF file); an error token, which the tokeniser has reported, is not,
// without a further message. After a failure the trace line of TRACE is
// written.
bool keywordToken(const Token& token, std::string_view word, const StatementContext& statement,
                  std::string_view trace, services::CharField errtxt);

// Reads up to NMCHRQ (1 to 3) tokens and tells whether they are the first
// NMCHRQ of "( ALL ,": FOUND; ERRORTOKEN when one was a lexical error. It
// moves the reading position (callers save and restore it).
void zmsiq(int NMCHRQ, const StatementContext& statement, bool& errorToken, bool& found,
           services::CharField errtxt);

}  // namespace extra
