// The capability report of a run.
#include "command/capability_report.h"

#include <string>
#include <string_view>

#include "services/error_return.h"
#include "services/formatter.h"
#include "services/strings.h"

namespace command {

using services::CharField;
using services::failedWithTrace;
using services::FixedString;

namespace {

// Prints one line for each kind of action a run can carry out, and a single line saying so when
// there are none. The main routine goes through the kinds in a fixed order and keeps a flag that
// records whether one was found; the counting helper sets the same flag. After a failed print
// nothing more is reported, and the error text carries the failure back.
constexpr std::string_view kCapabilityTrace = "ZMCDPD";
// A report line is cut to this length.
constexpr std::size_t kReportLineLength = 78;

// Writes the report line TEXT to UNIT; false after a failure.
bool report(int unit, std::string_view text, CharField errtxt) {
    FixedString line(kReportLineLength);
    line.assign(text);
    // The line is handed over as the argument of "%t" and is not itself the format.
    services::qvtog('u', unit, "%t", R"(\x)", R"(\x)", line, " ", " ", 0, 0, 0.0f, 0.0f, errtxt);
    return !failedWithTrace(errtxt, kCapabilityTrace);
}

// Writes the report line LEAD, COUNT and TAIL when COUNT is positive;
// false after a failure.
bool reportCount(int unit, std::string_view lead, int count, std::string_view tail, bool& any, CharField errtxt) {
    // True means no failure, not that a line was printed: a count of zero or less passes silently
    // and leaves ANY as it was.
    if (count <= 0) return true;
    const std::string digits = services::digitsOf(count, errtxt);
    if (failedWithTrace(errtxt, kCapabilityTrace)) return false;
    any = true;
    return report(unit, std::string(lead) + digits + std::string(tail), errtxt);
}

}  // namespace

void zmcdpd(int unit, int neq, int neqcnd, int neqmod, int ndisp, int nwrite, int nassrt, int ntrans, bool eqfile,
            bool sim, bool stopifnone, CharField errtxt) {
    bool any = false;
    // Both conditions are needed, so an Equations file without equations does not count as an
    // action.
    if (eqfile && neq > 0) {
        any = true;
        if (!report(unit,
                    neqcnd == neqmod ? "     o can create the Equations file"
                                     : "     o can create the Equations file (for the condensed system)",
                    errtxt))
            return;
    }
    // Equations without an Equations file are an inconsistent request. Nothing has been printed at
    // this point, because the line above needs EQFILE.
    if (neq >= 1 && !eqfile) {
        services::failHere(errtxt, "E-SKPSMD problem", kCapabilityTrace, true);
        return;
    }
    // The chain stops at the first failure. With 3 displays, 0 writes, 2 assertions and 0
    // transfers, two lines appear.
    if (!reportCount(unit, "     o can produce ", ndisp, " DISPLAYs", any, errtxt) ||
        !reportCount(unit, "     o can carry out ", nwrite, " WRITEs", any, errtxt) ||
        !reportCount(unit, "     o can check ", nassrt, " ASSERTIONs", any, errtxt) ||
        !reportCount(unit, "     o can carry out ", ntrans, " TRANSFERs", any, errtxt))
        return;
    if (sim) {
        any = true;
        if (!report(unit, "     o can carry out multi-step simulations", errtxt)) return;
    }
    if (any) return;
    if (!report(unit, "     o can carry out no actions (as yet)", errtxt)) return;
    // Without STOPIFNONE a run that has nothing to do returns normally, with no error set.
    if (!stopifnone) return;
    services::qvtog('u', unit, R"(\n \%\% Stopping because are no actions to carry out.)", R"(\x)", R"(\x)", " ", " ",
                    " ", 0, 0, 0.0f, 0.0f, errtxt);
    if (failedWithTrace(errtxt, kCapabilityTrace)) return;
    // The error is set after the message has gone out, so a failure in printing returns earlier
    // with its own error text.
    services::failHere(errtxt, "E-No actions to carry out", kCapabilityTrace, false);
}

}  // namespace command
