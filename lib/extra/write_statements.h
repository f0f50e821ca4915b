// The WRITE and DISPLAY statements of the extra statements: a coefficient,
// part of one, a set or all sets written to a file, or a coefficient shown
// on the Display file.
#pragma once

#include <cstdint>
#include <string_view>

#include "extra/extra_statements.h"
#include "extra/file_statements.h"
#include "extra/token_stream.h"
#include "services/fixed_text.h"

namespace extra {

// The width of a write's or display's information.
inline constexpr std::size_t kWriteInformationLength = 80;
// The header of a write of all sets.
inline constexpr std::string_view kAllSetsHeader = "xXaS";
// The kind of the model's source file, as the message on writes to a GAMS
// file inside Postsim brackets names it.
inline constexpr std::string_view kModelSourceFileText = "a ZIN file";

// What a WRITE or DISPLAY statement hands back (all reset at the start).
struct WriteDisplayResults {
    // The coefficient, variable or minus the set number (0 for all sets);
    // for a display, the coefficient or minus the variable number.
    std::int32_t object = 0;
    // The write's file number, header and long name.
    std::int32_t fileNumber = 0;
    services::FixedString header{kClauseHeaderLength};
    services::FixedString longName{kClauseLongNameLength};
    services::FixedString information{kWriteInformationLength};
    // A write's object kind: "c", "s" a set, "S" all sets, "v" a variable.
    char objectKind = 'c';
    // The argument-form letter: "a" the whole object, else the argument
    // list's letter.
    char formLetter = ' ';
    // "y" when the statement is a Postsim one, else blank.
    char postsim = ' ';
    // The new write's or display's number.
    std::int32_t number = 0;
    // The positions of the statement's first and last token records.
    std::int32_t firstToken = 0;
    std::int32_t lastToken = 0;
};

// Parses the text after "xwrite" (TYPE "wr") or "xdisplay" (TYPE "ds")
// against the tables of TABLES, checks the object and the file, and at
// the ";" raises NUMWR or DISPLAYCOUNT (even after errors; the handler
// decides whether the statement is entered). While no extra statement has
// failed, the statement is recorded in TOKENS, emptied first. ENDOFTEXT is
// set when the text ended too early.
void zmsrwd(std::string_view type, bool& endOfText, ExtraTables& tables, std::int32_t& displayCount,
            TokenStore& tokens, WriteDisplayResults& results, const StatementContext& statement,
            services::CharField errtxt);

}  // namespace extra
