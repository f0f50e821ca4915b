// The accuracy-summary store.
#include "stores/accuracy_summaries.h"

#include "services/error_return.h"
#include "stores/group_allocation.h"

namespace tables {

// Readies one of the two summaries in qvaccsum for refilling, with SUMTYPE choosing the lines and
// the size, count and type that belong to them. The size is recorded before the allocation, the
// count and type are reset only after it succeeds.
void zgacsall(char sumType, int n, services::CharField errtxt) {
    constexpr std::string_view name = "ZGACSALL";
    if (sumType != 'v' && sumType != 'd') {
        services::failHere(errtxt, "E-Unexpected SumType", name, true);
        return;
    }
    const bool variables = sumType == 'v';
    SummaryLines& summary = variables ? qvaccsum.VarAccSumStrings : qvaccsum.DataAccSumStrings;
    // Old and new lines are never held together, but the old ones are gone even if the allocation
    // fails.
    summary.release();
    (variables ? qvaccsum.VarAccSumSize : qvaccsum.DataAccSumSize) = n;
    // The new lines come blank.
    if (!allocateOrReport({{summary, {n}}}, name, errtxt)) return;
    (variables ? qvaccsum.VarAccSumCount : qvaccsum.DataAccSumCount) = 0;
    (variables ? qvaccsum.VarAccSumType : qvaccsum.DataAccSumType) = ' ';
}

}  // namespace tables
