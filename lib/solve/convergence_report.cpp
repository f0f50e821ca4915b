// The end-of-run list of components with convergence problems.
#include "solve/convergence_report.h"

#include <algorithm>

#include "services/assertions.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "statements/component_names.h"

namespace solve {

using services::CharField;

// Walks the component summaries once and lists those with a positive subinterval number, naming
// each through its variable and its place in that variable. The summaries are one run of entries
// over all variables, so a moving window of component counts turns an entry's number into that
// pair. The table sizes are tested before the walk, and a warning is left in the error text if
// anything was listed.
void zgwmve(int nvar, const tables::TextArray<15>&, const tables::NumberArray<std::int32_t>& counts, int dimmv,
            int ncomp, const tables::NumberArray<float>&, const tables::NumberArray<float>&,
            const tables::NumberArray<float>&, const tables::NumberArray<float>&,
            const tables::NumberArray<std::int32_t>& mvsint, const tables::TextArray<1>&, CharField errtxt) {
    constexpr std::string_view kTrace = "ZGWMVE";
    if (ncomp <= 0) return;
    // The entries in use must lie within the summaries and the variables
    // within their table.
    services::tstleiWide(ncomp, std::min<std::int64_t>(dimmv, static_cast<std::int64_t>(mvsint.size())), "E 1 110",
                         errtxt);
    // Skipped when the first test failed, so that its error is kept.
    if (!services::isError(errtxt))
        services::tstleiWide(nvar, static_cast<std::int64_t>(counts.size()), "E 1 120", errtxt);
    if (services::failedWithAdvice(errtxt, kTrace)) return;
    // Variable j of the list holds the components after BEFORE up to END.
    int j = 1;
    std::int64_t before = 0;
    std::int64_t end = nvar >= 1 ? counts(1) : 0;
    bool listed = false;
    for (int i = 1; i <= ncomp; ++i) {
        const std::int32_t subinterval = mvsint(i);
        if (subinterval <= 0) continue;
        // Moves the window on until it holds entry I; skipped entries are caught up here. With
        // counts 3, 0, 2, entry 4 passes the empty second variable and stops at J 3, BEFORE 3, so
        // it is component 1 of the third.
        while (j <= nvar && end < i) {
            before = end;
            ++j;
            if (j <= nvar) end += counts(j);
        }
        if (j > nvar) {
            services::failHere(errtxt, "E-I,BVC problem", kTrace, true);
            return;
        }
        // The heading is printed once, just before the first component, so a run without problems
        // prints nothing.
        if (!listed) {
            services::qvto2(R"(\%\%WARNING. One or more convergence problems have %s;)",
                            R"(\n search for '\%\%Convergence problem' in your log %s.)", "been reported",
                            "file to see them", 0, 0, errtxt);
            if (services::failedWithTrace(errtxt, kTrace)) return;
            listed = true;
        }
        services::FixedString name(statements::kComponentNameLength);
        int length = 0;
        statements::zgcvac("vb", j, true, static_cast<std::int32_t>(i - before), {}, ",", true, name, length,
                           errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        services::qvto1(R"( \%\% %t in subinterval number %i.)", name.view().substr(0, static_cast<std::size_t>(length)),
                        subinterval, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
    }
    if (listed) errtxt.assign("W-Convergence problems");
}

}  // namespace solve
