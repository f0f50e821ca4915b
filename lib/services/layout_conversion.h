// The two record layouts of unformatted sequential files, and the
// conversion of an existing file from the other layout into a temporary
// copy in this program's own.
//
// Fujitsu layout (this program's, compiler "LF95"): each record is a 4-byte
// little-endian length L, the L bytes, and L again.
// Lahey layout (compilers "LF90" and "F77L3"): the file begins with the
// byte 253; each record is a leading marker of 1 to 4 bytes holding
// 4*L + (bytes - 1) least significant byte first, the L bytes, and a
// trailing marker holding 4*(L + leading bytes) + (bytes - 1) most
// significant byte first. A marker for a value v has 1 byte up to 63,
// 2 up to 16383, 3 up to 4194303 and 4 above.
//
// Temporary copies are named "g", the three-digit day of the year of the
// run's start, a four-digit counter and the suffix, in the folder named by
// TEMP ("." when TEMP is unset or blank). A copy is deleted when its unit is
// closed.
#pragma once

#include <string_view>

#include "services/fixed_text.h"

namespace services {

// The conversion decision for an old unformatted file about to be opened:
// NAMEOUT is the name to open, a converted copy when CONVERTED.
void qvcvbf(std::string_view filnam, bool& converted, CharField nameout, CharField errstr);
// Tests FILNAM for the other layout and, if it is in it, converts it into a
// temporary copy (NAMEOUT, CONVERTED true); REPORT writes a line about it.
void qvlahcvb(std::string_view filnam, bool report, bool& converted, CharField nameout,
              CharField errstr);
// The layout test just before an old unformatted file is opened: REASON
// becomes 21 (Fujitsu layout) or 22 (Lahey layout) when FILNAM is in the
// other layout, and is untouched otherwise.
void qvlahtbf(std::string_view filnam, int& reason, CharField errstr);
// The tester and record copier. MODE "laq"/"fuq" tests whether FILNAM is in
// the Lahey/Fujitsu layout; "lah"/"fuj" reads a Lahey/Fujitsu file and
// copies its records into OUTNAM in the layout OUTLAY ("lah", "fuj", or a
// blank for no output). QUIET leaves out its own messages. FINISHED: it ran
// to its end; RESULT: the file is in the layout tested, or the whole file
// was copied (a copy that is not whole is deleted).
void qvtclf(std::string_view mode, std::string_view filnam, std::string_view outlay,
            std::string_view outnam, bool quiet, bool& finished, bool& result, CharField errstr);
// Reads a Lahey leading marker from the byte stream on UNIT: RECLEN the
// record length and NEXTRA the marker bytes after the first (both -1 when
// nothing was read); EOF at the end of the file.
void get_rl(int unit, int& reclen, int& nextra, bool& eof, CharField errstr);
// Writes a Lahey marker for VALUE to the byte stream on UNIT: WHICH "s" a
// leading marker, "e" a trailing one; NEXTRA the marker bytes minus one.
void wr_lse(int unit, std::string_view which, int value, int& nextra, CharField errstr);
// Gives NAME, a new temporary file name with SUFFIX in the TEMP folder.
void qvlahtmn(std::string_view suffix, CharField name, CharField errstr);

}  // namespace services
