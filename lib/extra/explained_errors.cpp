// The errors of the statement parsers together with their explanations.
#include "extra/explained_errors.h"

#include "extra/error_reports.h"
#include "extra/parser_state.h"
#include "services/error_return.h"
#include "services/formatter.h"

namespace extra {

using services::CharField;
using services::failedWithTrace;

namespace {

// REPORT (zmsse2 or zmsme2) at POSITION, then the explanation.
template <class Report>
bool explainAfterReport(Report report, const StatementContext& statement, int position, std::string_view fmt,
                        std::string_view text, int number, std::string_view trace, CharField errtxt) {
    // The report comes first because it shows the statement and marks it as failed. It can itself
    // fail, as zmsme2 does when SEMCHK is false, and then no explanation is written.
    report(statement, position, errtxt);
    if (failedWithTrace(errtxt, trace)) return false;
    explainToBoth(fmt, R"(\x)", text, number, errtxt);
    return !failedWithTrace(errtxt, trace);
}

}  // namespace

// True means that the error was reported and explained, so parsing can go on. It does not mean
// that the statement is right; STMTOK tells that.
bool explainedSyntaxError(const StatementContext& statement, std::string_view fmt, std::string_view text, int number,
                          std::string_view trace, CharField errtxt) {
    return explainAfterReport(zmsse2, statement, zmsdi.RDCPOS, fmt, text, number, trace, errtxt);
}

// To be called while SEMCHK is true; otherwise zmsme2 ends in an internal error and the result is
// false, with nothing explained.
bool explainedSemanticError(const StatementContext& statement, std::string_view fmt, std::string_view text,
                            int number, std::string_view trace, CharField errtxt) {
    return explainAfterReport(zmsme2, statement, zmsdi.RDCPOS, fmt, text, number, trace, errtxt);
}

bool explainedSemanticError(const StatementContext& statement, std::string_view fmt1, std::string_view fmt2,
                            std::string_view text1, std::string_view text2, std::string_view text3, int number,
                            std::string_view trace, CharField errtxt) {
    // The formatter is called directly below because explainToBoth takes one text and passes
    // blanks for the other two. The order is still that of explainAfterReport: report, test,
    // explanation.
    zmsme2(statement, zmsdi.RDCPOS, errtxt);
    if (failedWithTrace(errtxt, trace)) return false;
    services::qvtog('b', units1.INFUN, fmt1, fmt2, R"(\x)", text1, text2, text3, number, 0, 0.0f, 0.0f, errtxt);
    return !failedWithTrace(errtxt, trace);
}

bool explainedSyntaxErrorAt(const StatementContext& statement, int position, std::string_view fmt,
                            std::string_view text, std::string_view trace, CharField errtxt) {
    return explainAfterReport(zmsse2, statement, position, fmt, text, 0, trace, errtxt);
}

bool refusedToken(char tokenKind, const StatementContext& statement, std::string_view fmt, std::string_view text,
                  std::string_view trace, CharField errtxt) {
    return refusedToken(tokenKind, zmsdi.RDCPOS, statement, fmt, text, trace, errtxt);
}

bool refusedToken(char tokenKind, int position, const StatementContext& statement, std::string_view fmt,
                  std::string_view text, std::string_view trace, CharField errtxt) {
    // A second report of an error token would show the same mistake twice. For kind 'e' POSITION
    // and STATEMENT therefore go unused, and STMTOK and ALLOK are not touched here.
    if (tokenKind != 'e') return explainedSyntaxErrorAt(statement, position, fmt, text, trace, errtxt);
    explainToBoth(fmt, R"(\x)", text, 0, errtxt);
    return !failedWithTrace(errtxt, trace);
}

}  // namespace extra
