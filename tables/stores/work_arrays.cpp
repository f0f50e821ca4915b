// The integer and real scratch arrays.
#include "tables/stores/work_arrays.h"

#include <string_view>

#include "platform/io_status.h"
#include "services/error_return.h"
#include "services/io_reports.h"

namespace tables {

namespace {

// Lends and takes back the two global scratch arrays, one integer and one real. Both pairs of
// functions run through the same two templates and differ only in the array and the name reported.
// Each successful allocation must be matched by a free before the next one, because the array is
// shared.
template <class T>
void allocateScratch(ScratchArray<T>& array, int& recorded, int n, std::string_view name,
                     services::CharField errtxt) {
    recorded = n;
    // The allocated test comes first, so a second request fails without touching the values still
    // lent out.
    if (array.allocated() || !array.allocate(n > 0 ? static_cast<std::size_t>(n) : 0)) {
        services::qvaerr(platform::kStatusAllocFailed, errtxt);
        services::peretm(name, errtxt);
    }
}

template <class T>
void freeScratch(ScratchArray<T>& array, std::string_view name, services::CharField errtxt) {
    if (!array.allocated()) {
        services::qvderr(platform::kStatusFreeFailed, errtxt);
        services::peretm(name, errtxt);
        return;
    }
    array.release();
}

}  // namespace

void qvaiw(int n, services::CharField errtxt) {
    allocateScratch(qviwk.iwork, qviwk.size, n, "QVAIW", errtxt);
}

void qvdiw(services::CharField errtxt) { freeScratch(qviwk.iwork, "QVDIW", errtxt); }

void qvarw(int n, services::CharField errtxt) {
    allocateScratch(qvrwk.rwork, qvrwk.size, n, "QVARW", errtxt);
}

void qvdrw(services::CharField errtxt) { freeScratch(qvrwk.rwork, "QVDRW", errtxt); }

}  // namespace tables
