// Opening files by name on a unit the caller has taken from the unit pool.
//
// opsfpn knows the suite's file types ("header", "formatted", "unformatted",
// "print"), has an old unformatted file in the other record layout
// converted into a temporary copy, echoes the full name of the file it
// opened and explains in plain words why a file could not be opened. Below
// it opseq2 carries out the sequential open with its fixed protocol of
// existence and connection checks and test writes, and records a reason code
// when it fails. opdpfn and opdir open direct-access files.
//
// A file that cannot be opened is no error: the routines explain why,
// return OPENED false and leave the decision (and the unit) to the caller.
// Status words are "old", "wro" (existing, read and write), "new" and "nwk"
// (new work file, the same as "new"); status, type and form words are
// compared without regard to letter case on exactly their own length.
//
// A terminal, which no file the run writes may be, is refused at its
// opening as a new file. On a unit taken for the run's LOG or report file
// (markRunFile of the unit pool) it is refused in that file's own words
// ("%% Cannot use '/dev/tty' as the log file: it is a terminal, not a
// file."), with nothing more said of the failed opening.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "services/fixed_text.h"

namespace services {

// The longest file name the opening routines take.
inline constexpr std::size_t kMaxFileNameLength = 512;

// Reason codes of the last failed sequential open.
inline constexpr int kOpenReasonUnknown = 0;         // missing, illegal name, refused
inline constexpr int kOpenReasonInUse = 1;           // existing file failed to connect, rewind or close
inline constexpr int kOpenReasonCannotReplace = 2;   // existing file not opened or not deleted for "new"
inline constexpr int kOpenReasonTestWriteFailed = 3; // new file not written or not deleted again
inline constexpr int kOpenReasonRefusedName = 4;     // new file refused before anything was touched
                                                     // (a special file, or a file the run uses)
inline constexpr int kOpenReasonRefusedRunFile = 5;  // the LOG or report file refused as a terminal
inline constexpr int kOpenReasonFujitsuLayout = 21;  // existing unformatted file in the Fujitsu layout
inline constexpr int kOpenReasonLaheyLayout = 22;    // existing unformatted file in the Lahey layout

// oseq: the reason code of the last failed sequential open, set to 0 at the
// start of every opsfpn and opseq2 call.
struct SequentialOpenReason {
    std::int32_t reason = kOpenReasonUnknown;
    // The system's status of the operation that failed (0 when none did), so
    // that a caller looking for a free name goes on only when the name was
    // taken (EEXIST); opdir sets it too, for its callers' reports.
    std::int32_t status = 0;
};
inline SequentialOpenReason oseq;

// qvcvnm: written by opsfpn on every call that gets as far as opening:
// whether the file opened is a converted temporary copy ('y' or 'n'), the
// name actually opened and the name the caller gave.
struct ConvertedCopyNames {
    char converted = 'n';
    FixedString opened{kMaxFileNameLength};
    FixedString given{kMaxFileNameLength};
};
inline ConvertedCopyNames qvcvnm;

// The routine that reads the Creation Information of the existing file on
// IUNIT, of the suite's file type KIND, and reports it when REPORT (to the
// terminal for DEST 0); a file without it is no error. The Header Array
// files' rcrepw is the one: it lies above these services, so every program
// installs it with setCreationInfoReader at start-up.
using CreationInfoReader = void (*)(int iunit, std::string_view kind, bool report, int dest,
                                    CharField errstr);
// Installs READER as the routine opsfpn calls on every existing file it
// opens and returns the one installed before; without one, opening an
// existing file is an internal error.
CreationInfoReader setCreationInfoReader(CreationInfoReader reader);

// A file that the run reads, which no new file of the run may replace: its
// name as given, and what it is as the refusal names it ("the Auxiliary
// Table file '...' of the program").
struct InputFile {
    std::string name;
    std::string what;
};
// The routine that lists into FILES the files the run reads besides the
// Stored-input and Command files of the command line (the program, its
// Auxiliary files, its data files), as far as they are known when a new
// file is to be opened. The program installs it with setInputFileLister at
// start-up; without one only those two and the files the run has open are
// protected.
using InputFileLister = void (*)(std::vector<InputFile>& files);
// Installs LISTER and returns the one installed before.
InputFileLister setInputFileLister(InputFileLister lister);
// True when the existing file NAME is, by its name or as the same file, one
// the run reads: the Stored-input or Command file of the command line, or
// a file the lister lists.
bool isRunInput(std::string_view name);

// The routine that says which of the run's files is open on UNIT, as a
// refusal names it ("the Display file of the "display file" statement"),
// or gives an empty text for a unit it does not know. The program installs
// it with setOpenFileNamer at start-up; without one a file the run has open
// is named by its name.
using OpenFileNamer = std::string (*)(int unit);
// Installs NAMER and returns the one installed before.
OpenFileNamer setOpenFileNamer(OpenFileNamer namer);

// Opens FILNAM on IUNIT as a file of TYPE with STATUS; RECL is the record
// length asked for a formatted file (0 or less: none), RECLUS the one used.
void opsfpn(int iunit, std::string_view filnam, std::string_view status, std::string_view type,
            int recl, int& reclus, bool& opened, CharField errstr);
// opsfpn without a record length.
void opflpn(int iunit, std::string_view filnam, std::string_view status, std::string_view type,
            bool& opened, CharField errstr);
// The sequential open (opseq2) with its IOSTAT lines.
void opseq(int iunit, std::string_view filnam, std::string_view status, std::string_view form,
           int recl, int& reclus, bool& opened, CharField errstr);
// The sequential open of FILNAM on IUNIT with FORM "formatted" or
// "unformatted"; QUIET leaves out the IOSTAT lines after a failed open.
void opseq2(int iunit, std::string_view filnam, std::string_view status, std::string_view form,
            int recl, int& reclus, bool& opened, bool quiet, CharField errstr);
// The lines of an opening of the file NAME that failed with STATUS, for a
// caller that names the file nowhere else (opseq2 with QUIET): the file's
// full name, the status and the system's text for it. They never fail.
void reportUnopened(std::string_view name, int status);
// Opens a direct-access file ("old" or "new") with the checks and the echo.
void opdpfn(int iunit, std::string_view filnam, std::string_view status, std::string_view form,
            int nchar, int nint, int nreal, bool& opened, CharField errstr);
// The direct-access open itself: records of NCHAR characters (formatted) or
// of NCHAR characters, NINT 4-byte integers and NREAL 4-byte reals.
void opdir(int iunit, std::string_view filnam, std::string_view status, std::string_view form,
           int nchar, int nint, int nreal, bool& opened, CharField errstr);
// Echoes "(TEXT 'full name'.)" for the file on IUNIT to the terminal (DEST
// 0) or, as a "! " comment, to the file on unit DEST.
void qviefn(int dest, int iunit, std::string_view text, CharField errstr);
// The same echo for the file FULL_NAME, a unit's full name taken before its
// file was closed.
void echoFullName(int dest, std::string_view fullName, std::string_view text, CharField errstr);
// Advice when an open failed with IOSTAT because the system ran out of file
// handles; FILNAM's first L characters are the name.
void opnofh(std::string_view filnam, int l, int iostat, CharField errstr);

}  // namespace services
