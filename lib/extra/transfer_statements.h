// The TRANSFER statement of the extra statements, which copies one header,
// or every header the run does not read or does not write, from an old
// Header Array file to a new file or to the updated version of the old
// file; and the check, shared with the WRITE statement, that a header
// written to a file does not collide with earlier writes, reads and
// transfers.
#pragma once

#include <string_view>

#include "extra/extra_statements.h"
#include "services/fixed_text.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"

namespace extra {

// The marker headers of a transfer of every header the run does not read,
// and of every header it does not write.
inline constexpr std::string_view kTransferUnread = " % r";
inline constexpr std::string_view kTransferUnwritten = " % w";

// Parses the text after "xtransfer" into transfer NUMTR+1 of TABLES.run:
// trhd, trfln1 and trfln2 (minus trfln1 for the updated version of the
// source file). Free of errors, the statement raises NUMTR by one and
// TRANSFERNUMBER is the new transfer's number; a refused statement leaves
// its fields written but uncounted. ENDOFTEXT is set when the text ended
// too early.
void zmstr(bool& endOfText, ExtraTables& tables, int& transferNumber, const StatementContext& statement,
           services::CharField errtxt);

// Whether HEADER written to file FILENUMBER collides with the earlier
// writes and transfers of RUN or reads of MODEL: KIND "w" the header goes
// to the new file FILENUMBER, "u" to the updated version of that file. A
// collision is reported as a semantic error of the statement, and
// CONFLICT is 1. A marker header is the new transfer's (entry NUMTR+1).
void zmswtr(int fileNumber, std::string_view header, char kind, const tables::RunTables& run,
            const tables::ModelTables& model, const StatementContext& statement, int& conflict,
            services::CharField errtxt);

}  // namespace extra
