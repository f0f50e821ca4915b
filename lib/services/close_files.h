// Closing files with keep or delete, and moving within sequential files:
// rewind, backspace, positioning just after a named header record,
// positioning at the end so that the next write appends, and writing an
// end-of-file record.
//
// Every routine reports a failing operation with the unit and the
// platform's status text. The closing routines are also used while the run
// is ending after an error (the error text already begins with "E", or the
// run is stopping): they then go on quietly past failures, so that
// everything can be closed. None of them gives the unit back to the pool;
// the caller does that with the pool action "end" after closing.
#pragma once

#include <string_view>

#include "services/fixed_text.h"

namespace services {

// Closes the file on IUNIT with STATUS "keep" or "delete" (lower case); a
// converted temporary copy is deleted even with "keep".
void clfile(int iunit, std::string_view status, CharField errstr);
// Checks, before the file on IUNIT is closed, that its close will not fail
// (platform checkCloseUnit): a failure is reported as clfile reports a
// failed close, with the file's name, and, unless ERRSTR holds an error
// already, sets it to "E-Error closing unit" and writes it with the trace
// of ROUTINE; false then. The failure then counts as reported
// (platform::failureReported): a LOG file takes no more lines.
bool checkClose(int iunit, std::string_view routine, CharField errstr);
// The failure STATUS that the close check of the file on IUNIT gave,
// reported as checkClose reports it.
void reportCloseCheckFailure(int iunit, int status, std::string_view routine, CharField errstr);
// Rewinds the sequential file on IUNIT, then closes it as clfile does.
void clseq(int iunit, std::string_view status, CharField errstr);
// Rewinds the file on IUNIT.
void qvrew(int iunit, CharField errstr);
// Backspaces the file on IUNIT by N records (nothing when N is 0 or less).
void qvbsp(int iunit, int n, CharField errstr);
// Positions the unformatted file on IUNIT just after the first record that
// begins with HEADER, searching from the current position to the end and
// then from the start; WORK is a work field of HEADER's length.
void posfil(int iunit, std::string_view header, CharField work, CharField errstr);
// Positions the sequential file on IUNIT at its end, so that the next write
// appends; TYPE "header", "formatted" or "unformatted". OK tells whether it
// succeeded.
void endseq(int iunit, std::string_view type, bool& ok, CharField errstr);
// Writes an end-of-file record on IUNIT: whatever follows the position is
// cut off.
void qvwndf(int iunit, CharField errstr);

}  // namespace services
