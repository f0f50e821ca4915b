// The integer and real scratch arrays.
#include "stores/work_arrays.h"

#include "stores/group_allocation.h"

namespace tables {

void qvaiw(int n, services::CharField errtxt) {
    qviwk.size = n;
    allocateOrReport({{qviwk.iwork, {n}}}, "QVAIW", errtxt);
}

// Freeing leaves qviwk.size as it was, so the size does not tell whether iwork is allocated.
void qvdiw(services::CharField errtxt) { releaseOrReport({{qviwk.iwork}}, "QVDIW", errtxt); }

void qvarw(int n, services::CharField errtxt) {
    qvrwk.size = n;
    allocateOrReport({{qvrwk.rwork, {n}}}, "QVARW", errtxt);
}

// As in qvdiw, the recorded size outlives the array.
void qvdrw(services::CharField errtxt) { releaseOrReport({{qvrwk.rwork}}, "QVDRW", errtxt); }

}  // namespace tables
