// Reports of input, output and memory failures, and the check that a file
// is connected to a unit.
//
// Each reporter writes a fixed explanation with the unit number and the
// platform's status value, the platform's text for that status and, where
// it knows the unit, the unit's description from the unit pool; then it sets
// the error text. The caller writes its own trace line with peretm.
#pragma once

#include <string_view>

#include "services/fixed_text.h"

namespace services {

// Allocation failure with STATUS: "E-Insufficient memory".
void qvaerr(int status, CharField errtxt);
// Deallocation failure with STATUS: "E-Deallocation error".
void qvderr(int status, CharField errtxt);
// Read error on UNIT with STATUS: "E-Read error".
void qvrerr(int unit, int status, CharField errtxt);
// End of file met by a read on UNIT: "E--END OF FILE DURING READ".
void qveofe(int unit, CharField errtxt);
// A failed read on UNIT with STATUS: the end-of-file report (qveofe) when
// STATUS is the end of the file, else the read-error report (qvrerr).
void reportReadFailure(int unit, int status, CharField errtxt);
// Write error on UNIT with STATUS: "E-WRITE ERROR". The report names the
// file, and the failure counts as reported (platform::failureReported).
void qvwerr(int unit, int status, CharField errtxt);
// True when ERRTXT reports a failed write ("E-WRITE ERROR", from qvwerr or
// from the line writer): the failure of the file written to, such as the
// LOG taking a message, not of a file being read.
inline bool isWriteError(std::string_view errtxt) { return errtxt.starts_with("E-WRITE ERROR"); }
// A write failure of UNIT that shows late (when its output is flushed, as
// on a full disk): reported by qvwerr unless it was reported before; the
// error text is set, with the trace of ROUTINE, unless an error is already
// being handled, which it then leaves as it is.
void reportLateWriteFailure(int unit, int status, std::string_view routine, CharField errtxt);
// The line that names the file on UNIT in a failure report, when a file is
// connected to it.
void reportFileName(int unit);
// The same line for the file NAME (a unit's full name taken before it was
// closed).
void reportFileName(std::string_view name);
// An output of the run, the file NAME, has been removed or replaced by
// another file during the run, so that what the run wrote there is lost:
// says so with the name, then ERRTXT := "E-Output file lost" with the trace
// of ROUTINE, unless an error is already being handled, which it then
// leaves as it is.
void reportLostOutput(std::string_view name, std::string_view routine, CharField errtxt);
// Failure of a conversion into a character field: "E-Internal write error".
void qviwer(int status, CharField errtxt);
// Failure to write an end-of-file record on UNIT: "E-ENDFILE error", unless
// ERRTXT already reports a failure.
void qvefer(int unit, int status, CharField errtxt);
// Writes the platform's text for STATUS, when it has one.
void qvtios(int status);
// Writes the description of UNIT, when the unit pool has one.
void qvtun(int unit);
// Tells whether a file is connected to UNIT, complaining when none is and
// COMPLAIN is true. KIND "fatal" leaves out the internal-error advice
// ("internal" gives it).
void qvflatun(int unit, bool complain, std::string_view kind, bool& opened, CharField errtxt);

}  // namespace services
