// Creation Information of files: which program made a file, under which
// release of the library, and when.
//
// Only the reading side that the file opener calls is here for now, and
// only as a stand-in: the Creation Information routines replace it.
#pragma once

#include <string_view>

#include "services/fixed_text.h"

namespace services {

// Reads and, with REPORT, echoes to DEST (0 the terminal, else a unit) the
// Creation Information of the existing file of KIND ("header",
// "formatted", "unformatted", "print") on IUNIT, leaving it rewound.
// Stand-in: rewinds the file and reports nothing.
void rcrepw(int iunit, std::string_view kind, bool report, int dest, CharField errstr);

}  // namespace services
