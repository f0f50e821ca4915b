// The unit pool: the 240 unit numbers 51 to 290 that files are connected
// to. A unit is taken with "new" before a file is opened and given back
// with "end" after it is closed. Per unit the pool keeps the record width
// for formatted lines, a six-character description for error reports,
// whether the file open on it is a converted temporary copy, and which of
// the run's own files (its LOG or report file) it was taken for.
//
// Actions (compared without trailing blanks, case-sensitively):
//   "begin"     every unit free (called once at the start of a run)
//   "new"       IUNIT := the lowest free unit, now taken (width 80)
//   "end"       frees IUNIT
//   "width"     IUNIT := the record width of IUNIT
//   "w<digits>" sets the record width of IUNIT (at most 999)
//   "desc"      UNDESC := the description of IUNIT
//   "tempcopy"  the file on IUNIT is a converted temporary copy
//   "nottempc"  it is not
//   "tempc?"    UNDESC := "y" or "n", whether it is
#pragma once

#include <string_view>

#include "services/fixed_text.h"

namespace services {

// The lowest and the highest unit number of the pool.
inline constexpr int kFirstPoolUnit = 51;
inline constexpr int kLastPoolUnit = 290;

// Carries out ACTION for IUNIT, with the description UNDESC (six
// characters used).
void qvuni2(std::string_view action, int& iunit, CharField undesc, CharField errstr);
// Carries out ACTION for IUNIT for the actions that need no description; a
// unit taken here has a blank description.
void qvunit(std::string_view action, int& iunit, CharField errstr);
// WIDTH := the record width of IUNIT, as the action "width" gives it, when
// IUNIT is a unit of the pool; false, with nothing reported, when it is
// not. For the line writers, which need the width of every line's unit.
bool poolWidth(int iunit, int& width);

// The run's own files that a unit may be taken for, which the opener and
// its refusals name by what they are: the LOG of a "log file" statement,
// the LOG named on the command line or at the start-up menu, and the
// report file.
enum class RunFile : char { None, StatementLog, StartLog, Report };
// Records that IUNIT, a unit of the pool taken with "new", is taken for the
// run's file WHAT. The record goes with the unit: it is blanked when the
// unit is given back ("end") or taken again ("new"), and at "begin", so
// that a unit later taken for another file is never taken for it.
void markRunFile(int iunit, RunFile what, CharField errstr);
// The run's file that IUNIT was taken for; None for any other unit, a free
// unit and a unit outside the pool.
RunFile runFileOf(int iunit);

}  // namespace services
