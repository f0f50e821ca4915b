// The unit pool: the 240 unit numbers 51 to 290 that files are connected
// to. A unit is taken with "new" before a file is opened and given back
// with "end" after it is closed. Per unit the pool keeps the record width
// for formatted lines, a six-character description for error reports, and
// whether the file open on it is a converted temporary copy.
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

}  // namespace services
