// The error reports of the extra statements, shown as errors of the
// Command file's statement that holds them.
#include "extra/error_reports.h"

#include "command/statement_accessors.h"
#include "extra/parser_state.h"
#include "services/error_return.h"
#include "services/formatter.h"

namespace extra {

using services::CharField;

namespace {

// Shows the statement with the marker under POSITION, as a Command-file
// error, and marks the statement and the phase as failed; the trace of
// TRACE after a failure (the flags then stay).
void reportStatementError(const StatementContext& c, int position, std::string_view trace, CharField errtxt) {
    const command::StatementStore& s = *c.store;
    // Both kinds of error are shown with the word "Semantic".
    command::cmsep("sm", s.MMCM, c.number, s.cmst, s.cmen, s.MMCMCH, position, s.cmch, errtxt);
    if (services::failedWithTrace(errtxt, trace)) return;
    pflgl.ALLOK = false;
    zmsdl.STMTOK = false;
}

}  // namespace

void zmsse2(const StatementContext& statement, int position, CharField errtxt) {
    reportStatementError(statement, position, "ZMSSE2", errtxt);
}

void zmsme2(const StatementContext& statement, int position, CharField errtxt) {
    if (!pflgl.SEMCHK) {
        failInternally(errtxt, "E-Cannot be semantic error if SEMCHK is FALSE", "ZMSME2");
        return;
    }
    reportStatementError(statement, position, "ZMSME2", errtxt);
}

void explainToBoth(std::string_view fmt1, std::string_view fmt2, std::string_view text, int number,
                   CharField errtxt) {
    services::qvtog('b', units1.INFUN, fmt1, fmt2, R"(\x)", text, " ", " ", number, 0, 0.0f, 0.0f, errtxt);
}

void failInternally(CharField errtxt, std::string_view text, std::string_view trace) {
    if (units1.INFUN != 0) services::qvpger(units1.INFUN);
    services::failHere(errtxt, text, trace, true);
}

}  // namespace extra
