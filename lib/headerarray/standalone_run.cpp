/*
 * Prepares a run in a fixed order, clearing, then registering rcrepw, then defaults; only the last
 * step receives ERRTXT.
 */
#include "headerarray/standalone_run.h"

#include "headerarray/creation_info.h"
#include "services/open_files.h"
#include "services/run_control.h"
#include "services/start.h"

namespace headerarray {

void startStandaloneRun(services::CharField errtxt) {
    services::resetRunControl();
    services::setCreationInfoReader(rcrepw);
    services::startRunDefaults(errtxt);
}

}  // namespace headerarray
