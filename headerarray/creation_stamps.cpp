// Stamps of the program and library release on Header Array files.
#include "headerarray/creation_stamps.h"

#include <array>

#include "headerarray/matrices.h"
#include "services/error_return.h"
#include "services/release.h"
#include "services/run_control.h"

namespace headerarray {

// Writes the program and release version integers at XXPR.
void qvwpri(int unit, services::CharField errtxt) {
    services::FixedString release(services::kReleaseLineLength);
    services::relinf(release, errtxt);
    if (services::failedWithTrace(errtxt, "QVWPRI")) return;
    int program = 0;
    services::qvpvi(program);
    const std::array<int, 2> versions{program, services::runInt(14)};
    putiv(unit, "XXPR", versions, 2, 1, 2, 1, "Program and QOLVENT Release version integers",
          errtxt);
    services::failedWithTrace(errtxt, "QVWPRI");
}

}  // namespace headerarray
