// The pattern of the allocate and free routines.
#include "stores/group_allocation.h"

#include "platform/io_status.h"
#include "services/error_return.h"
#include "services/io_reports.h"

namespace tables {

// Holds the steps that allocate routines share: startAllocation acts on the action letter and
// tells the caller whether to go on, and allocateOrReport then allocates the group. Failures are
// turned into an error text with the routine's trace and a false answer.
bool startAllocation(std::string_view action, std::string_view accepted, std::int64_t n,
                     ArrayGroup group, std::string_view name, services::CharField errtxt) {
    // One non-blank letter selects the action; trailing blanks do not count.
    const std::string_view letter = services::trimRight(action);
    // The length is tested first, so a blank action is refused before its first letter is read.
    if (letter.size() != 1 || accepted.find(letter[0]) == std::string_view::npos) {
        services::failHere(errtxt, "E-Unexpected ACTION", name, true);
        return false;
    }
    switch (letter[0]) {
    case 'd': return releaseOrReport(group, name, errtxt);
    case '?': {
        StoreArray& first = group.begin()->array;
        // False here is no error, so callers must not treat it as one. With N 80 a first extent of
        // 100 is kept; with N 120 it is freed and the caller allocates. GROUP must not be empty.
        if (first.allocated() && first.extent() >= n) return false;
        first.release();
        return true;
    }
    default: return true;
    }
}

bool allocateOrReport(ArrayGroup group, std::string_view name, services::CharField errtxt) {
    const int status = allocateGroup(group);
    if (status == platform::kStatusOk) return true;
    reportAllocationFailure(status, name, errtxt);
    return false;
}

bool releaseOrReport(ArrayGroup group, std::string_view name, services::CharField errtxt) {
    const int status = releaseGroup(group);
    if (status == platform::kStatusOk) return true;
    reportFreeFailure(status, name, errtxt);
    return false;
}

void releaseWhenAllocated(ArrayGroup group) {
    // The first array speaks for the whole group: when it is not allocated, the others are not
    // looked at.
    if (group.begin()->array.allocated()) releaseGroup(group);
}

void reportAllocationFailure(int status, std::string_view name, services::CharField errtxt) {
    services::qvaerr(status, errtxt);
    services::peretm(name, errtxt);
}

void reportFreeFailure(int status, std::string_view name, services::CharField errtxt) {
    services::qvderr(status, errtxt);
    services::peretm(name, errtxt);
}

}  // namespace tables
