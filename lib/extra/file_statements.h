// The FILE statement of the extra statements, which declares a logical
// file, and the file clause with which the READ, WRITE and SUBSET
// statements name the file they read from or write to.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "extra/extra_statements.h"
#include "services/fixed_text.h"
#include "stores/run_tables.h"

namespace extra {

// The widths of a FILE statement's information text and of a clause's
// header and long name.
inline constexpr std::size_t kFileInformationLength = 80;
inline constexpr std::size_t kClauseHeaderLength = 4;
inline constexpr std::size_t kClauseLongNameLength = 70;

// Parses the text after "xfile" and fills entry NUMFL+1 of the
// logical-file table of TABLES.run (the caller has checked that it fits):
// logical name, actual name and its source, origin, form, text order and
// separator. Free of errors, the statement raises NUMFL by one and
// FILENUMBER is the new file's number; a refused statement leaves its
// fields written but uncounted. INFORMATION (80 characters) receives the
// information text; ENDOFTEXT is set when the text ended too early.
void zmsfl(bool& endOfText, ExtraTables& tables, int& fileNumber, services::CharField information,
           const StatementContext& statement, services::CharField errtxt);

// The file that a FILE statement reads: its logical name, and its actual
// name as quoted, without trailing blanks.
struct FileInput {
    std::string logical;
    std::string name;
};

// The file that the FILE statement whose text after "xfile" is TEXT (as
// the statement store holds it) reads, read with the statements' own
// tokeniser and qualifiers: the logical name and the quoted actual name,
// when the statement names one and its origin is not NEW (OLD is the
// default, the first origin of the qualifier list counts, and FOR_UPDATES
// is not NEW). A statement the parser would refuse never gives less
// than a valid one would: after the logical name, the first quoted text is
// the actual name, whatever comes between, and a quoted name longer than
// a token is taken whole. Nothing is written and no error
// text is set; the tokeniser's reading position, its saved copy and the
// statement flags are left as they were found, so that this may be asked
// while another statement is being parsed.
std::optional<FileInput> fileReadByStatement(std::string_view text);

// A file clause in progress: the substate its caller keeps between the
// tokens (1 at the start of the clause; 11 when the words UPDATED VALUE
// come first), what it has found and how the last token went.
struct FileClause {
    int substate = 1;
    // The logical file's number; 0 when unknown or not yet named, -1 for
    // TERMINAL.
    int fileNumber = 0;
    services::FixedString header{kClauseHeaderLength};
    services::FixedString longName{kClauseLongNameLength};
    bool complete = false;
    // The token did not fit where something is required: an error has
    // been reported and the caller ends its statement.
    bool expecting = false;
    // The token was used; otherwise the clause ended before it and the
    // caller examines it again.
    bool consumed = false;
};

// Takes one token (TOKENTEXT, its significant characters, and TOKENKIND)
// of a file clause of TYPE: "r" read (FROM; the file must be old), "w"
// write (TO; new), "W" write of updated values (TO; old or "wuv"), "S"
// write of all sets (as "w", ending after the file's name). With
// HEADERARRAYREQUIRED, TERMINAL and files not of form "h" are refused.
// The logical files are entries 1 to NUMFL of RUN.
void zmsloc(std::string_view type, std::string_view tokenText, char tokenKind, const StatementContext& statement,
            bool headerArrayRequired, FileClause& clause, const tables::RunTables& run, int NUMFL,
            services::CharField errtxt);

}  // namespace extra
