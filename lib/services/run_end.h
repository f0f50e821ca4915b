// The end of a run: the closing reports (duplicate headers, arithmetic
// problems, warnings), the Stored-input, SIF and chosen files, the end
// stamp in the LOG file, the status lines of the report file and the exit
// status; the end of the temporary LOG; the file lines of the report file.
#pragma once

#include <string_view>

#include "services/fixed_text.h"

namespace services {

// Ends the run with ERRTXT: everything finishRun does, then every file
// buffer is flushed and the process ends with status 1 when ERRTXT begins
// with "E" (or a file could not be completed), else 0; a run ended by a
// signal (platform/interrupts.h) ends with 128 + the signal's number.
// Never returns.
[[noreturn]] void qvstop(CharField errtxt);

// The closing work of qvstop, without ending the process: returns the exit
// status it would end with. ERRTXT may change (a late problem found, a file
// that could not be closed).
int finishRun(CharField errtxt);

// Ends the temporary LOG when TEMPOPEN: deletes it, unless KEEP leaves it
// as the LOG file; TEMPOPEN becomes false. Then writes the "Log file" line.
void qvtlg(bool& tempopen, bool keep, CharField errtxt);

// Writes the "Log file" line into the report file when a report file is
// open and a LOG file is in use.
void qvlfrp(CharField errtxt);

// Writes LABEL, " = " and the full name of the file on UNIT into the report
// file, when one is open.
void qvfnrp(std::string_view label, int unit, CharField errtxt);

}  // namespace services
