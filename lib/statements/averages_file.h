// The Averages (AVC) file: for every real coefficient, the average of its
// values in the SLC and UDC files, written under the same header.
#pragma once

#include <string_view>

#include "services/fixed_text.h"

namespace statements {

// Reopens the SLC file SLCNAME and the UDC file UDCNAME, reads back each
// coefficient 1 to LAST that is neither post-simulation nor held on a
// memory work file from both (at its number as four digits) and writes
// the averages of the real ones, and the integer ones as the SLC file
// holds them, to the AVC file on AVCUNIT. All three files are closed at
// the end; the AVC file's full name goes into the report file.
void zgwavc(std::string_view udcName, int avcUnit, std::string_view slcName, int last, services::CharField errmes);

}  // namespace statements
