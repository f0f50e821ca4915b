// The first settings of a run.
#include "services/start.h"

#include "services/dates.h"
#include "services/error_return.h"
#include "services/run_control.h"
#include "services/unit_pool.h"

namespace services {

// Applies the defaults one setter after another and returns at the first checked call that leaves
// an error in ERRTXT, so the settings made before it stay in force.
void startRunDefaults(CharField errtxt) {
    qvsstp(false);
    int warnings = 0;
    qvwrn("st", warnings);
    int unused = 0;
    qvunit("begin", unused, errtxt);
    if (isError(errtxt)) return;

    qvslog(false, 0, 'n', errtxt);
    if (isError(errtxt)) return;
    qvsrec(true);
    qvsscc(false);
    qvsfpr(true);
    qvscmf(false);
    qvssti('n', 0, errtxt);
    if (isError(errtxt)) return;
    qvssif(false, 0);
    qvseha("on", errtxt);
    if (isError(errtxt)) return;
    qvsefo(true);
    qvseci(true);
    qvsrpt(false, 0);
    qvswer(false);
    qvstlf(true);
    qvsclf(true, true);
    for (const char* action : {"so", "se"}) {
        // Declared inside the loop, so nothing the "so" call may store here reaches the "se" call.
        bool on = false;
        int unit = -1000;
        FixedString name(512);
        qvdfro(action, on, unit, name, errtxt);
        if (isError(errtxt)) return;
    }

    // No check is needed after the last step: an error simply stays in ERRTXT for the caller.
    qvscmp(errtxt);
}

}  // namespace services
