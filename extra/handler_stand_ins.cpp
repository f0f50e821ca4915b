// Stand-ins of the statement handlers until the parsers of the extra
// statements are built: each refuses its statement as an internal error.
#include "extra/extra_statements.h"
#include "services/error_return.h"

namespace extra {

namespace {

void notYetAvailable(std::string_view name, services::CharField errtxt) {
    services::failHere(errtxt, "E-Extra statements not yet available", name, true);
}

}  // namespace

void zgpefl(const StatementContext&, ExtraTables&, services::CharField errtxt) { notYetAvailable("ZGPEFL", errtxt); }

void zgpest(int, bool&, const StatementContext&, ExtraTables&, services::CharField errtxt) {
    notYetAvailable("ZGPEST", errtxt);
}

void zgpess(int, bool&, const StatementContext&, ExtraTables&, services::CharField errtxt) {
    notYetAvailable("ZGPESS", errtxt);
}

void zgpe3t(std::string_view, std::string_view, int, bool&, const StatementContext&, ExtraTables&,
            services::CharField errtxt) {
    notYetAvailable("ZGPE3T", errtxt);
}

void zgpetr(int, bool&, const StatementContext&, ExtraTables&, services::CharField errtxt) {
    notYetAvailable("ZGPETR", errtxt);
}

}  // namespace extra
