// The accuracy-summary store.
#include "tables/stores/accuracy_summaries.h"

#include <new>

#include "platform/io_status.h"
#include "services/error_return.h"
#include "services/io_reports.h"
#include "services/numbering.h"

namespace tables {

// Allocates and gives access to the fixed-length text lines of the two summaries in the global
// qvaccsum. zgacsall picks a summary by its letter and fills it with blanks; line then lends a
// writable field inside that memory and view a list of all lines. Line needs an allocated summary,
// and its fields end with the next zgacsall for that summary.
services::CharField SummaryLines::line(int k) {
    return {lines->data() + services::zeroBased(k) * kSummaryLineLength, kSummaryLineLength};
}

services::CharArrayView SummaryLines::view() const {
    // Gives the view a valid address even when it has no lines.
    static const char nothing = ' ';
    return {lines && !lines->empty() ? lines->data() : &nothing, kSummaryLineLength, extent()};
}

void zgacsall(char sumType, int n, services::CharField errtxt) {
    constexpr std::string_view name = "ZGACSALL";
    if (sumType != 'v' && sumType != 'd') {
        services::failHere(errtxt, "E-Unexpected SumType", name, true);
        return;
    }
    const bool variables = sumType == 'v';
    SummaryLines& summary = variables ? qvaccsum.VarAccSumStrings : qvaccsum.DataAccSumStrings;
    summary.lines.reset();
    (variables ? qvaccsum.VarAccSumSize : qvaccsum.DataAccSumSize) = n;
    try {
        // For n = 3 this makes 396 blanks; for n below 1 the summary is allocated but empty.
        summary.lines.emplace(static_cast<std::size_t>(n > 0 ? n : 0) * kSummaryLineLength, ' ');
    } catch (const std::bad_alloc&) {
        summary.lines.reset();
        services::qvaerr(platform::kStatusAllocFailed, errtxt);
        services::peretm(name, errtxt);
        return;
    }
    (variables ? qvaccsum.VarAccSumCount : qvaccsum.DataAccSumCount) = 0;
    (variables ? qvaccsum.VarAccSumType : qvaccsum.DataAccSumType) = ' ';
}

}  // namespace tables
