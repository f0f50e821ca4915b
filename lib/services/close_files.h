// Closing files with keep or delete, and moving within sequential files:
// rewind, backspace, positioning just after a named header record,
// positioning at the end so that the next write appends, and writing an
// end-of-file record; keeping an output, named as possibly incomplete when
// its close fails.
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

// The echo of a file kept at an error end, which may not hold all that the
// run would have written to it.
inline constexpr std::string_view kRetainedIncomplete = "%%Information. Retained (possibly incomplete) file";
// Names the file FULL_NAME, which the run keeps though it may not hold all
// that the run would have written to it, with kRetainedIncomplete, while
// the error HANDLING is being handled: the line goes out whole, the name
// included, also when the LOG can no longer take it; never fails.
void nameRetained(std::string_view fullName, CharField handling);

// Whether the output still held on IUNIT goes out and the file's close
// would succeed, asked before the file is closed: a failure is reported
// once, naming the file, and, unless ERRSTR holds an error already (the
// run's error being handled), sets it with the trace of ROUTINE.
bool closesWhole(int iunit, std::string_view routine, CharField errstr);

// How a closer's own check of the file it closes (the duplicate headers of
// a new Header Array file) ended the file when it failed the run: not at
// all (there was no such failure, or the file's close failed with it), the
// file kept whole despite what the check found, or deleted for it. The
// error text of the last two is the check's, none of the close's.
enum class PolicyEnd { None, KeptWhole, Deleted };
// A routine that closes the file on a unit with "keep" or "delete"
// (clfile and clseq through withoutPolicy, headerarray::clnwhf) and says
// how its own check ended the file.
using FileCloser = PolicyEnd (*)(int unit, std::string_view status, CharField errtxt);
// CLOSE (clfile, clseq), which checks nothing of its own, as a FileCloser.
template <void (*Close)(int, std::string_view, CharField)>
PolicyEnd withoutPolicy(int unit, std::string_view status, CharField errtxt) {
    Close(unit, status, errtxt);
    return PolicyEnd::None;
}
// Closes the output on UNIT with CLOSER, keeping it. One whose close fails
// (or the writing of what it still held) stays as far as it was written:
// it is named so (nameRetained), by its name. With ERRTXT blank the
// failure is reported on ERRTXT as CLOSER reports it; a file that CLOSER's
// own check kept whole or deleted is not named. With ERRTXT holding the
// run's error already, the close is part of the run's failing end: its
// failure is reported once, naming the file, and adds no error text or
// trace of its own.
void closeKept(int unit, FileCloser closer, CharField errtxt);

}  // namespace services
